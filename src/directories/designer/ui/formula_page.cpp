/*
 * Lets the user compose formulas by picking an operand row and then a sign or a comparison. The
 * page holds no formula logic: each choice goes to m_composer, and showComposer() then repaints
 * the list and boxes from it. The order of evaluation is different, as its text lives in the
 * m_order box, where it can be formed by the composer or typed by hand, and is checked before a
 * save. load() must run after the widgets are made, since it fills them.
 */
#include "directories/designer/ui/formula_page.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QTreeWidget>

namespace kelmgz::directories {

namespace {

// The values follow the header labels set in makeLists(); change both together.
enum ListColumn { OperatorColumn, LabelColumn, FormulaColumn, ConditionColumn };

constexpr QColor staleOrderColour(255, 255, 174);
constexpr QColor conflictColour(164, 0, 0);

// An invalid colour leaves the fresh palette without settings of its own, which returns the widget
// to its inherited colours.
void setColour(QWidget& widget, QPalette::ColorRole role, const QColor& colour)
{
    QPalette palette;
    if (colour.isValid())
        palette.setColor(role, colour);
    widget.setPalette(palette);
}

} // namespace

FormulaPage::FormulaPage(Session& session, const Scheme& scheme, const Handler& save)
    : m_session(session)
    , m_composer(scheme)
{
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(makeLists(), 1);
    layout->addLayout(makeBoxes(save));
    setFocusProxy(m_operands);
    load(scheme);
}

// Builds a list whose entries act on the current operand row through the given method. It reacts
// to clicks and keys, not to a change of the current entry, so the same sign can be applied twice
// in a row.
QListWidget* FormulaPage::makeSignList(const QString& name, const QStringList& signs,
                                       void (FormulaPage::*apply)(const QString&))
{
    auto* list = new QListWidget(this);
    list->setObjectName(name);
    list->addItems(signs);
    // An empty sign would be an invisible entry, so it gets an icon and a tip; choosing it passes
    // the empty text on to the method.
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->text().isEmpty()) {
            list->item(row)->setIcon(icon("delete"));
            list->item(row)->setToolTip("Убрать");
        }
    }
    list->setIconSize(QSize(1, 1) * fontMetrics().height());
    list->setFixedWidth(fontMetrics().averageCharWidth() * 11);
    // Without a current operand the choice is ignored, so the apply methods do not get row -1 from
    // here.
    const Handler applyCurrent = [this, list, apply] {
        if (list->currentItem() && currentRow() >= 0)
            (this->*apply)(list->currentItem()->text());
    };
    connect(list, &QListWidget::itemClicked, this, guard(m_session.desktop, applyCurrent));
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
        shortcut(m_session.desktop, list, key, applyCurrent);
    return list;
}

QLayout* FormulaPage::makeLists()
{
    m_operands = new QTreeWidget(this);
    m_operands->setObjectName("cformul");
    m_operands->setRootIsDecorated(false);
    m_operands->setHeaderLabels({"Знак", "Колонка", "Формула", "Условие"});
    m_operands->header()->setStretchLastSection(false);
    m_operands->header()->setSectionResizeMode(LabelColumn, QHeaderView::Stretch);
    m_operands->setColumnWidth(FormulaColumn, fontMetrics().averageCharWidth() * 36);
    connect(m_operands, &QTreeWidget::currentItemChanged, this, &FormulaPage::showConstantBox);

    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel("Выберите колонку результата и знак =, затем по порядку колонки выражения и их знаки"),
                     0, 0);
    lists->addWidget(new QLabel("Знак"), 0, 1);
    lists->addWidget(new QLabel("Условие"), 0, 2);
    lists->addWidget(m_operands, 1, 0);
    lists->addWidget(makeSignList("operators", FormulaComposer::operators(), &FormulaPage::applyOperator), 1, 1);
    lists->addWidget(makeSignList("comparisons", {"", ">0", "<0", "#0", "=0", "", ""}, &FormulaPage::applyComparison),
                     1, 2);
    lists->setColumnStretch(0, 1);
    return lists;
}

QLineEdit* FormulaPage::makeBox(const QString& name)
{
    auto* box = new QLineEdit(this);
    box->setObjectName(name);
    return box;
}

QLayout* FormulaPage::makeBoxes(const Handler& save)
{
    Desktop& desktop = m_session.desktop;
    m_constantLabel = new QLabel("Константа", this);
    m_constant = makeBox("constant");
    m_constant->setMaxLength(17);
    // Spaces may group the digits while typing and are taken out when the entry ends: "-1 250,5"
    // becomes "-1250,5". The limit of 17 characters counts the sign and the spaces too.
    m_constant->setValidator(new QRegularExpressionValidator(QRegularExpression("-?[0-9 ]*[.,]?[0-9 ]*"), this));
    connect(m_constant, &QLineEdit::editingFinished, this,
            [this] { m_constant->setText(m_constant->text().remove(' ')); });
    m_result = new QLabel(this);
    m_result->setObjectName("result");
    // Labels of operands are shown here, and characters such as < must appear as they are, not as
    // markup.
    m_result->setTextFormat(Qt::PlainText);
    m_result->setWordWrap(true);
    m_expression = makeBox("expression");
    m_expression->setReadOnly(true);
    m_condition = makeBox("condition");
    m_condition->setReadOnly(true);
    m_condition->setToolTip("ДвЩелМыши -изменить условие");
    m_condition->installEventFilter(this);
    // textEdited comes only from typing. The setText() in showComposer() therefore does not feed
    // the condition back into the composer.
    connect(m_condition, &QLineEdit::textEdited, this, [this](const QString& text) { m_composer.setCondition(text); });
    m_orderLabel = new QLabel(this);
    m_orderLabel->setObjectName("orderLabel");
    m_orderLabel->setWordWrap(true);
    m_order = makeBox("p_formul");
    // Typing an order counts as a change, while an order set by load() or formOrder() does not.
    connect(m_order, &QLineEdit::textEdited, this, [this] { m_changed = true; });
    // A page that is hidden or closing can also take the focus from the box; no message should
    // come up then.
    connect(m_order, &QLineEdit::editingFinished, this, [this] {
        if (isVisible())
            checkOrder();
    });

    QPushButton* add = button(desktop, this, "addFormula", {}, "+", [this] { addFormula(); });
    add->setToolTip("Добавить формулу");
    QPushButton* order = button(desktop, this, "formulpp", {}, "!", [this] { formOrder(); });
    order->setToolTip("Сформировать порядок расчета колонок");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(button(desktop, this, "clear", "undo", "Очистить выражение", [this] {
        m_composer.clear();
        showComposer();
    }));
    // An unsound order stops the save before the owner's handler is called.
    const Handler checkedSave = [this, save] {
        if (checkOrder())
            save();
    };
    buttons->addWidget(button(desktop, this, "saveFormulas", "save", "Записать в схему",
                              m_session.rights().write ? checkedSave : Handler()));

    auto* boxes = new QGridLayout;
    boxes->addWidget(m_constantLabel, 0, 0);
    boxes->addWidget(m_constant, 0, 1, Qt::AlignLeft);
    boxes->addWidget(m_result, 1, 0);
    boxes->addWidget(m_expression, 1, 1);
    boxes->addWidget(add, 1, 2);
    boxes->addWidget(new QLabel("Условие расчета"), 2, 0);
    boxes->addWidget(m_condition, 2, 1);
    boxes->addWidget(m_orderLabel, 3, 0);
    boxes->addWidget(m_order, 3, 1);
    boxes->addWidget(order, 3, 2);
    boxes->addLayout(buttons, 4, 0, 1, 3);
    boxes->setColumnMinimumWidth(0, fontMetrics().averageCharWidth() * 42);
    boxes->setColumnStretch(1, 1);
    return boxes;
}

// The composer is replaced before the list is cleared, because clearing can change the current
// item and showConstantBox() then reads the operands.
void FormulaPage::load(const Scheme& scheme)
{
    m_composer = FormulaComposer(scheme);
    m_changed = false;
    m_operands->clear();
    showComposer();
    m_operands->setCurrentItem(m_operands->topLevelItem(0));
    // Called directly because an empty scheme has no first item, so the current item may not
    // change and the signal would not come.
    showConstantBox();
    // The order is formed even when the scheme has one, since this also fills the label with any
    // conflicts. The stored text then replaces only the contents of the box.
    formOrder();
    if (!scheme.text("p_formul").isEmpty())
        m_order->setText(scheme.text("p_formul"));
}

void FormulaPage::writeTo(Row& scheme) const
{
    m_composer.writeTo(scheme, m_order->text());
}

// Gives -1 when no operand is current.
int FormulaPage::currentRow() const
{
    return m_operands->indexOfTopLevelItem(m_operands->currentItem());
}

// The constant's text is passed for any operand. It is cleared only when its box is enabled, that
// is, when the constant's own row was current. A refused "=" stays silent; other refused signs
// give a message.
void FormulaPage::applyOperator(const QString& sign)
{
    if (m_composer.applyOperator(currentRow(), sign, m_constant->text())) {
        if (m_constant->isEnabled())
            m_constant->clear();
        showComposer();
    } else if (sign != "=") {
        m_session.desktop.notice("Ошибка выражения!");
    }
}

void FormulaPage::applyComparison(const QString& comparison)
{
    if (m_composer.resultRow() < 0)
        return m_session.desktop.notice("Не выбрана колонка результата!");
    m_composer.applyComparison(currentRow(), comparison);
    showComposer();
}

// With no result row there is nothing to mark as changed. Otherwise the order in the box may no
// longer suit the formulas, but it may have been typed by hand, so it is only coloured and not
// formed anew; formOrder() takes the colour off.
void FormulaPage::addFormula()
{
    m_composer.addFormula();
    if (m_composer.resultRow() < 0)
        return;
    m_changed = true;
    setColour(*m_order, QPalette::Base, staleOrderColour);
    showComposer();
}

// Replaces whatever is in the box, including a typed order. Conflicts are listed as pairs in the
// label: columns 5 and 7 read "5 и 7".
void FormulaPage::formOrder()
{
    const EvaluationOrder order = m_composer.order();
    QStringList pairs;
    for (const auto& [column, needed] : order.conflicts)
        pairs << QString("%1 и %2").arg(column).arg(needed);
    m_order->setText(order.text());
    m_orderLabel->setText(pairs.isEmpty() ? "Порядок расчета" : "См. порядок формул: " + pairs.join(", "));
    setColour(*m_orderLabel, QPalette::WindowText, pairs.isEmpty() ? QColor() : conflictColour);
    setColour(*m_order, QPalette::Base, {});
}

// The flag breaks the loop: when the message makes the box ask again, the inner call returns false
// without a second message. The rollback resets the flag even if the message throws.
bool FormulaPage::checkOrder()
{
    const bool sound = m_composer.isOrder(m_order->text());
    // The message takes the focus from the box, which asks again.
    if (!sound && !m_checkingOrder) {
        const QScopedValueRollback checking(m_checkingOrder, true);
        m_session.desktop.stop("Поле может содержать только \nномера колонок, разделенные пробелом.");
        m_order->setFocus();
    }
    return sound;
}

// Existing items are reused, so the current row survives a repaint. Rows are added but not removed
// here; a scheme with fewer operands needs the list cleared first, as load() does.
void FormulaPage::showComposer()
{
    const QList<Operand>& operands = m_composer.operands();
    for (int row = 0; row < operands.size(); ++row) {
        QTreeWidgetItem* item =
            row < m_operands->topLevelItemCount() ? m_operands->topLevelItem(row) : new QTreeWidgetItem(m_operands);
        item->setSizeHint(LabelColumn, {0, fontMetrics().height() * 3 / 2});
        item->setText(OperatorColumn, m_composer.operatorOf(row));
        item->setText(LabelColumn, operands[row].label);
        item->setText(FormulaColumn, operands[row].formula);
        item->setText(ConditionColumn, m_composer.conditionItemOf(row));
    }
    const int result = m_composer.resultRow();
    m_result->setText(result < 0 ? "Выражение" : operands[result].label + " =");
    m_expression->setText(m_composer.expression());
    m_condition->setText(m_composer.condition());
}

// value() returns a default operand for row -1, where indexing would run out of range.
void FormulaPage::showConstantBox()
{
    const bool wanted = m_composer.operands().value(currentRow()).kind == Operand::Kind::ConstantEntry;
    m_constant->setEnabled(wanted);
    m_constantLabel->setVisible(wanted);
}

// A double click opens the condition for typing and the loss of focus closes it again, after which
// the box shows the condition as the composer holds it. The filter is installed on that box alone,
// so the watched object needs no check. Returning false lets the box handle the events as usual.
bool FormulaPage::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        m_condition->setReadOnly(false);
    } else if (event->type() == QEvent::FocusOut && !m_condition->isReadOnly()) {
        m_condition->setReadOnly(true);
        showComposer();
    }
    return false;
}

} // namespace kelmgz::directories
