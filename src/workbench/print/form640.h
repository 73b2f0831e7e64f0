// The assignment in the fixed form of resolution No. 640: a template per group or institution in the data folder,
// filled from the departmental lists of services and works and from the assignment's own tables; and "S", which
// rebuilds the assignment's indicator tables from those lists.
#pragma once

#include "workbench/workbench.h"

namespace kelmgz::workbench {

/// `U_CEN` and `U_INF`: the price and informing tables that are left out of the print.
struct Form640Options {
    bool withoutPrices = true;
    bool withoutInforming = true;
};

/// "zmz" + group + ".xlt" when that exists, else "zmz" + characters 4 to 8 of the institution's code as stored +
/// ".xlt".
QString form640Template(const Session& session, const Selection& selection);

/// The rows of the institution in every departmental list, in the order of the folder and of each list. A row without
/// `npp` heads a service or work; the numbered rows are its indicators.
std::vector<Row> departmentalRows(const Session& session, const QString& kod_org);
/// Among rows that share a running number only the numbered ones stay.
std::vector<Row> numberedWhereRepeated(std::vector<Row> rows);

/// A developer's look behind the print: one row for each ОКВЭД code `c_14` of the institution's departmental rows, with
/// the code `c_4` of its service or work.
Table economicActivityCodes(const Session& session, const QString& kod_org);

/// Tells the user when the template is missing. The engine shows the workbook.
void printForm640(Workbench& bench, const Form640Options& options);

/// Replaces the institution's quality and volume tables at the working date by those of the departmental lists.
/// Refuses under the read-only code and while any of them is approved; with no list rows nothing changes. Returns
/// the rows written.
int rebuildFromLists(Workbench& bench);

} // namespace kelmgz::workbench
