#include "platform/tables/journal.h"

#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/swaps/record.h"
#include "platform/tables/checksum.h"
#include "platform/tables/side_files.h"

#include <QDataStream>
#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace kelmgz {
namespace {

constexpr auto streamVersion = QDataStream::Qt_6_0;

struct Journal {
    QString commitMark; ///< relative to the table's folder: workstations reach the folder by different paths
    qint64 tableSize = 0;
    std::vector<Patch> oldBytes;
};

QString journalPathOf(const QString& table)
{
    return withExtension(table, journalExtension);
}

void writeDurably(const QString& path, const QByteArray& bytes)
{
    File file(path, File::Mode::Truncate);
    file.write(0, bytes);
    file.sync();
    syncFolder(folderOf(path));
}

/// Nothing for a journal that was never completed; the table is untouched then.
std::optional<Journal> readJournal(const QString& path)
{
    const QByteArray content = readFile(path);
    const auto bytes = unsealed(content);
    if (!bytes)
        return {};
    QDataStream stream(bytes->toByteArray());
    stream.setVersion(streamVersion);
    Journal journal;
    stream >> journal.commitMark >> journal.tableSize;
    while (!stream.atEnd() && stream.status() == QDataStream::Ok) {
        Patch& patch = journal.oldBytes.emplace_back();
        stream >> patch.offset >> patch.bytes;
    }
    return journal;
}

void removeMarkIfUnused(const QString& mark)
{
    try {
        const QDir folder(folderOf(mark));
        const QStringList tables = QString::fromUtf8(readFile(mark)).split('\n');
        if (std::ranges::none_of(
                tables, [&](const QString& table) { return pathExists(journalPathOf(folder.filePath(table))); }))
            unlinkFile(mark);
    } catch (const FileError&) {
        // Whoever rolled back another of its tables was quicker. A mark left behind does no harm.
    }
}

/// Whether `inner` is `outer` or lies below it, as written and as the disk really has it: no part between is a link.
bool liesWithin(const QString& inner, const QString& outer)
{
    if (!(inner + '/').startsWith(outer + '/'))
        return false;
    const QString realInner = QFileInfo(inner).canonicalFilePath();
    return realInner.isEmpty() || realInner == QFileInfo(outer).canonicalFilePath() + inner.mid(outer.size());
}

/// The mark that a journal names, where it really lies: a file of the table's base, reached without a link, with the
/// extension of a mark or a record in any letter case. The mark of a table in no base lies in its folder or a folder
/// above it, and in no base. Refuses anything else, as the rollback removes the mark it names.
QString markNamed(const QString& table, const QString& journal, const QString& relative)
{
    const auto refuse = [&] {
        throw FileError(FileError::Kind::Damaged, journal, "Журнал таблицы называет чужой файл: " + relative + '.');
    };
    static const QRegularExpression markName(R"(\.(ktx|kmv|kmd)$)", QRegularExpression::CaseInsensitiveOption);
    if (relative.contains('\\') || relative.contains(':') || relative.startsWith('/')
        || !markName.match(relative).hasMatch())
        refuse();
    const QString mark = resolvePath(QDir::cleanPath(folderOf(table) + relative));
    const QString folder = QDir::cleanPath(folderOf(mark));
    const QString own = QDir::cleanPath(folderOf(table));
    const std::optional<BaseFolder> base = BaseFolder::containing(own);
    const bool placed =
        base ? liesWithin(folder, QDir::cleanPath(base->path())) : liesWithin(own, folder) && !BaseFolder::at(folder);
    if (!placed || QFileInfo(mark).isSymLink())
        refuse();
    return mark;
}

} // namespace

void applyPatches(File& file, const std::vector<Patch>& patches)
{
    Patch run;
    for (const Patch& patch : patches) {
        if (patch.offset != run.offset + run.bytes.size() || run.bytes.size() > 1 << 20) {
            if (!run.bytes.isEmpty())
                file.write(run.offset, run.bytes);
            run = {patch.offset};
        }
        run.bytes += patch.bytes;
    }
    file.write(run.offset, run.bytes);
}

void writeJournal(const File& table, const std::vector<Patch>& oldBytes, const QString& commitMark)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(streamVersion);
    stream << (commitMark.isEmpty() ? QString() : QDir(folderOf(table.path())).relativeFilePath(commitMark))
           << table.size();
    for (const Patch& patch : oldBytes)
        stream << patch.offset << patch.bytes;
    writeDurably(journalPathOf(table.path()), sealed(bytes));
}

bool hasJournal(const File& table)
{
    return pathExists(journalPathOf(table.path()));
}

void removeJournal(const File& table)
{
    unlinkFile(journalPathOf(table.path()));
}

void rollBack(File& table)
{
    if (!hasJournal(table))
        return;
    const auto journal = readJournal(journalPathOf(table.path()));
    const QString mark = journal && !journal->commitMark.isEmpty()
                             ? markNamed(table.path(), journalPathOf(table.path()), journal->commitMark)
                             : QString();
    if (journal && (mark.isEmpty() || pathExists(mark))) {
        table.resize(journal->tableSize);
        applyPatches(table, journal->oldBytes);
        table.sync();
    }
    removeJournal(table);
    syncFolder(folderOf(table.path()));
    if (mark.endsWith(commitMarkExtension, Qt::CaseInsensitive))
        removeMarkIfUnused(mark);
}

QString commitMarkPath(const QStringList& tables)
{
    // In the folder of them all, which each journal then names by a plain name in a folder above its own.
    QString common = folderOf(QFileInfo(tables.first()).absoluteFilePath());
    for (const QString& table : tables) {
        while (!folderOf(QFileInfo(table).absoluteFilePath()).startsWith(common))
            common = folderOf(common.chopped(1));
    }
    return common + QString::number(QRandomGenerator::system()->generate64(), 36) + commitMarkExtension;
}

void writeCommitMark(const QString& path, const QStringList& tables)
{
    QStringList relative;
    for (const QString& table : tables)
        relative << QDir(folderOf(path)).relativeFilePath(table);
    writeDurably(path, relative.join('\n').toUtf8());
}

} // namespace kelmgz
