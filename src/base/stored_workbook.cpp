#include "base/stored_workbook.h"

#include "base/schemes/template_path.h"
#include "platform/files/paths.h"
#include "platform/values/dates.h"

namespace kelmgz {

QString storedWorkbookName(const QString& kod_org, const QString& npu, QDate gotov)
{
    static const QRegularExpression forbidden(R"([\\/:*?"<>|\x00-\x1f]|(?<=\.)\.)");
    return QStringList{"МЗ", kod_org.trimmed(), npu.trimmed(), formatDate(gotov)}.join('_').replace(forbidden, "_");
}

QString storedWorkbookPath(const Session& session, const QString& kod_ved, const QString& name)
{
    return resolvePath(scopeFolder(session.folders.puth, {kod_ved, {}, {}}) + nameFromCode(name + ".xls"));
}

} // namespace kelmgz
