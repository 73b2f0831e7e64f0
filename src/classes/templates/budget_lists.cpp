/*
 * Builds the lists from which a user picks budget codes, out of the tables of one folder. read()
 * reduces a table to distinct, sorted rows of trimmed texts, and the other methods join, filter
 * and name these before listOf() gives them captions. The plan rows are kept after their first
 * use; other tables are read again at each call. pickBudgetCode() lets the user choose from such a
 * list and enters the choice in a row.
 */
#include "classes/templates/budget_lists.h"

#include "base/code_list.h"
#include "base/schemes/table_layout.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"

namespace kelmgz {

namespace {

using Texts = QList<QStringList>;

/// The places of the fields in a plan row, which follows budgetCodeFields().
enum PlanField { Cstv = 3, Pvid = 4, St = 5, Dopkod = 6, Chet = 7, Vo = 8 };
/// The places in an operation kind.
enum KindField { Code, Vidbd, Name, Planfakt, Priop };

// The codes before the account, seven in all; the account and the operation kind do not belong to
// a combination.
constexpr int combinationSize = Chet;

// std::unique drops only neighbouring duplicates, hence the sort first.
Texts distinct(Texts rows)
{
    std::ranges::sort(rows);
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

/// In the order of the last column, then of the first.
Texts byLastColumn(Texts rows)
{
    std::ranges::stable_sort(rows, {}, [](const QStringList& row) { return std::pair(row.last(), row.first()); });
    return rows;
}

// The texts of each row must come in the order of `fields`. A field without a caption shows its
// name in capitals, "vidbd" as "VIDBD".
ChoiceList listOf(const QStringList& fields, const Texts& rows, const QString& operationCaption = "Вид операции")
{
    static const QHash<QString, QString> captions{{"rk", "ГРБС"},   {"rasd", "РПр"},           {"cst", "ЦСР"},
                                                  {"cstv", "ВР"},   {"pvid", "ПВР"},           {"st", "КОСГУ"},
                                                  {"dopkod", "КС"}, {"chet", "Вариант\\Счет"}, {"im", "Наименование"},
                                                  {"priop", ""}};
    QList<ChoiceColumn> columns;
    for (const QString& field : fields)
        columns.append({field, field == "vo" ? operationCaption : captions.value(field, field.toUpper())});
    return textList("viborizbd", "Выбор колонки и строки ...", columns, rows);
}

} // namespace

BudgetLists::BudgetLists(const QString& folder)
    : m_folder(resolveFolder(folder))
{
}

bool BudgetLists::isReachable() const
{
    return !m_folder.isEmpty() && folderExists(m_folder);
}

Texts BudgetLists::read(const QString& table, const QStringList& fields, const RowFilter& filter) const
{
    // The set drops repeated rows during the scan, so memory grows with the distinct ones only. It
    // has no order, which distinct() then supplies.
    QSet<QStringList> rows;
    Table::open(m_folder + table + ".dbf", Access::ReadOnly).scan([&](const Row& row) {
        if (filter && !filter(row))
            return;
        QStringList texts;
        for (const QString& field : fields)
            texts << row.value(field).toText().trimmed();
        rows.insert(texts);
    });
    return distinct(rows.values());
}

const Texts& BudgetLists::planRows()
{
    const QStringList& fields = budgetCodeFields();
    // The same row may still occur in two of the tables, so callers remove duplicates themselves.
    // Later changes to the tables are not seen by this object. If a read throws, nothing is kept
    // and the next call tries again.
    if (!m_planRows)
        m_planRows = read("bd01", fields) + read("bd02", fields) + read("bd03", fields);
    return *m_planRows;
}

Texts BudgetLists::combinations()
{
    Texts rows;
    QSet<QStringList> planned;
    for (const QStringList& row : planRows()) {
        rows << row.first(combinationSize);
        // Only the five codes before `st` are compared with the other source, which has no `st`.
        planned << row.first(St);
    }
    const auto included = [](const Row& row) { return row.value("iskl").isEmpty(); };
    for (QStringList row : read("borgkod", {"rk", "rasd", "cst", "cstv", "pvid", "dopkod"}, included)) {
        // A blank `st` moves `dopkod` from place 5 to 6, in line with the plan rows. The row is
        // then added only if no plan row has its first five codes, whatever the plan has for `st`
        // and `dopkod`.
        row.insert(St, QString());
        if (!planned.contains(row.first(St)))
            rows << row;
    }
    rows = distinct(rows);

    // The narrowest code that has a name names the combination.
    const std::pair<PlanField, Texts> names[]{{Dopkod, read("sdopkod", {"dopkod", "im"})},
                                              {Pvid, read("tsp16", {"pvid", "im"})},
                                              {Cstv, read("tsp13", {"cstv", "im"})}};
    for (QStringList& row : rows) {
        QString name;
        for (const auto& [field, entries] : names) {
            const auto entry = std::ranges::find(entries, row[field], [](const auto& texts) { return texts[0]; });
            // An entry whose name is empty does not end the search; the next wider code gets its
            // turn.
            if (name.isEmpty() && entry != entries.end())
                name = entry->last();
        }
        row << name;
    }
    return rows;
}

Texts BudgetLists::operationKinds() const
{
    Texts kinds;
    for (QStringList kind : read("bsp9", {"vo", "vidbd", "imvo", "planfakt", "plan"})) {
        // Puts the two texts together, "План" and "x" to "План x"; the trim removes the blank when
        // either is empty.
        kind[Priop] = (kind[Planfakt] + ' ' + kind[Priop]).trimmed();
        // The rows come sorted by code, so comparing with the last one kept is enough. Of several
        // rows with one code the first in sorted order stays.
        if (kinds.isEmpty() || kinds.last()[Code] != kind[Code])
            kinds << kind;
    }
    return kinds;
}

ChoiceList BudgetLists::codesFor(const QString& field)
{
    Texts rows;
    if (field == "dopkod")
        return listOf({"dopkod", "im", "pr_b"}, byLastColumn(read("sdopkod", {"dopkod", "im", "pr_b"})));
    if (field == "st")
        return listOf({"st", "im"}, read("tsp14", {"st", "im"}, [](const Row& row) { return !row.logical("it_str"); }));
    if (field == "chet") {
        for (const QStringList& row : planRows())
            rows << QStringList{row[Chet]};
        return listOf({"chet"}, distinct(rows));
    }
    if (field == "vo") {
        // The sort runs while Priop is still the last column; afterwards the columns are
        // rearranged for display.
        for (const QStringList& kind : byLastColumn(operationKinds()))
            rows << QStringList{kind[Code], kind[Priop], kind[Name]};
        return listOf({"vo", "priop", "im"}, rows);
    }
    // Any other field gets whole combinations, so one choice fills several codes.
    return listOf(budgetCodeFields().first(combinationSize) << "im", combinations());
}

ChoiceList BudgetLists::readableAmounts()
{
    QMap<QStringList, QStringList> amounts;
    for (const QStringList& kind : operationKinds()) {
        for (const QStringList& row : planRows()) {
            if (row[Vo] != kind[Code])
                continue;
            // Each match counts twice, with its account and with a blank one. Accounts A and B
            // under one kind thus give three rows: blank, A and B. The map merges repeats and
            // sorts by its key; where names differ under one key, the last kind read prevails.
            for (const QString& account : {row[Chet], QString()})
                amounts[{account, kind[Vidbd], kind[Priop]}] = {account, kind[Vidbd], kind[Name], kind[Priop]};
        }
    }
    return listOf({"chet", "vo", "im", "priop"}, amounts.values(), "ВФО");
}

ChoiceList BudgetLists::writableAmounts() const
{
    static const QHash<QString, QString> kindsOfAccounts{{"п", "План"}, {"ф", "Факт"}};
    const Texts kinds = operationKinds();
    Texts rows;
    for (const QStringList& account : read("bchet", {"chet", "p_f"})) {
        for (const QStringList& kind : kinds) {
            // An account without a mark takes every kind, one marked "п" only those of "План". An
            // unknown mark looks up as empty and so fits only kinds whose own text is empty.
            const bool fits = account[1].isEmpty() || kindsOfAccounts.value(account[1]) == kind[Planfakt];
            if (fits && !account[0].isEmpty() && !kind[Code].isEmpty())
                rows << QStringList{account[0], kind[Code], kind[Vidbd], kind[Name], kind[Priop]};
        }
    }
    return listOf({"chet", "vo", "vidbd", "im", "priop"}, distinct(rows));
}

std::optional<Row> pickBudgetCode(BudgetLists& lists, Row row, const QString& field, const Chooser& choose)
{
    ChoiceList list = lists.codesFor(field);
    // The user is not asked about an empty list; that ends like a cancelled choice, and the
    // caller's row, passed by value, is unchanged.
    const auto choice = list.table.recordCount() > 0 ? choose(list) : std::nullopt;
    if (!choice)
        return std::nullopt;
    if (field == "chet" || field == "vo") {
        // A choice that the list holds already leaves that one alone: choosing is also how a list is cut short.
        CodeList codes(row.text(field));
        const QString chosen = choice->row.text(field).trimmed();
        // With A, B and C in the row, choosing B leaves B alone, while choosing D adds it.
        if (codes.contains(chosen))
            codes = CodeList(chosen);
        else
            codes.add(chosen);
        return row.set(field, codes.text());
    }
    // Copies each code that both rows have. A list of `st` changes that field only, whereas a
    // combination replaces all its codes, and a blank one among them empties the field.
    for (const QString& code : budgetCodeFields()) {
        if (choice->row.has(code) && row.has(code))
            row.set(code, choice->row.value(code));
    }
    return row;
}

} // namespace kelmgz
