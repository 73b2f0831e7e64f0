/*
 * Carries out the program's requests to the user with Qt dialogs, labels and child processes, all
 * placed over the main window. Message boxes, choosers and noticeAndWait() run their own event
 * loop and return the answer, while notice() and setStatus() return at once. A single passing
 * notice exists at a time, kept in m_notice; both kinds of notice remove it before they show their
 * own text. Progress and waiting windows are handed to the caller, who ends them by destroying
 * them.
 */
#include "platform/desktop/ui/window_desktop.h"

#include "platform/desktop/ui/progress_window.h"
#include "platform/files/paths.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QProcess>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace kelmgz {

namespace {

// Read in both directions, to add the buttons and to turn the pressed one back into an Answer, so
// no two answers may share a button.
const QMap<Answer, QMessageBox::StandardButton> standardButtons{{Answer::Ok, QMessageBox::Ok},
                                                                {Answer::Yes, QMessageBox::Yes},
                                                                {Answer::No, QMessageBox::No},
                                                                {Answer::Cancel, QMessageBox::Cancel}};

const QMap<Message::Icon, QMessageBox::Icon> standardIcons{{Message::Icon::Information, QMessageBox::Information},
                                                           {Message::Icon::Question, QMessageBox::Question},
                                                           {Message::Icon::Warning, QMessageBox::Warning},
                                                           {Message::Icon::Stop, QMessageBox::Critical}};

// A text whose natural width is within the limit stays on its own lines; a longer one is wrapped
// at exactly that width.
QLabel* noticeLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet("QLabel { background: #2b3a4d; color: white; padding: 10px 16px; }");
    constexpr int widest = 640;
    if (label->sizeHint().width() > widest) {
        label->setWordWrap(true);
        label->setFixedWidth(widest);
    }
    return label;
}

/// Where a notice of this size goes: the top right corner of the working area.
QPoint noticePlace(const QMainWindow& window, QSize size)
{
    // In the main window's coordinates: an area with its right edge at 999 and its top at 50 puts
    // a notice 300 wide at x = 999 - 300 - 16 = 683, y = 90.
    const QRect area = window.centralWidget() ? window.centralWidget()->geometry() : window.rect();
    return {area.right() - size.width() - 16, area.top() + 40};
}

/// Any key or click accepts it, Esc rejects it; a modifier key alone does neither.
class WaitingNotice : public QDialog {
public:
    WaitingNotice(const QString& text, QMainWindow& window)
        : QDialog(&window, Qt::Popup)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins({});
        layout->setSpacing(0);
        layout->addWidget(noticeLabel(text, this));
        // Some texts name their keys themselves ("ПРОДОЛЖИТЬ -Enter. ВЫХОД -Esc."); "any key" beside them would
        // mislead, and twice would read oddly.
        const QString asking = "Нажмите любую клавишу";
        const bool namesKeys = text.contains(asking, Qt::CaseInsensitive) || text.contains("Esc", Qt::CaseInsensitive)
                               || text.contains("Enter", Qt::CaseInsensitive);
        // The hint continues the label's background with no spacing between them, so the two look
        // like one box.
        if (!namesKeys) {
            auto* hint = new QLabel(asking);
            hint->setStyleSheet("background: #2b3a4d; color: #aab8c8; padding: 0 16px 10px 16px;");
            layout->addWidget(hint);
        }
        // The size has to be settled first, because the place is counted back from the right edge.
        // A popup is a top-level window, hence the mapping to screen coordinates.
        adjustSize();
        move(window.mapToGlobal(noticePlace(window, size())));
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Shift, Ctrl or Alt alone, on the way to a layout switch or another window, is no answer: some of these
        // notices start a change of the whole base on any key but Esc.
        const int key = event->key();
        // Qt numbers Shift, Ctrl, Meta, Alt and the three lock keys in one row, which the range
        // covers; AltGr lies apart and is named by itself.
        if ((key >= Qt::Key_Shift && key <= Qt::Key_ScrollLock) || key == Qt::Key_AltGr || key == Qt::Key_unknown)
            return;
        done(key == Qt::Key_Escape ? Rejected : Accepted);
    }
    void mousePressEvent(QMouseEvent*) override { accept(); }
};

QString chosenPath(QFileDialog& dialog)
{
    dialog.setViewMode(QFileDialog::List); // the details are not translated
    // A cancelled dialog gives an empty string, and value(0) gives the same if the list of files
    // is empty.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

} // namespace

WindowDesktop::WindowDesktop(QMainWindow& mainWindow)
    : m_mainWindow(mainWindow)
{
}

Answer WindowDesktop::show(const Message& message)
{
    // An icon missing from the map shows none, and a message without a title takes the
    // application's name.
    QMessageBox box(standardIcons.value(message.icon, QMessageBox::NoIcon),
                    message.title.isEmpty() ? QCoreApplication::applicationName() : message.title, message.text,
                    QMessageBox::NoButton, &m_mainWindow);
    box.setTextFormat(Qt::PlainText);
    for (const Answer answer : message.buttons)
        box.addButton(standardButtons[answer]);
    box.setDefaultButton(standardButtons[message.preset]);
    // A result that matches none of the four known buttons counts as Cancel.
    return standardButtons.key(QMessageBox::StandardButton(box.exec()), Answer::Cancel);
}

void WindowDesktop::notice(const QString& text, int milliseconds)
{
    // The pointer clears itself when the label dies, so deleting here is fine with no notice up. A
    // blank text therefore just removes the current notice.
    delete m_notice;
    if (text.trimmed().isEmpty())
        return;
    m_notice = noticeLabel(text, &m_mainWindow);
    // Clicks go through the notice to whatever lies under it.
    m_notice->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_notice->adjustSize();
    m_notice->move(noticePlace(m_mainWindow, m_notice->size()));
    m_notice->show();
    m_notice->repaint(); // the caller may go on working without returning to the event loop
    // The timer is tied to this label: if a newer notice has replaced it, the timer goes with it
    // and cannot hide the newer one early. Hiding leaves the label in place until the next notice
    // deletes it.
    QTimer::singleShot(milliseconds, m_notice, &QWidget::hide);
}

bool WindowDesktop::noticeAndWait(const QString& text)
{
    // Both notices use the same corner, so the passing one must go first.
    delete m_notice;
    return WaitingNotice(text, m_mainWindow).exec() == QDialog::Accepted;
}

void WindowDesktop::setStatus(const QString& text)
{
    m_mainWindow.statusBar()->showMessage(text);
}

std::unique_ptr<Progress> WindowDesktop::progress(const QString& title, Stoppable stoppable)
{
    return std::make_unique<ProgressWindow>(m_mainWindow, title, stoppable);
}

std::unique_ptr<LockWaitNotice> WindowDesktop::waiting(const QString& text)
{
    return std::make_unique<WaitWindow>(m_mainWindow, text);
}

QString WindowDesktop::chooseFile(const FileRequest& request)
{
    QFileDialog dialog(&m_mainWindow, request.title, resolvePath(request.start), request.filter);
    // Only a file that exists can be accepted, unlike in chooseFileToSave(), where a new name may
    // be typed.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::Accept, "Выбрать");
    return chosenPath(dialog);
}

QString WindowDesktop::chooseFileToSave(const FileRequest& request)
{
    QFileDialog dialog(&m_mainWindow, request.title, resolvePath(request.start), request.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    return chosenPath(dialog);
}

QString WindowDesktop::chooseFolder(const FileRequest& request)
{
    QFileDialog dialog(&m_mainWindow, request.title, resolvePath(request.start));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return resolveFolder(chosenPath(dialog));
}

std::optional<QColor> WindowDesktop::chooseColour(const QColor& initial)
{
    // A cancelled dialog returns an invalid colour, which becomes an empty optional.
    const QColor colour = QColorDialog::getColor(initial, &m_mainWindow);
    return colour.isValid() ? std::optional(colour) : std::nullopt;
}

bool WindowDesktop::openDocument(const QString& path)
{
    // False comes without a message when the path resolves to nothing, and after a warning when no
    // program takes the file.
    const QString file = resolvePath(path);
    if (file.isEmpty())
        return false;
    // fromLocalFile() keeps characters such as # in a file name as part of the path, where a plain
    // URL would cut the name there.
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
        return true;
    warn("Не найдена программа, которая открывает этот документ. Он находится в файле\n" + file, "Внимание!");
    return false;
}

bool WindowDesktop::startProgram(const QString& program, const QStringList& arguments, const QString& folder)
{
    // The program runs on independently and is not waited for: true says that it was started, not
    // that it succeeded. A blank name returns false without an attempt.
    return !program.trimmed().isEmpty() && QProcess::startDetached(program.trimmed(), arguments, folder.trimmed());
}

} // namespace kelmgz
