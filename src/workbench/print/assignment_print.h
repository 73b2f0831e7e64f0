// The print button of the workbench: the assignment of the chosen institution at the working date as a workbook, or
// the stored workbook of its approval. The approval prints through here to store that workbook.
#pragma once

#include "workbench/print/assignment_layout.h"

namespace kelmgz::workbench {

enum class PrintTarget {
    Spreadsheet,
    WordProcessor, ///< the right click: the same sheet, handed to the word processor
};

struct PrintOrder {
    PrintTemplate chosen; ///< `zsh_exl`, `zsh_exl_im`, `zsh_exl_kod`; empty: the first of the tree's templates
    PrintTarget target = PrintTarget::Spreadsheet;
    /// Of an approval: the workbook is protected and stored under this name, and never opened from there first.
    std::optional<QString> storedName;
    std::optional<Approval> approval;
    bool yearToDate = false; ///< besides the view `itog`
};

/// What the print did.
struct PrintOutcome {
    QString path;        ///< the file that was written or opened; empty when nothing was
    bool opened = false; ///< the stored workbook of an earlier approval was opened instead of printing
};

/// Tells the user why it stops, and returns an empty outcome.
PrintOutcome printAssignment(Workbench& bench, const PrintOrder& order);

/// The approval of the whole assignment at the working date: of the first service or work there.
Approval assignmentApproval(const Workbench& bench);

/// The texts that a template takes, by slot number: from the rows of the institution and department that the layout
/// was built from, then those of its text-slot cells, then those of the template's parameter table.
QMap<int, QString> templateTexts(const Workbench& bench, const QString& shablon, const PrintLayout& layout);

} // namespace kelmgz::workbench
