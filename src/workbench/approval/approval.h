// Approving an assignment by a resolution, and cancelling it. The act's number and dates go into every service record
// and table row that it covers; the printed assignment is stored once as a protected workbook, and the event goes into
// the edit journal.
#pragma once

#include "workbench/workbench.h"

namespace kelmgz::workbench {

/// `rnpu`, `rdpu`, `rgotov`: the act as typed in the panel.
struct ApprovalAct {
    QString npu;
    QDate dpu;
    QDate gotov; ///< from when the approved assignment applies

    bool isComplete() const { return !npu.trimmed().isEmpty() && dpu.isValid() && gotov.isValid(); }
    /// "Постановление № 12/1 от 15/01/2026", as the journal keeps it.
    QString journalText() const;
    /// The name under which the printed assignment of this act is stored.
    QString workbookName(const QString& kod_org) const;
};

enum class DocumentFilter { All, Approved, NotApproved };

/// `q11`: one row per document that can be approved: `vkl` ticked, `kod`, `dv`, `npu`, `dpu`, `gotov`, `im`.
Table documentList(const Workbench& bench, QChar part, DocumentFilter filter);

/// The part whose documents the list holds: that of the open node; services and works below part 3.
QChar listPart(const Workbench& bench);
inline bool listsServices(QChar part)
{
    return part < part::appendices;
}

/// The ticked rows that are not approved under another number.
std::vector<Row> chosenDocuments(const Table& q11, const ApprovalAct& act);

/// Writes the act into the chosen documents, all of them or, on any failure, none. Refuses under the read-only code
/// and while another workstation edits one of the services. Returns the latest version date among them.
QDate approveDocuments(Workbench& bench, QChar part, const std::vector<Row>& chosen, const ApprovalAct& act);

/// Clears the act from every document of the list that carries its number, ticked or not, and erases its stored
/// workbook unless a service record still names it. Returns whether the workbook was erased.
bool cancelDocuments(Workbench& bench, QChar part, const Table& q11, const ApprovalAct& act);

enum class ApprovalEvent { Approved, Cancelled };
/// Adds the event to the edit journal, or renews this workstation's row of today for the same act.
void journalApproval(const Session& session, const QString& kod_org, const ApprovalAct& act, ApprovalEvent event);

} // namespace kelmgz::workbench
