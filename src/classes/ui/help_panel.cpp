/*
 * Shows help texts from the help store in a panel that can be dragged about its host widget, or in
 * a window of its own. ihelp() fetches the entry, replaces any panel the host already has and
 * shows the new one. Closing a panel only hides it and emits closed(), which HelpWindow waits for
 * before it lets itself be closed. Text and title are written back under the key of the entry on
 * display, and the toolbar button swaps that entry for a general one and back.
 */
#include "classes/ui/help_panel.h"

#include "platform/desktop/ui/controls.h"
#include "platform/documents/rich_text.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace kelmgz {

namespace {

const char* const toolbarHelpKey = "KLASSIF";

QToolButton* headerButton(Session& session, QWidget* parent, const QString& name, const QString& iconName,
                          const QString& toolTip, Handler handler)
{
    QToolButton* button = toolButton(session.desktop, parent, name, iconName, toolTip, std::move(handler));
    button->setAutoRaise(true);
    return button;
}

} // namespace

HelpPanel::HelpPanel(Session& session, const HelpEntry& entry, QWidget* host)
    : QFrame(host)
    , m_session(session)
    , m_own(entry)
    , m_title(new QLineEdit(this))
    , m_text(new QTextEdit(this))
{
    setObjectName("toolCont1");
    setFrameShape(QFrame::Box);
    setLineWidth(2);
    setAutoFillBackground(true);

    auto* header = new QWidget(this);
    header->setObjectName("Container2");
    m_grip = new QLabel("⠿", header);
    m_grip->setObjectName("Container1");
    m_grip->setCursor(Qt::SizeAllCursor);
    m_grip->setToolTip("Перетащите панель");
    // Mouse events on the grip go through eventFilter(), which turns them into a drag of the whole
    // panel.
    m_grip->installEventFilter(this);
    m_title->setObjectName("Text1");
    m_title->setReadOnly(true);
    m_toolbarHelp = headerButton(session, header, "Optiongroup1", "help", "Кнопки панели управления классификатором",
                                 [this] { showToolbarHelp(m_toolbarHelp->isChecked()); });
    m_toolbarHelp->setCheckable(true);
    // Only a register browse has toolbar buttons to explain.
    m_toolbarHelp->setVisible(session.helpContext.isComplete());
    QToolButton* printButton = headerButton(session, header, "Command4", "print", "Печать", [this] { print(); });
    m_save = headerButton(session, header, "Command3", "save", "Сохранить", [this] { save(); });
    // Outside developer mode the button stays hidden until editHeader() reveals it.
    m_save->setVisible(session.developerMode());
    QToolButton* closeButton = headerButton(session, header, "Command2", {}, "Закрыть", [this] { close(); });
    closeButton->setText("×");
    onRightClick(session.desktop, closeButton, [this] { editHeader(); });

    auto* bar = new QHBoxLayout(header);
    bar->setContentsMargins(2, 2, 2, 2);
    for (QWidget* member :
         std::initializer_list<QWidget*>{m_grip, m_title, m_toolbarHelp, printButton, m_save, closeButton})
        bar->addWidget(member);
    m_text->setObjectName("oleRTF");
    m_text->setAcceptRichText(true);
    m_text->setTabChangesFocus(true); // the buttons of the header stay within reach of the keyboard
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    layout->addWidget(header);
    layout->addWidget(m_text);
    show(entry);
}

QString HelpPanel::title() const
{
    return m_title->text();
}

void HelpPanel::show(const HelpEntry& entry)
{
    // The key moves with the entry on display, so save() writes to the toolbar help while that is
    // shown, not to m_own.
    m_key = entry.link;
    m_record = int(entry.record);
    m_title->setText(entry.header);
    readRichText(entry.info, *m_text->document());
    m_text->moveCursor(QTextCursor::Start); // a long text is read from its beginning
}

void HelpPanel::close()
{
    // The panel stays a child of its host, hidden, until ihelp() replaces it or the host goes.
    // Callers of helpPanelOf() therefore have to test isHidden() as well.
    hide();
    move(0, 0);
    emit closed();
}

void HelpPanel::keyPressEvent(QKeyEvent* event)
{
    // Other keys, and Escape with a modifier, go on to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        close();
    else
        QFrame::keyPressEvent(event);
}

// Reached by a right click on the close button. It unlocks the title and offers the save button
// even outside developer mode.
void HelpPanel::editHeader()
{
    m_title->setReadOnly(false);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    m_save->setIcon({});
    m_save->setText("=");
    m_save->setVisible(true);
    m_title->setFocus();
}

void HelpPanel::save()
{
    // Text and title are saved together, whichever of the two was edited.
    const bool saved = saveHelp(helpStorePath(m_session), m_key, writeRichText(*m_text->document()), m_title->text());
    m_session.desktop.notice(saved ? "Изменения сохранены!" : "Изменения НЕ сохранены!");
}

void HelpPanel::print()
{
    // Shown without a loop of its own, which the end of the run could not unwind, and kept rather than deleted on
    // closing: the dialogs that it opens in turn run loops of their own inside it.
    if (!m_printDialog) {
        auto* printer = new QPrinter;
        m_printDialog = new QPrintDialog(printer, this);
        m_printDialog->setObjectName("printDialog");
        // QPrinter is no QObject and cannot be given a parent, yet the dialog uses it for as long
        // as it lives; so it is deleted with the dialog.
        connect(m_printDialog, &QObject::destroyed, m_printDialog, [printer] { delete printer; });
        // Connected once, when the dialog is made; connecting at each opening would print several
        // copies.
        connect(m_printDialog, &QDialog::accepted, this, [this, printer] {
            m_text->moveCursor(QTextCursor::Start);
            m_text->print(printer);
        });
    }
    m_printDialog->open();
}

void HelpPanel::showToolbarHelp(bool shown)
{
    // The store is shared by every workstation: switching what the panel shows only reads it.
    const QString store = helpStorePath(m_session);
    std::optional<HelpEntry> entry = shown ? findHelp(store, toolbarHelpKey) : std::nullopt;
    // Covers both switching off and a store without toolbar help; in the second case the button
    // must not stay pressed. The panel's own entry is read again because save() may have changed
    // it since m_own was copied; m_own serves only if it cannot be found.
    if (!entry) {
        m_toolbarHelp->setChecked(false);
        entry = findHelp(store, m_own.link);
    }
    show(entry.value_or(m_own));
}

void HelpPanel::mousePressEvent(QMouseEvent* event)
{
    // Keeps the distance from the mouse to the panel's corner, in the host's coordinates. With the
    // panel at (100, 50) and a press at (10, 5) inside it, the offset is (-10, -5); a mouse at
    // (130, 75) in the host then puts the panel at (120, 70).
    if (event->button() == Qt::LeftButton)
        m_dragOffset = pos() - mapToParent(event->position().toPoint());
    QFrame::mousePressEvent(event);
}

void HelpPanel::mouseMoveEvent(QMouseEvent* event)
{
    // The event position is relative to the panel, which itself moves, so it is mapped to the host
    // each time. Without an offset no drag is going on.
    if (m_dragOffset)
        move(mapToParent(event->position().toPoint()) + *m_dragOffset);
    QFrame::mouseMoveEvent(event);
}

void HelpPanel::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragOffset.reset();
    QFrame::mouseReleaseEvent(event);
}

bool HelpPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grip) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove
            || event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // The handlers of the panel expect its own coordinates, not those of the grip.
            const QPoint inPanel = m_grip->mapTo(this, mouse->position().toPoint());
            QMouseEvent forwarded(event->type(), inPanel, mouse->globalPosition(), mouse->button(), mouse->buttons(),
                                  mouse->modifiers());
            // Goes through event() so that the press, move and release handlers above are called
            // as for a direct event.
            QFrame::event(&forwarded);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

HelpWindow::HelpWindow(Session& session, const QString& key)
    : m_session(session)
{
    // The object name doubles as the help key that showEvent() passes to ihelp().
    setObjectName(key);
    setWindowTitle(" ");
    // Only the panel closes this window.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

void HelpWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A panel still on display survives a repeated show event; a closed one is replaced by a new
    // one.
    if (const HelpPanel* shown = helpPanelOf(*this); shown && !shown->isHidden())
        return;
    if (HelpPanel* panel = ihelp(m_session, objectName(), 1, 1, *this, width() - 2, height() - 2)) {
        connect(panel, &HelpPanel::closed, this, [this] {
            // Must be set before close(), or closeEvent() would refuse.
            m_panelClosed = true;
            close();
        });
    } else {
        m_panelClosed = true; // without a help store there is nothing to show
        // The window is still being shown, so closing waits for the event loop.
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

void HelpWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The window gets its size from its frame only after it is shown.
    if (HelpPanel* panel = helpPanelOf(*this); panel && !panel->isHidden())
        panel->setGeometry(1, 1, width() - 2, height() - 2);
}

// A close request from elsewhere, such as a system shortcut, is ignored until the panel has been
// closed.
void HelpWindow::closeEvent(QCloseEvent* event)
{
    if (m_panelClosed)
        QWidget::closeEvent(event);
    else
        event->ignore();
}

HelpPanel* helpPanelOf(const QWidget& host)
{
    // Relies on the object name given in the HelpPanel constructor. Looking at direct children
    // only keeps out the panel of a widget nested in the host.
    return host.findChild<HelpPanel*>("toolCont1", Qt::FindDirectChildrenOnly);
}

HelpPanel* ihelp(Session& session, const QString& key, int x, int y, QWidget& host, int width, int height)
{
    // Unlike showToolbarHelp(), this adds an entry for a key that has none. On failure the host
    // keeps the panel it has.
    const std::optional<HelpEntry> entry = findOrAddHelp(helpStorePath(session), key);
    if (!entry)
        return nullptr;
    // Deleted at once, not later, so a host has one panel at most and helpPanelOf() finds the new
    // one. An old panel must therefore not ask for its own replacement from one of its handlers.
    delete helpPanelOf(host);
    auto* panel = new HelpPanel(session, *entry, &host);
    panel->setGeometry(x, y, width, height);
    // HelpPanel::show() takes an entry and hides the inherited function, so the base class is
    // named.
    panel->QFrame::show();
    panel->raise();
    panel->text().setFocus();
    return panel;
}

} // namespace kelmgz
