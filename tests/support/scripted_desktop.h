// The Desktop of tests: it answers from a script and records what the user would have seen.
#pragma once

#include "platform/desktop/desktop.h"

namespace kelmgz::test {

/// A question or dialog without a scripted answer fails the test, and so does an answer that is never asked for and a
/// message of a field read by the wrong type.
class ScriptedDesktop : public Desktop {
public:
    ~ScriptedDesktop() override;

    /// Answers the next question whose text contains `textPart`, once.
    void answer(const QString& textPart, Answer answer) { m_answers.append({textPart, answer}); }
    /// Forgets the answers that were not asked for, as when a failure ended the operation first.
    void dropAnswers() { m_answers.clear(); }
    /// The answer of the next file or folder dialog; empty cancels it.
    void choose(const QString& path) { m_paths.append(path); }

    /// The texts of the message boxes since the last call, questions included.
    QStringList takeMessages();
    /// The texts of the notices of both kinds since the last call.
    QStringList takeNotices() { return std::exchange(notices, {}); }

    QList<Message> messages;
    QStringList notices;
    QString status;
    QList<FileRequest> fileRequests;
    QStringList progressTitles;
    QStringList waits;           ///< the texts of the notices of waits for another workstation
    QStringList documents;       ///< the opened ones
    QList<QStringList> programs; ///< each started program, followed by its arguments

    std::optional<QColor> colour; ///< the answer of the colour dialog
    bool escapeNotices = false;   ///< waiting notices are left with Esc
    int escapeProgressAfter = -1; ///< Esc is pressed in stoppable work after so many steps; -1 for never
    /// For runs that nobody scripts: answers the questions that no scripted answer fits, and makes file dialogs without
    /// a scripted path cancel.
    std::function<Answer(const Message& message)> unscripted;
    /// Runs while a message box or a waiting notice is up: the moment for another workstation to act.
    std::function<void(const QString& text)> whileShowing;
    /// Runs at each look of a wait's notice, with the time waited; returns whether the user stops waiting.
    std::function<bool(int milliseconds)> whileWaiting;

    Answer show(const Message& message) override;
    void notice(const QString& text, int milliseconds = 2000) override;
    bool noticeAndWait(const QString& text) override;
    void setStatus(const QString& text) override { status = text; }
    std::unique_ptr<Progress> progress(const QString& title, Stoppable stoppable = Stoppable::No) override;
    std::unique_ptr<LockWaitNotice> waiting(const QString& text) override;
    QString chooseFile(const FileRequest& request) override;
    QString chooseFileToSave(const FileRequest& request) override { return chooseFile(request); }
    QString chooseFolder(const FileRequest& request) override;
    std::optional<QColor> chooseColour(const QColor&) override { return colour; }
    bool openDocument(const QString& path) override;
    bool startProgram(const QString& program, const QStringList& arguments, const QString& folder = {}) override;

private:
    QList<std::pair<QString, Answer>> m_answers;
    QStringList m_paths;
};

} // namespace kelmgz::test
