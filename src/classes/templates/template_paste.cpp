/*
 * Writes into a row template from a clicked row: one value down a column, or a text spread over
 * rows. Pasting wraps the text into lines and builds the rows in memory, where numbers and
 * references are settled before a record is written. Each operation writes within one transaction.
 */
#include "classes/templates/template_paste.h"

#include "classes/templates/row_references.h"

namespace kelmgz {

namespace {

int highestRowCode(const std::vector<Row>& rows)
{
    int highest = 0;
    for (const Row& row : rows)
        highest = std::max(highest, row.has("scst") ? row.integer("scst") : 0);
    return highest;
}

/// Rows for the lines after the first; they are numbered from `number` + 1 unless that is 0.
std::vector<Row> rowsForLines(const Layout& layout, const QString& field, const QStringList& lines, int number,
                              int code)
{
    std::vector<Row> rows;
    for (int i = 1; i < lines.size(); ++i) {
        Row& row = rows.emplace_back(layout).set(field, lines[i]);
        if (number > 0)
            row.set("i_1", number + i);
        // Codes go on above the highest one, deleted rows included: with 7 as the highest, the
        // line at index 1 gets 9.
        if (number > 0 && row.has("scst"))
            row.set("scst", code + 1 + i);
    }
    return rows;
}

} // namespace

void fillColumn(Table& rowTemplate, RecordNumber record, const QString& linkField)
{
    const int field = rowTemplate.layout().indexOf(linkField) - 1;
    if (field < 0)
        return;
    Transaction transaction(rowTemplate);
    const Value value = rowTemplate.read(record).value(field);
    for (Row row : rowTemplate.rows())
        rowTemplate.update(row.set(field, value));
    transaction.commit();
}

QStringList wrappedLines(const QString& text, int width)
{
    static const QRegularExpression lineBreak("\\r\\n|\\r|\\n");
    static const QRegularExpression blanks(" +");
    static const QRegularExpression unwanted("[\\x01\\t\\x1c-\\x1f\\x7f\\x{98}\\x{a0}]");
    QStringList paragraphs = text.split(lineBreak);
    // A closing line break leaves an empty last part, which is no line of its own; blank lines
    // further up stay as empty lines.
    if (paragraphs.last().isEmpty())
        paragraphs.removeLast();
    QStringList lines;
    for (QString rest : paragraphs) {
        rest = rest.remove(unwanted).replace(blanks, " ").trimmed();
        while (rest.size() > width) {
            // A blank right behind the width counts: `abc def` at width 3 gives `abc` and `def`. A
            // longer word is cut at the width, which must be above 0 for the loop to end.
            const qsizetype blank = rest.lastIndexOf(' ', width);
            lines << rest.left(blank > 0 ? blank : width);
            rest = rest.mid(lines.last().size()).trimmed();
        }
        lines << rest;
    }
    return lines;
}

void pasteLines(Table& rowTemplate, const QString& code, RecordNumber record, const QString& field, const QString& text)
{
    const Layout& layout = rowTemplate.layout();
    const QStringList lines = wrappedLines(text, layout.field(field).width);
    if (lines.isEmpty())
        return;

    Transaction transaction(rowTemplate);
    const std::vector<Row> all = rowTemplate.rows(View{.filter = {}, .order = {}, .deleted = Deleted::Shown});
    // With deleted rows included, position and record number agree, so the last row of `head` is
    // the current one.
    std::vector<Row> head(all.begin(), all.begin() + record);
    head.back().set(field, lines.first());
    const int number = layout.has("i_1") ? head.back().integer("i_1") : 0;

    // Rows marked deleted keep their records; the live ones behind the current row make room.
    const auto isLiveBehind = [&](const Row& row) { return row.recordNumber() > record; };
    const std::vector<RecordNumber> places = rowTemplate.select(View{.filter = isLiveBehind, .order = {}});
    std::vector<Row> moved = rowTemplate.rows(View{.filter = isLiveBehind, .order = {{layout.field(0).name}}});
    if (number > 0) {
        // From number 4, three lines give the new rows 5 and 6, so the moved rows start at 7.
        const RowNumbers numbers = numberRows(moved, number + static_cast<int>(lines.size()));
        followRows(head, code, numbers);
        followRows(moved, code, numbers);
    }
    std::vector<Row> tail = rowsForLines(layout, field, lines, number, highestRowCode(all));
    tail.insert(tail.end(), moved.begin(), moved.end());

    for (const Row& row : head)
        rowTemplate.update(row);
    // If records 3 and 5 are live behind the row and two rows are new, these take 3 and 5 and the
    // moved ones are appended.
    for (std::size_t i = 0; i < tail.size(); ++i) {
        if (i < places.size())
            rowTemplate.write(places[i], tail[i]);
        else
            rowTemplate.append(tail[i]);
    }
    transaction.commit();
}

} // namespace kelmgz
