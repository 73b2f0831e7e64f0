/*
 * Turns the text of a link into a kind with its members and writes such a link back as text. The
 * text before the first comma decides the kind, except for the two marks and the unit prefix,
 * which are looked for first. The kind then decides whether the rest is read by braces or by
 * commas. Malformed text ends as an incomplete link or as empty or zero members, not as an error.
 */
#include "base/schemes/cell_link.h"

namespace kelmgz {

namespace {

using Kind = CellLink::Kind;

constexpr auto unitPrefix = "gspedizm.";

/// The words that stand in place of a table code. A budget-base link is told by its beginning, so "БДУк" comes first.
const QList<std::pair<QString, Kind>>& sourceWords()
{
    static const QList<std::pair<QString, Kind>> words{
        {"БДУк", Kind::BudgetControl}, {"БДУ", Kind::BudgetBase}, {"вБДУ", Kind::WriteBack}, {"БД", Kind::BudgetFile},
        {"РАСП", Kind::Distribution},  {"УСЛ", Kind::Service},    {"РАБ", Kind::Work}};
    return words;
}

Kind kindOfSource(const QString& source)
{
    for (const auto& [word, kind] : sourceWords()) {
        const bool byBeginning = word.contains("БДУ");
        // Only the sources compared as whole words ignore letter case: "расп" is a distribution,
        // but "бду" a table code.
        if (byBeginning ? source.startsWith(word) : source.toUpper() == word)
            return kind;
    }
    return Kind::Table;
}

void readBraces(CellLink& link, const QString& text)
{
    // Two brace groups split into exactly three pieces. With any other number both members stay
    // empty, which stands for any.
    const QStringList pieces = text.split('{');
    if (pieces.size() != 3)
        return;
    link.account = pieces[1].section('}', 0, 0).trimmed();
    link.operation = pieces[2].section('}', 0, 0).trimmed();
}

void readParts(CellLink& link, const QStringList& parts)
{
    if (parts.size() < 2 || parts.size() > 3 || parts.contains("")) {
        link.kind = Kind::Incomplete;
    } else if (link.kind == Kind::BudgetFile) {
        // An expression may itself contain a comma, so the rest is joined again: "БД,a,b" gives
        // the field "a,b".
        link.field = parts.mid(1).join(',');
    } else if (link.kind == Kind::Service || link.kind == Kind::Work) {
        link.field = parts[1].toUpper();
        link.code = parts.value(2);
    } else {
        // "5,3,12" is column 3, row 12; "5,12" is row 12 with column 0.
        link.column = parts.size() == 3 ? parts[1].toInt() : 0;
        link.row = parts.last().toInt();
    }
}

} // namespace

CellLink CellLink::parse(const QString& text)
{
    CellLink link;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return link;
    QStringList parts = trimmed.split(',');
    for (QString& part : parts)
        part = part.trimmed();
    link.source = parts.first();

    if (trimmed == "*" || trimmed == "#") {
        link.kind = trimmed == "*" ? Kind::DifferenceMark : Kind::ConditionMark;
    } else if (const qsizetype unit = trimmed.indexOf(unitPrefix, 0, Qt::CaseInsensitive); unit >= 0) {
        link.kind = Kind::Unit;
        link.field = trimmed.mid(unit + qstrlen(unitPrefix)).trimmed();
    } else {
        link.kind = kindOfSource(link.source);
        // Read by braces, a comma inside them does not separate: {a,b} is one account.
        if (link.isBudgetBase())
            readBraces(link, trimmed);
        else
            readParts(link, parts);
    }
    return link;
}

QString CellLink::text() const
{
    // A kind without a word of its own, such as a table link, falls back on its source. The text
    // may differ from the one parsed and still give an equal link: "5,12" is written as "5,0,12".
    const auto found = std::ranges::find(sourceWords(), kind, &std::pair<QString, Kind>::second);
    const QString word = found == sourceWords().end() ? source : found->first;
    switch (kind) {
    case Kind::None:
        return {};
    case Kind::Incomplete:
        return source;
    case Kind::Table:
    case Kind::Distribution:
        return word + ',' + QString::number(column) + ',' + QString::number(row);
    case Kind::BudgetFile:
        return word + ',' + field;
    case Kind::BudgetBase:
    case Kind::BudgetControl:
    case Kind::WriteBack:
        return word + ",{" + account + "},{" + operation + '}';
    case Kind::Service:
    case Kind::Work:
        // A trailing comma would leave an empty part, which makes the link incomplete.
        return word + ',' + field + (code.isEmpty() ? QString() : ',' + code);
    case Kind::Unit:
        return unitPrefix + field;
    case Kind::DifferenceMark:
        return "*";
    case Kind::ConditionMark:
        return "#";
    }
    return {};
}

} // namespace kelmgz
