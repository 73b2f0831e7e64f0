/*
 * Stands in for the user at the program's desktop. Calls are recorded in public lists, and
 * questions and path dialogs are answered from two private queues that the test fills beforehand.
 * The public hooks run while a box, a notice or a wait is up, so a test can act in the middle of a
 * call. A question or path dialog that finds no scripted answer falls to `unscripted` if that is
 * set; otherwise it fails the test but still returns, so the program can go on.
 */
#include "support/scripted_desktop.h"

#include "platform/values/error.h"

#include <gtest/gtest.h>

namespace kelmgz::test {

namespace {

class ScriptedProgress : public Progress {
public:
    explicit ScriptedProgress(int stepsBeforeEscape)
        : m_stepsLeft(stepsBeforeEscape)
    {
    }

    void setText(const QString&) override {}
    void advance(qint64, qint64) override
    {
        // With 2 steps, two calls pass and the third throws. A start of -1 meets neither condition
        // and never throws.
        if (m_stepsLeft == 0)
            throw Cancelled();
        if (m_stepsLeft > 0)
            --m_stepsLeft;
    }

private:
    int m_stepsLeft;
};

} // namespace

// Reports leftovers of both queues. dropAnswers() clears the answers but not the paths.
ScriptedDesktop::~ScriptedDesktop()
{
    for (const auto& [textPart, answer] : m_answers)
        ADD_FAILURE() << "never asked: " << textPart.toStdString();
    for (const QString& path : m_paths)
        ADD_FAILURE() << "no dialog took the path: " << path.toStdString();
}

QStringList ScriptedDesktop::takeMessages()
{
    QStringList texts;
    for (const Message& message : std::exchange(messages, {}))
        texts.append(message.text);
    return texts;
}

Answer ScriptedDesktop::show(const Message& message)
{
    messages.append(message);
    // A field read by a type that it does not hold is our fault, whichever window reports it.
    if (message.text.contains("прочитано как"))
        ADD_FAILURE() << "a read by the wrong type: " << message.text.toStdString();
    // Runs before an answer is looked for, so the hook can still queue one for this very question.
    if (whileShowing)
        whileShowing(message.text);
    // A box with one button needs no script and uses up no answer.
    if (message.buttons.size() == 1)
        return message.buttons.first();
    // The earliest queued answer that fits is used and removed, so two answers for the same text
    // serve two questions in turn.
    for (qsizetype i = 0; i < m_answers.size(); ++i) {
        if (message.text.contains(m_answers[i].first))
            return m_answers.takeAt(i).second;
    }
    if (unscripted)
        return unscripted(message);
    ADD_FAILURE() << "unexpected question: " << message.text.toStdString();
    return message.buttons.last();
}

void ScriptedDesktop::notice(const QString& text, int)
{
    notices.append(text);
}

bool ScriptedDesktop::noticeAndWait(const QString& text)
{
    notices.append(text);
    if (whileShowing)
        whileShowing(text);
    return !escapeNotices;
}

std::unique_ptr<Progress> ScriptedDesktop::progress(const QString& title, Stoppable stoppable)
{
    progressTitles.append(title);
    // Work that cannot be stopped gets -1, whatever the test has set.
    return std::make_unique<ScriptedProgress>(stoppable == Stoppable::ByEscape ? escapeProgressAfter : -1);
}

std::unique_ptr<LockWaitNotice> ScriptedDesktop::waiting(const QString& text)
{
    struct ScriptedWait : LockWaitNotice {
        std::function<bool(int)> stops;
        void stillWaiting(int milliseconds) override
        {
            if (stops && stops(milliseconds))
                throw Cancelled();
        }
    };
    waits.append(text);
    auto wait = std::make_unique<ScriptedWait>();
    // The hook is copied, so a later change to whileWaiting does not reach a wait already begun.
    wait->stops = whileWaiting;
    return wait;
}

QString ScriptedDesktop::chooseFile(const FileRequest& request)
{
    fileRequests.append(request);
    // File, save and folder dialogs share this queue, so paths must be queued in the order of the
    // dialogs.
    if (!m_paths.isEmpty())
        return m_paths.takeFirst();
    if (unscripted)
        return {};
    ADD_FAILURE() << "unexpected file dialog: " << request.title.toStdString();
    return {};
}

QString ScriptedDesktop::chooseFolder(const FileRequest& request)
{
    const QString folder = chooseFile(request);
    // An empty path means cancelled and must stay empty, not become "/".
    return folder.isEmpty() || folder.endsWith('/') ? folder : folder + '/';
}

bool ScriptedDesktop::openDocument(const QString& path)
{
    documents.append(path);
    return true;
}

bool ScriptedDesktop::startProgram(const QString& program, const QStringList& arguments, const QString&)
{
    programs.append(QStringList{program} + arguments);
    return true;
}

} // namespace kelmgz::test
