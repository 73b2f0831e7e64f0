/*
 * Collects chosen schemes in memory together with the paths of their templates, then writes both
 * into a distribution folder. Source paths are fixed at construction, while target paths are
 * worked out at writing, so a scope changed in between moves the copy without losing its source.
 */
#include "directories/registers/scheme_transfer.h"

#include "base/schemes/template_path.h"
#include "directories/registers/register_upkeep.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/tables/table_files.h"

namespace kelmgz::directories {

SchemeTransfer::SchemeTransfer(const Session& session, const Register& schemes, const QSet<RecordNumber>& records)
    : m_session(session)
    , m_registerName(schemes.name)
    , m_taken(Table::inMemory(schemes.table.layout()))
{
    schemes.table.scan([&](const Row& scheme) {
        if (!records.isEmpty() && !records.contains(scheme.recordNumber()))
            return;
        const bool isPlaceholder = scheme.value("kod").isEmpty() || trimmedText(scheme, "kod") == "*";
        // A placeholder gets an empty entry rather than none, which keeps this list in step with
        // the rows taken.
        m_templates.append(isPlaceholder ? QString() : templatePath(session.folders.puth, scheme));
        m_taken.append(scheme);
    });
}

QString SchemeTransfer::writeTo(const QString& chosenFolder) const
{
    const QString year = distributionFolderName(m_session);
    // The year's name is appended without a separator, so the chosen path must end with its own.
    QString folder =
        resolveFolder(chosenFolder.contains('/' + year, Qt::CaseInsensitive) ? chosenFolder : chosenFolder + year);

    // A scope that cannot name a folder is refused before anything is written.
    const std::vector<Row> rows = m_taken.rows();
    QList<std::pair<QString, QString>> copies;
    for (const Row& scheme : rows) {
        // Record numbers start at 1, list positions at 0.
        const QString& source = m_templates[scheme.recordNumber() - 1];
        if (!source.isEmpty())
            copies.append({source, templatePath(folder, scheme)});
    }

    TableBuilder list(makeFolder(folder) + referenceCopyName(m_registerName), m_taken.layout());
    for (const Row& scheme : rows)
        list.append(scheme);
    for (const auto& [source, target] : copies) {
        makeFolder(folderOf(target));
        if (fileExists(source))
            copyTableFiles(source, target);
    }
    // The list is committed after the templates have been copied.
    list.commit();
    return folder;
}

} // namespace kelmgz::directories
