/*
 * Stores the sample's assignments by running typed values through the same calculation and storage
 * code as the workbench. The first section of the text lists versions; each further one holds
 * values for the table code in its name. For each version an AssignmentMaker builds the tree of
 * items of that date, saves the service records, then fills, recalculates and stores the tables.
 * All makers share one session, one StoredData and one transaction, which is committed after the
 * last version.
 */
#include "tools/sample_assignments.h"

#include "platform/values/dates.h"
#include "tools/row_text.h"
#include "workbench/calculation/recalculation.h"
#include "workbench/service/service_record.h"
#include "workbench/storage/saving.h"
#include "workbench/table/saved_sources.h"
#include "workbench/table/table_fill.h"

namespace kelmgz::tools {
namespace {

using namespace workbench;

/// Nobody is there to ask: whatever the rules would say is a fault of the sample.
class NoDesktop : public UnattendedDesktop {
public:
    Answer show(const Message& message) override { throw Error(message.text); }
    bool noticeAndWait(const QString& text) override { throw Error(text); }
    std::unique_ptr<Progress> progress(const QString& title, Stoppable) override { throw Error(title); }
};

class AssignmentMaker {
public:
    // Members are initialised in the order of their declaration, so m_date must stay declared
    // before m_items, which is built from it. A version whose scale cannot be parsed ends in an
    // exception, because value() is called on an empty optional.
    AssignmentMaker(const Session& session, StoredData& stored, const TextRow& version)
        : m_session(session)
        , m_stored(stored)
        , m_date(parseDate(version["dv"]))
        , m_scale(Decimal::parse(version["scale"]).value())
        , m_selection(SchemeScope::of(session.open("gsporg").find({version["kod_org"]}).value()))
        , m_items(session, stored, m_date, TreeRegisters(session))
    {
        m_selection.kod_org = version["kod_org"];
        m_tree = tree_ras(m_items, stored, {m_selection, m_date});
        // Only items dated exactly as this version stay, so the save methods do not write to nodes
        // of other dates.
        m_tree.removeIf([&](const OutlineNode& node) { return !node.isItem || node.version.dv != m_date; });
    }

    void saveRecords()
    {
        for (const OutlineNode& node : m_tree) {
            if (node.isTable())
                continue;
            const ServiceRecord record(m_session, m_stored, m_items.outline(), node.part(), node.version,
                                       m_selection.kod_ved);
            storeServiceRecord(m_stored, node.version, m_stored.serviceRecord(node.version), record.baseline(),
                               record.row().value(), m_session.stamp());
        }
    }

    void saveTables(const TextSection& values)
    {
        for (const OutlineNode& node : m_tree) {
            // A table that already has stored rows is passed over, so where two sections name the
            // same code, the first to fill the table counts.
            if (node.version.kod_ku == values.name && m_stored.rowsOf(node.version).empty())
                saveTable(node, values.rows);
        }
    }

private:
    void saveTable(const OutlineNode& node, const QList<TextRow>& values)
    {
        const Scheme scheme = m_items.schemes().resolve(node.version.kod_ku, m_selection, m_session.settings).scheme;
        WorkingTable table(scheme, templatePath(m_session.folders.puth, scheme.row()), node.version);
        std::vector<Row> rows = firstRows(m_session, m_stored, table);
        for (TextRow cells : values) {
            // take also removes kod_gu from the copied cells, so it serves only to select: an
            // empty one fits every service, and type() does not write it into the row.
            if (const QString service = cells.take("kod_gu"); service.isEmpty() || service == node.version.kod_gu)
                type(rows, cells, indicatorTables.contains(node.version.kod_ku) ? Decimal(1) : m_scale);
        }
        const std::optional<BudgetSums> noBudget;
        SavedSources sources({m_session, m_stored, m_items.schemes(), noBudget}, scheme, m_selection, m_date);
        const auto templateRows = table.templateRows();
        const TableContext context{node.version, part::hasServices(node.part())};
        rows = recalculate({scheme, templateRows, sources, context, LinkMode::Fill}, rows).rows;
        storeVersion(m_stored, node.version, rows, m_session.stamp());
    }

    /// Counts of pupils or visits do not grow with the amounts of a later version.
    static inline const QStringList indicatorTables{"U_K", "U_ONS", "R_K", "R_ONS"};

    // Fields that start with "n_" are multiplied: with a scale of 1.1, a typed 200 becomes 220.
    // The others are taken as typed.
    void type(std::vector<Row>& rows, const TextRow& cells, Decimal scale) const
    {
        const Row typed = rowFromText(rows.front().layout(), cells);
        // i_1 counts from 1, so i_1 = 3 addresses rows[2]; at() throws for a number beyond the
        // rows that the table starts with.
        Row& row = rows.at(typed.integer("i_1") - 1);
        for (const QString& field : cells.keys())
            row.set(field, field.startsWith("n_") ? typed.number(field) * scale : typed.value(field));
    }

    const Session& m_session;
    StoredData& m_stored;
    QDate m_date;
    Decimal m_scale;
    Selection m_selection;
    ItemTable m_items;
    OutlineTree m_tree;
};

} // namespace

void saveSampleAssignments(const QString& dataFolder, int year)
{
    NoDesktop desktop;
    Session session(desktop);
    // The folder is set before StoredData is built from the session and before the makers open
    // tables through it.
    session.folders.puth = dataFolder;
    session.workplace.grparol = session.installation.fullRightsCode;
    session.workplace.machine = "Учебная база";
    const QList<TextSection> sections = readSections(":/sample/assignments/values.txt", year);

    StoredData stored(session);
    // One transaction spans both tables and all versions, so an exception in any version leaves
    // the function before commit is reached.
    Transaction transaction(stored.gz_gu, stored.gu_tab);
    for (const TextRow& version : sections.first().rows) {
        AssignmentMaker maker(session, stored, version);
        maker.saveRecords();
        for (const TextSection& values : sections.mid(1))
            maker.saveTables(values);
    }
    transaction.commit();
}

} // namespace kelmgz::tools
