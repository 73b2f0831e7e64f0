// One variable per line of UTF-8 text: its name, "=", a type letter, ":" and the value, as in "vvvbud=N:2".
#include "platform/files/variable_file.h"

#include "platform/files/file_system.h"

#include <QRegularExpression>

namespace kelmgz {
namespace {

QString escaped(QString text)
{
    // The percent sign goes first, since the other two replacements bring in percent signs of
    // their own. A line feed must not stay raw, because load() splits the content at it.
    return text.replace('%', "%25").replace('\n', "%0A").replace('\r', "%0D");
}

QString unescaped(QString text)
{
    // "%25" goes last, or escaped text would be decoded twice: the literal text "%0A" is stored as
    // "%250A", and turning "%25" back first would make a line break of it.
    return text.replace("%0A", "\n").replace("%0D", "\r").replace("%25", "%");
}

QString written(const Value& value)
{
    switch (value.type()) {
    case Value::Type::Text:
        return "C:" + escaped(value.text());
    case Value::Type::Number:
        return "N:" + value.number().toString();
    case Value::Type::Date:
        return "D:" + value.date().toString(Qt::ISODate);
    case Value::Type::Logical:
        return value.logical() ? "L:true" : "L:false";
    case Value::Type::DateTime:
        return "T:" + value.dateTime().toString(Qt::ISODate);
    case Value::Type::Null:
        break;
    }
    return "X:";
}

// Reverses written(). A type letter outside the switch gives no value at all, which differs from
// "X", a variable that is there and holds null.
std::optional<Value> parsed(QChar type, const QString& text)
{
    switch (type.unicode()) {
    case 'C':
        return unescaped(text);
    case 'N':
        return Decimal::parse(text);
    case 'D':
        return QDate::fromString(text, Qt::ISODate);
    case 'L':
        return Value(text == "true");
    case 'T':
        return QDateTime::fromString(text, Qt::ISODate);
    case 'X':
        return Value();
    default:
        return {};
    }
}

} // namespace

Variables Variables::load(const QString& path)
{
    // The name ends at the first "=", so a value may hold "=" and ":" itself. A carriage return at
    // the end of the line is dropped; one inside the value makes the line fail to match.
    static const QRegularExpression pattern("^([^=]+)=(.):([^\r]*)\r?$");
    QString content;
    try {
        content = QString::fromUtf8(readFile(path));
    } catch (const FileError&) {
        return {};
    }
    Variables variables;
    for (const QString& line : content.split('\n')) {
        // Blanks before "#" still make a comment. A variable without a name is left out: nobody can ask for it, and
        // save() would write it as a line that makes the whole file unreadable.
        if (line.trimmed().isEmpty() || line.trimmed().startsWith('#'))
            continue;
        const auto match = pattern.match(line);
        const auto value = match.hasMatch() ? parsed(match.captured(2)[0], match.captured(3)) : std::nullopt;
        // One line that does not parse discards the variables read before it too, so a caller gets
        // the whole file or nothing.
        if (!value)
            return {};
        // set() lowers the name, so of two lines whose names differ only in letter case the later
        // one wins.
        if (const QString name = match.captured(1).trimmed(); !name.isEmpty())
            variables.set(name, *value);
    }
    return variables;
}

void Variables::save(const QString& path, Openers openers) const
{
    QString content;
    for (const auto& [name, value] : m_values.asKeyValueRange())
        content += name + '=' + written(value) + '\n';
    writeFile(path, content.toUtf8(), openers);
}

QString Variables::text(const QString& name, const QString& fallback) const
{
    return value(name).type() == Value::Type::Text ? value(name).text() : fallback;
}

int Variables::integer(const QString& name, int fallback) const
{
    const Value found = value(name);
    // The range is tested before the cast, which could not hold a larger number. It is symmetric:
    // -2147483648 has the magnitude 2147483648, one above the limit, and gives the fallback.
    const bool usable = found.type() == Value::Type::Number && found.number().abs() <= std::numeric_limits<int>::max();
    return usable ? static_cast<int>(found.number().toInteger()) : fallback;
}

Decimal Variables::number(const QString& name, const Decimal& fallback) const
{
    return value(name).type() == Value::Type::Number ? value(name).number() : fallback;
}

bool Variables::logical(const QString& name, bool fallback) const
{
    return value(name).type() == Value::Type::Logical ? value(name).logical() : fallback;
}

} // namespace kelmgz
