// Bringing registers up to date from their reference copies, and synchronising the institutions, the services and
// the departmental lists of services with the lists that feed them. Each function changes its register at once;
// what it deletes stays marked deleted until the database check.
#pragma once

#include "base/schemes/template_path.h"
#include "base/session.h"

namespace kelmgz::directories {

// Institutions

/// The rows that the institutions are updated from: the admin folder's copy, else the budget department's accounts
/// grouped by the first twelve characters of the taxpayer number. Nothing when there is neither.
struct InstitutionSource {
    Table rows;
    bool isAdminCopy = false;
};
std::optional<InstitutionSource> institutionSource(const Session& session);

/// The source rows whose code the register lacks altogether, rows marked deleted counted: only from the admin copy.
Table newInstitutions(const InstitutionSource& source, const Table& gsporg);
/// The source rows of codes that live in the register, with the mark field `priz12`: blank when a compared column
/// differs from the register's row, "d" when none does.
Table comparedInstitutions(const InstitutionSource& source, const Table& gsporg, const QStringList& compared);
void appendInstitutions(Table& gsporg, const Table& rows);
/// Writes the compared columns of every row not marked "d" into the register row of its code, recalled if need be.
void applyInstitutionChanges(Table& gsporg, const Table& changes, const QStringList& compared);

// Table schemes and base schemes

struct UpdateCounts {
    int added = 0;
    int deleted = 0;
    int updated = 0;
};

/// Merges the distribution folder's copy of the register with it, row by row, templates included. The copy of the
/// table schemes and each of its templates are consumed: erased once their rows have been applied.
UpdateCounts updateSchemes(const Session& session, Table& schemes, SchemeRegisterKind kind,
                           const QString& distributionFolder);
QString schemeUpdateReport(const UpdateCounts& counts);

// Legal acts

struct ActCounts {
    int added = 0;
    int restored = 0;
    int notFound = 0;
};

/// Checks every act's document and takes in the documents of the folder that no act names.
ActCounts updateActList(Table& gspnpa, const QString& actFolder);
/// Empty when nothing was counted.
QString actUpdateReport(const ActCounts& counts);

// The outline

/// "***29/12/2030 14:05:31 ПК-1 # ivanov"
QString outlineStamp(const Session& session, const QDateTime& moment = QDateTime::currentDateTime());
/// Counted as "added", "deleted" and "updated" (changed).
UpdateCounts updateOutline(Table& gspfgz, const Table& source, const QString& stamp);
QString outlineUpdateReport(const UpdateCounts& counts);

// Synchronisation

/// The departmental lists of the data folder, in the order of their names.
QStringList departmentalLists(const QString& dataFolder);
/// Every institution's list of services becomes the basic services that the departmental lists give it.
void synchroniseInstitutions(Table& gsporg, const QStringList& lists);
/// Writes a service for each basic service of the lists, of the department given.
void synchroniseServices(Table& gspgu, const QStringList& lists, const QString& department, const QString& stamp);
/// Takes the basic list's texts into the departmental list. `full` overwrites every shared column; otherwise the
/// texts that the department adds stay where it has them. Returns the messages for codes missing from the basic list.
QStringList synchroniseList(Table& departmental, const Table& basic, bool full, const QString& stamp);

} // namespace kelmgz::directories
