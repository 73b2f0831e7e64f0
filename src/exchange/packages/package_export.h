// Writing an exchange package: the ticked rows of the data register with the service records, table rows, registers,
// schemes, row templates and approved workbooks they need, as one zip archive for another workplace.
//
// Inside the archive: free tables named after their source with "1" appended (gz_gu1.dbf, gu_tab1.dbf, gspgu1.dbf,
// gspnpa1.dbf, gspku1.dbf, gsporg1.dbf, gspgru1.dbf, gspved1.dbf), the list of records gsp12.dbf, row templates in
// folders by department and group or institution, and the workbooks "МЗ_*.xls" at the top.
#pragma once

#include "base/session.h"

namespace kelmgz::exchange {

struct ExportOptions {
    bool databaseMode = false; ///< "База данных": every register goes along, re-coding is allowed
    bool readMode = true;      ///< "Режим чтения ": the package rows keep their date passed on
    QDate rdv;                 ///< the working date, which marks what was passed on
    QDate transfer;            ///< the date the package rows carry; the working date unless the form allows another
    QString newDepartment;     ///< re-coding in database mode; empty for none
    QString newGroup;
};

/// The transfer date applies only to the assignment alone, chosen at one date; otherwise it is the working date.
QDate transferDate(bool assignmentOnly, bool onDate, QDate rdv, QDate transfer);

/// Whether a ticked row has been passed on at the working date already, so that the user may take the marks back.
bool passedOnAt(const Table& q12, QDate rdv);

/// Takes the marks of the ticked rows back, in the base and in the register, and erases the package that the work
/// folder keeps of the last export; writes none.
void cancelExport(const Session& session, Table& q12, QDate rdv);

/// The name of the archive: characters 3 to 10 of the taxpayer number and ".zip".
QString packageName(const QString& grinn);

/// Writes the package into the work folder and copies it into the exchange folder; only then are the ticked rows
/// marked as passed on, in the base and in the register. Returns the path of the copy. Throws Error, with the base
/// unmarked, when nothing is ticked, when a new code is unknown or when the exchange folder is missing.
QString exportPackage(const Session& session, Table& q12, const ExportOptions& options, const QString& exchangeFolder);

} // namespace kelmgz::exchange
