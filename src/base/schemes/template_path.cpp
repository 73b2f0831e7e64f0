/*
 * Composes the paths of row templates and budget files from the codes and names in a scheme, and
 * checks table codes for the user. A path is first joined as text and only then resolved against
 * the disk. The joining adds no slash after a root or folder that is passed in, so these must
 * already end with one.
 */
#include "base/schemes/template_path.h"

#include "platform/files/paths.h"

namespace kelmgz {

SchemeScope SchemeScope::of(const Row& row)
{
    const auto code = [&](const char* field) { return row.has(field) ? row.text(field).trimmed() : QString(); };
    return {code("kod_ved"), code("kod_gru"), code("kod_org")};
}

SchemeRegisterKind schemeRegisterKind(const QString& table)
{
    return table.toLower() == "gspbas" ? SchemeRegisterKind::BaseSchemes : SchemeRegisterKind::Schemes;
}

QString composedScopeFolder(const QString& root, const SchemeScope& scope)
{
    if (scope.kod_ved.trimmed().isEmpty())
        return root;
    const QString department = root + nameFromCode(scope.kod_ved) + '/';
    // The institution takes the place of the group rather than lying below it: when both are
    // filled in, the group does not appear in the path.
    const QString below = (scope.kod_org.trimmed().isEmpty() ? scope.kod_gru : scope.kod_org).trimmed();
    return below.isEmpty() ? department : department + nameFromCode(below) + '/';
}

QString scopeFolder(const QString& root, const SchemeScope& scope)
{
    return resolveFolder(composedScopeFolder(root, scope));
}

QString templateName(const QString& code)
{
    return "tab_" + nameFromCode(code) + ".dbf";
}

QString templateIn(const QString& folder, const QString& code)
{
    return resolvePath(folder + templateName(code));
}

QString templatePath(const QString& dataFolder, const Row& scheme, SchemeRegisterKind kind)
{
    const SchemeScope scope = SchemeScope::of(scheme);
    // An ordinary scheme without a department is not common in this sense; its template lies in
    // the data folder itself.
    const bool common = kind == SchemeRegisterKind::BaseSchemes && scope.kod_ved.isEmpty();
    return templateIn(common ? dataFolder + "basa/" : scopeFolder(dataFolder, scope), scheme.text("kod"));
}

QString tableCodeProblem(const QString& code)
{
    // The `$` branch makes an empty code fail here too. A first character such as "-" passes this
    // pattern and is caught by the next one.
    static const QRegularExpression noLetterFirst("^([0-9_]|$)");
    static const QRegularExpression foreign("[^A-Za-z0-9_]");
    const QString trimmed = code.trimmed();
    if (trimmed.contains(noLetterFirst))
        return "Первым символом кода таблицы может быть только буква латинского алфавита";
    if (const auto match = foreign.match(trimmed); match.hasMatch())
        return "Код таблицы может состоять только\nиз букв латинского алфавита и чисел\nСм. символ " + match.captured();
    return {};
}

QString budgetFilePath(const QString& dataFolder, const QString& bud_fil)
{
    const QString stored = bud_fil.trimmed();
    if (stored.isEmpty())
        return {};
    // A stored path from the root begins with a backslash too, so that reading is tried second.
    const QString inDataFolder = resolvePath(dataFolder + stored.mid(1));
    const QString asWritten = resolvePath(stored);
    // For `\bud\a.dbf` the data folder wins when the file is there and also when it is in neither
    // place, so a missing file is reported as a path in the data folder. Text without the leading
    // backslash is taken as written.
    const bool relative = stored.startsWith('\\') && (QFileInfo::exists(inDataFolder) || !QFileInfo::exists(asWritten));
    return relative ? inDataFolder : asWritten;
}

} // namespace kelmgz
