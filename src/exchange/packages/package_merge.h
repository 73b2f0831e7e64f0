// Taking in an exchange package that another workplace wrote: unpacking it, showing its list of records against what
// the base holds, and merging it table by table. A package comes from outside: every table, field and code in it is
// checked before anything of the base changes, and the merge is whole or absent.
#pragma once

#include "base/session.h"

namespace kelmgz::exchange {

struct UnpackedPackage {
    QString folder;           ///< "IMP/" of the work folder, where the package lies until the next import
    std::optional<Table> q12; ///< its list of records, in memory, with the marks `priz`; none when it has no list
    QDate passedOn;           ///< the date passed on of the list's first row
};

/// Empties the unpack folder and unpacks the archive into it. Throws Error, and leaves nothing of the package to
/// merge, when the archive is damaged or a member is unreadable, lacks a field it needs or has a code that cannot
/// be the name of a file or folder.
UnpackedPackage unpackPackage(const Session& session, const QString& archive);

/// Marks with "1" the rows whose service records or table rows the base holds already; whether any was marked.
bool markHeld(const Session& session, Table& q12);

/// The answer Yes to keeping the base's data: the marked rows are unticked.
void untickHeld(Table& q12);

struct MergeOptions {
    bool databaseMode = false; ///< every row of every member, except the kept data of unticked marked rows
    bool readMode = true; ///< "Режим чтения ": every row gets the date received, else only those passed on
    bool recode = false;  ///< "Изменить код ведомства, группы"
    QString department;   ///< the new codes; an empty box gives an empty code
    QString group;
    bool fullReplace = false; ///< "Полная замена": every row of the package's institutions goes first
    QDate rdv;                ///< the date received
};

struct MergeResult {
    QStringList merged;  ///< the targets, in lower case
    QStringList skipped; ///< members whose target no package may change, or the base lacks
};

/// "Записать": merges the package in `folder` with the ticks of `q12`. Throws Error with the base as it was.
MergeResult mergePackage(const Session& session, const QString& folder, const Table& q12, const MergeOptions& options);

} // namespace kelmgz::exchange
