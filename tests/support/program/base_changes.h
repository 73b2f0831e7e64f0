// Changes of a base that span several files, ready to be cut short, and the reading that tells whether a cut left
// the base wholly as before or wholly as after.
#pragma once

#include "base/session.h"
#include "support/basics.h"
#include "support/scripted_desktop.h"

#include <map>

namespace kelmgz::test {

/// Every table of a folder and its subfolders, by its path in the folder, with its live rows, each row its stored
/// fields joined; a table that cannot be read stands with why. Change stamps hold the time of their run: left out.
using BaseState = std::map<QString, QStringList>;

/// The entry that stands alone for a base that the program refuses to open, with what it told the user.
inline const QString refusedKey = "(refused)";

/// The live rows of a table, each its stored fields joined, as a BaseState holds them.
QStringList storedRows(const Table& table);

/// Opens the base as the program does, then reads every table and memo file.
BaseState readBase(const QString& folder);

/// Whether every table is as before or every one as after; else `wrong` names those that are neither.
bool isWhole(const BaseState& cut, const BaseState& before, const BaseState& after, QString& wrong);

void copyFolder(const QString& from, const QString& to);

enum class BaseChange {
    PackageMerge,    ///< a package from outside: an institution, its department, data and a row template
    StructureChange, ///< a structure package that adds a field
    Restore,         ///< a whole-base copy over a base that has changed since
    Descriptions,    ///< the import descriptions carried to their new layout
    CodeCascade,     ///< an institution's code changed in every table, its folder moved along
};

/// A small base made for one change, in a temporary folder, with a session on it.
class ChangingBase {
public:
    explicit ChangingBase(BaseChange change);

    QString base() const { return session.folders.puth; }
    /// Runs the change as the program's window does; throws as it does.
    void change();

    TemporaryFolder folder;
    ScriptedDesktop desktop;
    Session session{desktop};

private:
    BaseChange m_change;
    QString m_archive;
};

QString nameOf(BaseChange change);

} // namespace kelmgz::test
