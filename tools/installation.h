// Laying out a program folder: everything that the program expects beside its executable.
#pragma once

#include <QDate>

namespace kelmgz::tools {

/// Real paths that end with a slash.
struct Installation {
    QString programFolder;
    QString adminFolder;
    QString dataFolder;   ///< of the sample base; empty in a clean installation
    QString budgetFolder; ///< the sample's base of the budget department
};

/// A clean installation: the structure package, and the admin folder with the packages and the reference copies for
/// the year and the next one.
Installation layOutProgramFolder(const QString& folder, int year = QDate::currentDate().year());

/// An installation that starts straight into the sample base of the year, which holds the starter set and the rows of
/// data/sample. Departments "901" and "902" have the starter schemes; the base is a municipal one of a finance body.
Installation layOutSample(const QString& folder, int year = QDate::currentDate().year());

/// The same as layOutSample, many times faster, from a sample of that year which was laid out in `model`.
Installation copySample(const QString& model, const QString& folder, int year = QDate::currentDate().year());

} // namespace kelmgz::tools
