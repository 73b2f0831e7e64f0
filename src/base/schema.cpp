/*
 * Turns a text description of the database into table schemas and answers lookups by name. The
 * built-in description comes from embedded texts, which are joined and parsed at the first
 * request. Parser gathers the indented lines under a heading and handles the block when the next
 * heading or the end arrives. Groups and lists are kept as they are met, so they have to be
 * described before the tables that use them. What does not fit the notation is refused with an
 * Error.
 */
#include "base/schema.h"

#include "platform/values/error.h"

namespace kelmgz {

namespace {

/// Takes the first word off the line.
QString takeWord(QString& line)
{
    // Without a space indexOf() gives -1, and left(-1) is the whole line: the last word is taken
    // and the line becomes empty. An empty line gives an empty word.
    QString word = line.left(line.indexOf(' '));
    line = line.mid(word.size()).trimmed();
    return word;
}

/// Takes "name=value" off the start of the line, when it is there.
QString takeOption(QString& line, const QString& name)
{
    // From "key=a+b Caption" this gives "a+b" and leaves "Caption". An option further along the
    // line is not seen.
    return line.startsWith(name + '=') ? takeWord(line).mid(name.size() + 1) : QString();
}

[[noreturn]] void refuse(const QString& text)
{
    throw Error("Ошибка в описании структуры базы данных: " + text);
}

/// `type` is a letter and, for texts and numbers, the width with the decimals: "C10", "N16.2", "D".
Field fieldOf(const QString& name, const QString& type)
{
    // "N16.2" gives width 16 and 2 decimals; "N5" has no second part, which counts as 0 decimals.
    const QStringList size = type.mid(1).split('.');
    switch (type.isEmpty() ? 0 : type[0].toLatin1()) {
    case 'C':
        return Field::character(name, size[0].toInt());
    case 'N':
        return Field::numeric(name, size[0].toInt(), size.value(1).toInt());
    case 'I':
        return Field::integer(name);
    case 'L':
        return Field::logical(name);
    case 'D':
        return Field::date(name);
    case 'M':
        return Field::memo(name);
    default:
        refuse(name + ' ' + type);
    }
}

} // namespace

// Being nested in Schema, it may fill that class's lists and tables directly. One object serves
// one run, since the result is moved out at the end.
class Schema::Parser {
public:
    Schema run(const QString& text)
    {
        for (const QString& line : text.split('\n')) {
            const QString content = line.trimmed();
            if (content.isEmpty() || content.startsWith('#'))
                continue;
            // The untrimmed line is tested, because the leading space is what tells a body line
            // from a heading. A tab does not count as one.
            if (line.startsWith(' ')) {
                m_body << content;
            } else {
                finishBlock();
                m_heading = content;
            }
        }
        // No heading follows the last block, so it is closed here.
        finishBlock();
        return std::move(m_schema);
    }

private:
    void finishBlock()
    {
        static const QHash<QString, TablePlace> places{
            {"table", TablePlace::Database}, {"free", TablePlace::Free}, {"admin", TablePlace::AdminFolder}};
        // Before the first heading the kind is empty, and the block is passed over without an
        // error.
        const QString kind = takeWord(m_heading);
        const QString name = takeWord(m_heading);
        if (kind == "group")
            m_groups.insert(name, fieldsOfBody());
        else if (kind == "list")
            addList(name);
        else if (places.contains(kind))
            addTables(name, places[kind]);
        else if (!kind.isEmpty())
            refuse(kind);
        m_body.clear();
    }

    void addList(const QString& name)
    {
        // Each line is copied because takeWord() shortens it: the first word becomes the code and
        // the rest the name.
        for (QString line : std::as_const(m_body)) {
            const QString code = takeWord(line);
            m_schema.m_lists[name].append({code, line});
        }
    }

    void addTables(const QString& name, TablePlace place)
    {
        // Options are taken only from the start of the heading, so "each" has to stand before
        // "key"; what remains is the caption.
        const QString list = takeOption(m_heading, "each");
        TableSchema table = fieldsOfBody();
        table.place = place;
        table.key = takeOption(m_heading, "key").split('+', Qt::SkipEmptyParts);
        // Without a list a single blank item makes the loop run once. With one, a name such as
        // "t$" and the code "01" give the table "t01", and "$$" in the caption becomes the item's
        // name.
        for (const SchemaListItem& item : list.isEmpty() ? QList<SchemaListItem>(1) : m_schema.list(list)) {
            table.name = QString(name).replace('$', item.code);
            table.caption = QString(m_heading).replace("$$", item.name);
            m_schema.m_tables << table;
        }
    }

    TableSchema fieldsOfBody() const
    {
        TableSchema table;
        for (QString line : m_body) {
            const QString name = takeWord(line);
            const QString second = takeWord(line);
            if (name == "+") {
                include(table, second, line);
            } else {
                // Fields and captions grow in step, also for included groups, because captionOf()
                // finds a caption by the position of its field.
                table.fields << fieldOf(name, second);
                table.fieldCaptions << line;
            }
        }
        return table;
    }

    /// Adds a group once, or once for each number of a range such as "1..28".
    void include(TableSchema& table, const QString& name, const QString& range) const
    {
        const auto group = m_groups.constFind(name);
        if (group == m_groups.cend())
            refuse(name);
        // "1..28" runs from 1 to 28 and "5" only for 5. An empty range reads as 0 at both ends, so
        // the group is added once.
        for (int n = range.section("..", 0, 0).toInt(); n <= range.section("..", -1).toInt(); ++n) {
            const QString number = QString::number(n);
            for (Field field : group->fields) {
                field.name.replace('$', number);
                table.fields << field;
            }
            for (QString caption : group->fieldCaptions)
                table.fieldCaptions << caption.replace('$', number);
        }
    }

    Schema m_schema;
    QHash<QString, TableSchema> m_groups;
    QString m_heading;
    QStringList m_body;
};

QString TableSchema::captionOf(const QString& field) const
{
    // For an unknown field the position is one past the end, and value() then gives an empty
    // caption.
    const auto found = std::ranges::find(fields, field.toLower(), &Field::name);
    return fieldCaptions.value(found - fields.begin());
}

Schema Schema::parse(const QString& text)
{
    return Parser().run(text);
}

const TableSchema* Schema::find(const QString& table) const
{
    // Only the name asked for is put in lower case, so a table described with capitals would not
    // be found.
    const auto found = std::ranges::find(m_tables, table.toLower(), &TableSchema::name);
    return found == m_tables.end() ? nullptr : &*found;
}

const TableSchema& Schema::table(const QString& table) const
{
    if (const TableSchema* found = find(table))
        return *found;
    throw Error("В структуре базы данных нет таблицы " + table + '.');
}

const Schema& builtInSchema()
{
    // The line break between the texts keeps the last line of one from running into the first line
    // of the next.
    static const Schema schema = Schema::parse(embeddedTexts(":/schema").join('\n'));
    return schema;
}

QList<SchemaListItem> spheres()
{
    return builtInSchema().list("spheres");
}

QString embeddedText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Error("Не удалось прочитать " + path + '.');
    return QString::fromUtf8(file.readAll());
}

QStringList embeddedTexts(const QString& folder)
{
    QStringList texts;
    // Sorted by name, because the order of the files decides whether a group or list is known
    // before its use.
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Files, QDir::Name))
        texts << embeddedText(entry.filePath());
    return texts;
}

} // namespace kelmgz
