/*
 * Reads RTF and plain bytes into a QTextDocument and compares text and formats, then writes a
 * document out and reads it back. Formats are compared through fragments(), which flattens a
 * document to a list of strings, so a lost or misplaced format shows as a differing entry.
 */
#include "platform/documents/rich_text.h"
#include "support/basics.h"

#include <QTextBlock>
#include <QTextDocument>

namespace kelmgz::test {

namespace {

/// Each fragment as "text[b][i][#colour][font size]".
QStringList fragments(const QTextDocument& document)
{
    QStringList found;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            QString text = fragment.fragment().text();
            if (format.fontWeight() >= QFont::Bold)
                text += "[b]";
            if (format.fontItalic())
                text += "[i]";
            // An unset foreground would still yield a default brush, so the property is asked for
            // first.
            if (format.hasProperty(QTextFormat::ForegroundBrush))
                text += "[" + format.foreground().color().name() + "]";
            text += QString("[%1 %2]").arg(format.fontFamilies().toStringList().value(0)).arg(format.fontPointSize());
            found << text;
        }
        // One mark per block, empty ones included: a text that ends in \par gives an extra mark at
        // the end.
        found << "¶";
    }
    return found;
}

TEST(RichText, ReadsWhatWordProcessorsWrite)
{
    const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial;}"
                           "{\\f1\\froman Times New Roman;}}{\\colortbl ;\\red255\\green0\\blue0;}"
                           "{\\*\\generator Writer;}{\\info{\\title x}}"
                           "\\pard\\plain\\f0\\fs20 \\'cf\\'f0\\'e8\\b \\'ea\\'e0\\'e7\\b0\\par\n"
                           "\\pard\\f1\\fs28\\i\\cf1 \\u8470?{\\uc0\\u160} 5\\{x\\}\\i0\\par}";
    QTextDocument document;
    readRichText(rtf, document);
    // toPlainText() turns the no-break space into an ordinary one; the fragments still show it.
    EXPECT_EQ(document.toPlainText(), QString("Приказ\n№  5{x}\n"));
    EXPECT_THAT(fragments(document), testing::ElementsAre("При[Arial 10]", "каз[b][Arial 10]", "¶",
                                                          "№\u00a0 5{x}[i][#ff0000][Times New Roman 14]", "¶", "¶"));
}

TEST(RichText, WhatItWritesReadsBackWithEveryFormat)
{
    QTextDocument original;
    QTextCursor cursor(&original);
    QTextCharFormat plain;
    plain.setFontFamilies({"Arial"});
    plain.setFontPointSize(10);
    cursor.insertText("Сумма {итог} \\ ", plain);
    QTextCharFormat marked = plain;
    marked.setFontWeight(QFont::Bold);
    marked.setFontItalic(true);
    marked.setForeground(QColor("#0000ff"));
    marked.setFontPointSize(12.5);
    cursor.insertText("Ω важно", marked);
    cursor.insertBlock();
    cursor.insertText("вторая\tстрока", plain);

    QTextDocument copy;
    readRichText(writeRichText(original), copy);
    EXPECT_EQ(copy.toPlainText(), original.toPlainText());
    EXPECT_EQ(fragments(copy), fragments(original));
}

TEST(RichText, APlainMemoIsTakenAsText)
{
    QTextDocument document;
    // There is no RTF header, so the bytes are taken as Windows-1251 text.
    readRichText("\xcf\xf0\xee\xf1\xf2\xee\n\xf2\xe5\xea\xf1\xf2", document);
    EXPECT_EQ(document.toPlainText(), "Просто\nтекст");
}

TEST(RichText, AColourPartOutOfRangeTakesTheNearestValue)
{
    QTextDocument document;
    // 504 is held to 255 and -3 to 0, which gives ff, 00 and 80. The check cuts off the font,
    // which this text does not set.
    readRichText("{\\rtf1{\\colortbl ;\\red504\\green-3\\blue128;}\\cf1 x\\par}", document);
    EXPECT_EQ(fragments(document).value(0).section(']', 0, 0), "x[#ff0080");
}

} // namespace

} // namespace kelmgz::test
