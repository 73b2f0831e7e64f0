#include "classes/ui/find_bar.h"

#include "classes/ui/formgrid.h"
#include "platform/desktop/desktop.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace kelmgz {

FindBar::FindBar(formgrid& grid, Desktop& desktop)
    : QWidget(&grid)
    , m_grid(grid)
    , m_desktop(desktop)
    , m_text(new QLineEdit)
    , m_outcome(new QLabel)
{
    m_text->setObjectName("findText");
    m_outcome->setObjectName("findOutcome");
    connect(m_text, &QLineEdit::textEdited, m_outcome, &QLabel::clear);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    const auto addButton = [&](const QString& text, const std::function<void()>& action) {
        auto* button = new QToolButton;
        button->setText(text);
        connect(button, &QToolButton::clicked, this, action);
        layout->addWidget(button);
    };
    layout->addWidget(new QLabel("Найти:"));
    layout->addWidget(m_text, 1);
    addButton("Далее", [this] { search(Direction::Forward); });
    addButton("Назад", [this] { search(Direction::Backward); });
    layout->addWidget(m_outcome, 1);
    addButton("Закрыть", [this] { dismiss(); });
}

void FindBar::open()
{
    show();
    m_outcome->clear();
    m_text->selectAll();
    m_text->setFocus();
}

void FindBar::search(Direction direction)
{
    guarded(m_desktop, [&] {
        const auto found =
            findText(m_grid.model(), m_grid.panes().shownColumns(), m_grid.current(), m_text->text(), direction);
        m_outcome->setText(found ? "" : "Не найдено");
        if (found)
            m_grid.moveTo(*found);
    });
}

void FindBar::dismiss()
{
    m_grid.setFocus();
    hide();
}

bool FindBar::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void FindBar::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        dismiss();
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        search(event->modifiers() & Qt::ShiftModifier ? Direction::Backward : Direction::Forward);
    else if (!(event->modifiers() & Qt::ControlModifier))
        event->accept(); // or the grid would take it as typed into its cell
    else
        event->ignore();
}

} // namespace kelmgz
