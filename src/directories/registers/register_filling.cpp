/*
 * Fills registers that are still empty, either straight from a table or a folder of acts, or with
 * candidates taken from the budget department's base. Candidates are built in a table in memory
 * with the layout of the register, so nothing is written until the caller passes them on.
 * `askBudgetCandidates` asks the user and picks the builder; the builders merge the accounts into
 * one row for each institution or department and sort the result. `fillEmptyRegister` does the
 * writing and tests for emptiness once more.
 */
#include "directories/registers/register_filling.h"

#include "platform/files/file_system.h"
#include "platform/files/paths.h"

#include <QSet>

#include <map>

namespace kelmgz::directories {

namespace {

/// Empty when the budget department's base lacks the table.
QString budgetTablePath(const Session& session, const QString& table)
{
    const QString folder = resolveFolder(session.settings.vvvbot);
    return !folder.isEmpty() && fileExists(folder + table + ".dbf") ? folder + table + ".dbf" : QString();
}

/// Names from the other program may be longer than ours; a code that does not fit is an error.
Row candidate(const Table& target, const QString& code, const Row& source, const QStringList& texts)
{
    Row row = target.blankRow().set("kod", code);
    for (const QString& field : texts) {
        if (row.has(field))
            row.setCut(field, trimmedText(source, field));
    }
    return row;
}

Candidates sortedCandidates(const Table& target, std::vector<Row> rows, const QStringList& order, GridColumns columns)
{
    // A stable sort, so rows with equal keys keep the order in which the builder delivered them.
    std::ranges::stable_sort(rows, [&](const Row& left, const Row& right) {
        return std::ranges::lexicographical_compare(left.values(order), right.values(order));
    });
    // The builders name every column they could show; those that the layout of this register lacks
    // are dropped here.
    columns.removeIf([&](const GridColumn& column) { return !target.layout().has(column.field); });
    Candidates candidates{Table::inMemory(target.layout()), columns};
    for (const Row& row : rows)
        candidates.rows.append(row);
    return candidates;
}

Candidates institutionCandidates(const Table& gsporg, const Table& accounts, bool byTaxpayerNumber)
{
    std::map<QStringList, Row> groups;
    accounts.scan([&](const Row& account) {
        const QString inn = trimmedText(account, "inn");
        const QString lich = trimmedText(account, "lich");
        const QString department = trimmedText(account, "rk");
        // Applies only when the account number serves as the code: accounts that begin with "01"
        // or have no department are left out. With the taxpayer number as the code they all take
        // part.
        if (!byTaxpayerNumber && (lich.startsWith("01") || department.isEmpty()))
            return;
        Row row = candidate(gsporg, byTaxpayerNumber ? inn : lich, account, {"org", "korg", "inn", "kpp"});
        row.set("kod_ved", department);
        // Accounts of one institution share a group: the same `inn`, or, with account numbers as
        // codes, the same `inn` and the same short name.
        const auto [group, isNew] =
            groups.try_emplace({inn, byTaxpayerNumber ? "" : trimmedText(account, "korg")}, row);
        // The lowest code stands for the group: of the accounts 20300 and 20100, the second
        // remains. With taxpayer numbers the codes within a group are equal, so the first account
        // met stays.
        if (!isNew && row.value("kod") < group->second.value("kod"))
            group->second = row;
    });
    std::vector<Row> rows;
    rows.reserve(groups.size());
    for (const auto& [key, row] : groups)
        rows.push_back(row);
    return sortedCandidates(gsporg, rows, {"kod_ved", "kod"},
                            {{.field = "kod", .caption = "Код"},
                             {.field = "kod_ved", .caption = "Код ведомства", .characters = 5},
                             {.field = "inn", .caption = "ИНН"},
                             {.field = "kpp", .caption = "КПП"},
                             {.field = "org", .caption = "Полное наименование"},
                             {.field = "korg", .caption = "Краткое наименование", .characters = 10}});
}

Candidates departmentCandidates(const Table& gspved, const Table& accounts, const Table& departments)
{
    QSet<QString> withAccounts;
    accounts.scan([&](const Row& account) { withAccounts.insert(trimmedText(account, "rk")); });
    std::vector<Row> rows;
    departments.scan([&](const Row& department) {
        const QString code = trimmedText(department, "rk");
        // `remove` succeeds once for each code, so a department that has accounts is offered once
        // even if it is listed twice. The test of `iskl` comes first, so an excluded row does not
        // use up the code.
        if (trimmedText(department, "iskl") != "-" && withAccounts.remove(code))
            rows.push_back(candidate(gspved, code, department, {"imp", "im"}));
    });
    return sortedCandidates(gspved, rows, {"kod"},
                            {{.field = "kod", .caption = "Код"},
                             {.field = "imp", .caption = "Полное наименование"},
                             {.field = "im", .caption = "Краткое наименование", .characters = 10}});
}

} // namespace

void fillEmptyRegister(Table& table, const Table& source)
{
    Transaction transaction(table);
    // Tested inside the transaction, because the register may have gained rows since the caller
    // looked.
    if (table.recordCount() > 0)
        return;
    source.scan([&](const Row& row) { table.append(row); });
    transaction.commit();
}

void fillFromActsFolder(const QString& folder, Table& gspnpa)
{
    if (gspnpa.recordCount() > 0)
        return;
    // The rows are collected in memory first; `fillEmptyRegister` then writes them in a single
    // transaction, or not at all if the register is no longer empty.
    Table acts = Table::inMemory(gspnpa.layout());
    for (const QString& path : filesIn(folder)) {
        const QString name = fileNameOf(path);
        // Only a dot in the fourth place from the end counts: "act.doc" becomes "act", while
        // "act.docx" keeps its whole name.
        const bool hasShortExtension = name.size() >= 4 && name[name.size() - 4] == '.';
        acts.append(acts.blankRow()
                        .set("kod", QString::number(acts.recordCount() + 1).rightJustified(3, '0'))
                        .setCut("im", hasShortExtension ? name.chopped(4) : name)
                        .set("npa_fil", storedPath(path)));
    }
    fillEmptyRegister(gspnpa, acts);
}

std::optional<Candidates> askBudgetCandidates(const Session& session, const Register& reg)
{
    if (reg.table.isReadOnly() || reg.table.recordCount() > 0)
        return std::nullopt;
    const QString accounts = budgetTablePath(session, "bspl");
    const QString departments = budgetTablePath(session, "bsprk");
    Desktop& desktop = session.desktop;
    // Both builders need the accounts: for institutions they are the source, for departments they
    // show which ones are in use.
    if (accounts.isEmpty())
        return std::nullopt;

    if (reg.name == "gsporg"
        && desktop.confirm("Сформировать классификатор поставщиков " + session.wording().gmuz
                           + " услуг\nна основании классификатора лицевых счетов базы бюджетного отдела?")) {
        // The answer changes more than the code: it also decides how accounts are grouped and
        // whether some of them are left out.
        const bool byTaxpayerNumber =
            desktop.confirm("Выбрать в качестве кода организации ИНН?\nЕсли НЕТ, будет использован лицевой счет.");
        return institutionCandidates(reg.table, Table::open(accounts, Access::ReadOnly), byTaxpayerNumber);
    }
    if (reg.name == "gspved" && !departments.isEmpty()
        && desktop.confirm(
            "Сформировать классификатор ведомств на основании\nклассификатора ГРБС базы бюджетного отдела?")) {
        return departmentCandidates(reg.table, Table::open(accounts, Access::ReadOnly),
                                    Table::open(departments, Access::ReadOnly));
    }
    return std::nullopt;
}

} // namespace kelmgz::directories
