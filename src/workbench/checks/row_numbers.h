// The row control: saved rows of the open table whose numbers differ from those of their rows in the template.
#pragma once

#include "workbench/workbench.h"

namespace kelmgz::workbench {

/// Of the chosen institution, in every service and at every date: the template's number `i_sxem`, the saved `i_1`,
/// `scst`, `dv`, `kod_org`, `kod_ku` and the `record` in `gu_tab`.
Table misnumberedRows(const Workbench& bench);

/// Gives the listed rows the numbers of the template, all or none.
void renumberRows(Workbench& bench, const Table& listed);

} // namespace kelmgz::workbench
