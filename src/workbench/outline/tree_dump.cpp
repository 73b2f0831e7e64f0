/*
 * Copies the outline tree or the item table into an in-memory table of one common layout, one row
 * per node or item, through the shared helpers dumpTable and describe; the source is only read.
 */
#include "workbench/outline/tree_dump.h"

namespace kelmgz::workbench {
namespace {

Table dumpTable(const QString& name)
{
    return Table::inMemory({Field::character("kod", 30), Field::character("kodur", 9), Field::character("im", 254),
                            Field::character("imtab", 20), Field::character("imcol", 10),
                            Field::character("kod_org", 20), Field::character("kod_gu", 40),
                            Field::character("kod_ku", 20), Field::date("dv"), Field::character("plus", 1),
                            Field::character("npu", 20)},
                           {}, name);
}

// Fills the columns that nodes and items have in common and leaves "kod" and "npu" as blankRow
// gives them. The table must come from dumpTable, because the fields are set by name.
Row describe(const Table& table, const OutlineRow& outline, const VersionKey& version, bool stored)
{
    return table.blankRow()
        .set("kodur", outline.kodur)
        .setCut("im", outline.im)
        .setCut("imtab", outline.imtab)
        .setCut("imcol", outline.imcol)
        .setCut("kod_org", version.kod_org)
        .setCut("kod_gu", version.kod_gu)
        .setCut("kod_ku", version.kod_ku)
        .set("dv", version.dv)
        .set("plus", stored ? "+" : "");
}

} // namespace

Table treeAsTable(const OutlineTree& tree)
{
    Table table = dumpTable("qtgz");
    for (const OutlineNode& node : tree) {
        Row row = describe(table, node.outline, node.version, node.stored);
        // Setting "im" a second time replaces the outline's own text from describe with the text
        // the tree shows.
        table.append(row.setCut("kod", node.kod).setCut("im", node.text()).setCut("npu", node.approval.npu));
    }
    return table;
}

Table itemsAsTable(const ItemTable& items, const QString& kod_org)
{
    Table table = dumpTable("qtinit");
    for (const QList<Item>& ofInstitution : items.items()) {
        for (const Item& item : ofInstitution) {
            if (kod_org.isEmpty() || item.version.kod_org == kod_org)
                table.append(describe(table, items.outline().rows()[item.outlineRow], item.version, item.stored));
        }
    }
    return table;
}

} // namespace kelmgz::workbench
