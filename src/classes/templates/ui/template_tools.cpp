/*
 * Connects the grid of a view with the template operations. Clicks and the Calculate button run
 * the calculation, the pickers, the column fill or the paste on the view's table, and the grid is
 * then reloaded to show what was written to the table directly. Choosing opens a second view in
 * the same workspace, whose result flows back through take(). With a read-only table nothing
 * picked is stored.
 */
#include "classes/templates/ui/template_tools.h"

#include "base/schemes/table_layout.h"
#include "classes/templates/link_picker.h"
#include "classes/templates/template_build.h"
#include "classes/templates/template_calculation.h"
#include "classes/templates/template_paste.h"

#include <QClipboard>
#include <QGuiApplication>

namespace kelmgz {

namespace {

/// Lives as long as the view, and so do the lists that it has read from the budget department's base.
class TemplateTools : public QObject {
public:
    TemplateTools(TableView& view, const TemplateOwner& owner, Handler rowsMoved)
        : QObject(&view)
        , m_view(view)
        , m_grid(view.grid())
        , m_owner(owner)
        , m_writable(!view.table().isReadOnly())
        , m_rowsMoved(std::move(rowsMoved))
        , m_budget(owner.session.settings.vvvbot)
    {
        Desktop& desktop = owner.session.desktop;
        // The right to write decides whether the button is offered, the table whether it gets a
        // handler.
        if (owner.session.rights().write)
            view.offer(Tool::Calculate, m_writable ? Handler([this] { calculate(); }) : Handler());
        connect(&m_grid, &formgrid::cellDoubleClicked, this, guard(desktop, [this] { doubleClick(); }));
        connect(&m_grid, &formgrid::cellRightClicked, this, guard(desktop, [this] { rightClick(); }));
    }

private:
    void calculate()
    {
        calculateTemplate(m_owner, m_view.table());
        m_grid.model().reload();
        m_grid.moveTo({0, m_grid.current().column});
    }

    std::optional<Choice> choose(ChoiceList& list) const
    {
        TableView view(m_owner.session, m_view.workspace(), list.table,
                       {.name = list.name, .title = list.title, .columns = list.columns});
        view.offerChoice();
        view.offer(Tool::Exit, [&] { view.finish(ViewExit::Abandoned); });
        // On a writable table Save replaces Choose and also ends the view as accepted, so the
        // current row is the choice.
        if (m_writable) {
            view.offer(Tool::Save, [&] { view.finish(ViewExit::Accepted); });
            view.toolbar().show(Tool::Choose, false);
        }
        // An accepted list can still be empty, and then there is no row to give back.
        if (view.run() != ViewExit::Accepted || !view.grid().currentRow())
            return std::nullopt;
        return Choice{*view.grid().currentRow(), view.grid().currentField()};
    }

    void doubleClick()
    {
        const QString field = m_grid.currentField();
        const std::optional<Row> row = m_grid.currentRow();
        if (!row)
            return;
        const Chooser chooser = [this](ChoiceList& list) { return choose(list); };
        // A budget code can be looked up even in a read-only table; take() then drops the result.
        // When the base cannot be reached, a field without the `t_` prefix falls through to plain
        // entry.
        if (budgetCodeFields().contains(field) && m_budget.isReachable())
            take(*row, pickBudgetCode(m_budget, *row, field, chooser));
        else if (field.startsWith("t_") && m_writable)
            take(*row, pickLink(m_owner, m_budget, *row, field, chooser));
        else
            m_grid.openEntry();
    }

    /// Another workstation may have changed the row while the list was open.
    void take(const Row& original, const std::optional<Row>& picked)
    {
        if (!picked || !m_writable)
            return;
        m_view.table().updateIfUnchanged(original, *picked);
        m_grid.model().reload();
    }

    void rightClick()
    {
        const QString field = m_grid.currentField();
        const RecordNumber record = m_grid.currentRecord();
        if (!m_writable || record == 0)
            return;
        const QString text = QGuiApplication::clipboard()->text();
        if (field.startsWith("t_")) {
            fillColumn(m_view.table(), record, field);
        } else if (field.startsWith("c_") && !text.isEmpty()) {
            // Pasting one line changes only the current row. Three lines add two records, so a
            // changed count shows that rows were added and those behind may have new numbers.
            const int rowsBefore = m_view.table().recordCount();
            pasteLines(m_view.table(), m_owner.scheme.kod(), record, field, text);
            if (m_rowsMoved && m_view.table().recordCount() != rowsBefore)
                m_rowsMoved();
        }
        m_grid.model().reload();
    }

    TableView& m_view;
    formgrid& m_grid;
    // A copy, so the caller's owner may go; the session inside is a reference and must outlive
    // this object.
    TemplateOwner m_owner;
    bool m_writable;
    Handler m_rowsMoved;
    BudgetLists m_budget;
};

} // namespace

bool buildTemplateOfCurrentRow(TableView& schemes, SchemeRegisterKind kind)
{
    const std::optional<Row> row = schemes.grid().currentRow();
    if (!row)
        return false;
    // Handed to buildTemplate; it opens a view on the rows only when Carry is on, and how that
    // view was left is not looked at.
    const auto addRowsByHand = [&](Table& rows) {
        if (!schemes.toolbar().isOn(Tool::Carry))
            return;
        TableView view(schemes.session(), schemes.workspace(), rows,
                       {.name = "newTemplate",
                        .title = "Добавление записей из других схем",
                        .columns = columnsOfFields(rows.layout())});
        view.offerChanges();
        view.run();
    };
    return buildTemplate({schemes.session(), Scheme(*row), kind}, addRowsByHand);
}

void fitTemplateTools(TableView& view, const TemplateOwner& owner, Handler rowsMoved)
{
    // No pointer is kept, since the view is the QObject parent and deletes the object.
    new TemplateTools(view, owner, std::move(rowsMoved));
}

} // namespace kelmgz
