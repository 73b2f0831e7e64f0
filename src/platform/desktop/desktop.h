// Everything the program says to or asks of the user outside its own windows, and every outside program it starts.
// Rules and windows alike go through this interface, so tests script and record all of it.
#pragma once

#include "platform/files/file.h"

#include <QColor>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace kelmgz {

enum class Answer { Ok, Yes, No, Cancel };

struct Message {
    enum class Icon { None, Information, Question, Warning, Stop };

    QString text;
    QString title;
    Icon icon = Icon::Information;
    QList<Answer> buttons{Answer::Ok};
    Answer preset = Answer::Ok; ///< the default button
};

/// A running piece of long work. Its window appears when the work has lasted half a second and goes with the object.
class Progress {
public:
    virtual ~Progress() = default;

    virtual void setText(const QString& text) = 0;
    /// Cheap enough to call for every row. Throws Cancelled when the work can be stopped and the user pressed Esc.
    virtual void advance(qint64 done, qint64 total) = 0;
};

enum class Stoppable { No, ByEscape };

struct FileRequest {
    QString title;
    QString start;  ///< a folder or a file
    QString filter; ///< "Архивы (*.zip)"
};

class Desktop {
public:
    virtual ~Desktop() = default;

    virtual Answer show(const Message& message) = 0;
    void inform(const QString& text, const QString& title = {});
    void warn(const QString& text, const QString& title = {});
    /// A refusal or a failure.
    void stop(const QString& text, const QString& title = "Прерывание");
    /// A question with Yes and No; true for Yes.
    bool confirm(const QString& text, const QString& title = {}, Answer preset = Answer::No);

    /// A transient notice that does not hold anybody up.
    virtual void notice(const QString& text, int milliseconds = 2000) = 0;
    /// A notice that waits for a key or a click; false when that was Esc.
    virtual bool noticeAndWait(const QString& text) = 0;
    /// The line of the status bar; empty clears it.
    virtual void setStatus(const QString& text) = 0;
    virtual std::unique_ptr<Progress> progress(const QString& title, Stoppable stoppable = Stoppable::No) = 0;
    /// Tells, until the result goes, that the work waits for another workstation, with a way to stop waiting: then
    /// stillWaiting() throws Cancelled. While it is shown nothing else in the program can be started.
    virtual std::unique_ptr<LockWaitNotice> waiting(const QString& text) = 0;

    /// Real paths, a folder ending with a slash; empty when the user cancelled.
    virtual QString chooseFile(const FileRequest& request) = 0;
    virtual QString chooseFileToSave(const FileRequest& request) = 0;
    virtual QString chooseFolder(const FileRequest& request) = 0;
    virtual std::optional<QColor> chooseColour(const QColor& initial) = 0;

    /// `shellexe`: hands a document to its associated program. When there is none, tells the user where the file is
    /// and returns false.
    virtual bool openDocument(const QString& path) = 0;
    /// Starts a program without a shell and without waiting; false when it cannot be started.
    virtual bool startProgram(const QString& program, const QStringList& arguments, const QString& folder = {}) = 0;
};

/// Work that runs with nobody at the screen: every question gets its default, nothing is shown, chosen or opened.
class UnattendedDesktop : public Desktop {
public:
    Answer show(const Message& message) override { return message.preset; }
    void notice(const QString&, int) override {}
    bool noticeAndWait(const QString&) override { return true; }
    void setStatus(const QString&) override {}
    std::unique_ptr<Progress> progress(const QString& title, Stoppable stoppable) override;
    std::unique_ptr<LockWaitNotice> waiting(const QString&) override { return nullptr; }
    QString chooseFile(const FileRequest&) override { return {}; }
    QString chooseFileToSave(const FileRequest&) override { return {}; }
    QString chooseFolder(const FileRequest&) override { return {}; }
    std::optional<QColor> chooseColour(const QColor&) override { return {}; }
    bool openDocument(const QString&) override { return false; }
    bool startProgram(const QString&, const QStringList&, const QString&) override { return false; }
};

/// Runs an operation that the user started. An Error ends it with a message, Cancelled ends it silently.
/// Returns whether it ran to its end.
bool guarded(Desktop& desktop, const std::function<void()>& operation, const QString& title = "Прерывание");

/// What a wait for a lock on the file says: which table or file, and that a change on another workstation holds it.
QString lockWaitText(const QString& path);

/// Tells every wait for another workstation's lock that lasts over a second through the desktop, for as long as the
/// result lives.
class LockWaitsTold {
public:
    explicit LockWaitsTold(Desktop& desktop);
    ~LockWaitsTold();
    LockWaitsTold(const LockWaitsTold&) = delete;
    LockWaitsTold& operator=(const LockWaitsTold&) = delete;
};

/// Thrown through the operations that are waiting for a window when the run ends. It is no Error, so that nothing
/// reports it; guarded() stops it.
struct RunEnding {};

} // namespace kelmgz
