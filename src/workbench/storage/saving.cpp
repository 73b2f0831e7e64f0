#include "workbench/storage/saving.h"

#include "base/schemes/table_layout.h"
#include "platform/values/dates.h"

namespace kelmgz::workbench {
namespace {

bool isLinkOrWiring(const Field& field)
{
    return field.name.startsWith("t_") || field.name.startsWith("it");
}

/// What the recalculation takes from the row template whenever the table is opened.
bool comesFromTemplate(const Field& field)
{
    return isLinkOrWiring(field) || field.name == "iskl_exl" || budgetCodeFields().contains(field.name);
}

void identify(Row& row, const VersionKey& version, const QString& stamp)
{
    row.set("kod_org", version.kod_org).set("kod_gu", version.kod_gu).set("dv", version.dv).setCut("klient", stamp);
}

using RowIdentity = std::pair<int, int>;

RowIdentity identityOf(const Row& row)
{
    return {row.integer("i_1"), row.integer("scst")};
}

/// Marks every record of the version and returns them all, those marked earlier too.
std::multimap<RowIdentity, RecordNumber> markDeleted(Table& gu_tab, std::vector<Row> records)
{
    std::multimap<RowIdentity, RecordNumber> reusable;
    for (Row& row : records) {
        reusable.emplace(identityOf(row), row.recordNumber());
        if (!row.isDeleted()) {
            row.setDeleted(true);
            gu_tab.update(row);
        }
    }
    return reusable;
}

} // namespace

Row storeServiceRecord(StoredData& stored, const VersionKey& version, const std::optional<Row>& existing,
                       const Row& baseline, const Row& edited, const QString& stamp)
{
    Row record = existing.value_or(stored.gz_gu.blankRow());
    const auto isOursToWrite = [&](const Field& field) {
        return !isLinkOrWiring(field) && !Approval::fields().contains(field.name)
               && (!existing || edited.value(field.name) != baseline.value(field.name));
    };
    RowCopier(edited.layout(), record.layout(), isOursToWrite).copy(edited, record);
    identify(record, version, stamp);
    if (!existing)
        return stored.gz_gu.read(stored.gz_gu.append(record));
    stored.gz_gu.update(record);
    return record;
}

void storeVersion(StoredData& stored, const VersionKey& version, const std::vector<Row>& rows, const QString& stamp)
{
    storeVersion(stored, version, rows, stamp, versionRecords(stored, version));
}

std::vector<Row> versionRecords(const StoredData& stored, const VersionKey& version)
{
    return rowsOfVersion(stored.gu_tab, version, Deleted::Shown);
}

std::vector<Row> liveRowsOf(const StoredData& stored, const VersionKey& version, const std::vector<Row>& records)
{
    // The records are those of the code as stored; a live row finds the code as written first, and where the two
    // spellings differ it is read on its own.
    if (!records.empty() && textOf(records.front(), "kod_ku") != version.kod_ku.trimmed())
        return stored.rowsOf(version);
    std::vector<Row> live;
    std::ranges::copy_if(records, std::back_inserter(live), [](const Row& row) { return !row.isDeleted(); });
    return live;
}

void storeVersion(StoredData& stored, const VersionKey& version, const std::vector<Row>& rows, const QString& stamp,
                  const std::vector<Row>& records)
{
    Table& gu_tab = stored.gu_tab;
    auto reusable = markDeleted(gu_tab, records);
    const bool isFirstSave = reusable.empty();
    const RowCopier copier(rows.front().layout(), gu_tab.layout(),
                           [&](const Field& field) { return isFirstSave || !comesFromTemplate(field); });
    for (const Row& row : rows) {
        Row record = gu_tab.blankRow();
        copier.copy(row, record);
        identify(record, version, stamp);
        record.set("kod_ku", version.kod_ku);
        if (const auto reused = reusable.extract(identityOf(record)))
            gu_tab.write(reused.mapped(), record);
        else
            gu_tab.append(record);
    }
}

bool deleteRows(StoredData& stored, const VersionKey& version)
{
    const std::vector<Row> rows = version.kod_ku.isEmpty()
                                      ? stored.gu_tab.findAll({version.kod_org, version.kod_gu, version.dv})
                                      : stored.rowsOf(version);
    for (const Row& row : rows)
        stored.gu_tab.markDeleted(row.recordNumber());
    return !rows.empty();
}

bool hasTables(const StoredData& stored, const VersionKey& version)
{
    return !stored.gu_tab.seek({version.kod_org, version.kod_gu, version.dv}).empty();
}

bool deleteRecordIfBare(StoredData& stored, const VersionKey& version)
{
    if (version.kod_gu.isEmpty() || hasTables(stored, version))
        return false;
    const auto records = stored.gz_gu.seek({version.kod_org, version.kod_gu, version.dv});
    for (const RecordNumber number : records)
        stored.gz_gu.markDeleted(number);
    return !records.empty();
}

namespace {

void refuseApproved(const VersionKey& version)
{
    throw Error("Данные на " + formatDate(version.dv) + " утверждены. Корректировка невозможна.");
}

} // namespace

void requireNotApproved(const StoredData& stored, const VersionKey& version)
{
    if ((!version.kod_gu.isEmpty() && stored.approvalOf(version.record()).isApproved())
        || (!version.kod_ku.isEmpty() && stored.approvalOf(version).isApproved()))
        refuseApproved(version);
}

void requireNotApproved(const VersionKey& version, const std::optional<Row>& record, const std::vector<Row>& rows)
{
    if ((!version.kod_gu.isEmpty() && record && Approval::of(*record).isApproved())
        || (!rows.empty() && Approval::of(rows.front()).isApproved()))
        refuseApproved(version);
}

bool sameRows(const std::vector<Row>& left, const std::vector<Row>& right)
{
    return std::ranges::equal(left, right, [](const Row& a, const Row& b) { return a.sameContent(b); });
}

} // namespace kelmgz::workbench
