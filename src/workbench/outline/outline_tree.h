// `qtgz`: the lower tree of the workbench. It shows the outline of the document and, inside it, the services and
// tables of the selection at the working date and at the earlier dates at which they are stored.
#pragma once

#include "workbench/outline/item_table.h"

namespace kelmgz::workbench {

/// `zadan`: every node key begins with this. The outline code follows, with the number of the service behind the
/// service level and the number of the table at the end.
inline const QString keyPrefix = "Задан ";

struct OutlineNode {
    QString kod;     ///< the key
    int parent = -1; ///< index in the tree; -1 for a part
    OutlineRow outline;
    bool isItem = false; ///< a service or a table, not a row of the outline
    /// The rows below a service carry its code and date. With no institution chosen, `kod_org` is one of those merged.
    VersionKey version;
    bool stored = false; ///< `plus`
    QString im_gu;       ///< the name of the service, on its own node, on its tables and on the rows below it
    QString kod_kp;      ///< its consumer categories, on their node only
    TableTitle title;
    QString urgu; ///< the number of the service
    QString urku; ///< the number of the table
    Approval approval;

    QChar part() const { return outline.part(); }
    bool isTable() const { return !version.kod_ku.isEmpty(); }
    /// `im`: the text in the tree.
    QString text() const;
    /// The text of the status bar while it is open.
    QString statusText() const;
};

using OutlineTree = QList<OutlineNode>;

/// The "+" button: today's items that the previous tree lacks at the working date are added at that date.
struct DateAddition {
    QSet<QString> presentCodes; ///< of services in their parts, of tables in the others
    std::optional<QChar> part;
};

struct TreeRequest {
    Selection selection;
    QDate rdv;
    std::optional<DateAddition> addition;
    QList<QDate> budgetDates; ///< at which the tables linked to the budget department's base are offered too
};

/// `tree_ras`: the nodes in the order of their keys.
OutlineTree tree_ras(const ItemTable& items, const StoredData& stored, const TreeRequest& request);

/// What "+" is to add around the open node, which may be null; nothing when a table is still to be filled there.
std::optional<DateAddition> additionFor(const OutlineTree& tree, const OutlineNode* open, QDate rdv);

/// One row of the date list `comb_dv`.
struct DateEntry {
    QDate dv;
    QString im; ///< "1. Услуги"
    bool operator==(const DateEntry&) const = default;
};
QList<DateEntry> dateList(const OutlineTree& tree, QDate rdv);
/// Adds the date for the part of the open node, which may be null, unless the list has it.
void addToDateList(QList<DateEntry>& list, const OutlineNode* open, QDate rdv);

/// One row of the template list `cq33`.
struct PrintTemplate {
    QString sh_exl; ///< the file
    QString im;
    QString kod; ///< the key of its node
};
QList<PrintTemplate> printTemplates(const OutlineTree& tree);
/// The place in that list of the template that prints the node; 0 when none is its own.
int templateOf(const QList<PrintTemplate>& templates, const OutlineNode& node);

} // namespace kelmgz::workbench
