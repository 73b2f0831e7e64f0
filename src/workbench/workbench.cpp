/*
 * Moves the workbench between selections, dates and nodes, and signals the steps that its views
 * must follow. select(), addDate() and refresh() close the open node before they rebuild the tree,
 * because m_nodeIndex counts into m_tree. openNode() takes over the node's date, reads its
 * approval, and then opens the service record and, where the node allows one, the table.
 * rereadMarks() and markWritten() instead update the marks of the standing tree, so the open node
 * stays. version() joins the selection, the open codes and the working date for these reads.
 */
#include "workbench/workbench.h"
#include "platform/files/paths.h"

#include "base/memory_journal.h"
#include "platform/files/file_system.h"
#include "workbench/calculation/recalculation.h"
#include "workbench/storage/saving.h"
#include "workbench/table_commands.h"

namespace kelmgz::workbench {
namespace {

QDate latestDate(const StoredData& stored)
{
    // A null QDate sorts before valid ones, so it can start the maximum. With no rows it is
    // returned as it is, and the constructor falls back to the default working date.
    QDate latest;
    for (const Row& key : stored.gu_tab.distinctKeys(3))
        latest = std::max(latest, key.date("dv"));
    return latest;
}

// A list of one row or none lets rereadOpenData() compare a service record the same way as a
// table.
std::vector<Row> asRows(const std::optional<Row>& row)
{
    return row ? std::vector{*row} : std::vector<Row>();
}

} // namespace

bool Workbench::structureIsCurrent(const Session& session)
{
    // The layout tells: no row is read.
    return session.hasTable("gspnpa") && session.open("gspnpa", Access::ReadOnly).layout().has("kod_ved");
}

Workbench::Workbench(Session& session)
    : m_session(session)
    , m_stored(session)
    , m_journal(session)
{
    if (!folderExists(session.settings.vvvbpgod))
        session.settings.vvvbpgod.clear();
    probeBudgetBase(session);
    readBudget();
    const QDate latest = latestDate(m_stored);
    // The date must be set before the trees, since both the items and the tree are built for
    // m_rdv.
    setDate(latest.isValid() ? latest : session.defaultWorkingDate());
    // Both trees are built from the same registers, which are opened once for the two.
    const TreeRegisters registers(session);
    m_institutions = org_init(session, m_stored, registers);
    rereadActs();
    rebuildItems(registers);
    rebuildTree();
    m_dates = dateList(m_tree, m_rdv);
}

Workbench::~Workbench()
{
    // An exception that left the destructor would end the program.
    try {
        m_journal.closeAllVisits();
    } catch (const Error&) {
        // The next start of this workstation removes its open rows.
    }
}

void Workbench::readBudget()
{
    // Whatever happens, the sums of the previous institution must not fill the links of this one.
    m_budget.reset();
    // The assignment happens after a complete read, so an Error leaves m_budget empty.
    guarded(m_session.desktop, [&] { m_budget = BudgetSums::read(m_session, m_selection.kod_org, m_budgetBase); });
}

void Workbench::select(const Selection& selection)
{
    // The acts are read first: if that fails, the old selection and the open node are still in
    // place. The node is then closed under the old selection, so that version() cannot join the
    // new institution to the old node.
    m_acts = actsOf(m_session, selection);
    closeNode();
    m_selection = selection;
    readBudget();
    if (m_items->isOutdated())
        rebuildItems();
    rebuildTree();
}

void Workbench::setDate(QDate date)
{
    m_session.rdv = m_rdv = date;
}

bool Workbench::treeHasWorkingDate() const
{
    const VersionKey open = version();
    return std::ranges::any_of(m_tree, [&](const OutlineNode& other) {
        const VersionKey& version = other.version;
        return version.dv == m_rdv
               && (!open.kod_ku.isEmpty() ? version.kod_ku == open.kod_ku
                                          : open.kod_gu.isEmpty() || version.kod_gu == open.kod_gu);
    });
}

void Workbench::addDate()
{
    addToDateList(m_dates, node(), m_rdv);
    // Worked out before closeNode(), after which node() is null. Without an institution or an
    // addition, the date still joins the list but the tree stays as it is.
    const auto addition = additionFor(m_tree, node(), m_rdv);
    if (!addition || !hasInstitution())
        return;
    closeNode();
    if (m_items->isOutdated())
        rebuildItems();
    rebuildTree(addition);
}

void Workbench::refresh()
{
    closeNode();
    rebuildItems();
    rebuildTree();
}

void Workbench::rebuildItems()
{
    rebuildItems(TreeRegisters(m_session));
}

void Workbench::rebuildItems(const TreeRegisters& registers)
{
    prgbuf(m_session, "TREE_INIT", "fgz");
    // The new items are complete before the old ones go, so an exception while building leaves the
    // old ones in place.
    m_items = std::make_unique<ItemTable>(m_session, m_stored, m_rdv, registers);
    if (const QString message = m_items->unknownServicesMessage(); !message.isEmpty())
        m_session.desktop.inform(message, "Удалены из меню");
}

void Workbench::rebuildTree(const std::optional<DateAddition>& addition)
{
    const bool takesBudgetDates = m_budget && m_session.settings.vvvung == 1;
    if (hasInstitution()) {
        const StoredVersions& versions = readStoredVersions();
        m_items->reread(versions.kod_org, versions.records, versions.tables);
    }
    // Indexes and node() pointers into the old tree end here, which is why callers close the open
    // node first.
    m_tree = tree_ras(*m_items, m_stored,
                      {m_selection, m_rdv, addition, takesBudgetDates ? m_budget->dates() : QList<QDate>()});
    emit treeRebuilt();
}

void Workbench::rereadMarks()
{
    if (!hasInstitution())
        return;
    takeApprovals(rereadStored(false), {});
    readApproval();
    emit marksChanged();
}

void Workbench::markWritten(const Written& written)
{
    if (!hasInstitution())
        return;
    if (!m_storedVersions || m_storedVersions->kod_org != m_selection.kod_org)
        readStoredVersions();
    // The rest of what is stored was read when the institution or the tree last was: what colleagues have saved
    // since shows at the next reading, as it would have without this save.
    for (const auto& [version, approval] : written) {
        // A key without kod_ku stands for a service record, one with it for a table. A version
        // saved for the second time is found and not added again.
        QList<VersionKey>& versions = version.kod_ku.isEmpty() ? m_storedVersions->records : m_storedVersions->tables;
        if (std::ranges::none_of(versions, [&](const VersionKey& known) {
                return known.record() == version.record() && sameCode(known.kod_ku, version.kod_ku);
            }))
            versions << version;
    }
    // With `true`, only nodes that become stored now are returned. If the save created one table,
    // its index comes back, its approval is found in `written`, and no approval has to be read for
    // it.
    takeApprovals(takeStored(*m_storedVersions, true), written);
    readApproval(written);
    emit marksChanged();
}

const Workbench::StoredVersions& Workbench::readStoredVersions()
{
    const QString& kod_org = m_selection.kod_org;
    // The arguments are read before emplace() drops the old value, so a failed read keeps the
    // previous versions. The returned reference is good until the next call.
    return m_storedVersions.emplace(kod_org, m_stored.recordVersions(kod_org), m_stored.tableVersions(kod_org));
}

QList<int> Workbench::rereadStored(bool keepsApprovals)
{
    return takeStored(readStoredVersions(), keepsApprovals);
}

QList<int> Workbench::takeStored(const StoredVersions& versions, bool keepsApprovals)
{
    m_items->reread(versions.kod_org, versions.records, versions.tables);
    const QList<VersionKey> saved = versions.records + versions.tables;
    QList<int> taking;
    for (int index = 0; index < m_tree.size(); ++index) {
        OutlineNode& node = m_tree[index];
        // A service node counts as stored as soon as its record key occurs in either list, so a
        // saved table marks its service too. A table node must match by kod_ku as well: with only
        // table A saved, its sibling B stays unmarked.
        const auto isSaved = [&](const VersionKey& version) {
            return version.record() == node.version.record()
                   && (!node.isTable() || sameCode(version.kod_ku, node.version.kod_ku));
        };
        // exchange() hands back the old mark, which tells a newly stored node from one that
        // already shows its approval.
        const bool wasStored = std::exchange(node.stored, node.isItem && std::ranges::any_of(saved, isSaved));
        if (!node.stored)
            node.approval = {};
        else if (!keepsApprovals || !wasStored)
            taking << index;
    }
    return taking;
}

void Workbench::takeApprovals(const QList<int>& nodes, const Written& written)
{
    // What was written is known; the rest of `nodes` is read at once.
    const auto writtenOf = [&](const OutlineNode& node) {
        return std::ranges::find_if(written, [&](const auto& entry) {
            const VersionKey& key = entry.first;
            return key.record() == node.version.record() && key.kod_ku.isEmpty() == !node.isTable()
                   && sameCode(key.kod_ku, node.version.kod_ku);
        });
    };
    // `nodes` must hold stored nodes in ascending order, as takeStored() returns them, because the
    // loop below hands out the approvals by position. With nodes 2, 5 and 7, of which 5 was just
    // written, the list holds 2 and 7, and the two results go to them in that order.
    QList<VersionKey> unknown;
    for (const int index : nodes) {
        if (writtenOf(m_tree[index]) == written.end())
            unknown << m_tree[index].version;
    }
    const std::vector<Approval> approvals = m_stored.approvalsOf(unknown);
    auto approval = approvals.begin();
    for (int index = 0; index < m_tree.size(); ++index) {
        OutlineNode& node = m_tree[index];
        if (!node.stored)
            continue;
        // A written approval also reaches a stored node that is not in `nodes`, so saving an old
        // version again updates what it shows.
        if (const auto known = writtenOf(node); known != written.end())
            node.approval = known->second;
        else if (nodes.contains(index))
            node.approval = *approval++;
    }
}

VersionKey Workbench::version() const
{
    const VersionKey open = node() ? node()->version : VersionKey();
    // The date is the working date, not the node's. After setDate() with a node open, a save
    // therefore goes to the new date, while node()->version keeps the old one.
    return {m_selection.kod_org, open.kod_gu, m_rdv, open.kod_ku};
}

void Workbench::readApproval(const Written& written)
{
    // Without an institution there is no single stored version to ask, so the approval that the
    // tree node carries is shown.
    if (!node() || !hasInstitution()) {
        m_approval = node() ? node()->approval : Approval();
        return;
    }
    const auto approvalOf = [&](const VersionKey& version) {
        const auto known = std::ranges::find(written, version, &Written::value_type::first);
        return known != written.end() ? known->second : m_stored.approvalOf(version);
    };
    const VersionKey open = version();
    const Approval ofService = open.kod_gu.isEmpty() ? Approval() : approvalOf(open.record());
    // An approved service covers its tables: the table's own approval is then not even looked up.
    m_approval = open.kod_ku.isEmpty() || ofService.isApproved() ? ofService : approvalOf(open);
}

void Workbench::closeNode()
{
    // Index and approval are reset before the replacements, whose signals may lead a view to ask
    // for node(): it gets null, not a node that is being closed.
    m_nodeIndex = -1;
    m_approval = {};
    replaceTable({});
    replaceRecord({});
    emit nodeOpened();
}

void Workbench::openNode(int index)
{
    if (index == m_nodeIndex || isEditing())
        return;
    // With an institution chosen, a newly opened node starts at its own date; the year-to-date
    // view carries over only in consolidated views.
    m_yearToDate = m_yearToDate && !hasInstitution();
    m_nodeIndex = index;
    // This must precede readApproval() and openRecord(), which both go by version() and so by the
    // working date. A node without a date leaves the working date alone.
    if (const QDate date = node()->version.dv; date.isValid())
        setDate(date);
    try {
        replaceTable({});
        readApproval();
        openRecord();
        emit nodeOpened();
        // With all institutions selected, a table is opened only at a node outside any service.
        if (node()->isTable() && node()->outline.listsTables()
            && (m_selection != Selection() || version().kod_gu.isEmpty()))
            openTable();
    } catch (...) {
        // Not current, so that another click tries again; the service record stays on screen.
        m_nodeIndex = -1;
        emit nodeOpened();
        throw;
    }
    checkOpenedTable();
}

void Workbench::openRecord()
{
    const VersionKey wanted = version().record();
    // Tables of one service and date share the record, so moving between them keeps it and its
    // visit.
    if (m_record && m_record->version() == wanted)
        return;
    replaceRecord({});
    if (wanted.kod_gu.isEmpty())
        return;
    m_journal.openVisit(wanted);
    replaceRecord(std::make_unique<ServiceRecord>(m_session, m_stored, m_items->outline(), node()->part(), wanted,
                                                  m_selection.kod_ved));
}

void Workbench::replaceRecord(std::unique_ptr<ServiceRecord> record)
{
    if (!record && !m_record)
        return;
    // `previous` keeps the old record alive past the signal. The visit is closed only when no
    // record follows; the check above makes sure that there is an old one to name it.
    const auto previous = std::exchange(m_record, std::move(record));
    edit.recordChanged = false;
    emit recordReplaced();
    if (!m_record)
        m_journal.closeVisit(previous->version());
}

void Workbench::replaceTable(std::unique_ptr<WorkingTable> table)
{
    const auto previous = std::exchange(m_table, std::move(table));
    // The set-aside table goes with any replacement, but lives until the signal has been handled.
    // When setYearToDate() passes that very table in, the member is already empty here.
    const auto setAside = std::move(m_tableOfDate);
    edit.tableChanged = false;
    schemeChanged = m_table && m_table->isOlderThanScheme();
    emit tableReplaced();
}

std::unique_ptr<WorkingTable> Workbench::emptyTable()
{
    const VersionKey open = version();
    const ResolvedScheme found = resolveScheme(m_session, open.kod_ku, m_selection);
    if (found.origin == ResolvedScheme::Origin::OnlyForeign)
        m_session.desktop.inform("Удалите таблицу или\nсоздайте описание схемы.");
    const QString path = templateIn(scopeFolder(m_session.folders.puth, found.scheme.scope()), open.kod_ku);
    if (found.scheme.isNull() || !fileExists(path)) {
        throw Error("Схема " + shownPath(path) + " не создана.",
                    "Прерывание."
                        + QStringList{open.kod_gu, m_selection.kod_ved, m_selection.kod_gru, open.kod_org}.join('/'));
    }
    return std::make_unique<WorkingTable>(found.scheme, path, open);
}

QList<VersionKey> Workbench::savedVersions(const std::function<bool(QDate)>& takes) const
{
    const VersionKey open = version();
    QList<VersionKey> versions = m_stored.versionsOf(open.kod_ku, institutionsOf(m_session, m_selection));
    versions.removeIf([&](const VersionKey& version) { return version.kod_gu != open.kod_gu || !takes(version.dv); });
    // Earlier dates come first; versions of the same date keep the order in which they were read.
    std::ranges::stable_sort(versions, {}, &VersionKey::dv);
    return versions;
}

void Workbench::openTable()
{
    // The new table is fully loaded before it replaces the old one, so an Error on the way leaves
    // the old table on screen.
    auto table = emptyTable();
    if (hasInstitution())
        table->load(m_stored);
    else
        table->consolidate(m_stored,
                           savedVersions([&](QDate date) { return date == m_rdv || (m_yearToDate && date < m_rdv); }));
    replaceTable(std::move(table));
}

void Workbench::checkOpenedTable()
{
    if (!m_table || m_approval.isApproved() || m_approval.isReceived())
        return;
    // Flag and sum are taken before the recalculation, because the message below compares with the
    // table as it was loaded. After a change of scheme other totals are expected, so nothing is
    // said.
    const bool schemeWasChanged = schemeChanged;
    const Decimal konsumm = kon_summ(m_table->liveRows());
    recalculateTable(*this, LinkMode::Check);
    if (hasInstitution() && !schemeWasChanged && konsumm != kon_summ(m_table->liveRows()))
        m_session.desktop.inform("Изменились итоговые значения.\nВыполните запись данных.", "Внимание!");
}

bool Workbench::rereadOpenData()
{
    const VersionKey open = version();
    // After a change of the working date what is on screen may go to that date, unless something is stored there.
    const auto isStale = [&](const std::vector<Row>& now, const std::vector<Row>& read, QDate dateRead) {
        // Example: data read at 1 January, working date now 1 February. If nothing is stored for
        // February, the data on screen is kept; if something is, it is read instead.
        return dateRead == open.dv ? !sameRows(now, read) : !now.empty();
    };
    // Both answers are needed before anything is replaced, since replacing changes what they
    // compare.
    const bool recordIsStale =
        m_record
        && isStale(asRows(m_stored.serviceRecord(open)), asRows(m_record->storedRow()), m_record->version().dv);
    const bool tableIsStale = m_table && isStale(m_stored.rowsOf(open), m_table->storedRows(), m_table->version().dv);
    readApproval();
    if (recordIsStale) {
        replaceRecord(std::make_unique<ServiceRecord>(m_session, m_stored, m_items->outline(), node()->part(),
                                                      open.record(), m_selection.kod_ved));
        emit nodeOpened();
    }
    if (tableIsStale) {
        openTable();
        checkOpenedTable();
    } else if (m_table && m_table->version().dv != open.dv) {
        // The table moves to the new date with no stored rows behind it, as nothing was found
        // there.
        m_table->acceptStored(open, {});
    }
    return recordIsStale || tableIsStale;
}

bool Workbench::rereadScheme()
{
    if (!m_table)
        return false;
    const ResolvedScheme found = resolveScheme(m_session, m_table->version().kod_ku, m_selection);
    if (found.scheme.isNull() || found.scheme.row().sameContent(m_table->scheme().row()))
        return false;
    // The same WorkingTable goes on with its edit flags; the signal makes the views take up the
    // changed columns.
    m_table->changeScheme(found.scheme, templatePath(m_session.folders.puth, found.scheme.row()));
    emit tableReplaced();
    return true;
}

void Workbench::setYearToDate(bool on)
{
    if (!m_table || on == m_yearToDate) {
        m_yearToDate = on;
        return;
    }
    if (!on) {
        // Cleared first, because openTable() reads the flag when it picks the dates to
        // consolidate.
        m_yearToDate = false;
        if (m_tableOfDate)
            replaceTable(std::move(m_tableOfDate));
        else
            openTable();
        if (canRecalculate(*this) && !m_approval.isApproved())
            recalculateTable(*this);
        return;
    }
    if (m_table->isEmpty()) {
        createRows(*this, [](const QList<QDate>&) { return QDate(); });
        recalculateTable(*this, LinkMode::Fill);
    }
    auto folded = std::make_unique<WorkingTable>(m_table->scheme(), m_table->templatePath(), m_table->version());
    // The dates stop short of the working date, whose values come from the live rows. At 1 April,
    // January and February are read from the base and April from the screen, so unsaved values
    // count and April is not added twice.
    folded->accumulate(m_stored, savedVersions([&](QDate date) { return date < m_rdv; }), m_table->liveRows());
    m_yearToDate = true;
    // replaceTable() would discard the set-aside table, so the exchange is done by hand, and only
    // after the fold has succeeded.
    m_tableOfDate = std::exchange(m_table, std::move(folded));
    emit tableReplaced();
}

} // namespace kelmgz::workbench
