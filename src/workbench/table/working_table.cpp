#include "workbench/table/working_table.h"

#include "base/schemes/table_layout.h"
#include "platform/files/file_system.h"
#include "platform/values/dates.h"
#include "workbench/calculation/consolidation.h"

namespace kelmgz::workbench {
namespace {

/// The moment of a change stamp; invalid when the text is none.
QDateTime momentOf(const QString& stamp)
{
    return {parseDate(stamp.left(10)), QTime::fromString(stamp.mid(11, 8), u"HH:mm:ss")};
}

/// Sums over all institutions outgrow columns that were made for one.
Layout widenedForSums(const Layout& layout)
{
    Fields fields = layout.fields();
    for (Field& field : fields) {
        if (field.name.startsWith("n_"))
            field.width = 30;
        else if (field.name.startsWith("c_"))
            field.width = std::max(field.width, 254);
    }
    return fields;
}

} // namespace

WorkingTable::WorkingTable(Scheme scheme, QString templatePath, VersionKey version)
    : m_scheme(std::move(scheme))
    , m_templatePath(std::move(templatePath))
    , m_version(std::move(version))
    , m_table(Table::inMemory(workingTableLayout(m_scheme), {}, "qtab_" + m_version.kod_ku))
{
}

void WorkingTable::load(const StoredData& stored)
{
    m_storedRows = stored.rowsOf(m_version);
    makeRoomFor(m_storedRows);
    replaceRows(m_storedRows);
}

void WorkingTable::consolidate(const StoredData& stored, const QList<VersionKey>& versions)
{
    fold(stored, versions, {}, "i_1");
}

void WorkingTable::accumulate(const StoredData& stored, const QList<VersionKey>& earlier,
                              const std::vector<Row>& latest)
{
    // The copies of an expanded table get new row codes whenever the institution's services change.
    fold(stored, earlier, latest, m_scheme.svod_gor() ? "i_1" : "scst");
}

void WorkingTable::fold(const StoredData& stored, const QList<VersionKey>& versions, const std::vector<Row>& more,
                        const QString& identity)
{
    m_table.zap();
    m_table.restructure(widenedForSums(layout()));
    Consolidator consolidator(m_scheme, layout(), identity);
    for (const VersionKey& version : versions) {
        for (const Row& row : stored.rowsOf(version))
            consolidator.add(row);
    }
    for (const Row& row : more)
        consolidator.add(row);
    m_consolidatedColumns = consolidator.lastValueColumns();
    replaceRows(consolidator.rows());
}

void WorkingTable::changeScheme(Scheme scheme, QString templatePath)
{
    const std::vector<Row> rows = liveRows();
    const Layout plain = workingTableLayout(scheme);
    // Built aside: a value that the new layout cannot hold must leave the table as it was.
    WorkingTable changed(std::move(scheme), std::move(templatePath), m_version);
    if (m_version.kod_org.isEmpty())
        changed.m_table.restructure(widenedForSums(plain));
    changed.makeRoomFor(rows);
    changed.replaceRows(rows);
    m_scheme = changed.m_scheme;
    m_templatePath = changed.m_templatePath;
    m_keptTemplate.reset();
    m_table = std::move(changed.m_table);
}

std::optional<std::vector<Row>> WorkingTable::templateRows() const
{
    // Every recalculation and every save asks for the template, which changes seldom: the rows read last stand for as
    // long as a few looks show the file unchanged, where an opening and a read cost a dozen round trips on a share.
    if (m_keptTemplate && tableStampOf(m_keptTemplate->path) == m_keptTemplate->stamp)
        return m_keptTemplate->rows;
    m_keptTemplate.reset();
    if (!fileExists(m_templatePath))
        return {};
    const Table table = Table::open(m_templatePath, Access::ReadOnly);
    std::vector<Row> rows = table.rows();
    if (const FileStamp stamp = table.stampAtOpening(); isSettled(stamp))
        m_keptTemplate = KeptTemplate{table.path(), stamp, rows};
    return rows;
}

void WorkingTable::replaceRows(const std::vector<Row>& rows)
{
    Table filled = Table::inMemory(layout(), {}, m_table.name());
    if (!rows.empty()) {
        const bool sameLayout = rows.front().layout() == layout();
        const RowCopier copier(rows.front().layout(), layout());
        for (const Row& row : rows) {
            Row copy = sameLayout ? row : filled.blankRow();
            if (!sameLayout)
                copier.copy(row, copy);
            filled.append(copy);
        }
    }
    m_table = std::move(filled);
}

void WorkingTable::makeRoomFor(const std::vector<Row>& rows)
{
    Fields fields = layout().fields();
    for (Field& field : fields) {
        const int index =
            rows.empty() || field.type != FieldType::Character ? -1 : rows.front().layout().find(field.name);
        if (index < 0 || rows.front().layout().field(index).width <= field.width)
            continue;
        for (const Row& row : rows)
            field.width = std::max(field.width, static_cast<int>(row.text(index).size()));
    }
    if (fields != layout().fields())
        m_table.restructure(fields);
}

void WorkingTable::acceptStored(const VersionKey& version, std::vector<Row> rows)
{
    m_version = version;
    m_storedRows = std::move(rows);
}

bool WorkingTable::isOlderThanScheme() const
{
    const QDateTime saved = m_storedRows.empty() ? QDateTime() : momentOf(m_storedRows.front().text("klient"));
    const QDateTime changed = momentOf(m_scheme.text("klient"));
    return saved.isValid() && changed.isValid() && saved < changed;
}

} // namespace kelmgz::workbench
