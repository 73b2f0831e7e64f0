// Making the base of a year: an empty one from a structure package, or next year's from the present one.
// Nothing here runs under the read-only code, and the run stays in the base that it has.
#pragma once

#include "base/session.h"

namespace kelmgz::exchange {

enum class YearBase {
    Made,
    NotMade,
    NoPackage, ///< the user has been told, and the run cannot go on
};

/// The data folder of another year: every `year` that ends a folder's name becomes `otherYear`. Empty when there is
/// none to replace.
QString folderOfYear(const QString& dataFolder, int year, int otherYear);

/// Makes next year's base: this year's registers, schemes and settings without its assignments and edit journal. When
/// there is no base to copy, it lays down an empty one.
YearBase gztpsozd(const Session& session);

/// Lays down an empty base from the working year's package in the admin folder; without it, says so and gives
/// NoPackage.
YearBase installYearBase(const Session& session, const QString& dataFolder);

/// Lays down an empty base of the year from the program folder's package. Both keep the tables that the folder already
/// holds.
void createBase(const Session& session, const QString& dataFolder, int year);

// Every base made here also gets the row templates of the base schemes distributed for its year in the admin folder's
// "vers" + year, those that it lacks, in its folder "basa"; and each of its empty registers that the admin folder has
// a copy of (NAME + "v.dbf", in "vers" + year or else at its top) is filled from that copy.

} // namespace kelmgz::exchange
