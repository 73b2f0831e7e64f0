#include "classes/cells/act_documents.h"

#include "platform/files/file_system.h"
#include "platform/files/paths.h"

namespace kelmgz {

namespace {

QString filedPath(const Session& session, const QString& chosen, const QString& institution)
{
    if (institution.isEmpty())
        return resolvePath(session.folders.puthgznpa() + fileNameOf(chosen));
    const QString name = nameFromCode(institution);
    return resolvePath(session.folders.puthgznpa() + name + '/' + name + '.' + QFileInfo(chosen).suffix());
}

/// Copies the document into the folder of acts; false when the user keeps the one that is there.
bool file(Desktop& desktop, const QString& chosen, const QString& target)
{
    if (fileExists(target) && !desktop.confirm("Заменить документ\n" + target + "\n\nна\n" + chosen, "Выбор НПА."))
        return false;
    makeFolder(folderOf(target));
    copyFile(chosen, target);
    return true;
}

} // namespace

void openByExtension(Desktop& desktop, const QString& path)
{
    static const QStringList known{"doc", "docx", "docm", "rtf", "exl", "xls", "xlsx", "xlsm", "xlsb", "txt"};
    if (known.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive)) {
        desktop.openDocument(path);
        return;
    }
    desktop.inform("Выбран документ: \n" + shownPath(path)
                   + "\n\nПросмотр документа в данной версии ПП не реализован.\n"
                   + "Используйте стандартные средства Windows.");
}

QString actDocumentPath(const Session& session, const QString& npa_fil)
{
    static const QRegularExpression fullPath(R"(^([A-Za-z]:|[\\/]))");
    const QString stored = npa_fil.trimmed();
    if (stored.isEmpty())
        return {};
    return resolvePath(stored.contains(fullPath) ? stored : session.folders.puthgznpa() + stored);
}

std::optional<QString> useActDocument(Session& session, const QString& npa_fil, DocumentUse use,
                                      const QString& institution)
{
    const QString current = actDocumentPath(session, npa_fil);
    const bool known = use == DocumentUse::Look && !current.isEmpty() && fileExists(current);
    const QString chosen =
        known ? current
              : session.desktop.chooseFile({"Выбрать НПА", session.folders.puth,
                                            "Документы (*.doc *.docx *.rtf *.pdf *.exl *.xls *.xlsx *.txt)"});
    if (chosen.isEmpty())
        return std::nullopt;

    const QString folder = resolveFolder(session.folders.puthgznpa());
    const bool toFile = session.rights().write && !known && !chosen.startsWith(folder, Qt::CaseInsensitive);
    const QString document = toFile ? filedPath(session, chosen, institution) : chosen;
    const bool filed = toFile && file(session.desktop, chosen, document);
    openByExtension(session.desktop, filed ? document : chosen);
    return use == DocumentUse::Attach ? std::optional(storedPath(document.mid(folder.size()))) : std::nullopt;
}

} // namespace kelmgz
