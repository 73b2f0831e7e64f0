#include "platform/swaps/record.h"

#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/tables/checksum.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <mutex>

namespace kelmgz {
namespace {

/// What the openings of tables keep of the bases they lie in, so that an opening looks at one place only.
struct KnownBases {
    /// The base that a folder lies in, and the folders between them with their stamps when it was found.
    struct Found {
        std::optional<QString> base;
        std::vector<std::pair<QString, FileStamp>> levels;
    };

    std::mutex mutex;
    QHash<QString, Found> byFolder;
    /// The spelling under which a base's record place was last found, when it is not the program's own.
    QHash<QString, QString> placeSpelling;

    static KnownBases& all()
    {
        static KnownBases known;
        return known;
    }
};

/// The name in the folder under either spelling that copies and shares give it; the lower-case one when neither is
/// there. Two looks at most, never a listing: this runs at every opening of a table.
QString spelledIn(const QString& folder, const QString& name)
{
    if (pathExists(folder + name))
        return folder + name;
    if (const QString upper = folder + name.toUpper(); pathExists(upper))
        return upper;
    return folder + name;
}

bool hasContainer(const QString& folder)
{
    return pathExists(spelledIn(folder, containerName));
}

/// Whether a record that lies in the base's folder or its record place moves the container: the one proof that a
/// folder without a container is a base, as only a change of a base's own moves its container.
bool movesContainer(const BaseFolder& base, const QString& record)
{
    try {
        const std::optional<SwapRecord> decoded = decodeRecord(base, record, readFile(record));
        return decoded && std::ranges::any_of(decoded->moves, [](const SwapMove& move) {
                   return move.target.relative().compare(containerName, Qt::CaseInsensitive) == 0;
               });
    } catch (const FileError&) {
        return false; // a record that does not read proves nothing
    }
}

QStringList recordsAmong(const QStringList& files)
{
    QStringList undecided, decided;
    for (const QString& file : files) {
        if (isRecordName(file))
            (isUndecided(file) ? undecided : decided) << file;
    }
    return undecided + decided;
}

/// The records that one look at a record place found, sorted by name as a listing gives them.
QStringList recordsIn(const QString& place, const FolderLook& look)
{
    if (look.kind == FolderLook::Kind::Link)
        refuseRecord(place + '/', "Папка записей об изменениях нескольких файлов — ссылка.");
    QStringList files;
    for (const QString& name : look.names)
        files << place + '/' + name;
    files.sort(Qt::CaseInsensitive);
    return recordsAmong(files);
}

void rememberPlace(const QString& base, const QString& place)
{
    KnownBases& known = KnownBases::all();
    const std::lock_guard guard(known.mutex);
    if (place == base + recordPlaceName)
        known.placeSpelling.remove(base);
    else
        known.placeSpelling.insert(base, place);
}

[[noreturn]] void refuseComposed(const QString& path, const QString& base)
{
    throw Error("Путь " + path + " ведёт за пределы базы данных " + base + '.');
}

} // namespace

std::optional<BaseFolder> BaseFolder::at(const QString& folder)
{
    const QString real = resolveFolder(folder);
    if (real.isEmpty())
        return {};
    if (hasContainer(real))
        return BaseFolder(real);
    const BaseFolder candidate(real);
    try {
        if (candidate.isBaseBy(candidate.records()))
            return candidate;
    } catch (const FileError&) {
        // A record place that leads elsewhere proves nothing of a folder without a container.
    }
    return {};
}

bool BaseFolder::isBaseBy(const QStringList& records) const
{
    return hasContainer(m_path)
           || std::ranges::any_of(records, [&](const QString& record) { return movesContainer(*this, record); });
}

std::optional<BaseFolder> BaseFolder::containing(const QString& folder)
{
    QString level = resolveFolder(folder);
    for (int step = 0; step < 4 && !level.isEmpty(); ++step) {
        if (auto base = at(level))
            return base;
        if (level.size() <= 1)
            break;
        level = folderOf(level.chopped(1));
    }
    return {};
}

std::optional<BaseFolder> BaseFolder::knownContaining(const QString& folder)
{
    KnownBases& known = KnownBases::all();
    KnownBases::Found found;
    QString level;
    {
        const std::lock_guard guard(known.mutex);
        if (const auto kept = known.byFolder.constFind(folder); kept != known.byFolder.constEnd()) {
            const auto& levels = kept->levels;
            const auto changed =
                std::ranges::find_if(levels, [](const auto& level) { return stampOf(level.first) != level.second; });
            if (changed == levels.end())
                return kept->base ? std::optional(BaseFolder(*kept->base)) : std::nullopt;
            // The folders below the first that changed still hold no base: nothing was made in them. Whatever is
            // made in a folder far up, such as the system's own folder of temporary files, costs a look at it alone.
            found.levels.assign(levels.begin(), changed);
            level = changed->first;
        }
    }
    // Each folder is stamped before it is looked at, so that whatever is made in it meanwhile changes its stamp.
    if (found.levels.empty())
        level = resolveFolder(folder);
    for (int step = static_cast<int>(found.levels.size()); step < 4 && !level.isEmpty(); ++step) {
        const FileStamp stamp = stampOf(level);
        if (const auto base = at(level)) {
            found.base = base->path();
            base->records(); // looks under both spellings, for the openings to look under the one that is there
            break;
        }
        found.levels.emplace_back(level, stamp);
        if (level.size() <= 1)
            break;
        level = folderOf(level.chopped(1));
    }
    const std::lock_guard guard(known.mutex);
    known.byFolder.insert(folder, found);
    return found.base ? std::optional(BaseFolder(*found.base)) : std::nullopt;
}

BaseFolder BaseFolder::forChange(const QString& folder)
{
    return BaseFolder(resolveFolder(folder));
}

QString BaseFolder::recordPlace() const
{
    return spelledIn(m_path, recordPlaceName) + '/';
}

QStringList BaseFolder::records() const
{
    QString place = m_path + recordPlaceName;
    FolderLook look = lookIntoFolder(place);
    if (look.kind == FolderLook::Kind::Missing) {
        const QString upper = m_path + QString(recordPlaceName).toUpper();
        if (FolderLook other = lookIntoFolder(upper); other.kind != FolderLook::Kind::Missing) {
            place = upper;
            look = std::move(other);
        }
    }
    rememberPlace(m_path, place);
    return recordsIn(place, look);
}

QString BaseFolder::knownRecordPlace() const
{
    KnownBases& known = KnownBases::all();
    const std::lock_guard guard(known.mutex);
    return known.placeSpelling.value(m_path, m_path + recordPlaceName);
}

QStringList BaseFolder::recordsAtKnownPlace() const
{
    const QString own = m_path + recordPlaceName;
    QString place = knownRecordPlace();
    FolderLook look = lookIntoFolder(place);
    if (look.kind == FolderLook::Kind::Missing && place != own) {
        // A change made since puts its record place under the program's own spelling.
        place = own;
        look = lookIntoFolder(place);
        rememberPlace(m_path, place);
    }
    return recordsIn(place, look);
}

QStringList BaseFolder::formerRecords() const
{
    return recordsAmong(filesIn(m_path, "*.km?"));
}

PlaceInBase PlaceInBase::named(const BaseFolder& base, const QString& relative, const QString& source)
{
    const QStringList parts = relative.split('/');
    const bool plain =
        !relative.contains('\\') && !relative.contains(':') && std::ranges::none_of(parts, [](const QString& part) {
            return part.isEmpty() || part == "." || part == "..";
        });
    if (!plain)
        refuseRecord(source, "Запись об изменении нескольких файлов называет файл вне папки базы: " + relative + '.');
    QString place = base.path();
    for (const QString& part : parts) {
        QString next = place + part;
        if (!pathExists(next))
            next = resolvePath(next); // a copy may give the name in other letters
        if (QFileInfo(next).isSymLink())
            refuseRecord(source,
                         "Запись об изменении нескольких файлов ведёт по ссылке за пределы базы: " + next + '.');
        place = next + '/';
    }
    return {base.path(), place.chopped(1)};
}

PlaceInBase PlaceInBase::at(const BaseFolder& base, const QString& path)
{
    const QString real = resolvePath(path);
    if (!real.startsWith(base.path()) || real.size() == base.path().size())
        refuseComposed(path, base.path());
    const QString relative = real.mid(base.path().size());
    const QStringList parts = relative.split('/');
    if (std::ranges::any_of(parts, [](const QString& part) { return part.isEmpty() || part == "." || part == ".."; }))
        refuseComposed(path, base.path());
    QString place = base.path();
    for (const QString& part : parts) {
        place += part;
        if (QFileInfo(place).isSymLink())
            refuseComposed(path, base.path());
        place += '/';
    }
    return {base.path(), real};
}

PlaceInBase PlaceInBase::newChild(const QString& name) const
{
    if (name.isEmpty() || name == "." || name == ".." || name.contains('/') || name.contains('\\')
        || name.contains(':'))
        refuseComposed(m_path + '/' + name, m_base);
    return {m_base, m_path + '/' + name};
}

PlaceInBase PlaceInBase::newSibling(const QString& name) const
{
    return PlaceInBase(m_base, folderOf(m_path).chopped(1)).newChild(name);
}

PlaceInBase PlaceInBase::folderAt(const BaseFolder& base, const QString& folder)
{
    const QString real = resolveFolder(folder);
    if (real == base.path())
        return {base.path(), base.path().chopped(1)};
    QString path = real.isEmpty() ? folder : real;
    if (path.endsWith('/'))
        path.chop(1);
    return at(base, path);
}

PlaceInBase PlaceInBase::child(const QString& name) const
{
    PlaceInBase place = newChild(name);
    if (QFileInfo(place.m_path).isSymLink())
        refuseComposed(place.m_path, m_base);
    return place;
}

QByteArray encodeRecord(const SwapRecord& record)
{
    const auto relative = [](const std::optional<PlaceInBase>& place) { return place ? place->relative() : QString(); };
    QStringList lines;
    for (const SwapMove& move : record.moves) {
        lines << QStringList{move.relocation ? "relocate" : "move", relative(move.source), move.target.relative(),
                             relative(move.aside),
                             QString("%1 %2 %3")
                                 .arg(move.identity.identity)
                                 .arg(move.identity.size)
                                 .arg(move.identity.modified)}
                     .join('\t');
    }
    for (const PlaceInBase& table : record.tables)
        lines << "table\t" + table.relative();
    for (const PlaceInBase& path : record.discarded)
        lines << "discard\t" + path.relative();
    return sealed(lines.join('\n').toUtf8());
}

namespace {

/// The identity, size and time of a file as a record holds them; all zero for a record that holds none.
FileStamp stampIn(const QString& text)
{
    const QStringList parts = text.split(' ');
    if (parts.size() != 3)
        return {};
    return {parts[0].toLongLong(), parts[1].toLongLong(), parts[2].toLongLong()};
}

} // namespace

std::optional<SwapRecord> decodeRecord(const BaseFolder& base, const QString& path, const QByteArray& bytes)
{
    const auto content = unsealed(bytes);
    if (!content)
        return {};
    const auto place = [&](const QString& name) { return PlaceInBase::named(base, name, path); };
    const auto optionalPlace = [&](const QString& name) {
        return name.isEmpty() ? std::nullopt : std::optional(place(name));
    };
    SwapRecord record;
    for (const QString& line : QString::fromUtf8(content->toByteArray()).split('\n', Qt::SkipEmptyParts)) {
        const QStringList parts = line.split('\t');
        const QString& kind = parts.first();
        if ((kind == "move" || kind == "relocate") && (parts.size() == 4 || parts.size() == 5) && !parts[2].isEmpty())
            record.moves.push_back({optionalPlace(parts[1]), place(parts[2]), optionalPlace(parts[3]),
                                    kind == "relocate", stampIn(parts.value(4))});
        else if (kind == "table" && parts.size() == 2)
            record.tables.push_back(place(parts[1]));
        else if (kind == "discard" && parts.size() == 2)
            record.discarded.push_back(place(parts[1]));
        else
            refuseRecord(path, "Запись об изменении нескольких файлов не читается: " + line.left(80) + '.');
    }
    return record;
}

bool isUndecided(const QString& path)
{
    return path.endsWith(intentExtension, Qt::CaseInsensitive);
}

bool isRecordName(const QString& path)
{
    return isUndecided(path) || path.endsWith(decidedExtension, Qt::CaseInsensitive);
}

QString asideFolderOf(const QString& record)
{
    return resolveFolder(withExtension(record, asideExtension));
}

void refuseRecord(const QString& record, const QString& why)
{
    throw FileError(FileError::Kind::Damaged, record,
                    why
                        + "\nИзменение не выполнено и не отменено. Удалите этот файл, если база не изменялась, или "
                          "восстановите базу из копии.");
}

} // namespace kelmgz
