/*
 * Prints a register with columns chosen at run time, in two passes through the export engine. The
 * ticked columns are read into settings, which then shape every table: header, body and layout
 * share one field order and pick their prototype row by the number of columns. The body replaces
 * codes with names, sorts, and puts a numbered text slot in each group heading row. The first pass
 * writes a workbook that still holds those slots; the second takes that workbook as its template
 * and fills them, so the slot numbers of both passes must agree.
 */
#include "output/registers/register_print.h"

#include "base/code_list.h"
#include "output/engine/export_engine.h"
#include "platform/values/dates.h"

namespace kelmgz::output {
namespace {

constexpr auto generatedTemplate = "zadanie1.xlt";

/// A template has three families of prototype rows, each with one row for every width up to this.
constexpr int widestPrototype = 20;
// The families start at 0, 20 and 40, and the width is added to the start. Five columns and the
// blank one make a width of 6, so the rows are 6, 26 and 46. A width is at least 2, since a print
// without columns is refused, so 41 is never a group heading and is free for the title.
enum Prototype { Header = 0, Body = widestPrototype, GroupHeading = 2 * widestPrototype, Title = 41 };

struct PrintedColumn {
    QString field;
    QString caption;
};

struct PrintSettings {
    QList<PrintedColumn> columns;
    int grouping = -1; ///< the column whose values head groups of rows
    bool numbered = false;
    QString heading;
    QString templateName;

    /// The first, blank column counts too.
    int formatline(Prototype family) const { return family + std::min<int>(columns.size() + 1, widestPrototype); }
};

// Collects the ticked catalogue rows of this table in the order of `npp`. The heading and the
// template name are each the first one that is not blank, even from a row whose field gives no
// column.
PrintSettings printSettings(const Session& session, const Table& printed)
{
    const auto isTicked = [&](const Row& row) {
        return row.logical("vkl") && row.text("tname").trimmed().toLower() == printed.name();
    };
    PrintSettings settings;
    for (const Row& row : session.open("imft", Access::ReadOnly).rows({isTicked, {{"npp"}}})) {
        const QString field = row.text("oname").trimmed().toLower();
        const QString caption = row.text("im_print").trimmed();
        if (settings.heading.isEmpty())
            settings.heading = row.text("zg_print").trimmed();
        if (settings.templateName.isEmpty())
            settings.templateName = row.text("sh_print").trimmed();
        // `n_p_p` is a switch and not a column: it turns on numbering and is then skipped, like a
        // field that the table doesn't have.
        settings.numbered |= field == "n_p_p";
        if (field == "n_p_p" || !printed.layout().has(field))
            continue;
        // The size before the append is the index that this column is about to get. Only the first
        // column marked for grouping counts.
        if (settings.grouping < 0 && row.logical("vkl_str"))
            settings.grouping = static_cast<int>(settings.columns.size());
        settings.columns.append({field, caption.isEmpty() ? row.text("im").remove(QRegularExpression("^#")) : caption});
    }
    return settings;
}

/// The names behind the codes of one column.
class CodeNames {
public:
    // Derives the register from the field's name: `kod_ved` leads to `gspved`, and a field with
    // `_npa` behind its first character to `gspnpa`. For other fields, or when the table is
    // missing, there are no entries and `of` returns an empty text.
    CodeNames(const Session& session, const QString& field)
    {
        const bool ofActs = field.indexOf("_npa") > 0;
        const QString name = ofActs ? "gspnpa" : "gsp" + field.mid(4);
        m_exists = (ofActs || field.startsWith("kod_")) && session.hasTable(name);
        if (!m_exists)
            return;
        session.open(name, Access::ReadOnly).scan([&](const Row& row) {
            const QString code = row.text("kod").trimmed();
            QString text = row.has("im") ? row.text("im").trimmed() : QString();
            if (ofActs)
                text = "№ " + code + " от " + formatDate(row.date("dnpa"));
            // An entry without a name shows its code instead of a blank.
            m_entries.append({code, text.isEmpty() ? code : text});
        });
    }

    bool exists() const { return m_exists; }

    /// One on each line, in the order of the register.
    QString of(const QString& codes) const
    {
        const CodeList list(codes);
        QStringList names;
        for (const auto& [code, name] : m_entries) {
            // A code that the register lacks leaves no trace in the result, and a name shared by
            // several codes appears once.
            if (list.contains(code) && !names.contains(name))
                names += name;
        }
        return names.join('\n');
    }

private:
    bool m_exists = false;
    QList<std::pair<QString, QString>> m_entries;
};

/// The printed values of the live rows, sorted by the grouping column and then from left to right.
std::vector<DataRow> printedRows(const Session& session, const Table& table, const PrintSettings& settings)
{
    const std::vector<Row> stored = table.rows();
    std::vector<DataRow> rows(stored.size());
    QList<int> order;
    // Goes column by column, so that each code register is read once and not for every row. Each
    // pass appends one value to every row, which keeps a value's index equal to its column's.
    for (int column = 0; column < settings.columns.size(); ++column) {
        const QString& field = settings.columns[column].field;
        const CodeNames names(session, field);
        const bool keepsCode = field == "kod_gru" || field == "kod_ved";
        for (std::size_t index = 0; index < stored.size(); ++index) {
            const Value value = stored[index].value(field);
            // The grouping column keeps its raw code; printedBody() compares it and looks up the
            // name for the heading.
            const bool isNamed = names.exists() && column != settings.grouping && value.type() == Value::Type::Text;
            rows[index] += isNamed ? (keepsCode ? value.text().trimmed() + ' ' : "") + names.of(value.text()) : value;
        }
        // Other columns are sorted by what is printed, names included. Memo fields take no part
        // unless they are the grouping column, which goes first.
        if (column == settings.grouping)
            order.prepend(column);
        else if (table.layout().field(field).type != FieldType::Memo)
            order.append(column);
    }
    std::ranges::stable_sort(rows, [&](const DataRow& left, const DataRow& right) {
        // The first column in which the rows differ decides; rows equal in all of them keep their
        // stored order.
        const auto differing = std::ranges::find_if(order, [&](int column) { return left[column] != right[column]; });
        return differing != order.end() && left[*differing] < right[*differing];
    });
    return rows;
}

/// No rows yet; every row has a blank before its printed values and its prototype behind them.
DataTable printTable(const PrintSettings& settings)
{
    QStringList names{"c1"};
    for (const PrintedColumn& column : settings.columns)
        names += column.field;
    return DataTable::withFields(names << "formatline");
}

// Keeps the field order of printTable(): `c1`, the values, `formatline`.
DataRow printRow(const DataRow& values, int formatline)
{
    return DataRow{" "} + values + DataRow{formatline};
}

struct PrintedBody {
    DataTable q47;
    QStringList groupHeadings; ///< the texts of the slots that the heading rows name
};

// Turns the sorted rows into body rows and puts a heading row before each new group. It needs at
// least one column, because the first one is inspected for numbering.
PrintedBody printedBody(const Session& session, const Table& table, const PrintSettings& settings)
{
    PrintedBody body{printTable(settings)};
    const DataRow blank(settings.columns.size());
    // Without grouping the index is -1, for which `value` gives an empty column; its empty field
    // name matches no register.
    const CodeNames groupNames(session, settings.columns.value(settings.grouping).field);
    const bool numbersAreTexts = table.layout().field(settings.columns[0].field).valueType() != Value::Type::Number;
    Value lastGroup;
    int number = 0;
    for (DataRow& values : printedRows(session, table, settings)) {
        // Takes the group's value out of the row, so it is printed in the heading only.
        const Value group = settings.grouping >= 0 ? std::exchange(values[settings.grouping], {}) : Value();
        // The exchange remembers the new group while comparing it with the previous one. Rows with
        // an empty group value get no heading.
        if (!group.isEmpty() && group != std::exchange(lastGroup, group)) {
            body.groupHeadings += group.toText().trimmed() + ' ' + groupNames.of(group.text());
            DataRow heading = blank;
            // The slot number is the count after the append, so the first heading is `<TEXT1>`;
            // the second pass numbers its texts the same way.
            heading[settings.grouping] = QString("<TEXT%1>").arg(body.groupHeadings.size());
            body.q47.rows.push_back(printRow(heading, settings.formatline(GroupHeading)));
        }
        // Only a blank first cell is numbered, and the count runs on across groups. When the first
        // column is the grouping one, it was emptied above, so every row gets a number.
        if (settings.numbered && values[0].isEmpty()) {
            ++number;
            values[0] = numbersAreTexts ? Value(QString::number(number)) : Value(number);
        }
        body.q47.rows.push_back(printRow(values, settings.formatline(Body)));
    }
    // Ends the table with a blank row whose 0 lies outside all prototype families.
    body.q47.rows.push_back(printRow(blank, 0));
    return body;
}

DataTable printedHeader(const PrintSettings& settings)
{
    DataRow captions;
    for (const PrintedColumn& column : settings.columns)
        captions += column.caption;
    DataTable q48 = printTable(settings);
    q48.rows.push_back(printRow(captions, settings.formatline(Header)));
    return q48;
}

DataTable printLayout(const PrintSettings& settings)
{
    const int title = Title, body = settings.formatline(Body);
    DataTable qexl = DataTable::withFields({"im", "formatline"});
    qexl.rows = {
        {settings.heading, title},  {"", title}, {"", title}, {"<TableName1>=q48", settings.formatline(Header)},
        {"<TableName2>=q47", body}, {"", body},  {"", body}};
    return qexl;
}

} // namespace

void printRegister(const Session& session, const QString& tableName, const QString& title)
{
    const Table table = session.open(tableName, Access::ReadOnly);
    PrintSettings settings = printSettings(session, table);
    if (settings.columns.isEmpty()) {
        session.desktop.stop("Нет выбранных для печати колонок.", "Прерывание.");
        return;
    }
    if (settings.heading.isEmpty())
        settings.heading = title;
    if (settings.templateName.isEmpty())
        settings.templateName = "reestr.xlt";
    // The left side runs first: the old work file is erased only once the template has been
    // fetched.
    if (!fetchTemplate(session, settings.templateName, "для формирования реестра\n")
        || !eraseWorkFile(session, generatedTemplate))
        return;
    PrintedBody body = printedBody(session, table, settings);
    const QString& workFolder = session.folders.dfoxus;

    // Texts are put in before tables, so the headings that the rows bring in need a second pass.
    CExportTableToExcel first(session, EngineVariant::Standard, settings.templateName);
    first.SetPath(workFolder, workFolder);
    first.SetName({}, generatedTemplate);
    first.setCurrentTable(printLayout(settings), Origin::Layout);
    first.addTable("qexl", printLayout(settings), Origin::Layout);
    first.addTable("q48", printedHeader(settings));
    first.addTable("q47", std::move(body.q47));
    // The second pass reads the file saved here, so it must not start after a failure.
    if (!first.ExportTablesToExel({}, Finish::KeepOpen) || !first._Save_Excel_File())
        return;

    CExportTableToExcel second(session, EngineVariant::Standard, generatedTemplate);
    second.SetPath(workFolder, workFolder);
    second.SetMaxTEXT(static_cast<int>(body.groupHeadings.size()));
    for (int slot = 1; const QString& heading : std::as_const(body.groupHeadings))
        second.SetText(slot++, heading);
    second.ExportTablesToExel();
}

} // namespace kelmgz::output
