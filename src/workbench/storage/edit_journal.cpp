#include "workbench/storage/edit_journal.h"

#include "base/code_list.h"
#include "platform/values/dates.h"

namespace kelmgz::workbench {
namespace {

bool isJournalled(const VersionKey& version)
{
    return version.dv.isValid() && !version.kod_gu.isEmpty() && !version.kod_org.isEmpty();
}

bool isVisitTo(const Row& row, const VersionKey& version)
{
    return textOf(row, "kod_gu") == version.kod_gu && textOf(row, "kod_org") == version.kod_org
           && row.date("dv") == version.dv;
}

bool covers(const Row& row, const VersionKey& version)
{
    return row.logical("regim") && (textOf(row, "kod_ku").isEmpty() || sameCode(textOf(row, "kod_ku"), version.kod_ku));
}

void close(Table& protokol, std::vector<Row> rows)
{
    for (Row& row : rows)
        protokol.update(row.set("timk", formatTime(QTime::currentTime())).set("regim", false));
}

const char* listOf(EditJournal::Event event)
{
    switch (event) {
    case EditJournal::Event::Created:
        return "pri_soz";
    case EditJournal::Event::Corrected:
        return "pri_kor";
    case EditJournal::Event::Deleted:
        break;
    }
    return "pri_del";
}

} // namespace

EditJournal::EditJournal(const Session& session)
    : m_session(session)
{
}

EditJournal::Hold::Hold(EditJournal& journal)
    : m_journal(journal)
{
    m_journal.m_isHeld = true;
}

EditJournal::Hold::~Hold()
{
    m_journal.m_isHeld = false;
    m_journal.m_held.reset();
}

Table& EditJournal::opened(std::optional<Table>& own) const
{
    if (!m_isHeld)
        return own.emplace(m_session.openJournal("protokol"));
    if (!m_held)
        m_held.emplace(m_session.openJournal("protokol"));
    return *m_held;
}

bool EditJournal::isOwn(const Row& row) const
{
    return textOf(row, "klient") == m_session.workplace.sys0_.left(row.layout().field("klient").width).trimmed();
}

std::vector<Row> EditJournal::rowsOfToday(const Table& protokol) const
{
    const QDate today = QDate::currentDate();
    return protokol.key().value(0) == "td" ? protokol.findAll({today})
                                           : protokol.rows([&](const Row& row) { return row.date("td") == today; });
}

std::vector<Row> EditJournal::openRowsOfToday(const Table& protokol, const RowFilter& filter) const
{
    std::vector<Row> rows = rowsOfToday(protokol);
    std::erase_if(rows, [&](const Row& row) { return !textOf(row, "timk").isEmpty() || !filter(row); });
    return rows;
}

std::vector<Row> EditJournal::ownVisits(const Table& protokol, const VersionKey& version) const
{
    return openRowsOfToday(protokol, [&](const Row& row) { return isOwn(row) && isVisitTo(row, version); });
}

Row EditJournal::newVisit(const Table& protokol, const VersionKey& version) const
{
    return protokol.blankRow()
        .setCut("klient", m_session.workplace.sys0_)
        .set("td", QDate::currentDate())
        .set("tim", formatTime(QTime::currentTime()))
        .set("dv", version.dv)
        .set("kod_org", version.kod_org)
        .set("kod_gu", version.kod_gu)
        .set("regim", false);
}

void EditJournal::openVisit(const VersionKey& version)
{
    if (!isJournalled(version))
        return;
    std::optional<Table> own;
    Table& protokol = opened(own);
    Transaction transaction(protokol);
    close(protokol, openRowsOfToday(protokol, [&](const Row& row) { return isOwn(row); }));
    protokol.append(newVisit(protokol, version));
    transaction.commit();
}

void EditJournal::closeVisit(const VersionKey& version)
{
    if (!isJournalled(version))
        return;
    std::optional<Table> own;
    Table& protokol = opened(own);
    Transaction transaction(protokol);
    close(protokol, ownVisits(protokol, version));
    transaction.commit();
}

void EditJournal::closeAllVisits()
{
    std::optional<Table> own;
    Table& protokol = opened(own);
    Transaction transaction(protokol);
    close(protokol, openRowsOfToday(protokol, [&](const Row& row) { return isOwn(row); }));
    transaction.commit();
}

void EditJournal::refuseIfLocked(const Table& protokol, const VersionKey& version, const RowFilter& conflicts) const
{
    const auto locks = openRowsOfToday(
        protokol, [&](const Row& row) { return !isOwn(row) && isVisitTo(row, version) && conflicts(row); });
    if (locks.empty())
        return;
    const QString what = version.kod_ku.isEmpty() ? "Услуга " + version.kod_gu : "Таблица " + version.kod_ku;
    throw Error(what + " для учреждения " + version.kod_org + " занята.\n"
                    + "Установлен режим корректировки на локальной станции \n" + textOf(locks.front(), "klient"),
                "Прерывание");
}

void EditJournal::requireNotEdited(const VersionKey& version) const
{
    std::optional<Table> own;
    refuseIfLocked(opened(own), version, [](const Row& row) { return row.logical("regim"); });
}

void EditJournal::takeLock(const VersionKey& version)
{
    if (!isJournalled(version))
        return;
    std::optional<Table> own;
    Table& protokol = opened(own);
    // The transaction keeps other writers out, so of two that ask in the same instant only one is granted.
    Transaction transaction(protokol);
    refuseIfLocked(protokol, version, [&](const Row& row) { return covers(row, version); });
    // The visit may have begun before midnight, or at another date.
    if (ownVisits(protokol, version).empty())
        protokol.append(newVisit(protokol, version));
    for (Row& row : ownVisits(protokol, version))
        protokol.update(row.set("regim", true).set("kod_ku", version.kod_ku));
    transaction.commit();
}

void EditJournal::releaseLock(const VersionKey& version, const std::optional<Entry>& entry)
{
    if (!isJournalled(version))
        return;
    std::optional<Table> own;
    Table& protokol = opened(own);
    Transaction transaction(protokol);
    std::vector<Row> today = rowsOfToday(protokol);
    if (entry)
        add(protokol, today, version, *entry);
    for (Row& row : today) {
        if (isOpenVisit(row, version))
            protokol.update(row.set("regim", false).set("kod_ku", ""));
    }
    transaction.commit();
}

void EditJournal::record(const VersionKey& version, const Entry& entry)
{
    if (!isJournalled(version) || entry.what.isEmpty())
        return;
    std::optional<Table> own;
    Table& protokol = opened(own);
    Transaction transaction(protokol);
    std::vector<Row> today = rowsOfToday(protokol);
    add(protokol, today, version, entry);
    transaction.commit();
}

bool EditJournal::isOpenVisit(const Row& row, const VersionKey& version) const
{
    return textOf(row, "timk").isEmpty() && isOwn(row) && isVisitTo(row, version);
}

void EditJournal::add(Table& protokol, std::vector<Row>& today, const VersionKey& version, const Entry& entry) const
{
    if (entry.what.isEmpty())
        return;
    const char* field = listOf(entry.event);
    const QString& what = entry.what;
    std::vector<Row> further;
    const auto isListed = [&](const Row& visit) {
        // By the row that holds the lock, or by another one of the same visit that a full list ended or began.
        const auto lists = [&](const Row& row) {
            return isOwn(row) && isVisitTo(row, version) && row.text("tim") == visit.text("tim")
                   && CodeList(row.text(field)).contains(what);
        };
        return std::ranges::any_of(today, lists) || std::ranges::any_of(further, lists);
    };
    for (Row& row : today) {
        if (!isOpenVisit(row, version) || !covers(row, version) || isListed(row))
            continue;
        const QString present = row.text(field).trimmed();
        const QString list = present.isEmpty() ? what : present + ", " + what;
        if (row.fits(field, list)) {
            protokol.update(row.set(field, list));
            continue;
        }
        // The base gives the lists their width. A full one ends its row, and a further row of the same visit, which
        // takes the lock over, goes on with the list.
        Row next = protokol.blankRow().copyFrom(row);
        protokol.update(row.set("timk", formatTime(QTime::currentTime())).set("regim", false));
        next.set("pri_soz", "").set("pri_kor", "").set("pri_del", "").setCut(field, what);
        further.push_back(protokol.read(protokol.append(next)));
    }
    std::ranges::move(further, std::back_inserter(today));
}

} // namespace kelmgz::workbench
