/*
 * Adds up the planned amounts of the budget base for cells of a working table. `BudgetSums::read`
 * answers from a `BudgetBase` that the caller keeps in `whole`, and builds it again when the
 * folder differs or the stamp of a table read has changed. Building it turns the plan tables into
 * entries; `sumsOf` narrows these to the accounts of one institution, and `sumFor` sums those that
 * fit a row's classification, the link and the date. `probeBudgetBase` stands apart and clears the
 * folder setting when the first plan table is not there.
 */
#include "workbench/budget/budget_sums.h"

#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "workbench/storage/stored_data.h"

namespace kelmgz::workbench {
namespace {

/// A code of the row that reads as the number 0 stands for any.
bool matches(const QString& wanted, const QString& code)
{
    return wanted == code || Decimal::leadingNumber(wanted).isZero();
}

} // namespace

std::optional<BudgetSums> BudgetSums::read(const Session& session, const QString& kod_org,
                                           std::optional<BudgetBase>& whole)
{
    const QString folder = resolveFolder(session.settings.vvvbot);
    if (session.settings.vvvzbu == 1 || !folderExists(folder)) {
        whole.reset();
        return {};
    }
    // The folder is compared first, so the files are looked at only for the right base. `whole` is
    // emptied before the new read, so that a read that throws leaves nothing outdated behind.
    if (!whole || whole->folder() != folder || !whole->isCurrent()) {
        whole.reset();
        whole = BudgetBase(folder);
    }
    return whole->sumsOf(session, kod_org);
}

BudgetBase::BudgetBase(const QString& folder)
    : m_folder(folder)
{
    QHash<QString, QString> kindOfOperation;
    // Must come before the plan tables, whose entries look up their `vidbd` here as they are
    // added. A `vo` that is not in `bsp9` gives an empty one.
    scan("bsp9", [&](const Row& row) { kindOfOperation.insert(textOf(row, "vo"), textOf(row, "vidbd")); });
    for (const QString& name : planTables) {
        scan(name, [&](const Row& row) {
            if (!textOf(row, "dopkod").isEmpty())
                return;
            // The year's amount in full units: quarters of 10, 0, 5 and 0 with an `edizm` of 1000
            // give 15000.
            const Decimal quarters = row.number("sum1") + row.number("sum2") + row.number("sum3") + row.number("sum4");
            m_sums.m_entries.push_back({textOf(row, "rk"), textOf(row, "rasd"), textOf(row, "cst"), textOf(row, "cstv"),
                                        textOf(row, "pvid"), textOf(row, "st"), textOf(row, "chet"), textOf(row, "vo"),
                                        kindOfOperation.value(textOf(row, "vo")), textOf(row, "lich"), row.date("dv"),
                                        quarters * row.number("edizm")});
        });
    }
}

void BudgetBase::scan(const QString& name, const std::function<void(const Row&)>& visit)
{
    const Table table = Table::open(m_folder + name + ".dbf", Access::ReadOnly);
    // The state is taken before the rows, so that a write while they are read shows at the next look.
    m_read.append({table.path(), stampOf(table.path())});
    table.scan(visit);
}

bool BudgetBase::isCurrent() const
{
    return std::ranges::all_of(m_read, [](const auto& read) { return stampOf(read.first) == read.second; });
}

BudgetSums BudgetBase::sumsOf(const Session& session, const QString& kod_org)
{
    if (kod_org.isEmpty())
        return m_sums;
    // `scan` also notes the state of `bspl`, so from here on a change to the accounts makes
    // `isCurrent` fail too.
    if (!m_accounts) {
        m_accounts.emplace();
        scan("bspl", [&](const Row& row) { m_accounts->push_back({textOf(row, "lich"), textOf(row, "inn")}); });
    }
    // The personal accounts whose holder's taxpayer number is part of the institution's code, or of its own number
    // in the one budget that codes institutions otherwise, and whose type is the institution's.
    const auto institution = session.open("gsporg").find({kod_org});
    const bool byNumber = institution && session.settings.vvvkrn.trimmed() == session.installation.innBudgetCode;
    const QString match = byNumber ? textOf(*institution, "inn") : kod_org;
    const QString type = institution ? textOf(*institution, "kod_tip") : QString();
    QSet<QString> accounts;
    for (const Account& account : *m_accounts) {
        // An empty `inn` is contained in any text and would let its account in everywhere, hence
        // the first test. When the institution is not found, `type` is empty and restricts
        // nothing.
        if (!account.inn.isEmpty() && match.contains(account.inn) && account.lich.startsWith(type))
            accounts << account.lich;
    }
    BudgetSums sums;
    std::ranges::copy_if(m_sums.m_entries, std::back_inserter(sums.m_entries),
                         [&](const Entry& entry) { return accounts.contains(entry.lich); });
    return sums;
}

QList<QDate> BudgetSums::dates() const
{
    std::set<QDate> dates;
    for (const Entry& entry : m_entries)
        dates.insert(entry.dv);
    return {dates.begin(), dates.end()};
}

Decimal BudgetSums::sumFor(const Row& row, const CellLink& link, QDate rdv) const
{
    // Filled by position, so the order must stay that of the fields of `Entry`; the rest keep
    // their defaults.
    const Entry wanted{textOf(row, "rk"),   textOf(row, "rasd"), textOf(row, "cst"),  textOf(row, "cstv"),
                       textOf(row, "pvid"), textOf(row, "st"),   textOf(row, "chet"), textOf(row, "vo")};
    const auto isClassified = [&](const Entry& entry) {
        // The halves of `rasd` are compared apart, so that either can stand for any: a row with
        // "0700" takes entries with "0702" and "0709", but not "0801".
        return matches(wanted.st, entry.st) && matches(wanted.rk, entry.rk)
               && matches(wanted.rasd.left(2), entry.rasd.left(2))
               && matches(wanted.rasd.mid(2, 2), entry.rasd.mid(2, 2)) && matches(wanted.cst, entry.cst)
               && matches(wanted.cstv, entry.cstv) && matches(wanted.pvid, entry.pvid);
    };
    const auto isListed = [](const QString& list, const QString& code) {
        // Here the row's text may hold several codes, and the entry's code need only occur in it.
        // An empty code would occur in any list, so it is turned down first.
        return list.isEmpty() || (!code.isEmpty() && list.contains(code));
    };
    const auto isNamed = [](const QString& named, const QString& code) { return named.isEmpty() || named == code; };

    Decimal sum;
    if (!matches(textOf(row, "dopkod"), {}))
        return sum; // only amounts without a target code are read
    for (const Entry& entry : m_entries) {
        // With entries of 1 and 15 March and an `rdv` of 15 March, budget control adds both, other
        // links only the second.
        const bool isDue = link.kind == CellLink::Kind::BudgetControl ? entry.dv <= rdv : entry.dv == rdv;
        if (isDue && isNamed(link.account.trimmed(), entry.chet) && isNamed(link.operation.trimmed(), entry.vidbd)
            && isListed(wanted.chet, entry.chet) && isListed(wanted.vo, entry.vo) && isClassified(entry))
            sum += entry.sumst;
    }
    return sum;
}

void probeBudgetBase(Session& session)
{
    const QString folder = session.settings.vvvbot.trimmed();
    if (session.settings.vvvzbu != 0 || !folderExists(folder) || fileExists(resolveFolder(folder) + "bd01.dbf"))
        return;
    session.settings.vvvbot.clear();
    session.desktop.noticeAndWait("Нет данных в папке " + shownPath(folder) + "\nСм. ст. установки");
}

} // namespace kelmgz::workbench
