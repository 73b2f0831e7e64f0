#include "base/container.h"

#include "base/catalogue.h"
#include "base/kept_reading.h"
#include "platform/files/file.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/tables/table_files.h"

#include <mutex>

namespace kelmgz {

namespace {

constexpr auto containerName = "gz_data.dbc";
constexpr auto captionPrefix = "caption=";
constexpr auto keyPrefix = "key=";
constexpr int databaseId = 1;

Layout containerLayout()
{
    return {Field::integer("objectid"), Field::integer("parentid"), Field::character("objecttype", 10),
            Field::character("objectname", 20), Field::memo("property")};
}

Table openContainer(const QString& dataFolder)
{
    return Table::open(containerPath(dataFolder), Access::ReadOnly, {"parentid", "objecttype", "objectname"});
}

void writeContainer(const QString& dataFolder)
{
    TableBuilder container(containerPath(dataFolder), containerLayout());
    int lastId = 0;
    const auto add = [&](int parent, const char* type, const QString& name, const QString& property) {
        Row entry = container.blankRow();
        entry.set("objectid", ++lastId).set("parentid", parent).set("objecttype", type).set("objectname", name);
        container.append(entry.set("property", property));
        return lastId;
    };
    add(databaseId, "Database", "Database", {});
    for (const TableSchema& table : builtInSchema().tables()) {
        if (table.place != TablePlace::Database)
            continue;
        const int id = add(databaseId, "Table", table.name, '<' + table.caption + '>');
        add(id, "Index", table.name, keyPrefix + table.key.join('+'));
        for (int i = 0; i < table.fields.size(); ++i)
            add(id, "Field", table.fields[i].name, captionPrefix + table.fieldCaptions[i]);
    }
    container.commit();
}

QString nameOf(const Row& entry)
{
    return entry.text("objectname").trimmed().toLower();
}

QString captionOfTable(const Row& entry)
{
    static const QRegularExpression bracketed("^[^<>\\r\\n]*<([^>\\r\\n]*)>", QRegularExpression::MultilineOption);
    const QString caption = bracketed.match(entry.text("property")).captured(1);
    const TableSchema* known = builtInSchema().find(nameOf(entry));
    return caption.isEmpty() && known ? known->caption : caption;
}

/// Containers of other programs keep properties in a binary form, in which the caption follows the character "8".
QString foreignCaption(const QString& properties)
{
    static const QRegularExpression caption("^[^8]*8([А-я0-9_][А-я0-9_, \\t\\r\\n]*)");
    return properties.contains("E-mail") ? "E-mail" : caption.match(properties).captured(1);
}

ContainerField fieldOf(ContainerField field, const TableSchema* knownTable)
{
    if (field.properties.startsWith(captionPrefix))
        field.caption = field.properties.mid(qstrlen(captionPrefix));
    else if (knownTable)
        field.caption = knownTable->captionOf(field.name);
    if (field.caption.isEmpty() && !field.properties.startsWith(captionPrefix))
        field.caption = foreignCaption(field.properties);
    return field;
}

/// Runs `read` on a table's entry. A container that is missing, damaged or held by maintenance has no entries; then
/// the answer is false, as what it holds is not known.
bool withEntry(const QString& dataFolder, const QString& table,
               const std::function<void(const Table& container, const Row& entry)>& read)
{
    try {
        const Table container = openContainer(dataFolder);
        if (const auto entry = container.find({databaseId, "Table", table.toLower()}))
            read(container, *entry);
        return true;
    } catch (const Error&) {
        return false; // the built-in schema answers instead
    }
}

/// The captions that the container gives the fields of each table asked for, by the table's name in lower case. Every
/// register and picker shows them as it opens, and the container changes only with the structure.
using GivenCaptions = QHash<QString, QHash<QString, QString>>;

KeptReading<GivenCaptions>& givenCaptions()
{
    static KeptReading<GivenCaptions> kept;
    return kept;
}

/// The keys of a container's tables that have been asked for. A workstation opens tables by name all day and the
/// container changes only with the structure, so they are kept for as long as one look at the container's path shows
/// the same file, of the same size and time. The program never writes a container in place: a change puts a new file
/// in its place, with an identity of its own. A container that is not there keeps nothing.
struct KnownKeys {
    QString path;
    FileStamp stamp;
    QHash<QString, QStringList> keys;

    static inline std::mutex mutex;

    /// Those of the container of a data folder, emptied when it has changed since they were kept.
    static KnownKeys& of(const QString& dataFolder)
    {
        static QHash<QString, KnownKeys> folders;
        KnownKeys& known = folders[dataFolder];
        if (known.path.isEmpty())
            known.path = containerPath(dataFolder);
        const FileStamp stamp = stampOf(known.path);
        if (stamp.identity == 0)
            known.path.clear();
        if (known.path.isEmpty() || stamp != known.stamp)
            known.keys.clear();
        known.stamp = stamp;
        return known;
    }
};

} // namespace

QString containerPath(const QString& dataFolder)
{
    return resolvePath(dataFolder + containerName);
}

bool hasBase(const QString& dataFolder)
{
    if (dataFolder.isEmpty() || !folderExists(dataFolder))
        return false;
    try {
        recoverTables(resolveFolder(dataFolder));
    } catch (const FileError& error) {
        if (error.kind() != FileError::Kind::ReadOnly || !fileExists(containerPath(dataFolder)))
            throw;
    }
    return fileExists(containerPath(dataFolder));
}

void createDatabase(const QString& dataFolder)
{
    const QString folder = resolveFolder(makeFolder(dataFolder));
    for (const TableSchema& table : builtInSchema().tables()) {
        if (table.place != TablePlace::AdminFolder)
            TableBuilder(folder + table.name + ".dbf", table.fields).commit();
    }
    writeContainer(folder);
    prnaim(folder, "муниципальн");
}

QStringList tableKey(const QString& dataFolder, const QString& table)
{
    const QString name = table.toLower();
    const std::lock_guard guard(KnownKeys::mutex);
    KnownKeys& known = KnownKeys::of(dataFolder);
    if (const auto kept = known.keys.constFind(name); kept != known.keys.constEnd())
        return *kept;
    const TableSchema* schema = builtInSchema().find(table);
    QStringList key = schema ? schema->key : QStringList();
    withEntry(dataFolder, table, [&](const Table& container, const Row& entry) {
        const auto index = container.find({entry.value("objectid"), "Index", nameOf(entry)});
        if (index && index->text("property").startsWith(keyPrefix))
            key = index->text("property").mid(qstrlen(keyPrefix)).split('+', Qt::SkipEmptyParts);
    });
    known.keys.insert(name, key);
    return key;
}

QList<ContainerTable> readContainer(const QString& dataFolder)
{
    const Table container = Table::open(containerPath(dataFolder), Access::ReadOnly);
    QList<ContainerTable> tables;
    // Of a field's entry only its name and properties are kept: a whole entry would read its memo again at each copy.
    QHash<int, QList<ContainerField>> fieldsByTable;
    container.scan([&](const Row& entry) {
        const QString type = entry.text("objecttype");
        if (type == "Table")
            tables.append({entry.integer("objectid"), nameOf(entry), captionOfTable(entry), {}});
        else if (type == "Field")
            fieldsByTable[entry.integer("parentid")].append({nameOf(entry), {}, entry.text("property")});
    });
    for (ContainerTable& table : tables) {
        const TableSchema* known = builtInSchema().find(table.name);
        for (const ContainerField& field : std::as_const(fieldsByTable[table.id]))
            table.fields << fieldOf(field, known);
    }
    return tables;
}

QString tableCaption(const QString& dataFolder, const QString& table)
{
    const TableSchema* known = builtInSchema().find(table);
    QString caption = known ? known->caption : QString();
    withEntry(dataFolder, table, [&](const Table&, const Row& entry) { caption = captionOfTable(entry); });
    return caption;
}

QHash<QString, QString> fieldCaptions(const QString& dataFolder, const QString& table)
{
    QHash<QString, QString> captions;
    const TableSchema* known = builtInSchema().find(table);
    for (int i = 0; known && i < known->fields.size(); ++i)
        captions.insert(known->fields[i].name, known->fieldCaptions[i]);
    const QString name = table.toLower();
    captions.insert(givenCaptions().with(QString(dataFolder + containerName), [&](GivenCaptions& kept) {
        if (const auto found = kept.constFind(name); found != kept.constEnd())
            return *found;
        QHash<QString, QString> given;
        const bool read = withEntry(dataFolder, table, [&](const Table& container, const Row& tableEntry) {
            for (const Row& entry : container.findAll({tableEntry.value("objectid"), "Field"})) {
                const ContainerField field = fieldOf({nameOf(entry), {}, entry.text("property")}, known);
                if (!field.caption.isEmpty())
                    given.insert(field.name, field.caption);
            }
        });
        if (read)
            kept.insert(name, given);
        return given;
    }));
    return captions;
}

} // namespace kelmgz
