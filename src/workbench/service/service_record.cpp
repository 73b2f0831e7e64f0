/*
 * Keeps the working copy of a service description: an in-memory table laid out like `gz_gu`,
 * filled from the stored records or, for a new service, from `gspgu`. The stored row and the
 * baseline are held beside it, and edits go to the table alone until acceptSaved brings all three
 * level. The free functions below supply the category texts and the legal acts for a selection.
 */
#include "workbench/service/service_record.h"

#include "base/code_list.h"

namespace kelmgz::workbench {
namespace {

// Without an institution, the service's records at this date are gathered from all institutions,
// so several may come back.
std::vector<Row> storedRecords(const StoredData& stored, const VersionKey& version)
{
    if (!version.kod_org.isEmpty())
        return stored.gz_gu.findAll({version.kod_org, version.kod_gu, version.dv});
    std::vector<Row> rows;
    for (const VersionKey& other : stored.recordVersions()) {
        if (other.kod_gu == version.kod_gu && other.dv == version.dv)
            rows.push_back(stored.serviceRecord(other).value_or(stored.gz_gu.blankRow()));
    }
    return rows;
}

bool isUntouched(const Approval& approval)
{
    return !approval.isApproved() && !approval.dpu.isValid() && !approval.isSent() && !approval.isReceived();
}

/// `gspgu`: the fields that the outline binds to the register, and the texts of the consumer categories.
void refreshFromRegister(const Session& session, const Outline& outline, QChar part, const Row& service, Row& record)
{
    // Fields are copied only where both layouts have them with the same type. The category field
    // is settled in the loop and applied after it: "opi_mem" sorts after "im", so std::max keeps
    // it in whatever order the rows come.
    QString categoryField;
    for (const OutlineRow& row : outline.rows()) {
        const QString& field = row.imcol;
        if (!row.nsi || row.vtabl || row.part() != part)
            continue;
        if (field == "opi_mem" || (field == "im" && row.imtab == "gspkp"))
            categoryField = std::max(categoryField, field); // the description wins over the name
        else if (service.has(field) && record.has(field)
                 && service.layout().field(field).type == record.layout().field(field).type)
            record.set(field, service.value(field));
    }
    if (categoryField.isEmpty())
        return;
    const QStringList texts = categoryTexts(session, service.text("kod_kp"), categoryField);
    // The codes are taken over together with the texts made from them, so the two agree. With no
    // texts found, the record keeps both of its own.
    if (!texts.isEmpty())
        record.set("opi_mem", texts.join('\n')).set("kod_kp", textOf(service, "kod_kp"));
}

} // namespace

// One stored record becomes m_stored; several are only loaded. With none, each `gspgu` row of the
// service that suits the department gives a new record.
ServiceRecord::ServiceRecord(const Session& session, const StoredData& stored, const Outline& outline, QChar part,
                             const VersionKey& version, const QString& kod_ved)
    : m_version(version)
    , m_table(Table::inMemory(stored.gz_gu.layout(), {}, "qgz_gu"))
{
    std::vector<Row> records = storedRecords(stored, version);
    const std::vector<Row> services = session.open("gspgu").findAll({version.kod_gu});
    if (records.size() == 1)
        m_stored = records.front();
    const bool isNew = records.empty();
    for (const Row& service : services) {
        const QString owner = textOf(service, "kod_ved");
        // An empty code on either side matches: a service without an owner is offered to every
        // department.
        if (isNew && (kod_ved.isEmpty() || owner.isEmpty() || owner == kod_ved)) {
            Row record = m_table.blankRow().copyFrom(service);
            records.push_back(
                record.set("dv", version.dv).set("kod_org", version.kod_org).set("kod_gu", version.kod_gu));
        }
    }
    if (records.empty())
        return;
    // Several stored records are left as they are. A single one is refreshed only while no
    // approval mark is on it.
    if ((isNew || m_stored) && !services.empty() && isUntouched(Approval::of(records.front())))
        refreshFromRegister(session, outline, part, services.front(), records.front());
    // For a stored record this is the row before the refresh, so fields renewed from the register
    // differ from the baseline.
    m_baseline = m_stored.value_or(records.front());
    for (const Row& record : records)
        m_table.append(record);
}

// Nothing when there are no records or several, so callers never take one of many for the whole.
std::optional<Row> ServiceRecord::row() const
{
    return m_table.recordCount() == 1 ? std::optional(m_table.read(1)) : std::nullopt;
}

void ServiceRecord::set(const QString& field, const Value& value)
{
    // The value goes into all records of the working copy, not just the first.
    for (const RecordNumber number : m_table.select())
        m_table.modify(number, [&](Row& row) { row.set(field, value); });
}

// Expects a record at position 1, which it overwrites. The version takes the saved date, which may
// differ from the one opened.
void ServiceRecord::acceptSaved(const Row& stored)
{
    m_stored = m_baseline = stored;
    m_version.dv = stored.date("dv");
    m_table.write(1, stored);
}

Approval ServiceRecord::approval() const
{
    const auto first = m_table.first();
    return first ? Approval::of(*first) : Approval();
}

bool ServiceRecord::isClosed() const
{
    const Approval state = approval();
    // Approval closes a record only with both dates, dpu and gotov; receipt closes it alone.
    return (state.isApproved() && state.dpu.isValid() && state.gotov.isValid()) || state.isReceived();
}

QStringList categoryTexts(const Session& session, const QString& kod_kp, const QString& field)
{
    const CodeList codes(kod_kp);
    QStringList texts;
    session.open("gspkp").scan([&](const Row& row) {
        if (codes.contains(row.text("kod")))
            texts << textOf(row, field);
    });
    return texts;
}

std::vector<Row> actsOf(const Session& session, const Selection& selection)
{
    // From the most specific scope to the common acts; nothing for an act of somebody else.
    const auto rankOf = [&](const SchemeScope& scope) -> std::optional<int> {
        // Rank 0 is an act of the selected institution, 1 of its group, 2 of the department, 3
        // common to all. An act with an institution is judged by that alone, and its group is not
        // looked at.
        if (scope == SchemeScope())
            return 3;
        if (scope.kod_ved != selection.kod_ved)
            return {};
        if (!scope.kod_org.isEmpty())
            return scope.kod_org == selection.kod_org ? std::optional(0) : std::nullopt;
        if (!scope.kod_gru.isEmpty())
            return scope.kod_gru == selection.kod_gru ? std::optional(1) : std::nullopt;
        return 2;
    };
    std::map<Value, std::pair<int, Row>> byCode;
    session.open("gspnpa").scan([&](const Row& row) {
        const auto rank = rankOf(SchemeScope::of(row));
        const auto known = byCode.find(row.value("kod"));
        // The lower rank wins for each code: a common act (3) gives way to the institution's own
        // (0). At equal rank the one read first stays.
        if (rank && (known == byCode.end() || *rank < known->second.first))
            byCode.insert_or_assign(row.value("kod"), std::pair(*rank, row));
    });
    std::vector<Row> acts;
    acts.reserve(byCode.size());
    // The map is ordered by code, and so is the result.
    for (auto& [code, act] : byCode)
        acts.push_back(std::move(act.second));
    return acts;
}

} // namespace kelmgz::workbench
