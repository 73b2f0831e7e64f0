// The Desktop of the running program: real message boxes, notices and dialogs over the main window.
#pragma once

#include "platform/desktop/desktop.h"

#include <QPointer>

class QLabel;
class QMainWindow;

namespace kelmgz {

// Keeps a reference to the main window and makes it the parent of what it shows, so the main
// window must outlive this object and the windows that progress() and waiting() return.
class WindowDesktop : public Desktop {
public:
    explicit WindowDesktop(QMainWindow& mainWindow);

    Answer show(const Message& message) override;
    void notice(const QString& text, int milliseconds) override;
    bool noticeAndWait(const QString& text) override;
    void setStatus(const QString& text) override;
    std::unique_ptr<Progress> progress(const QString& title, Stoppable stoppable) override;
    std::unique_ptr<LockWaitNotice> waiting(const QString& text) override;

    // An empty result means that the user cancelled; the same holds for chooseFileToSave().
    QString chooseFile(const FileRequest& request) override;
    QString chooseFileToSave(const FileRequest& request) override;
    QString chooseFolder(const FileRequest& request) override;
    std::optional<QColor> chooseColour(const QColor& initial) override;

    bool openDocument(const QString& path) override;
    bool startProgram(const QString& program, const QStringList& arguments, const QString& folder) override;

private:
    QMainWindow& m_mainWindow;
    // The label is a child of the main window, which may delete it first; the pointer then becomes
    // null.
    QPointer<QLabel> m_notice;
};

} // namespace kelmgz
