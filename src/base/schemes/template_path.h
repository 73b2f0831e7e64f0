// Where the row template of a table scheme lies: "tab_" plus the table code, in the folder of the scheme's scope.
// Every function that makes a path throws Error for a code that cannot be the name of a file or a folder.
#pragma once

#include "platform/tables/row.h"

namespace kelmgz {

/// To whom a scheme applies, or what the user has selected. An empty code is not specific.
struct SchemeScope {
    QString kod_ved; ///< department
    QString kod_gru; ///< group
    QString kod_org; ///< institution

    /// From the fields of these names, trimmed; a missing field is empty.
    static SchemeScope of(const Row& row);
    bool operator==(const SchemeScope&) const = default;
};

enum class SchemeRegisterKind {
    Schemes,     ///< `gspku`
    BaseSchemes, ///< `gspbas`
};

/// The kind of a register by its table name, in any letter case.
SchemeRegisterKind schemeRegisterKind(const QString& table);

/// `puthved`: the department's folder below `root`, and the institution's or else the group's below that.
/// Without a department it is `root` itself. A real path that ends with a slash.
QString scopeFolder(const QString& root, const SchemeScope& scope);

/// The same folder as it is composed, before a look at the disk: for a check of the codes that become its names.
QString composedScopeFolder(const QString& root, const SchemeScope& scope);

/// The file name of the template of a table code, as it is composed, before a look at the disk.
QString templateName(const QString& code);

/// The template of a table code in a folder.
QString templateIn(const QString& folder, const QString& code);

/// The template of a scheme row. Base schemes without a department keep theirs in the folder "basa".
QString templatePath(const QString& dataFolder, const Row& scheme,
                     SchemeRegisterKind kind = SchemeRegisterKind::Schemes);

/// Why the text is no table code, as a message for the user; empty when it is one.
QString tableCodeProblem(const QString& code);

/// The real path of the budget data table that a scheme's `bud_fil` names; empty when it names none.
QString budgetFilePath(const QString& dataFolder, const QString& bud_fil);

} // namespace kelmgz
