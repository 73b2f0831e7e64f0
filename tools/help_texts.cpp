/*
 * Turns embedded texts into the help table and the manual, both as rich text. Each writer splits a
 * text into lines, lets writeParagraphs fill a fresh QTextDocument and hands that to
 * writeRichText; they differ in the heading marks they pass and in the title line that the help
 * keeps apart. The folder argument must end with a slash, because file names are appended to it
 * directly.
 */
#include "tools/help_texts.h"

#include "base/schema.h"
#include "classes/help/help_store.h"
#include "platform/documents/rich_text.h"
#include "platform/files/file_system.h"
#include "platform/tables/table_files.h"

#include <QDirIterator>
#include <QTextCursor>
#include <QTextDocument>

namespace kelmgz::tools {

namespace {

struct Heading {
    QString mark;
    double points;
    bool bold;
};

/// Each line a paragraph; a line that opens with a heading's mark takes its format.
void writeParagraphs(QTextDocument& document, const QStringList& lines, const QList<Heading>& headings)
{
    QTextCursor cursor(&document);
    bool first = true;
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        // A new format for each line keeps the size, weight and colour of a heading from running
        // on into the next paragraph.
        QTextCharFormat format;
        format.setFontFamilies({"Arial"});
        format.setFontPointSize(11);
        QString text = line;
        for (const Heading& heading : headings) {
            if (line.startsWith(heading.mark)) {
                text = line.mid(heading.mark.size());
                format.setFontPointSize(heading.points);
                format.setFontWeight(heading.bold ? QFont::Bold : QFont::Normal);
                format.setForeground(QColor(0x1f, 0x3a, 0x68));
                break;
            }
        }
        // A new QTextDocument already holds one empty block, which the first paragraph fills;
        // inserting a block there too would leave a blank line on top.
        if (!first)
            cursor.insertBlock();
        first = false;
        cursor.insertText(text, format);
    }
}

} // namespace

void writeHelpStore(const QString& programFolder)
{
    TableBuilder store(programFolder + "forminfo.dbf", helpStoreLayout());
    for (QDirIterator file(":/help", QDir::Files); file.hasNext();) {
        file.next();
        const QStringList lines = embeddedText(file.filePath()).split('\n');
        QTextDocument document;
        writeParagraphs(document, lines.mid(1), {{"! ", 11, true}});
        store.append(store.blankRow()
                         .setCut("link", helpKey(file.fileInfo().completeBaseName()))
                         .setMemoBytes("info", writeRichText(document))
                         .setCut("header", lines.value(0).trimmed()));
    }
    store.commit();
}

void writeManual(const QString& programFolder)
{
    QTextDocument document;
    writeParagraphs(document, embeddedText(":/instruction/manual.txt").split('\n'),
                    {{"## ", 13, true}, {"# ", 16, true}});
    writeFile(programFolder + "ГМЗ.doc", writeRichText(document));
}

} // namespace kelmgz::tools
