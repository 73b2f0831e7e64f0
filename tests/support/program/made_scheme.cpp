/*
 * Builds rows in memory from short texts and turns rows back into texts, so that a test can state
 * its input and its expected result in the same compact form.
 */
#include "support/program/made_scheme.h"

#include "base/schema.h"
#include "tools/row_text.h"

namespace kelmgz::test {

Row schemeWith(const QString& code, const QStringList& formulas, const SchemeScope& scope)
{
    Row scheme(builtInSchema().table("gspku").fields);
    scheme.set("kod", code).set("kod_ved", scope.kod_ved).set("kod_gru", scope.kod_gru).set("kod_org", scope.kod_org);
    scheme.set("c_1", "№").set("t_1", "I,8.0,").set("c_2", "Строка").set("t_2", "C,20.0,");
    // The number moves on only in the last call, so a formula shares its column with its heading
    // and type: two formulas fill columns 3 and 4.
    for (int n = 3; const QString& formula : formulas) {
        scheme.set(textField(n), "Колонка " + QString::number(n)).set(linkField(n), "N,16.2,.T.,");
        scheme.set(formulaField(n++), formula);
    }
    return scheme;
}

Row rowWith(const Layout& layout, const QString& cells)
{
    tools::TextRow texts;
    // Pieces without "=" are dropped, among them a "*" that stands apart, as in "* i_1=2". A value
    // cannot hold a space, but it may hold "=": "f=a=b" sets f to "a=b".
    for (const QString& cell : cells.split(' ').filter("="))
        texts.insert(cell.section('=', 0, 0), cell.section('=', 1));
    Row row = tools::rowFromText(layout, texts);
    row.setDeleted(cells.startsWith('*'));
    return row;
}

QStringList cellsOf(const std::vector<Row>& rows, const QStringList& fields)
{
    QStringList lines;
    for (const Row& row : rows) {
        QStringList cells;
        for (const Value& value : row.values(fields))
            cells << value.toText();
        lines << (row.isDeleted() ? "*" : "") + cells.join('|');
    }
    return lines;
}

QStringList cellsOf(const Table& table, const QStringList& fields)
{
    // Deleted rows are requested expressly, so that they can appear with their star.
    return cellsOf(table.rows(View{.deleted = Deleted::Shown}), fields);
}

} // namespace kelmgz::test
