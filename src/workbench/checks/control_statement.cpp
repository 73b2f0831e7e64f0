/*
 * Puts the amounts reported on form 0503737, read from another program's tables, beside the rows
 * of a working table. The requested fields are first split into those to show and the one that
 * holds the form's line number. Then the chosen organisations' amounts are summed by line for one
 * month, and each live row is joined to the lines that fit its code or its number. The list of
 * reported amounts ties this together: its order is that of the sums, and its codes lead to both
 * the statement's fields and the source columns.
 */
#include "workbench/checks/control_statement.h"

#include "platform/files/file_system.h"
#include "platform/files/paths.h"

namespace kelmgz::workbench {
namespace {

/// Without the formula in parentheses.
QString plainCaption(const SchemeColumn& column)
{
    const QString header = column.header().section('.', 1);
    const qsizetype last = header.lastIndexOf('(');
    // The cut is made at the first parenthesis, but only when the last one opened is closed after
    // it: "Plan (4+5)" gives "Plan", while "Plan (4" stays whole.
    return (last >= 0 && last < header.lastIndexOf(')') ? header.section('(', 0, 0) : header).trimmed();
}

struct Columns {
    QList<std::pair<QString, QString>> taken;
    QString lineNumber;
};

// A caption that contains the form's number marks its column as the line number and keeps it out
// of the shown fields; if several do, the last one counts. An `n_` field is taken only when its
// `vfo` equals the requested kind.
Columns columnsOf(const Scheme& scheme, const StatementRequest& request)
{
    Columns columns;
    for (const QString& field : request.fields) {
        const SchemeColumn column = scheme.column(columnOfField(field));
        if (column.caption.contains("0503737"))
            columns.lineNumber = field;
        else if (field == "i_1" || field.startsWith("c_")
                 || (field.startsWith("n_") && column.descriptor.vfo.trimmed() == request.kind))
            columns.taken << std::pair(field, plainCaption(column));
    }
    return columns;
}

} // namespace

const QList<std::pair<QString, QString>>& reportedAmounts()
{
    static const QList<std::pair<QString, QString>> amounts{
        {"bo4", "Ф.0503737 Утверждено плановых назначений"}, {"bo5", "Исполнено через лицевые счета"},
        {"bo6", "Исполнено через банковские счета"},         {"bo7", "Исполнено через кассу учреждения"},
        {"bo8", "Исполнено некассовыми операциями"},         {"bo9", "Итого исполнено"},
        {"bo10", "Не исполнено плановых назначений"},
    };
    return amounts;
}

bool ReportingFolder::isUsable(const QString& folder)
{
    const QString real = resolveFolder(folder);
    return !real.isEmpty() && fileExists(real + "org.dbf") && fileExists(real + "k_737.dbf");
}

ReportingFolder::ReportingFolder(const QString& folder)
    : m_folder(resolveFolder(folder))
{
    if (!isUsable(folder))
        throw Error("Не доступны данные бюджетной отчетности");
}

QList<ReportingOrganisation> ReportingFolder::organisations(const QString& inn) const
{
    // Keyed by taxpayer number, so the result is sorted by it, and the last row read for a number
    // gives the name.
    QMap<QString, ReportingOrganisation> byNumber;
    Table::open(m_folder + "org.dbf", Access::ReadOnly).scan([&](const Row& row) {
        const QString number = textOf(row, "inn");
        const QString name = textOf(row, "org_name");
        if (inn.isEmpty() || number == inn)
            byNumber.insert(number, {number, name.isEmpty() ? textOf(row, "full_name") : name});
    });
    return byNumber.values();
}

std::map<int, ReportingFolder::Line> ReportingFolder::lines(const StatementRequest& request) const
{
    std::set<Value> ids;
    Table::open(m_folder + "org.dbf", Access::ReadOnly).scan([&](const Row& row) {
        if (request.numbers.contains(textOf(row, "inn"))
            && (request.kind == reportKinds.first() || textOf(row, "plat_mark") == request.kind))
            ids.insert(row.value("id"));
    });
    std::map<int, std::map<int, Line>> ofMonth;
    Table::open(m_folder + "k_737.dbf", Access::ReadOnly).scan([&](const Row& row) {
        // Later months are passed over here, and the return takes the greatest month left: for a
        // date in May with months 3, 4 and 6 on file it is 4, for all the chosen organisations
        // together.
        if (!ids.contains(row.value("org_id")) || row.integer("month_n") > request.date.month())
            return;
        Line& line = ofMonth[row.integer("month_n")][row.integer("str_num")];
        line.str_kod = textOf(row, "str_kod");
        // Rows of several organisations meet in one line. The resize changes nothing after the
        // first of them, so the amounts go on adding up.
        line.amounts.resize(reportedAmounts().size());
        for (qsizetype index = 0; index < line.amounts.size(); ++index)
            line.amounts[index] += row.number('c' + reportedAmounts()[index].first.mid(2));
    });
    return ofMonth.empty() ? std::map<int, Line>() : ofMonth.rbegin()->second;
}

Statement ReportingFolder::statement(WorkingTable& table, const StatementRequest& request) const
{
    const Columns columns = columnsOf(table.scheme(), request);
    Fields fields{Field::character("st", 10), Field::character("strnum", 254), Field::logical("calc_mark")};
    for (const auto& [field, caption] : columns.taken)
        fields << table.layout().field(field);
    for (const auto& [field, caption] : reportedAmounts())
        fields << Field::numeric(field, 24, 2);
    Statement statement{Table::inMemory(fields, {}, "q11"), columns.taken};

    const std::map<int, Line> reported = lines(request);
    for (const Row& working : table.liveRows()) {
        // A table without a line-number column counts as line 0; one whose column holds text matches by code only.
        const Value strnum = columns.lineNumber.isEmpty() ? Value(0) : working.value(columns.lineNumber);
        const std::optional<Decimal> lineNumber =
            strnum.type() == Value::Type::Number ? std::optional(strnum.number()) : std::nullopt;
        Row row = statement.rows.blankRow().copyFrom(working).set("strnum", strnum.toText());
        const QString st = textOf(row, "st");
        bool matched = false;
        for (const auto& [number, line] : reported) {
            if ((st.isEmpty() || line.str_kod != st) && (!lineNumber || *lineNumber != number))
                continue;
            for (qsizetype index = 0; index < line.amounts.size(); ++index)
                row.set(reportedAmounts()[index].first, line.amounts[index]);
            statement.rows.append(row);
            matched = true;
        }
        // A row that fits no reported line still stays in the statement.
        if (!matched)
            statement.rows.append(row);
    }
    return statement;
}

} // namespace kelmgz::workbench
