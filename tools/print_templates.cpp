/*
 * Compiles line-based template texts into workbooks and saves them as .xlt files.
 * TemplateMaker::read splits each line into a command and its words and passes them to run, which
 * changes the workbook; repeat and include send further lines through read again. State is carried
 * from line to line: the current line for texts and error messages, the current row, the named
 * styles, and the workbook, whose last sheet is the one being edited. A sheet line must therefore
 * come before page settings and rows, and a row line before cells.
 */
#include "tools/print_templates.h"

#include "base/schema.h"
#include "platform/values/error.h"

#include <QProcess>

namespace kelmgz::tools {
namespace {

using namespace workbook;

constexpr auto textFolder = ":/templates/";
constexpr auto dataFolderLine = "folder data";

using StyleWord = std::function<void(Style&, const QString& argument)>;

// Each setter changes its own property, and setCells applies them in the order written, so of two
// conflicting words such as "left right" the later one wins. A word without "=" gets an empty
// argument.
const std::map<QString, StyleWord>& styleWords()
{
    static const std::map<QString, StyleWord> words{
        {"font", [](Style& style, const QString& name) { style.font.name = name; }},
        {"size", [](Style& style, const QString& size) { style.font.size = size.toDouble(); }},
        {"bold", [](Style& style, const QString&) { style.font.bold = true; }},
        {"italic", [](Style& style, const QString&) { style.font.italic = true; }},
        {"underline", [](Style& style, const QString&) { style.font.underline = Underline::Single; }},
        {"wrap", [](Style& style, const QString&) { style.wrap = true; }},
        {"shrink", [](Style& style, const QString&) { style.shrink = true; }},
        {"left", [](Style& style, const QString&) { style.horizontal = Horizontal::Left; }},
        {"centre", [](Style& style, const QString&) { style.horizontal = Horizontal::Centre; }},
        {"right", [](Style& style, const QString&) { style.horizontal = Horizontal::Right; }},
        {"justify", [](Style& style, const QString&) { style.horizontal = Horizontal::Justify; }},
        {"top", [](Style& style, const QString&) { style.vertical = Vertical::Top; }},
        {"middle", [](Style& style, const QString&) { style.vertical = Vertical::Centre; }},
        {"bottom", [](Style& style, const QString&) { style.vertical = Vertical::Bottom; }},
        {"rotate", [](Style& style, const QString& degrees) { style.rotation = degrees.toInt(); }},
        {"box", [](Style& style, const QString&) { style.setBorders(Line::Thin); }},
        {"line-below", [](Style& style, const QString&) { style.bottom = {Line::Thin}; }},
        {"fill", [](Style& style, const QString& colour) { style.fill = Fill::solid(colour.toInt()); }},
        {"format", [](Style& style, const QString& format) { style.numberFormat = format; }}};
    return words;
}

// Writes the block once for each n; a first number above the last gives no lines. A missing offset
// counts as 0, so with n = 3 the marker {n} becomes 3 and {n+20} becomes 23.
QStringList repeated(const QStringList& lines, int first, int last)
{
    static const QRegularExpression counter(R"(\{n([+-]\d+)?\})");
    QStringList result;
    for (int n = first; n <= last; ++n) {
        for (QString line : lines) {
            // Each pass replaces all equal markers of the line, and the search starts again
            // because a line may hold several different offsets.
            for (auto match = counter.match(line); match.hasMatch(); match = counter.match(line))
                line.replace(match.captured(), QString::number(n + match.captured(1).toInt()));
            result += line;
        }
    }
    return result;
}

class TemplateMaker {
public:
    void read(QStringList lines)
    {
        for (QString& line : lines)
            line = line.trimmed();
        while (!lines.isEmpty()) {
            m_line = lines.takeFirst();
            if (m_line.isEmpty() || m_line.startsWith('#') || m_line == dataFolderLine)
                continue;
            // Only the part before the first bar is split, so quotes in a cell's text stay as they
            // are, while font="Times New Roman" arrives as one word.
            QStringList words = QProcess::splitCommand(m_line.section('|', 0, 0));
            require(!words.isEmpty());
            const QString command = words.takeFirst();
            if (command == "repeat") {
                // The first line that is exactly "end" closes the block, so one repeat cannot
                // directly contain another. It can include a file that has its own, but {n} is not
                // replaced within the included lines.
                const qsizetype end = lines.indexOf("end");
                require(end >= 0 && words.size() == 2);
                read(repeated(lines.first(end), words[0].toInt(), words[1].toInt()));
                lines.remove(0, end + 1);
            } else {
                run(command, words);
            }
        }
    }

    Workbook take() { return std::move(m_book); }

private:
    void require(bool condition) const
    {
        if (!condition)
            throw Error("Ошибка в строке шаблона: " + m_line);
    }

    Sheet& sheet()
    {
        require(m_book.sheetCount() > 0);
        return m_book.sheet(m_book.sheetCount());
    }

    void run(const QString& command, QStringList words)
    {
        // Taken from the line itself, not from the split words, so a header or footer text keeps
        // its quotes, bars and inner spaces.
        const QString rest = m_line.sliced(command.size()).trimmed();
        if (command == "include") {
            read(embeddedText(textFolder + rest).split('\n'));
        } else if (command == "style") {
            // Expanded at definition, so a style can build on the styles above it, and redefining
            // one of those later does not change this one.
            m_styles[words.value(0)] = expanded(words.mid(1));
        } else if (command == "sheet") {
            m_book.addSheet(rest).view.gridlines = false;
            m_row = 0;
        } else if (command == "page") {
            for (const QString& word : words)
                setPage(word.section('=', 0, 0), word.section('=', 1));
        } else if (command == "header" || command == "footer") {
            (command == "header" ? sheet().page.header : sheet().page.footer) = rest;
        } else if (command == "columns") {
            setWidths(words);
        } else if (command == "row") {
            sheet().editRow(++m_row).height = words.isEmpty() ? std::nullopt : std::optional(words[0].toDouble());
        } else if (command == "break") {
            sheet().editRow(m_row).startsPage = true;
        } else {
            setCells(command, expanded(words));
        }
    }

    QStringList expanded(const QStringList& words) const
    {
        QStringList result;
        for (const QString& word : words)
            result += m_styles.value(word, {word});
        return result;
    }

    void setPage(const QString& word, const QString& argument)
    {
        PageSetup& page = sheet().page;
        // Centimetres become points. With margins=2,1,1.5,1.5 the last two of the six values come
        // to 0.5 cm each, a third of the top and of the bottom margin.
        const auto margin = [&](int index) {
            return argument.section(',', index, index).toDouble() * pointsPerCentimetre;
        };
        if (word == "landscape")
            page.landscape = true;
        else if (word == "fit")
            page.fit = PageSetup::Fit();
        else if (word == "centred")
            page.centredHorizontally = true;
        else if (word == "margins")
            page.margins = {margin(0), margin(1), margin(2), margin(3), margin(2) / 3, margin(3) / 3};
        else if (word == "title-rows")
            page.titleRows = Range{argument.section(':', 0, 0).toInt(), 1, argument.section(':', -1).toInt()};
        else
            require(false);
    }

    // "columns 8 12*3 20" sets A to 8, B to D to 12 and E to 20; a width without a star counts
    // once.
    void setWidths(const QStringList& widths)
    {
        int column = 0;
        for (const QString& width : widths) {
            for (int count = std::max(width.section('*', 1).toInt(), 1); count > 0; --count)
                sheet().editColumn(++column).width = width.section('*', 0, 0).toDouble();
        }
    }

    void setCells(const QString& cells, QStringList words)
    {
        // Columns come as numbers or as letters. toInt gives 0 for letters, so the larger of the
        // two results is the usable one.
        const auto column = [](const QString& name) { return std::max(name.toInt(), columnNumber(name)); };
        const QStringList merge = words.filter(QRegularExpression("^merge(=|$)"));
        const int rows = std::max(merge.value(0).section('=', 1).toInt(), 1);
        // In row 5, B:K with merge=2 covers B5:K6. A lone B has no colon, so both sections return
        // it and the range is one column wide.
        const Range range{m_row, column(cells.section(':', 0, 0)), m_row + rows - 1, column(cells.section(':', -1))};
        require(m_row > 0 && range.left > 0 && range.right > 0);
        // The merge word is no style word and must go before the lookup below, which refuses words
        // it does not know.
        words.removeAll(merge.value(0));
        sheet().restyle(range, [&](Style& style) {
            for (const QString& word : std::as_const(words)) {
                const auto known = styleWords().find(word.section('=', 0, 0));
                require(known != styleWords().end());
                known->second(style, word.section('=', 1));
            }
        });
        if (!merge.isEmpty())
            sheet().merge(range);
        // Without a bar the value of the cell is left alone; any further bars belong to the text.
        if (m_line.contains('|'))
            sheet().setValue(m_row, range.left, m_line.section('|', 1).trimmed().replace("\\n", "\n"));
    }

    Workbook m_book;
    QMap<QString, QStringList> m_styles;
    QString m_line;
    int m_row = 0;
};

} // namespace

Workbook workbookFromText(const QString& text)
{
    TemplateMaker maker;
    maker.read(text.split('\n'));
    return maker.take();
}

void writePrintTemplates(TemplateFolder kind, const QString& folder)
{
    // The mask passes over the *.inc files, which are no templates by themselves.
    for (const QFileInfo& file : QDir(textFolder).entryInfoList({"*.txt"})) {
        const QString text = embeddedText(file.filePath());
        // Written when both sides agree: marked and Data, or unmarked and Admin. The lines are not
        // trimmed here, so the marker must stand alone and without indentation.
        if (text.split('\n').contains(dataFolderLine) == (kind == TemplateFolder::Data))
            workbookFromText(text).save(folder + file.completeBaseName() + ".xlt");
    }
}

} // namespace kelmgz::tools
