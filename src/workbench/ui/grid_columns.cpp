/*
 * Turns the fields of the service record and of the open working table into column descriptions
 * for the two grids. `recordColumns` and `tableColumns` walk the fields, leave some out, choose
 * caption and width, and attach a style rule. The rules run later, for a given row, and read the
 * workbench and the `TableLook` by reference; colours thus follow the current state without new
 * columns, and both objects must outlive the rules that hold them.
 */
#include "workbench/ui/grid_columns.h"

#include "base/catalogue.h"
#include "base/code_list.h"
#include "base/schemes/table_layout.h"

namespace kelmgz::workbench {
namespace {

// Call it after the column has its style: a later assignment would drop the bold type.
void makeReadOnly(GridColumn& column)
{
    column.editing = Editing::Never;
    // The old rule is copied into the lambda before the new one replaces it. It runs after bold is
    // set and so has the last word, which `valueStyle` uses to take bold off a "#" cell. It may
    // also be empty, hence the test.
    column.style = [rule = column.style](const Row& row, CellStyle& style) {
        style.bold = true;
        if (rule)
            rule(row, style);
    };
}

StyleRule recordStyle(const Workbench& bench, const QString& field)
{
    if (field.contains("npu") || field.contains("dpu")) {
        return [field](const Row& row, CellStyle& style) {
            style.background = row.value(field).isEmpty() ? colour::unused : colour::inUse;
        };
    }
    if (!field.contains("kod_ku") && !field.contains("_npa"))
        return {};
    // Worked out once, when the columns are built; the rest of the rule is evaluated for the row
    // being drawn.
    const QColor plain = showsRecordAsTable(bench) ? QColor(Qt::white) : colour::unused;
    return [&bench, field, plain](const Row& row, CellStyle& style) {
        // Both sides are put in upper case, so the codes match whatever their case.
        const bool listsOpenTable =
            bench.table() && CodeList(row.text(field).toUpper()).contains(bench.table()->version().kod_ku.toUpper());
        const bool listsShownActs = bench.node() && bench.node()->outline.imcol == field;
        style.background = listsOpenTable || listsShownActs ? colour::inUse : plain;
    };
}

// The sign is dropped and zero means no total: `it1` = 3, `it2` = -5 and zeros elsewhere give {3,
// 5}.
QList<int> totalsOf(const Row& row)
{
    QList<int> numbers;
    for (int level = 1; level <= wiringLevels; ++level) {
        if (const int number = std::abs(row.integer(QString("it%1").arg(level))))
            numbers << number;
    }
    return numbers;
}

StyleRule firstColumnStyle(const TableLook& look)
{
    // Being part of the clicked total wins over being a total row. With `calk_mark_i_1` at 0
    // nothing matches, because `totalsOf` never returns 0.
    return [&look](const Row& row, CellStyle& style) {
        if (totalsOf(row).contains(look.calk_mark_i_1))
            style.background = colour::partOfClickedTotal;
        else if (row.logical("calc_mark"))
            style.background = colour::totalRow;
    };
}

StyleRule valueStyle(const Workbench& bench, const TableLook& look, int number)
{
    // Needs an open table. The flag is fixed when the columns are built, so a changed scheme calls
    // for new columns.
    const bool expands = bench.table()->scheme().svod_gor();
    return [&bench, &look, expands, field = linkField(number)](const Row& row, CellStyle& style) {
        const bool isOpen = !bench.approval().isApproved() && !bench.approval().isReceived();
        const bool isTotal = row.logical("calc_mark");
        const QString link = row.text(field);
        // "*" takes precedence over the total colour, but only while the data is neither approved
        // nor received.
        if (isOpen && link == "*")
            style.background = colour::differsFromSource;
        else if (isTotal)
            style.background = colour::totalRow;
        if (link == "#") {
            style.bold = false;
            style.italic = true;
        }
        // A table that expands gets no text colours. Rows in no total are marked only if the table
        // has totals at all, or else every plain row would stand out.
        if (!expands && !link.isEmpty())
            style.text = colour::linkedText;
        else if (!expands && isOpen && look.hasTotals && !isTotal && totalsOf(row).isEmpty())
            style.text = colour::outsideTotalsText;
    };
}

GridColumn valueColumn(const Workbench& bench, const TableLook& look, const Field& field, bool isFirst)
{
    const SchemeColumn described = bench.table()->scheme().column(columnOfField(field.name));
    const bool isNumber = field.name.startsWith("n_");
    // By the scheme's width: the consolidated and year-to-date tables hold their texts in wider fields.
    const int declared = described.descriptor.length;
    const int widest = isNumber ? 14 : 34;
    // The declared width is capped, and the cap stands in when none is declared: a text of 60 gets
    // 34, a number of 8 keeps 8, and a number with 0 gets 14.
    const int characters = declared > 0 ? std::min(declared, widest) : widest;
    GridColumn column{
        .field = field.name, .caption = described.header(), .characters = characters, .grouped = isNumber};
    if (field.name == "i_1")
        column.characters = 3;
    column.style = isFirst ? firstColumnStyle(look) : valueStyle(bench, look, described.number);
    // A column that is linked by its formula shows another table's figures, and one with a sign is computed.
    if (!described.descriptor.vkl_iz || described.formula.text().contains(QRegularExpression("[,*+/-]")))
        makeReadOnly(column);
    return column;
}

/// The check boxes of a working table have headers of their own; the other fields are named as everywhere.
QString tableFieldCaption(const QString& field)
{
    if (field == "calc_mark")
        return "Итог";
    if (field == "iskl_exl")
        return "Искл. из заполнения";
    return serviceFieldCaption(field);
}

} // namespace

// Without an open node, or without a service row for its part, the answer is false and the record
// appears as buttons.
bool showsRecordAsTable(const Workbench& bench)
{
    const OutlineRow* row = bench.node() ? bench.items().outline().serviceRow(bench.node()->part()) : nullptr;
    return row && row->visi;
}

GridColumns recordColumns(const Workbench& bench)
{
    QStringList skipped{"peredan", "postupil", "razdur", "razdel", "dv", "klient"};
    skipped << bench.items().outline().fieldsWithNodes();
    // With an institution chosen, its code would be the same throughout.
    if (bench.hasInstitution())
        skipped << "kod_org";
    QHash<QString, CatalogueField> catalogue;
    for (const CatalogueField& field : catalogueFields(bench.session().folders.puth, "gz_gu"))
        catalogue.insert(field.oname, field);

    GridColumns columns;
    for (const QString& field : bench.record()->table().layout().names()) {
        if (skipped.contains(field))
            continue;
        // A field that the catalogue lacks is described by its own name.
        const CatalogueField described = catalogue.value(field, {.im = field});
        GridColumn column{.field = field,
                          .caption = described.caption(),
                          .characters = field == "im" ? 30 : 10,
                          .style = recordStyle(bench, field)};
        // Approval fields are locked here whatever the catalogue says about them.
        if (described.isReadOnly() || Approval::fields().contains(field))
            makeReadOnly(column);
        if (!showsRecordAsTable(bench)) {
            column.kind = CellKind::Button;
            column.buttonText = column.caption;
        }
        columns << column;
    }
    return columns;
}

// `it1` and `scst` are wiring, while `itzn` only happens to share the prefix.
bool isWiringField(const QString& field)
{
    return (field.startsWith("it") && field != "itzn") || field == "scst";
}

GridColumns tableColumns(const Workbench& bench, const TableLook& look)
{
    GridColumns columns;
    for (const Field& field : bench.table()->layout().fields()) {
        if (field.name.startsWith("t_") || field.name == "usltab")
            continue;
        if (columnOfField(field.name) > 0) {
            // The first-column colours go to a value column only if no other column was added
            // before it.
            columns << valueColumn(bench, look, field, columns.isEmpty());
            continue;
        }
        GridColumn column{.field = field.name,
                          .caption = tableFieldCaption(field.name),
                          .characters = 11,
                          .hidden = isWiringField(field.name)};
        if (column.hidden) {
            column.characters = 4;
            column.style = firstColumnStyle(look);
        }
        // Stands after the style assignment above, since `makeReadOnly` wraps the rule it finds.
        if (column.hidden || budgetCodeFields().contains(field.name))
            makeReadOnly(column);
        columns << column;
    }
    return columns;
}

} // namespace kelmgz::workbench
