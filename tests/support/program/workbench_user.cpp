/*
 * Works the workbench by clicking its trees, grids and panel. A node is searched for in the
 * workbench's own lists, and its position there serves as the index of the item to click in the
 * tree widget. That ties the two together: the widget must number its items as the lists do. Texts
 * and values are read back from the widgets and the grid's rows.
 */
#include "support/program/workbench_user.h"

#include "platform/values/dates.h"
#include "workbench/ui/trees.h"

namespace kelmgz::test {

using namespace workbench;

QDate inSampleYear(int day, int month)
{
    // 29 February gives an invalid date unless the current year is a leap year.
    return {QDate::currentDate().year(), month, day};
}

WorkbenchUser::WorkbenchUser(ProgramRun& run, Opening opening)
    : m_run(run)
{
    if (opening == FromTheMenu)
        run.click("fgz");
}

void WorkbenchUser::clickNode(const QString& name, int index)
{
    auto& tree = find<NodeTree>(window(), name);
    QTreeWidgetItem* item = tree.itemOf(index);
    if (!item)
        throw std::runtime_error("no such node in " + name.toStdString());
    tree.scrollToItem(item);
    // The rectangle is relative to the viewport, so it is read only after scrolling.
    const QRect place = tree.visualItemRect(item);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, {place.left() + 30, place.center().y()});
    settle();
}

void WorkbenchUser::choose(const QString& code)
{
    const auto& nodes = bench().institutions();
    const auto found =
        std::ranges::find_if(nodes, [&](const InstitutionNode& node) { return node.text().startsWith(code + ' '); });
    clickNode("treeorg", static_cast<int>(found - nodes.begin()));
}

void WorkbenchUser::openWhere(const std::function<bool(const OutlineNode&)>& test)
{
    clickNode("tree", static_cast<int>(std::ranges::find_if(bench().tree(), test) - bench().tree().begin()));
}

void WorkbenchUser::open(const QString& kod_gu, const QString& kod_ku, QDate date)
{
    // The default date is invalid and stands for the working date.
    openWhere([&](const OutlineNode& node) {
        return node.isItem && node.version.kod_gu == kod_gu && node.version.kod_ku == kod_ku
               && node.version.dv == (date.isValid() ? date : bench().rdv());
    });
}

void WorkbenchUser::openRow(const QString& kodur, const QString& kod_gu)
{
    // The service is compared even when it is empty, so a row under a service is not found without
    // naming it. The date counts only when a service is named.
    openWhere([&](const OutlineNode& node) {
        return !node.isItem && node.outline.kodur == kodur && node.version.kod_gu == kod_gu
               && (kod_gu.isEmpty() || node.version.dv == bench().rdv());
    });
}

QStringList WorkbenchUser::outline() const
{
    QStringList texts;
    for (QTreeWidgetItemIterator item(&find<QTreeWidget>(window(), "tree")); *item; ++item) {
        texts << (*item)->text(0);
        // One dot for each ancestor: a top node has none, its grandchild has two.
        for (const QTreeWidgetItem* above = (*item)->parent(); above; above = above->parent())
            texts.last().prepend('.');
    }
    return texts;
}

void WorkbenchUser::enter(int row, const QString& field, const QString& text)
{
    typeInCell(table(), row, field, text);
    press(window(), "Return");
}

QStringList WorkbenchUser::column(const QString& field) const
{
    QStringList values;
    // These are the stored values as text, which can differ from the formatted texts that
    // columnTexts gives.
    for (int position = 0; position < table().model().rowCount(); ++position)
        values << table().model().rowAt(position).value(field).toText();
    return values;
}

void WorkbenchUser::prepareApproval(const QString& act, QDate dv)
{
    // The panel is opened first, as its fields are looked up next.
    click("Oput");
    fill(approvalPanel(), "rnpu", act);
    rightClick(approvalPanel(), "rdpu");
    const QStringList dates = columnTexts(approvalDocuments(), "dv");
    for (qsizetype row = 0; row < dates.size(); ++row) {
        // Dates are compared as the grid shows them. Each document of the date is clicked; if
        // there is none, nothing is ticked and nothing is thrown.
        if (dates[row] == formatDate(dv))
            clickCell(approvalDocuments(), static_cast<int>(row), "vkl");
    }
}

} // namespace kelmgz::test
