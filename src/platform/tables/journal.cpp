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
#include <QtEndian>

namespace kelmgz {
namespace {

constexpr auto streamVersion = QDataStream::Qt_6_0;

QString journalPathOf(const QString& table)
{
    return withExtension(table, journalExtension);
}

/// A journal read as its old bytes are put back, a block at a time, so that undoing a write of any size needs little
/// memory. The bytes are those that a QDataStream writes.
class JournalReader {
public:
    explicit JournalReader(const QString& path)
        : m_file(path, File::Mode::Read)
        , m_end(m_file.size() - checksumSize)
    {
    }

    /// False for a journal that was never completed; the table is untouched then.
    bool isComplete() const
    {
        if (m_end <= 0)
            return false;
        quint32 sum = 0;
        for (qint64 at = 0; at < m_end; at += 1 << 20)
            sum = checksum(m_file.read(at, std::min<qint64>(1 << 20, m_end - at)), sum);
        return qFromLittleEndian<quint32>(m_file.read(m_end, checksumSize).constData()) == sum;
    }

    /// Reads the commit mark and the table's size; the patches follow.
    void readStart()
    {
        const quint32 length = number<quint32>();
        if (length != 0xFFFFFFFF) {
            const QByteArray text = bytes(length);
            commitMark = QString::fromUtf16(reinterpret_cast<const char16_t*>(text.constData()), text.size() / 2);
            for (QChar& character : commitMark)
                character = QChar(qFromBigEndian(character.unicode()));
        }
        tableSize = number<qint64>();
    }

    std::optional<Patch> next()
    {
        if (m_at >= m_end)
            return std::nullopt;
        Patch patch{number<qint64>()};
        patch.bytes = bytes(number<quint32>());
        return patch;
    }

    QString commitMark;
    qint64 tableSize = 0;

private:
    template <typename Number>
    Number number()
    {
        return qFromBigEndian<Number>(bytes(sizeof(Number)).constData());
    }

    QByteArray bytes(qint64 count)
    {
        // A checksum that matches guards against garbage, not against a journal that lies about its lengths.
        if (count < 0 || count > m_end - m_at)
            throw FileError(FileError::Kind::Damaged, m_file.path());
        QByteArray read = m_file.read(m_at, count);
        m_at += count;
        return read;
    }

    File m_file;
    qint64 m_end;
    qint64 m_at = 0;
};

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

JournalWriter::JournalWriter(const File& table, const QString& commitMark)
    : m_file(journalPathOf(table.path()), File::Mode::Truncate)
{
    QDataStream stream(&m_buffer, QIODevice::WriteOnly);
    stream.setVersion(streamVersion);
    stream << (commitMark.isEmpty() ? QString() : QDir(folderOf(table.path())).relativeFilePath(commitMark))
           << table.size();
}

void JournalWriter::add(qint64 offset, QByteArrayView oldBytes)
{
    // As a QDataStream writes a number and a byte array, so that the journal reads back as one stream.
    char number[sizeof(qint64) + sizeof(quint32)];
    qToBigEndian<qint64>(offset, number);
    qToBigEndian<quint32>(static_cast<quint32>(oldBytes.size()), number + sizeof(qint64));
    m_buffer.append(number, sizeof number).append(oldBytes);
    if (m_buffer.size() >= 1 << 20)
        writeBuffer();
}

void JournalWriter::writeBuffer()
{
    m_sum = checksum(m_buffer, m_sum);
    m_file.write(m_written, m_buffer);
    m_written += m_buffer.size();
    m_buffer.clear();
}

void JournalWriter::finish()
{
    seal();
    syncFolder(folderOf(m_file.path()));
}

void JournalWriter::seal()
{
    // The checksum goes with the last bytes, so that a small journal is one write, as it always was.
    m_sum = checksum(m_buffer, m_sum);
    char sum[checksumSize];
    qToLittleEndian(m_sum, sum);
    m_buffer.append(sum, checksumSize);
    m_file.write(m_written, m_buffer);
    m_buffer.clear();
    m_file.sync();
}

void writeJournal(const File& table, const std::vector<Patch>& oldBytes, const QString& commitMark)
{
    JournalWriter journal(table, commitMark);
    for (const Patch& patch : oldBytes)
        journal.add(patch.offset, patch.bytes);
    journal.finish();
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
    JournalReader journal(journalPathOf(table.path()));
    const bool complete = journal.isComplete();
    if (complete)
        journal.readStart();
    const QString mark = complete && !journal.commitMark.isEmpty()
                             ? markNamed(table.path(), journalPathOf(table.path()), journal.commitMark)
                             : QString();
    if (complete && (mark.isEmpty() || pathExists(mark))) {
        table.resize(journal.tableSize);
        std::vector<Patch> patches;
        qint64 gathered = 0;
        while (auto patch = journal.next()) {
            gathered += patch->bytes.size();
            patches.push_back(std::move(*patch));
            if (gathered >= 1 << 20) {
                applyPatches(table, patches);
                patches.clear();
                gathered = 0;
            }
        }
        if (!patches.empty())
            applyPatches(table, patches);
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
    File file(path, File::Mode::Truncate);
    file.write(0, relative.join('\n').toUtf8());
    file.sync();
}

} // namespace kelmgz
