/*
 * Builds the controls that the settings pages share and ties user input to the pages' handlers.
 * The signals used here, clicked and textEdited, are not sent by setChecked() and setText(), so a
 * page can fill its controls from code without setting off its own handlers. protect() adds an
 * event filter that turns Enter, Ctrl+W and the loss of focus into one callback.
 */
#include "shell/ui/settings/settings_page.h"

#include <QTimer>

namespace kelmgz::shell {

namespace {

class ProtectedEdit : public QObject {
public:
    // The control is the parent too, so the filter, and with it a timer still pending, ends
    // together with the control.
    ProtectedEdit(QWidget* control, std::function<void(bool)> finish)
        : QObject(control)
        , m_finish(std::move(finish))
    {
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // The notice of a refusal takes the focus itself, so it must wait until this change of focus is over.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                QTimer::singleShot(0, this, [this] { m_finish(false); });
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* press = static_cast<QKeyEvent*>(event);
        const bool byCtrlW = press->keyCombination() == (Qt::CTRL | Qt::Key_W);
        if (!byCtrlW && press->key() != Qt::Key_Return && press->key() != Qt::Key_Enter)
            return false;
        // The key ends here and does not reach the control. The control may still have the focus
        // afterwards, and leaving it then calls the callback again with false, so the callback
        // must bear being run twice for one entry.
        m_finish(byCtrlW);
        return true;
    }

private:
    std::function<void(bool)> m_finish;
};

} // namespace

SettingsPage::SettingsPage(SettingsContext& form)
    : m_form(form)
    , m_session(form.session)
    , m_desktop(form.session.desktop)
{
}

QPushButton* SettingsPage::makeButton(const QString& name, const QString& iconName, const QString& text,
                                      Handler handler)
{
    return button(m_desktop, this, name, iconName, text, std::move(handler));
}

QCheckBox* SettingsPage::makeTick(const QString& name, const QString& text, const std::function<void(bool)>& handler)
{
    auto* tick = new QCheckBox(text, this);
    tick->setObjectName(name);
    if (handler)
        connect(tick, &QCheckBox::clicked, this, guard(m_desktop, [=] { handler(tick->isChecked()); }));
    return tick;
}

QLineEdit* SettingsPage::makeField(const QString& name, int length)
{
    auto* field = new QLineEdit(this);
    field->setObjectName(name);
    field->setMaxLength(length);
    connect(field, &QLineEdit::textEdited, this, [=, this](const QString& text) {
        // A full field passes the focus on only when the typing ended at its last position: in a
        // field of 4 the fourth digit typed at the end does it, one inserted in the middle does
        // not.
        if (text.size() == length && field->cursorPosition() == length && !m_session.rconfirm.isOn())
            focusNextChild();
    });
    return field;
}

QLineEdit* SettingsPage::makePathBox(const QString& name)
{
    auto* box = new QLineEdit(this);
    box->setObjectName(name);
    box->setReadOnly(true);
    // The path can be selected with the mouse, while Tab skips the box.
    box->setFocusPolicy(Qt::ClickFocus);
    QPalette colours = box->palette();
    colours.setColor(QPalette::Base, colours.color(QPalette::Window));
    box->setPalette(colours);
    return box;
}

QBoxLayout* SettingsPage::buttonRow(std::initializer_list<QWidget*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QWidget* control : buttons)
        row->addWidget(control);
    return row;
}

void SettingsPage::protect(QWidget* control, std::function<void(bool)> finish)
{
    new ProtectedEdit(control, [this, finish](bool byCtrlW) { guarded(m_desktop, [&] { finish(byCtrlW); }); });
}

} // namespace kelmgz::shell
