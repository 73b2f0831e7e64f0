/*
 * Changes rows in memory and then writes back the records that differ. Inserting, deleting and
 * recalling read all rows, deleted ones too, so that at first a row's index plus one is its record
 * number; where rows are renumbered, a map of old to new numbers goes to followRows, which adjusts
 * the references. What a deletion cuts waits in m_cut under the record number until a recall, and
 * an insertion moves these entries along with the records.
 */
#include "classes/templates/template_rows.h"

#include "classes/templates/row_references.h"

namespace kelmgz {

namespace {

int largest(const std::vector<Row>& rows, const QString& field, Deleted deleted)
{
    int value = 0;
    for (const Row& row : rows) {
        if (deleted == Deleted::Shown || !row.isDeleted())
            value = std::max(value, row.integer(field));
    }
    return value;
}

/// Numbers the live rows of a range on from `number`. The old number of `newcomer` meant nothing to other rows.
RowNumbers renumber(std::span<Row> rows, int number, const Row* newcomer = nullptr)
{
    RowNumbers changes;
    for (Row& row : rows) {
        if (row.isDeleted())
            continue;
        // With a duplicate number the first carrier keeps the references: 1, 2, 2, 3 gives the map
        // 1 to 1, 2 to 2 and 3 to 4.
        if (&row != newcomer && !changes.contains(row.integer("i_1")))
            changes.insert(row.integer("i_1"), number);
        row.set("i_1", number++);
    }
    return changes;
}

/// Rows marked deleted keep their places, so that a recall brings each back where it was.
void sortLiveRows(std::vector<Row>& rows)
{
    std::vector<Row> live;
    std::ranges::remove_copy_if(rows, std::back_inserter(live), &Row::isDeleted);
    std::ranges::stable_sort(live, {}, [](const Row& row) { return row.integer("i_1"); });
    auto next = live.begin();
    for (Row& row : rows) {
        if (!row.isDeleted())
            row = *next++;
    }
}

/// The record that carries the number, a live one before one marked deleted.
RecordNumber recordNumbered(const std::vector<Row>& rows, int number, RecordNumber fallback)
{
    if (number < 1)
        return rows.empty() ? fallback : 1;
    const auto numbered = [number](const Row& row) { return row.integer("i_1") == number; };
    // After record 2 of rows 1, 2, 3 is deleted, it and its follower both carry 2; the live one,
    // record 3, is wanted.
    auto found = std::ranges::find_if(rows, [&](const Row& row) { return !row.isDeleted() && numbered(row); });
    if (found == rows.end())
        found = std::ranges::find_if(rows, numbered);
    return found == rows.end() ? fallback : static_cast<RecordNumber>(found - rows.begin()) + 1;
}

} // namespace

// Without a numeric `i_1` as first field nothing is renumbered, whatever the caller asks.
// m_hasNumbers must stay declared before m_numbering, which is initialised from it.
TemplateRows::TemplateRows(Table& rowTemplate, QString tableCode, RowNumbering numbering)
    : m_table(rowTemplate)
    , m_code(std::move(tableCode))
    , m_hasNumbers(rowTemplate.layout().find("i_1") == 0
                   && rowTemplate.layout().field(0).valueType() == Value::Type::Number)
    , m_numbering(m_hasNumbers ? numbering : RowNumbering::Fixed)
{
}

TemplateRows::Rows TemplateRows::allRows() const
{
    return m_table.rows(View{.deleted = Deleted::Shown});
}

Row TemplateRows::numbered(Row row, const Rows& rows, int lastUsedCode) const
{
    row.setDeleted(false);
    if (row.has("scst"))
        row.set("scst", std::max(largest(rows, "scst", Deleted::Shown), lastUsedCode) + 1);
    // Running numbers ignore deleted rows, since a recall renumbers them anyway; fixed ones count
    // them, so that an appended row does not take the number of one that may be recalled.
    if (m_hasNumbers)
        row.set("i_1", largest(rows, "i_1", m_numbering == RowNumbering::Fixed ? Deleted::Shown : Deleted::Hidden) + 1);
    return row;
}

RecordNumber TemplateRows::append(Row row, int lastUsedCode)
{
    Transaction transaction(m_table);
    const RecordNumber record = m_table.append(numbered(std::move(row), allRows(), lastUsedCode));
    transaction.commit();
    return record;
}

RecordNumber TemplateRows::insertBefore(RecordNumber record, Row row, int lastUsedCode)
{
    Transaction transaction(m_table);
    Rows rows = allRows();
    if (m_hasNumbers)
        sortLiveRows(rows);
    auto place = std::ranges::find(rows, record, &Row::recordNumber);
    const auto follower = std::find_if_not(place, rows.end(), std::mem_fn(&Row::isDeleted));
    row = numbered(m_table.blankRow().copyFrom(row), rows, lastUsedCode);
    const int number = !m_hasNumbers ? 0 : follower == rows.end() ? row.integer("i_1") : follower->integer("i_1");

    // renumber() tells the newcomer by its address, so it must get the element in the vector and
    // not `row`.
    place = rows.insert(place, row);
    if (m_hasNumbers)
        followRows(rows, m_code, renumber({place, rows.end()}, number, &*place));
    store(rows);
    transaction.commit();

    // `rows` still holds the record numbers from before the insertion, and the index gives the new
    // ones: in sorted rows, with one put in before 3, an entry for 5 goes to 6.
    const auto moved = [&](RecordNumber old) {
        return static_cast<RecordNumber>(std::ranges::find(rows, old, &Row::recordNumber) - rows.begin()) + 1;
    };
    for (auto& [deleted, references] : std::exchange(m_cut, {})) {
        for (Reference& reference : references)
            reference.from = moved(reference.from);
        m_cut[moved(deleted)] = references;
    }
    return static_cast<RecordNumber>(place - rows.begin()) + 1;
}

RecordNumber TemplateRows::markDeleted(RecordNumber record)
{
    Transaction transaction(m_table);
    Rows rows = allRows();
    Row& row = rows.at(record - 1);
    if (row.isDeleted())
        return record;
    const bool isLast = record == std::ssize(rows);
    const int following = isLast ? 0 : rows.at(record).integer("i_1");
    // Must come before the next steps: cutting looks for live carriers of the number, and
    // renumbering skips deleted rows.
    row.setDeleted(true);
    std::vector<Reference> cut;
    if (m_numbering == RowNumbering::Running) {
        // Cut first: once 3 is deleted the old 4 becomes 3, and a reference left on 3 would then
        // name the wrong row.
        cut = cutReferencesTo(rows, row.integer("i_1"));
        if (!isLast)
            followRows(rows, m_code, renumber(rows, 1));
    }
    store(rows);
    transaction.commit();
    m_cut[record] = cut;
    if (isLast)
        return record;
    if (m_numbering == RowNumbering::Fixed)
        return record + 1;
    // The follower has taken the number before its own; the first row stands in when that is 0.
    return recordNumbered(rows, following - 1, record + 1);
}

RecordNumber TemplateRows::recall(RecordNumber record)
{
    Transaction transaction(m_table);
    Rows rows = allRows();
    Row& row = rows.at(record - 1);
    if (!row.isDeleted())
        return record;
    row.setDeleted(false);
    // The recalled row is left out of the map. Deleted as 2, it shares that number with the row
    // behind it, whose references must go from 2 to 3.
    if (m_numbering == RowNumbering::Running)
        followRows(rows, m_code, renumber(rows, 1, &row));
    // Restored after the renumbering, when the row's number is final and no later shift touches
    // these references.
    for (const Reference& reference : m_cut[record])
        restore(reference, row.integer("i_1"), rows);
    store(rows);
    transaction.commit();
    m_cut.erase(record);
    return record;
}

std::vector<TemplateRows::Reference> TemplateRows::cutReferencesTo(Rows& rows, int number) const
{
    std::vector<Reference> cut;
    const auto stillCarriesIt = [number](const Row& row) { return !row.isDeleted() && row.integer("i_1") == number; };
    if (number == 0 || std::ranges::any_of(rows, stillCarriesIt))
        return cut;
    for (Row& row : rows) {
        // Each row is compared with its copy to see which fields named the number.
        const Row before = row;
        followRows({&row, 1}, m_code, {{number, 0}});
        for (const Field& field : row.layout().fields()) {
            if (row.value(field.name) != before.value(field.name))
                cut.push_back({row.recordNumber(), field.name, before.value(field.name), number});
        }
    }
    return cut;
}

void TemplateRows::restore(const Reference& reference, int number, Rows& rows) const
{
    // The old value is translated in a separate row, so that other references in the target are
    // not shifted again. A field filled since the deletion keeps its new content.
    Row carrier = m_table.blankRow().set(reference.field, reference.value);
    followRows({&carrier, 1}, m_code, {{reference.number, number}});
    if (Row& from = rows.at(reference.from - 1); from.value(reference.field).isEmpty())
        from.set(reference.field, carrier.value(reference.field));
}

void TemplateRows::store(const Rows& rows)
{
    const int stored = m_table.recordCount();
    for (RecordNumber record = 1; record <= std::ssize(rows); ++record) {
        const Row& row = rows[record - 1];
        if (record > stored)
            m_table.append(row);
        else if (!m_table.read(record).sameContent(row))
            m_table.write(record, row);
    }
}

} // namespace kelmgz
