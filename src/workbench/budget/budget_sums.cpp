#include "workbench/budget/budget_sums.h"

#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "workbench/storage/stored_data.h"

namespace kelmgz::workbench {
namespace {

Table openIn(const QString& folder, const QString& name)
{
    return Table::open(folder + name + ".dbf", Access::ReadOnly);
}

/// The personal accounts whose holder's taxpayer number is part of the institution's code, or of its own number in the
/// one budget that codes institutions otherwise.
QSet<QString> accountsOf(const Session& session, const QString& folder, const QString& kod_org)
{
    const auto institution = session.open("gsporg").find({kod_org});
    const bool byNumber = institution && session.settings.vvvkrn.trimmed() == session.installation.innBudgetCode;
    const QString match = byNumber ? textOf(*institution, "inn") : kod_org;
    const QString type = institution ? textOf(*institution, "kod_tip") : QString();
    QSet<QString> accounts;
    openIn(folder, "bspl").scan([&](const Row& row) {
        const QString inn = textOf(row, "inn");
        if (!inn.isEmpty() && match.contains(inn) && textOf(row, "lich").startsWith(type))
            accounts << textOf(row, "lich");
    });
    return accounts;
}

/// A code of the row that reads as the number 0 stands for any.
bool matches(const QString& wanted, const QString& code)
{
    return wanted == code || Decimal::leadingNumber(wanted).isZero();
}

} // namespace

std::optional<BudgetSums> BudgetSums::read(const Session& session, const QString& kod_org)
{
    const QString folder = resolveFolder(session.settings.vvvbot);
    if (session.settings.vvvzbu == 1 || !folderExists(folder))
        return {};
    QHash<QString, QString> kindOfOperation;
    openIn(folder, "bsp9").scan([&](const Row& row) {
        kindOfOperation.insert(textOf(row, "vo"), textOf(row, "vidbd"));
    });
    const auto accounts = kod_org.isEmpty() ? std::nullopt : std::optional(accountsOf(session, folder, kod_org));

    BudgetSums sums;
    for (const QString& name : planTables) {
        openIn(folder, name).scan([&](const Row& row) {
            if ((accounts && !accounts->contains(textOf(row, "lich"))) || !textOf(row, "dopkod").isEmpty())
                return;
            const Decimal quarters = row.number("sum1") + row.number("sum2") + row.number("sum3") + row.number("sum4");
            sums.m_entries.push_back({textOf(row, "rk"), textOf(row, "rasd"), textOf(row, "cst"), textOf(row, "cstv"),
                                      textOf(row, "pvid"), textOf(row, "st"), textOf(row, "chet"), textOf(row, "vo"),
                                      kindOfOperation.value(textOf(row, "vo")), row.date("dv"),
                                      quarters * row.number("edizm")});
        });
    }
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
    const Entry wanted{textOf(row, "rk"),   textOf(row, "rasd"), textOf(row, "cst"),  textOf(row, "cstv"),
                       textOf(row, "pvid"), textOf(row, "st"),   textOf(row, "chet"), textOf(row, "vo")};
    const auto isClassified = [&](const Entry& entry) {
        return matches(wanted.st, entry.st) && matches(wanted.rk, entry.rk)
               && matches(wanted.rasd.left(2), entry.rasd.left(2))
               && matches(wanted.rasd.mid(2, 2), entry.rasd.mid(2, 2)) && matches(wanted.cst, entry.cst)
               && matches(wanted.cstv, entry.cstv) && matches(wanted.pvid, entry.pvid);
    };
    const auto isListed = [](const QString& list, const QString& code) {
        return list.isEmpty() || (!code.isEmpty() && list.contains(code));
    };
    const auto isNamed = [](const QString& named, const QString& code) { return named.isEmpty() || named == code; };

    Decimal sum;
    if (!matches(textOf(row, "dopkod"), {}))
        return sum; // only amounts without a target code are read
    for (const Entry& entry : m_entries) {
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
