/*
 * Opens the register that holds a scheme and finds another table's template by trying ever more
 * general folders.
 */
#include "classes/templates/template_owner.h"

#include "platform/files/file_system.h"

namespace kelmgz {

Table TemplateOwner::openRegister() const
{
    return session.open(kind == SchemeRegisterKind::Schemes ? "gspku" : "gspbas", Access::ReadOnly);
}

QString TemplateOwner::otherTemplate(const QString& folder, const QString& code) const
{
    const SchemeScope scope = scheme.scope();
    QString path = templateIn(folder, code);
    if (!fileExists(path) && !scope.kod_gru.isEmpty())
        path = templateIn(scopeFolder(session.folders.puth, {scope.kod_ved, {}, {}}), code);
    // Both fallbacks test the path found so far, so the first template that exists ends the
    // search.
    if (!fileExists(path) && !scope.kod_ved.isEmpty())
        path = templateIn(session.folders.puth, code);
    return path;
}

} // namespace kelmgz
