/*
 * Packs files into zip archives and unpacks them with minizip, which does its input and output
 * through callbacks into a Stream over a File. An exception inside a callback is kept in the
 * Stream, and the check that follows a library call throws it again. Writing goes to a replacement
 * file: entries are added one after another, and commit() finishes the archive before it swaps the
 * file in. Reading lists the whole directory when the archive is opened, checks the names there,
 * and later jumps to an entry by the position kept for it.
 */
#include "platform/files/zip.h"

#include "platform/files/file.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/values/code_page.h"

#include <QFileInfo>
#include <QStringDecoder>

#include <minizip/unzip.h>
#include <minizip/zip.h>

namespace kelmgz {
namespace {

constexpr int blockSize = 65536;

enum Attribute : uLong { ReadOnly = 0x01, Hidden = 0x02, Folder = 0x10, Archive = 0x20 };
constexpr uLong encryptedFlag = 0x0001;
constexpr uLong utf8Flag = 0x0800;
constexpr uLong madeOnUnix = 3;

/// Lets the library work on a File. Exceptions must not pass through its C code, so the first one is kept for later.
class Stream {
public:
    Stream(const QString& path, File::Mode mode)
        : m_file(path, mode)
    {
    }

    // The table carries `this`, so the Stream must neither move nor die while a library handle
    // made from it is open.
    zlib_filefunc64_def functions()
    {
        // The order is fixed by the library: open, read, write, tell, seek, close, error, and the
        // pointer that each callback receives. Opening hands back the Stream itself, which is why
        // the callers pass an empty file name, and closing leaves the File open until the Stream
        // goes.
        return {
            [](void* stream, const void*, int) { return stream; },
            [](void* stream, void*, void* target, uLong size) { return of(stream).read(target, size); },
            [](void* stream, void*, const void* bytes, uLong size) { return of(stream).write(bytes, size); },
            [](void* stream, void*) { return static_cast<ZPOS64_T>(of(stream).m_position); },
            [](void* stream, void*, ZPOS64_T offset, int origin) { return of(stream).seek(offset, origin); },
            [](void*, void*) { return 0; },
            [](void* stream, void*) { return of(stream).m_failure ? 1 : 0; },
            this,
        };
    }

    void rethrowFailure() const
    {
        // The failure is not cleared, so each later check throws it again.
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

private:
    static Stream& of(void* stream) { return *static_cast<Stream*>(stream); }

    // Runs one read or write for the library. The position moves only after the operation
    // succeeded, and once a failure is kept nothing more is tried: the library gets 0 bytes and
    // sees a short transfer.
    template <typename Transfer>
    uLong transfer(qint64 size, Transfer operation) noexcept
    {
        try {
            if (m_failure || size <= 0)
                return 0;
            operation();
            m_position += size;
            m_size = std::max(m_size, m_position);
            return size;
        } catch (...) {
            m_failure = std::current_exception();
            return 0;
        }
    }

    uLong read(void* target, uLong wanted)
    {
        // Cut to what is left, so the library meets the end as a short read: at position 95 of
        // 100, a request for 10 bytes gives 5.
        const qint64 size = std::min<qint64>(wanted, m_size - m_position);
        return transfer(size, [&] {
            if (size > 4) {
                m_file.read(m_position, static_cast<char*>(target), size);
                return;
            }
            // The library reads its headers byte by byte.
            if (m_position < m_windowStart || m_position + size > m_windowStart + m_window.size()) {
                // The window starts at the byte asked for and reaches 4096 bytes on or to the end
                // of the file: at position 5000 of 6000 it takes 1000.
                m_windowStart = m_position;
                m_window = m_file.read(m_position, std::min<qint64>(4096, m_size - m_position));
            }
            std::memcpy(target, m_window.constData() + (m_position - m_windowStart), size);
        });
    }

    uLong write(const void* bytes, uLong size)
    {
        return transfer(size, [&] { m_file.write(m_position, QByteArrayView(static_cast<const char*>(bytes), size)); });
    }

    long seek(ZPOS64_T offset, int origin)
    {
        const qint64 base = origin == ZLIB_FILEFUNC_SEEK_SET   ? 0
                            : origin == ZLIB_FILEFUNC_SEEK_CUR ? m_position
                                                               : m_size;
        // The sum is unsigned and wraps, so a backward step comes out right after the cast. The
        // end itself is a valid position, since writing goes on from there.
        const auto position = static_cast<qint64>(base + offset);
        if (position < 0 || position > m_size)
            return -1;
        m_position = position;
        return 0;
    }

    File m_file;
    // Initialised from m_file, which must therefore stay declared above it.
    qint64 m_size = m_file.size();
    qint64 m_position = 0;
    QByteArray m_window;
    qint64 m_windowStart = 0;
    std::exception_ptr m_failure;
};

zip_fileinfo describe(const QFileInfo& source)
{
    const QDateTime modified = source.lastModified();
    zip_fileinfo info{};
    info.tmz_date.tm_sec = modified.time().second();
    info.tmz_date.tm_min = modified.time().minute();
    info.tmz_date.tm_hour = modified.time().hour();
    info.tmz_date.tm_mday = modified.date().day();
    // The library counts months from 0, Qt from 1; listCurrentEntry() adds the 1 back.
    info.tmz_date.tm_mon = modified.date().month() - 1;
    // Zip times begin in 1980. Only the year is raised, so 4 March 1975 is stored as 4 March 1980.
    info.tmz_date.tm_year = std::max(1980, modified.date().year());
    info.external_fa = source.isDir() ? Folder : Archive;
    if (!source.permission(QFile::WriteOwner))
        info.external_fa |= ReadOnly;
    if (source.isHidden())
        info.external_fa |= Hidden;
    return info;
}

QString decodedName(const QByteArray& stored, const unz_file_info64& info)
{
    // Archivers on Unix store UTF-8 names and do not always say so.
    if (info.flag & utf8Flag || info.version >> 8 == madeOnUnix) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The decoder works only while its result becomes a QString, so hasError() has to be asked
        // after that. Bytes that are not valid UTF-8 fall through to code page 866.
        if (QString name = utf8(stored); !utf8.hasError())
            return name.replace('\\', '/');
    }
    return decode(stored, CodePage::Dos866).replace('\\', '/');
}

/// Nothing for a name that cannot be unpacked safely.
std::optional<QString> relativeName(const QString& name)
{
    // Without a colon indexOf() gives -1 and the whole name is taken; otherwise everything up to
    // the first colon goes. "C:/a//./b.txt" becomes "a/b.txt", while "a/../b" is refused although
    // it would stay inside.
    QStringList parts;
    for (const QString& part : name.mid(name.indexOf(':') + 1).split('/', Qt::SkipEmptyParts)) {
        // Matches a part of nothing but dots and blanks, such as "..", and a part with a colon or
        // control character. A single "." is skipped before this test.
        static const QRegularExpression unsafe(R"(^[.\s]*$|[:\x00-\x1f])");
        if (part == ".")
            continue;
        if (part.contains(unsafe))
            return {};
        parts << part;
    }
    return parts.join('/');
}

} // namespace

struct ZipWriter::State {
    explicit State(const QString& target)
        : path(resolvePath(target))
        , replacement(path)
        , stream(replacement.path(), File::Mode::Truncate)
    {
        zlib_filefunc64_def functions = stream.functions();
        handle = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &functions);
        check(handle ? ZIP_OK : ZIP_ERRNO);
    }

    ~State()
    {
        // Closing still writes through the stream, so it happens here, before the members go. The
        // result is dropped: without commit() the replacement is not swapped in.
        if (handle)
            zipClose(handle, nullptr);
    }

    void check(int result) const
    {
        // Comes first, because the kept exception tells the real cause, where the library's code
        // says only that something failed.
        stream.rethrowFailure();
        if (result != ZIP_OK)
            throw FileError(FileError::Kind::Failed, path, "Не удалось записать архив.");
    }

    QString path;
    Replacement replacement;
    Stream stream;
    zipFile handle = nullptr;
};

ZipWriter::ZipWriter(const QString& path)
    : m_state(std::make_unique<State>(path))
{
}

ZipWriter::~ZipWriter() = default;

void ZipWriter::add(const QString& name, const QString& source, const BlockHandler& onBlock)
{
    const QFileInfo item(resolvePath(source));
    const zip_fileinfo info = describe(item);
    const QByteArray stored = encode(storedPath(name), CodePage::Dos866);
    // Must be known before the content, as the entry's header is written first. 0xFFFFFFFF itself
    // already counts, for in the 32-bit size field it marks a Zip64 entry.
    const bool needsZip64 = item.size() >= 0xFFFFFFFF;
    m_state->check(zipOpenNewFileInZip64(m_state->handle, stored.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                         Z_DEFLATED, Z_DEFAULT_COMPRESSION, needsZip64));
    if (!item.isDir()) {
        const File file(item.filePath(), File::Mode::Read);
        QByteArray block(blockSize, Qt::Uninitialized);
        // The size is taken once. A file of 150000 bytes goes in blocks of 65536, 65536 and 18928;
        // an empty one writes no block but still gets its entry.
        for (qint64 offset = 0, size = file.size(); offset < size; offset += blockSize) {
            const qint64 length = std::min<qint64>(blockSize, size - offset);
            file.read(offset, block.data(), length);
            m_state->check(zipWriteInFileInZip(m_state->handle, block.constData(), length));
            if (onBlock)
                onBlock(length);
        }
    }
    m_state->check(zipCloseFileInZip(m_state->handle));
}

void ZipWriter::commit()
{
    // The handle is given up before the result is checked, so the destructor does not close it a
    // second time when this throws.
    m_state->check(zipClose(std::exchange(m_state->handle, nullptr), ""));
    m_state->replacement.commit();
}

struct ZipReader::State {
    explicit State(const QString& source)
        : path(resolvePath(source))
        , stream(path, File::Mode::Read)
    {
        zlib_filefunc64_def functions = stream.functions();
        // A null handle is not reported here; the ZipReader constructor tests it and throws
        // NotAnArchive.
        handle = unzOpen2_64("", &functions);
    }

    ~State()
    {
        if (handle)
            unzClose(handle);
    }

    void require(bool condition, const QString& detail = {}) const
    {
        stream.rethrowFailure();
        if (!condition && detail.isEmpty())
            throw NotAnArchive(path);
        if (!condition)
            throw FileError(FileError::Kind::Damaged, path, detail);
    }

    void listCurrentEntry()
    {
        unz_file_info64 info{};
        // The format holds a name's length in 16 bits, so the longest one fits.
        QByteArray stored(0xFFFF, Qt::Uninitialized);
        require(unzGetCurrentFileInfo64(handle, &info, stored.data(), stored.size(), nullptr, 0, nullptr, 0) == UNZ_OK);
        require(!(info.flag & encryptedFlag), "Архив защищён паролем.");
        require(info.uncompressed_size < ZPOS64_T(1) << 44);
        const QString fullName = decodedName(stored.left(info.size_filename), info);
        const auto name = relativeName(fullName);
        require(name.has_value(), "Недопустимое имя в архиве: " + storedPath(fullName));
        // Names such as "./" come down to nothing. Leaving before either list grows keeps
        // `entries` and `positions` on the same index.
        if (name->isEmpty())
            return;
        const tm_unz& time = info.tmu_date;
        constexpr uLong typeBits = 0170000,
                        linkType = 0120000; // of the mode that the high half of the attributes holds
        // A folder is known by its closing slash or, as ZipWriter stores one, by the attribute on
        // an entry without content.
        entries << ZipEntry{*name, fullName.endsWith('/') || (info.external_fa & Folder && info.uncompressed_size == 0),
                            (info.external_fa >> 16 & typeBits) == linkType,
                            static_cast<qint64>(info.uncompressed_size),
                            QDateTime(QDate(time.tm_year, time.tm_mon + 1, time.tm_mday),
                                      QTime(time.tm_hour, time.tm_min, time.tm_sec))};
        require(unzGetFilePos64(handle, &positions.emplace_back()) == UNZ_OK);
    }

    QString path;
    Stream stream;
    unzFile handle = nullptr;
    QList<ZipEntry> entries;
    std::vector<unz64_file_pos> positions;
};

ZipReader::ZipReader(const QString& path)
    : m_state(std::make_unique<State>(path))
{
    unz_global_info64 archive{};
    m_state->require(m_state->handle && unzGetGlobalInfo64(m_state->handle, &archive) == UNZ_OK);
    for (ZPOS64_T index = 0; index < archive.number_entry; ++index) {
        m_state->require((index == 0 ? unzGoToFirstFile : unzGoToNextFile)(m_state->handle) == UNZ_OK);
        m_state->listCurrentEntry();
    }
}

ZipReader::~ZipReader() = default;

const QList<ZipEntry>& ZipReader::entries() const
{
    return m_state->entries;
}

// The index must lie within entries(). The checksum is compared only when the entry is closed,
// after `take` has had the last block, so the content counts as good only once this returns.
void ZipReader::read(int index, const std::function<void(QByteArrayView)>& take)
{
    State& state = *m_state;
    const ZipEntry& entry = state.entries.at(index);
    const QString detail = "Не читается элемент архива " + storedPath(entry.name);
    state.require(unzGoToFilePos64(state.handle, &state.positions[index]) == UNZ_OK
                      && unzOpenCurrentFile(state.handle) == UNZ_OK,
                  detail);
    QByteArray block(blockSize, Qt::Uninitialized);
    for (qint64 done = 0; done < entry.size;) {
        const int count = unzReadCurrentFile(state.handle, block.data(), blockSize);
        // Zero here means that the data ended before the size the directory states.
        state.require(count > 0, detail);
        take(QByteArrayView(block).first(count));
        done += count;
    }
    state.require(unzCloseCurrentFile(state.handle) == UNZ_OK, detail);
}

void ZipReader::verify()
{
    for (int index = 0; index < entries().size(); ++index)
        read(index, [](QByteArrayView) {});
}

} // namespace kelmgz
