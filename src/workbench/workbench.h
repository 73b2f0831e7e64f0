// The state of the workbench, without its widgets: the selection, the trees, the open node and its working data.
// This class navigates; what is done to the open data is in editing.h and table_commands.h.
#pragma once

#include "workbench/budget/budget_sums.h"
#include "workbench/outline/institution_tree.h"
#include "workbench/outline/outline_tree.h"
#include "workbench/service/service_record.h"
#include "workbench/sheet_layout.h"
#include "workbench/storage/edit_journal.h"
#include "workbench/table/working_table.h"

#include <QObject>

namespace kelmgz::workbench {

/// A panel that covers the work area.
enum class Panel { None, Approval, ControlStatement };

struct EditState {
    std::optional<VersionKey> locked; ///< what is being edited; nothing outside edit mode
    bool recordChanged = false;       ///< since the last save
    bool tableChanged = false;
    bool writesBack = false; ///< `Opbdu`: the next save writes sums to the budget department's base
    bool transfers = false;  ///< `Oput` as "Перенос": the next choice of a service moves the data to it
};

class Workbench : public QObject {
    Q_OBJECT

public:
    /// Whether the base has the structure that the workbench needs.
    static bool structureIsCurrent(const Session& session);

    explicit Workbench(Session& session);
    /// Ends this workstation's visits.
    ~Workbench() override;

    Session& session() const { return m_session; }
    StoredData& stored() { return m_stored; }
    const StoredData& stored() const { return m_stored; }
    EditJournal& journal() { return m_journal; }

    // The institutions.
    const QList<InstitutionNode>& institutions() const { return m_institutions; }
    const Selection& selection() const { return m_selection; }
    bool hasInstitution() const { return !m_selection.kod_org.isEmpty(); }
    /// The empty selection shows all institutions.
    void select(const Selection& selection);
    const std::vector<Row>& acts() const { return m_acts; }
    void rereadActs() { m_acts = actsOf(m_session, m_selection); }
    const std::optional<BudgetSums>& budget() const { return m_budget; }

    // The working date.
    QDate rdv() const { return m_rdv; }
    /// Only sets the date: what is open stays open.
    void setDate(QDate date);
    /// Whether the tree has a node at the working date for the open table, else the open service, else anything.
    bool treeHasWorkingDate() const;
    /// The "+" button.
    void addDate();
    const QList<DateEntry>& dates() const { return m_dates; }

    // The outline.
    const ItemTable& items() const { return *m_items; }
    const OutlineTree& tree() const { return m_tree; }
    /// Builds the items and the tree anew; the open node closes.
    void refresh();
    /// Approvals that the caller has just written and so need not be read, by version.
    using Written = std::vector<std::pair<VersionKey, Approval>>;
    /// Takes the stored marks and approvals of the institution into the tree as it stands; the open node stays.
    void rereadMarks();
    /// After a save that changed nothing stored but `written`: the stored marks are those last read with what was
    /// written, its approvals come from it, and a node that was stored before keeps the approval that it shows.
    void markWritten(const Written& written);

    // The open node.
    void openNode(int index);
    void closeNode();
    /// Its index in the tree; -1 when none is open.
    int nodeIndex() const { return m_nodeIndex; }
    const OutlineNode* node() const { return m_nodeIndex >= 0 ? &m_tree[m_nodeIndex] : nullptr; }
    /// What a save would write: the chosen institution, the open service and table, the working date.
    VersionKey version() const;
    /// Of the open table's version, or of its service when that has come further.
    const Approval& approval() const { return m_approval; }
    ServiceRecord* record() const { return m_record.get(); }
    WorkingTable* table() const { return m_table.get(); }
    /// Reads anew whatever of the open data has been changed in the base; returns whether anything was.
    bool rereadOpenData();
    /// Applies the open table's scheme as it is now; returns whether it has changed.
    bool rereadScheme();

    /// `itog`: the table shows all dates up to the working date folded into one.
    bool isYearToDate() const { return m_yearToDate; }
    void setYearToDate(bool on);

    EditState edit;
    bool isEditing() const { return edit.locked.has_value(); }
    Panel panel = Panel::None;
    bool showsZeroRows = true;    ///< `Optiongroup1`
    bool forOfficialSite = false; ///< `Ch_gmu` is down
    /// Set by the print; while it is there, "Сохранить установки" keeps the layout of that workbook.
    std::optional<PrintedSheet> printed;
    /// `izmsxem`: the open table's saved rows no longer match its scheme.
    bool schemeChanged = false;

signals:
    void treeRebuilt();
    void marksChanged();
    /// These two come while the old object still lives, so that a grid can let go of it.
    void recordReplaced();
    void tableReplaced();
    /// The working table has other rows or values.
    void rowsChanged();
    void recordEdited();
    void nodeOpened();
    /// A recalculation is about to take every row into account.
    void aboutToRecalculate();

private:
    void rebuildItems();
    void rebuildItems(const TreeRegisters& registers);
    void rebuildTree(const std::optional<DateAddition>& addition = {});
    void readBudget();
    void readApproval(const Written& written = {});
    /// The versions stored of the chosen institution, as last read.
    struct StoredVersions {
        QString kod_org;
        QList<VersionKey> records;
        QList<VersionKey> tables;
    };
    const StoredVersions& readStoredVersions();
    /// Reads the stored marks of the institution into the tree and returns the stored nodes whose approvals are to be
    /// taken: all, or with `keepsApprovals` those that were not stored before.
    QList<int> rereadStored(bool keepsApprovals);
    /// The same from the versions as the caller has them.
    QList<int> takeStored(const StoredVersions& versions, bool keepsApprovals);
    void takeApprovals(const QList<int>& nodes, const Written& written);
    void openRecord();
    void replaceRecord(std::unique_ptr<ServiceRecord> record);
    void openTable();
    void checkOpenedTable();
    void replaceTable(std::unique_ptr<WorkingTable> table);
    std::unique_ptr<WorkingTable> emptyTable();
    /// The saved versions of the open table in the selection whose dates pass.
    QList<VersionKey> savedVersions(const std::function<bool(QDate)>& takes) const;

    Session& m_session;
    StoredData m_stored;
    EditJournal m_journal;
    QList<InstitutionNode> m_institutions;
    Selection m_selection;
    std::vector<Row> m_acts;
    std::optional<BudgetSums> m_budget;
    std::optional<BudgetBase> m_budgetBase; ///< what `m_budget` was taken from, kept while the base is unchanged
    QDate m_rdv;
    QList<DateEntry> m_dates;
    std::unique_ptr<ItemTable> m_items;
    std::optional<StoredVersions> m_storedVersions;
    OutlineTree m_tree;

    int m_nodeIndex = -1;
    Approval m_approval;
    std::unique_ptr<ServiceRecord> m_record;
    std::unique_ptr<WorkingTable> m_table;
    bool m_yearToDate = false;
    std::unique_ptr<WorkingTable> m_tableOfDate; ///< `qitdat`: set aside while the year-to-date view shows its fold
};

} // namespace kelmgz::workbench
