#include "workbench/print/column_widths.h"

#include <numeric>

namespace kelmgz::workbench {
namespace {

/// Type sizes tried in turn, the last only where nothing else fits: then the sheet gets wider than the page, which
/// the print scales down.
const QList<double> sizes{tableSize, tableSize - 1, tableSize - 2};
constexpr double smallestSize = tableSize - 3;
/// A text longer than this many letters may wrap; a column need not be wider.
constexpr int wrapsFrom = 30;
/// A sheet holds this many columns; when the tables' edges would need more, they go to a coarser step.
constexpr int mostColumns = 250;

/// A number as the sheet shows it: digit groups and a decimal comma.
QString shownNumber(const Decimal& number, int decimals)
{
    QString text = number.toString(decimals);
    const qsizetype point = text.indexOf('.');
    QString whole = point < 0 ? text : text.left(point);
    const QString fraction = point < 0 ? QString() : ',' + text.sliced(point + 1);
    for (qsizetype place = whole.size() - 3; place > (whole.startsWith('-') ? 1 : 0); place -= 3)
        whole.insert(place, ' ');
    return whole + fraction;
}

QString shownText(const Value& value, const PrintColumn& column)
{
    switch (value.type()) {
    case Value::Type::Number:
        return value.number().isZero() ? QString()
                                       : shownNumber(value.number(), column.field == "i_1" ? 0 : column.decimals);
    case Value::Type::Date:
        return value.date().isValid() ? value.date().toString("dd.MM.yyyy") : QString();
    default:
        return value.toText().trimmed();
    }
}

QStringList wordsOf(const QString& text)
{
    return text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
}

/// A caption of the header that stands over several columns: they share the room for its words.
struct Phrase {
    qsizetype first;
    qsizetype last;
    QString text;
};

/// The captions over runs of columns of a two-row header, as the header writes them.
QList<Phrase> phrasesOf(const PrintTable& table)
{
    QList<Phrase> phrases;
    if (!table.twoRowHeader)
        return phrases;
    const QList<PrintColumn>& columns = table.columns;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (columns[i].sub.isEmpty())
            continue;
        qsizetype last = i;
        while (last + 1 < columns.size() && !columns[last + 1].sub.isEmpty() && columns[last + 1].top == columns[i].top)
            ++last;
        phrases << Phrase{i, last, columns[i].top};
        i = last;
    }
    return phrases;
}

/// The caption that stands over this column alone.
QString ownCaption(const PrintTable& table, const PrintColumn& column)
{
    return table.twoRowHeader && !column.sub.isEmpty() ? column.sub : column.caption;
}

struct Needs {
    QList<double> least;  ///< the longest word or code
    QList<double> wished; ///< the longest text, up to the length past which it may wrap
};

Needs needsOf(const PrintTable& table, double size, const TextMeasure& measure)
{
    const double header = size - 1;
    const double wrapping = measure(QString(wrapsFrom, u'о'), size, false);
    Needs needs;
    for (qsizetype i = 0; i < table.columns.size(); ++i) {
        const PrintColumn& column = table.columns[i];
        const QString caption = ownCaption(table, column);
        double least = measure("0", size, false);
        for (const QString& word : wordsOf(caption))
            least = std::max(least, measure(word, header, true));
        double wished = std::min(measure(caption, header, true) / 2, wrapping);
        for (const QList<Value>& row : table.rows) {
            const Value& value = row.value(i);
            const QString text = shownText(value, column);
            // A number or a date never wraps: its digit groups are no words, and a narrower column shows "###".
            const bool unbroken = value.type() == Value::Type::Number || value.type() == Value::Type::Date;
            for (const QString& word : unbroken ? QStringList{text} : wordsOf(text))
                least = std::max(least, measure(word, size, false));
            wished = std::max(wished, std::min(measure(text, size, false), wrapping));
        }
        needs.least << least;
        needs.wished << std::max(wished, least);
    }
    return needs;
}

/// Shares `units` out by the weights, in whole units, the largest remainders first.
QList<int> shared(int units, const QList<double>& weights)
{
    const double total = std::accumulate(weights.begin(), weights.end(), 0.0);
    QList<int> shares(weights.size(), 0);
    if (units <= 0 || total <= 0)
        return shares;
    QList<std::pair<double, qsizetype>> remainders;
    int given = 0;
    for (qsizetype i = 0; i < weights.size(); ++i) {
        const double share = weights[i] / total * units;
        shares[i] = static_cast<int>(share);
        given += shares[i];
        remainders.push_back({share - shares[i], i});
    }
    std::ranges::sort(remainders, std::greater());
    for (qsizetype k = 0; given < units; k = (k + 1) % remainders.size(), ++given)
        ++shares[remainders[k].second];
    return shares;
}

/// The widths at the least, each phrase's columns widened together until its longest word fits over them.
QList<int> leastWidths(const PrintTable& table, const Needs& needs, double size, const TextMeasure& measure)
{
    QList<int> widths;
    for (const double least : needs.least)
        widths << static_cast<int>(std::ceil(least));
    for (const Phrase& phrase : phrasesOf(table)) {
        double longest = 0;
        for (const QString& word : wordsOf(phrase.text))
            longest = std::max(longest, measure(word, size - 1, true));
        int over = 0;
        for (qsizetype i = phrase.first; i <= phrase.last; ++i)
            over += widths[i];
        for (qsizetype i = phrase.first; over < std::ceil(longest); i = i < phrase.last ? i + 1 : phrase.first, ++over)
            ++widths[i];
    }
    return widths;
}

int total(const QList<int>& widths)
{
    return std::accumulate(widths.begin(), widths.end(), 0);
}

/// The edges of a table's columns, from the sheet's left edge, in units.
QList<int> edgesOf(const QList<int>& widths)
{
    QList<int> edges;
    int edge = 0;
    for (const int width : widths)
        edges << (edge += width);
    return edges;
}

/// The sheet's columns where the tables' edges fall, each table's spans counted over them.
SheetGrid gridOf(const std::vector<QList<int>>& widths, int sheetWidth)
{
    int step = 1;
    std::set<int> places;
    while (true) {
        // Tenths of the width, on which the signatures are placed, whatever the tables.
        places = {sheetWidth / step};
        for (int tenth = 1; tenth < 10; ++tenth)
            places.insert(sheetWidth * tenth / 10 / step);
        for (const QList<int>& table : widths) {
            for (const int edge : edgesOf(table))
                places.insert((edge + step - 1) / step);
        }
        places.erase(0);
        if (static_cast<int>(places.size()) <= mostColumns)
            break;
        ++step;
    }
    SheetGrid grid;
    int previous = 0;
    for (const int place : places) {
        grid.widths << (place - previous) * step;
        previous = place;
    }
    const std::vector<int> ordered(places.begin(), places.end());
    for (const QList<int>& table : widths) {
        SheetGrid::Table spans;
        int before = 0;
        for (const int edge : edgesOf(table)) {
            const auto index =
                static_cast<int>(std::ranges::lower_bound(ordered, (edge + step - 1) / step) - ordered.begin()) + 1;
            spans.spans << std::max(1, index - before);
            before = std::max(index, before + 1);
        }
        grid.tables.push_back(spans);
    }
    return grid;
}

/// Each table's edges moved to the nearest edges of the kept columns, every column of the table keeping one at least.
SheetGrid keptGrid(const std::vector<QList<int>>& widths, QList<double> kept)
{
    SheetGrid grid;
    for (const QList<int>& table : widths) {
        while (kept.size() < table.size())
            kept << kept.last();
    }
    grid.widths = kept;
    QList<double> edges;
    double edge = 0;
    for (const double width : kept)
        edges << (edge += width);
    for (const QList<int>& table : widths) {
        const double scale = edge / std::max(total(table), 1);
        SheetGrid::Table spans;
        int before = 0;
        const QList<int> tableEdges = edgesOf(table);
        for (qsizetype i = 0; i < tableEdges.size(); ++i) {
            const auto left = static_cast<int>(table.size() - i - 1); // columns still to come
            int index = before + 1;
            for (int candidate = before + 1; candidate <= kept.size() - left; ++candidate) {
                if (std::abs(edges[candidate - 1] - tableEdges[i] * scale)
                    < std::abs(edges[index - 1] - tableEdges[i] * scale))
                    index = candidate;
            }
            if (i + 1 == tableEdges.size())
                index = static_cast<int>(kept.size());
            spans.spans << index - before;
            before = index;
        }
        grid.tables.push_back(spans);
    }
    return grid;
}

} // namespace

int SheetGrid::columnAt(double share) const
{
    const double whole = std::accumulate(widths.begin(), widths.end(), 0.0);
    double edge = 0;
    int nearest = 1;
    double distance = HUGE_VAL;
    for (qsizetype column = 0; column < widths.size(); ++column) {
        edge += widths[column];
        if (std::abs(edge - share * whole) < distance) {
            distance = std::abs(edge - share * whole);
            nearest = static_cast<int>(column) + 1;
        }
    }
    return nearest;
}

std::optional<QList<int>> tableWidths(const PrintTable& table, double room, double size, const TextMeasure& measure)
{
    const Needs needs = needsOf(table, size, measure);
    QList<int> widths = leastWidths(table, needs, size, measure);
    const int units = static_cast<int>(std::floor(room));
    if (total(widths) > units)
        return std::nullopt;
    // The room that is left goes first to the columns that want more, then to all by what they want.
    QList<double> wants;
    for (qsizetype i = 0; i < widths.size(); ++i)
        wants << std::max(0.0, std::ceil(needs.wished[i]) - widths[i]);
    const int spare = units - total(widths);
    const double wanted = std::accumulate(wants.begin(), wants.end(), 0.0);
    const QList<int> first = shared(std::min<int>(spare, static_cast<int>(wanted)), wants);
    for (qsizetype i = 0; i < widths.size(); ++i)
        widths[i] += first[i];
    QList<double> weights;
    for (const int width : std::as_const(widths))
        weights << width;
    const QList<int> rest = shared(units - total(widths), weights);
    for (qsizetype i = 0; i < widths.size(); ++i)
        widths[i] += rest[i];
    return widths;
}

SheetGrid sheetGrid(const PrintLayout& layout, const TextMeasure& measure, std::pair<double, double> room,
                    const std::optional<QList<double>>& kept)
{
    std::vector<const PrintTable*> tables;
    for (const PrintLine& line : layout.lines) {
        if (line.kind == PrintLine::Kind::Table)
            tables.push_back(&line.table);
    }
    const auto fits = [&](const PrintTable& table, double width) {
        return std::ranges::any_of(sizes,
                                   [&](double size) { return tableWidths(table, width, size, measure).has_value(); });
    };
    // The user's choice of the page holds; only where there is none does a table too wide for portrait turn it.
    using Orientation = PrintSettings::Orientation;
    const Orientation orientation = layout.settings.orientation;
    const bool landscape =
        orientation == Orientation::Landscape
        || (orientation == Orientation::ByWidth
            && std::ranges::any_of(tables, [&](const PrintTable* table) { return !fits(*table, room.first); }));
    double width = landscape ? room.second : room.first;
    if (kept)
        width = std::accumulate(kept->begin(), kept->end(), 0.0);
    // A table that does not fit at the smallest type widens the sheet, and the others fill it too.
    std::vector<double> chosen;
    for (const PrintTable* table : tables) {
        const auto size = std::ranges::find_if(
            sizes, [&](double size) { return tableWidths(*table, width, size, measure).has_value(); });
        chosen.push_back(size == sizes.end() ? smallestSize : *size);
        if (size == sizes.end()) {
            const Needs needs = needsOf(*table, smallestSize, measure);
            width = std::max<double>(width, total(leastWidths(*table, needs, smallestSize, measure)));
        }
    }
    std::vector<QList<int>> widths;
    for (size_t i = 0; i < tables.size(); ++i)
        widths.push_back(
            tableWidths(*tables[i], width, chosen[i], measure).value_or(QList<int>(tables[i]->columns.size(), 1)));
    SheetGrid grid = kept ? keptGrid(widths, *kept) : gridOf(widths, static_cast<int>(std::floor(width)));
    for (size_t i = 0; i < tables.size(); ++i)
        grid.tables[i].size = chosen[i];
    grid.landscape = landscape;
    return grid;
}

} // namespace kelmgz::workbench
