/*
 * Turns worksheets into lists of row texts that tests can compare, whether the sheet is in memory,
 * read from a file by xlrd, or stored anew by LibreOffice first. The readers share one trimming
 * step, so their results can be set against each other. The search for broken words holds xlrd's
 * cell texts against the words of a PDF that LibreOffice makes from the same file.
 */
#include "support/spreadsheets.h"

#include <QUrl>

namespace kelmgz::test {
namespace {

QStringList withoutEmptyEnds(QStringList rows)
{
    rows.replaceInStrings(QRegularExpression(R"(\|+$)"), "");
    // The xlrd script ends every row with a separator, so splitting its output leaves one empty
    // text at the end, which goes here too.
    while (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    return rows;
}

} // namespace

QStringList rowsOf(const workbook::Sheet& sheet)
{
    QStringList rows;
    for (int row = 1; row <= sheet.lastRow(); ++row) {
        QStringList values;
        for (int column = 1; column <= sheet.cellCount(row); ++column)
            values += sheet.value(row, column).toText();
        rows += values.join('|');
    }
    return withoutEmptyEnds(rows);
}

QStringList readWithXlrd(const QString& path, int sheet)
{
    // Rows end in \x1e because a cell's text may itself hold line breaks; %.15g prints 2.0 as 2.
    const QString script = R"(
import sys, xlrd
sheet = xlrd.open_workbook(sys.argv[1], logfile=sys.stderr).sheet_by_index(int(sys.argv[2]) - 1)
for row in sheet.get_rows():
    print('|'.join(c.value if isinstance(c.value, str) else '%.15g' % c.value for c in row), end='\x1e')
)";
    return withoutEmptyEnds(runPython(script, {path, QString::number(sheet)}).split('\x1e'));
}

QStringList calculatedRows(const QString& path, int sheet)
{
    return readWithXlrd(convertWithOffice(path, "xls"), sheet);
}

QString convertWithOffice(const QString& path, const QString& format)
{
    const QFileInfo file(path);
    // The subfolder keeps an xls converted to xls from landing on its source.
    const QString folder = file.absolutePath() + "/office";
    runProgram("soffice",
               {"-env:UserInstallation=" + QUrl::fromLocalFile(folder + "/profile").toString(QUrl::FullyEncoded),
                "--headless", "--convert-to", format, "--outdir", folder, path});
    return folder + '/' + file.completeBaseName() + '.' + format.section(':', 0, 0);
}

QStringList brokenWords(const QString& path)
{
    static const QRegularExpression blanks("\\s+");
    static const QRegularExpression letter("\\p{L}");
    static const QRegularExpression code("^\\d{5,}$");
    const auto bare = [](QString word) {
        static const QRegularExpression ends(R"(^[^\p{L}\d]+|[^\p{L}\d]+$)");
        return word.remove(ends);
    };
    QSet<QString> words;
    for (const QString& row : readWithXlrd(path)) {
        for (const QString& word : row.split(QRegularExpression("[|\\s]+"), Qt::SkipEmptyParts))
            words << bare(word);
    }
    const QString pages = convertWithOffice(path, "pdf");
    QStringList broken;
    for (const QString& token : runProgram("pdftotext", {pages, "-"}).split(blanks, Qt::SkipEmptyParts)) {
        const QString word = bare(token);
        // A 20-digit code broken into 13 and 7 digits gives two pieces that match no cell; shorter
        // numbers without letters are passed over below five digits.
        if ((word.contains(letter) || word.contains(code)) && !words.contains(word))
            broken << word;
    }
    return broken;
}

} // namespace kelmgz::test
