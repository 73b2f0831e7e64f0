/*
 * Finds the stored versions and their rows through the key indexes of `gu_tab` and `gz_gu`. Lists
 * of versions are the distinct leading parts of the keys, and the rows of one version are read by
 * its full version key. Table codes compare without letter case, while a key needs the spelling as
 * stored, so the lookups of rows and approvals turn to storedTableCode() for it. The list for the
 * whole of `gu_tab` is kept between calls and read again when the revision of the table has moved.
 */
#include "workbench/storage/stored_data.h"

namespace kelmgz::workbench {
namespace {

const QStringList recordKey{"kod_org", "kod_gu", "dv"};
// The record key is the beginning of the row key, so versionsIn() can cut a version out of either
// index by counting leading fields. What follows the table code, `i_1` and `scst`, orders the rows
// within a version.
const QStringList rowKey = recordKey + QStringList{"kod_ku", "i_1", "scst"};

// `fieldCount` is how many leading key fields make a version: 3 for service records, 4 for tables.
// Many rows that share those fields come out as one version, and with 3 the table code stays
// empty.
QList<VersionKey> versionsIn(const Table& table, int fieldCount, const Key& prefix)
{
    QList<VersionKey> versions;
    for (const Row& key : table.distinctKeys(fieldCount, prefix))
        versions << VersionKey{key.text("kod_org"), key.text("kod_gu"), key.date("dv"),
                               fieldCount > 3 ? key.text("kod_ku") : QString()};
    return versions;
}

Key prefixOf(const std::optional<QString>& kod_org)
{
    // Only an absent code gives the empty prefix, which limits nothing. A code that is present but
    // empty still makes a key of one part.
    return kod_org ? Key{*kod_org} : Key{};
}

/// A code of a key field without the blanks that fill the field, which the key does not tell apart.
QStringView keyText(const QString& code)
{
    // Only the blanks at the end go: "12  " and "12" agree, " 12" stays another code. The result
    // is a view into `code` and must not outlive it.
    qsizetype end = code.size();
    while (end > 0 && code[end - 1] == ' ')
        --end;
    return QStringView(code).first(end);
}

/// The table code as the stored versions spell it.
QString storedTableCode(const QList<VersionKey>& stored, const VersionKey& version)
{
    // The institution is not compared, so the caller must pass versions of the institution in
    // `version`. The service is compared without its filling blanks, the table code without letter
    // case.
    for (const VersionKey& candidate : stored) {
        if (keyText(candidate.kod_gu) == keyText(version.kod_gu) && candidate.dv == version.dv
            && sameCode(candidate.kod_ku, version.kod_ku))
            return candidate.kod_ku;
    }
    // With no match the code goes on as it was given, and the read that follows looks for that
    // spelling.
    return version.kod_ku;
}

QString storedTableCode(const Table& gu_tab, const VersionKey& version)
{
    // The prefix is the whole record key, so only the table codes of this service at this date are
    // read.
    return storedTableCode(versionsIn(gu_tab, 4, {version.kod_org, version.kod_gu, version.dv}), version);
}

} // namespace

Approval Approval::of(const Row& row)
{
    // A date field that the layout lacks becomes an invalid date, so isSent() and isReceived()
    // answer false for such a row.
    const auto dateOf = [&](const char* field) { return row.has(field) ? row.date(field) : QDate(); };
    return {textOf(row, "npu"), dateOf("dpu"), dateOf("gotov"), dateOf("peredan"), dateOf("postupil")};
}

const QStringList& Approval::fields()
{
    // `zadanie` is listed here although of() does not read it, so the list is longer than the set
    // of members in Approval.
    static const QStringList names{"npu", "dpu", "gotov", "peredan", "postupil", "zadanie"};
    return names;
}

bool sameCode(const QString& left, const QString& right)
{
    return left.compare(right, Qt::CaseInsensitive) == 0;
}

QString textOf(const Row& row, const QString& field)
{
    const int index = row.layout().find(field);
    return index >= 0 ? row.text(index).trimmed() : QString();
}

QString storedCode(const Session& session, const QString& table, const QString& code)
{
    // A blank code is answered before the register is opened.
    if (code.trimmed().isEmpty())
        return {};
    const Table rows = session.open(table);
    const Layout& layout = rows.layout();
    // The key finds the register's own spelling. In a field of width 5 the code "12" is returned
    // as "12" and three blanks. A code longer than the field is not cut, and without a `kod` field
    // there is no width to fill to.
    const auto row = rows.find({code});
    const QString stored = row && layout.has("kod") ? row->text("kod") : code.trimmed();
    return layout.has("kod") ? stored.leftJustified(layout.field("kod").width) : stored;
}

std::optional<QStringList> institutionsOf(const Session& session, const Selection& selection)
{
    // The narrowest choice decides: once an institution is chosen, the other two codes are not
    // looked at.
    if (!selection.kod_org.isEmpty())
        return QStringList{selection.kod_org};
    // No value means no limit, which differs from the empty list returned below when no
    // institution fits. A group code without a `kod_ved` does not limit anything.
    if (selection.kod_ved.isEmpty())
        return {};
    QStringList codes;
    session.open("gsporg").scan([&](const Row& row) {
        if (textOf(row, "kod_ved") == selection.kod_ved
            && (selection.kod_gru.isEmpty() || textOf(row, "kod_gru") == selection.kod_gru))
            codes << textOf(row, "kod");
    });
    // versionsAmong() joins the versions of a short list in the order of the codes here, so this
    // sort gives its result the order by institution.
    codes.sort();
    codes.removeDuplicates();
    return codes;
}

// Each table is opened with the key by which the methods below seek in it. Their prefixes and key
// values follow the field order of these two lists.
StoredData::StoredData(const Session& session)
    : gu_tab(session.openFile(session.tablePath("gu_tab"), rowKey))
    , gz_gu(session.openFile(session.tablePath("gz_gu"), recordKey))
{
}

Table StoredData::openRows(const QString& path)
{
    return Table::open(path, Access::ReadOnly, rowKey);
}

QList<VersionKey> StoredData::tableVersions(const std::optional<QString>& kod_org) const
{
    return versionsIn(gu_tab, 4, prefixOf(kod_org));
}

QList<VersionKey> StoredData::recordVersions(const std::optional<QString>& kod_org) const
{
    return versionsIn(gz_gu, 3, prefixOf(kod_org));
}

QList<VersionKey> StoredData::versionsOf(const QString& kod_ku, const std::optional<QStringList>& institutions) const
{
    // The table code comes after service and date in the key, so no prefix can pick it out. It is
    // filtered afterwards, which keeps the order of the versions.
    QList<VersionKey> versions = versionsAmong(institutions);
    versions.removeIf([&](const VersionKey& version) { return !sameCode(version.kod_ku, kod_ku); });
    return versions;
}

QList<VersionKey> StoredData::versionsAmong(const std::optional<QStringList>& institutions) const
{
    // Many institutions are found faster in one pass over the index than by a seek for each.
    constexpr qsizetype seeksWorthMaking = 8;
    // Three institutions make three seeks, nine are picked out of the full list. An empty list
    // counts as a short one: it makes no seeks and gives no versions.
    const bool seeks = institutions && institutions->size() <= seeksWorthMaking;
    // This is a copy of the kept list, so the removal below does not touch what
    // everyTableVersion() holds.
    QList<VersionKey> versions = seeks ? QList<VersionKey>() : everyTableVersion();
    if (seeks) {
        for (const QString& kod_org : *institutions)
            versions << tableVersions(kod_org);
    }
    const QSet<QString> chosen =
        institutions && !seeks ? QSet<QString>(institutions->begin(), institutions->end()) : QSet<QString>();
    // `chosen` is empty here only when there is no limit or the seeks have already done the
    // choosing, because an empty list of institutions takes the seeking branch.
    if (!chosen.isEmpty())
        versions.removeIf([&](const VersionKey& version) { return !chosen.contains(version.kod_org); });
    return versions;
}

const QList<VersionKey>& StoredData::everyTableVersion() const
{
    // The revision is taken first: a change that comes in between only makes the next call read again.
    const quint64 revision = gu_tab.revision();
    // The returned reference shows the kept list, which a later call replaces once the revision
    // differs. A caller that needs it longer must copy it.
    if (!m_everyVersion || m_everyVersion->first != revision)
        m_everyVersion.emplace(revision, tableVersions());
    return m_everyVersion->second;
}

std::optional<Row> StoredData::serviceRecord(const VersionKey& version) const
{
    return gz_gu.find({version.kod_org, version.kod_gu, version.dv});
}

std::vector<Row> StoredData::rowsOf(const VersionKey& version) const
{
    return rowsOfVersion(gu_tab, version);
}

Approval StoredData::approvalOf(const VersionKey& version) const
{
    // The key names four of the six fields of a row, so a single row of the table speaks for the
    // approval of the whole version.
    const auto row = version.kod_ku.isEmpty()
                         ? serviceRecord(version)
                         : gu_tab.find({version.kod_org, version.kod_gu, version.dv, storedTableCode(gu_tab, version)});
    return row ? Approval::of(*row) : Approval();
}

std::vector<Approval> StoredData::approvalsOf(const QList<VersionKey>& versions) const
{
    // The stored spellings of the table codes come from one look at the versions of each institution.
    QHash<QString, QList<VersionKey>> storedOf;
    std::vector<Key> records;
    std::vector<Key> tables;
    for (const VersionKey& version : versions) {
        if (version.kod_ku.isEmpty()) {
            records.push_back({version.kod_org, version.kod_gu, version.dv});
            continue;
        }
        // The list kept for an institution spans its services and dates, and storedTableCode()
        // picks the right ones out of it. Ten tables of one institution thus cost one look at the
        // index.
        auto stored = storedOf.find(version.kod_org);
        if (stored == storedOf.end())
            stored = storedOf.insert(version.kod_org, versionsIn(gu_tab, 4, {version.kod_org}));
        tables.push_back({version.kod_org, version.kod_gu, version.dv, storedTableCode(*stored, version)});
    }
    // A table that nothing is sought in is not even latched.
    const auto found = [](const Table& table, const std::vector<Key>& keys) {
        return keys.empty() ? std::vector<std::optional<Row>>() : table.findEach(keys);
    };
    const std::vector<std::optional<Row>> recordRows = found(gz_gu, records);
    const std::vector<std::optional<Row>> tableRows = found(gu_tab, tables);
    std::vector<Approval> approvals;
    approvals.reserve(versions.size());
    auto nextRecord = recordRows.begin();
    auto nextTable = tableRows.begin();
    // The same order and the same test as in the first loop keep both iterators in step with the
    // keys. For a record, a table and a record, this takes the first record row, the first table
    // row and the second record row. A change to one loop must be made in the other.
    for (const VersionKey& version : versions) {
        const std::optional<Row>& row = version.kod_ku.isEmpty() ? *nextRecord++ : *nextTable++;
        approvals.push_back(row ? Approval::of(*row) : Approval());
    }
    return approvals;
}

std::vector<Row> rowsOfVersion(const Table& gu_tab, const VersionKey& version, Deleted deleted)
{
    const auto rowsCoded = [&](const QString& kod_ku) {
        return gu_tab.findAll({version.kod_org, version.kod_gu, version.dv, kod_ku}, deleted);
    };
    // Mostly the code is spelt as stored, and a read looks the stored spelling up only when nothing is found. With
    // the deleted rows a found row may be an old one of another spelling than the live rows, so the lookup comes first.
    std::vector<Row> rows = deleted == Deleted::Hidden ? rowsCoded(version.kod_ku) : std::vector<Row>();
    // When the deleted rows are wanted, `rows` is still empty here, so the stored spelling is the
    // only one read.
    if (rows.empty())
        rows = rowsCoded(storedTableCode(gu_tab, version));
    return rows;
}

} // namespace kelmgz::workbench
