/*
 * Exports small templates through CExportTableToExcel and compares the resulting sheets, files and
 * messages. engineOn saves a template, builds an engine on it and gives it the table "sums"; a
 * test then sets texts, tables or names, and exported runs the export and returns the rows of the
 * first sheet shown. Settings belong to one engine, so another engineOn starts afresh, while
 * repeated exports on the same engine keep them. Expected rows join their cells with bars, as the
 * templates do.
 */
#include "fixture.h"
#include "output/engine/export_engine.h"

namespace kelmgz::test {
namespace {

using namespace output;
using namespace workbook;
using testing::ElementsAre;
using testing::IsEmpty;

// withFields supplies the field descriptions; the values of each row must follow the order of the
// names.
DataTable tableOf(const QStringList& fields, const std::vector<DataRow>& rows)
{
    return {DataTable::withFields(fields).fields, rows};
}

class ExportEngine : public OutputTest {
protected:
    /// An engine on a template whose cells hold these texts: one line for a row, "|" between its cells.
    CExportTableToExcel& engineOn(const QStringList& rows, EngineVariant variant = EngineVariant::Standard)
    {
        Workbook book;
        Sheet& sheet = book.addSheet("Лист");
        for (int row = 1; const QString& line : rows) {
            for (int column = 1; const QString& text : line.split('|'))
                sheet.setValue(row, column++, text);
            ++row;
        }
        return engineOn(book, variant);
    }

    // Saves the book as the template and builds the engine anew. A reference from an earlier call
    // is dead after that, because emplace destroys the former engine. The fixed date appears as 05
    // марта in cells and as 240305 in file names.
    CExportTableToExcel& engineOn(const Workbook& book, EngineVariant variant = EngineVariant::Standard)
    {
        book.save(folder.path("work/zadanie.xlt"));
        engine.emplace(session, variant, "zadanie.xlt", QDate(2024, 3, 5));
        engine->SetPath({}, session.folders.dfoxus);
        // The middle row holds a zero, an empty date and a false value. The code б comes twice,
        // with 0.1 and 0.2, for grouping and sorting.
        engine->addTable(
            "sums",
            {{Field::character("kod", 3), Field::numeric("n", 9, 2), Field::date("dv"), Field::logical("ok")},
             {{"б", "0.1"_dec, QDate(2024, 1, 2), true}, {"а", 0, QDate(), false}, {"б", "0.2"_dec, QDate(), true}}});
        return *engine;
    }

    // A refused export gives the single row "failed", so it shows up in the comparison of rows.
    QStringList exported(const QString& tables = {}, Copy copy = Copy::CellByCell)
    {
        return engine->ExportTablesToExel(tables, Finish::SaveAndShow, copy) ? rowsOf(shown().sheet(1))
                                                                             : QStringList{"failed"};
    }

    std::optional<CExportTableToExcel> engine;
};

TEST_F(ExportEngine, ReplacesDatesTextsNamedTagsAndLists)
{
    engineOn({"Отчёт на <DATE>=d0 MM2 YY г.", "<TEXT3> и <TEXT3>|a<TEXT0><TEXT81><TEXTx>b|<TEXT5",
              "<TEXT1>|<TEXT4>|<TEXT6>", "x|код <LIST1>|a|b|c", "<LIST2> y|[n]|[s]|[s1]|[s2]"});
    // 81 is beyond this variant's texts: setting it fails, and its tag disappears from the cell.
    EXPECT_FALSE(engine->SetText(81, "нет"));
    // The blanks around the text and its own tag inside it are dropped, leaving "три".
    engine->SetText(3, " три<TEXT3> ");
    // Tags inside a text are replaced too: 1 brings in 2, which brings in 3. The tag of 1 met
    // again on the way stays as it is, giving "12<TEXT1>три".
    engine->SetText(1, "1<TEXT2>");
    engine->SetText(2, "2<TEXT1><TEXT3>");
    // A number is rounded to a whole one: 3.7 becomes 4.
    engine->SetText(4, "3.7"_dec);
    engine->SetText(6, QDate(2024, 3, 15));
    // Cuts 77123 into pieces of two characters, 77, 12 and 3, from the tag's cell to the right.
    // The rest of that cell and the cells a and b are overwritten; c stays.
    engine->SetList(1, 77123, 2);
    engine->Set_Teg_Param("[n]", "1.5"_dec, {.decimals = 2});
    // Fills [s], [s1] and [s2] by whole words, up to 8 characters each: "раз два " fits exactly,
    // "три четыре" does not. The last one takes all that is left.
    engine->Set_Teg_List_Param("[s#]", TagSeries{.nfinish = 2, .nstrleng = 8}, "раз два три четыре пять шесть");
    EXPECT_THAT(exported(), ElementsAre("Отчёт на 05 марта 2024 г.", "три и три|ab|5", "12<TEXT1>три|4|15/03/2024",
                                        "x|77|12|3|c", "|1.50|раз два |три |четыре пять шесть "));
}

TEST_F(ExportEngine, VariantsDifferInTheirLimits)
{
    const QStringList rows{"<TEXT500>|<TableName>=sums", "", "", "", "<FormatLine21>"};
    engineOn(rows, EngineVariant::ManyTexts).SetText(500, "есть");
    // Zeros and empty dates are now written as 0 and "-"; the second engine below has the default
    // and leaves both blank.
    engine->SetEnableNull(false, "-");
    EXPECT_THAT(exported(), ElementsAre("есть|б|0.1|02/01/2024|Да", "|а|0|-|Нет", "|б|0.2|-|Да", "", "<FormatLine21>"));
    engineOn(rows).SetText(500, "есть");
    EXPECT_THAT(exported(), ElementsAre("|б|0.1|02/01/2024|Да", "|а|||Нет", "|б|0.2||Да"));
}

TEST_F(ExportEngine, TablesGrowTheirAreasAndTakeTheirPrototypes)
{
    Workbook book =
        tools::workbookFromText("sheet a\nrow\nA | <TableName>=\nrow\nA italic\nD | копия\nrow\nrow\nA | под\n"
                                "row\nrow 40\nA:B bold merge | <FormatLine2>\nrow\nrow\nA | конец");
    // The sum lies under the three rows of the area. Five records push it down by two rows and
    // must widen its range, since it gives 15.
    book.sheet(1).setFormula(4, 3, Formula::parse("SUM(C1:C3)"));
    // The 9 in row b has no prototype in the template, and the row is laid out like those with 0.
    // Row e asks for prototype 2.
    engineOn(book).addTable(
        "t", tableOf({"im", "FormatLine", "n"}, {{" a ", 0, 1}, {"b", 9, 2}, {"c", 0, 3}, {"d", 0, 4}, {"e", 2, 5}}));
    engine->SetNumerRound("t", 1, 3);
    engine->SetMarkTable({2});
    ASSERT_TRUE(engine->ExportTablesToExel("t"));

    EXPECT_THAT(calculatedRows(desktop.documents[0]),
                ElementsAre("a||1", "b||2|копия", "c||3|копия", "d||4|копия", "e||5", "под||15", "конец"));
    const Workbook result = shown();
    const Sheet& sheet = result.sheet(1);
    // Row 5 has taken the bold font, the merge and the height of the prototype's row, while row 2
    // keeps the template's italics.
    EXPECT_TRUE(sheet.style(2, 1).font.italic && sheet.style(5, 1).font.bold && !sheet.style(4, 1).font.bold);
    EXPECT_THAT(sheet.merges(), ElementsAre(Range::parse("A5:B5")));
    EXPECT_EQ(sheet.rowFormat(5).height, 40);
    EXPECT_EQ(sheet.style(2, 3).numberFormat, "#,##0.0");
    EXPECT_EQ(sheet.style(2, 3).fill.colour, 15);

    // Copied as a block, the table goes in without its FormatLine column, so n moves to the second
    // one, and "копия" is found in the fourth row alone.
    EXPECT_THAT(exported("t", Copy::AsBlock), ElementsAre("a|1", "b|2", "c|3", "d|4||копия", "e|5", "под", "конец"));
}

TEST_F(ExportEngine, AColumnOfTheTemplateWidensForTheAmountsThatItGets)
{
    Workbook book;
    Sheet& sheet = book.addSheet("Лист");
    sheet.setValue(1, 1, "<TableName>=t");
    sheet.restyle({1, 2, 3, 2}, [](Style& style) { style.numberFormat = "#,##0.00"; });
    for (const int column : {1, 2})
        sheet.editColumn(column).width = 3;
    // The amount needs the twelve characters of 1,702,000.00 in a column three wide; the text
    // beside it fits, and its column must keep its width.
    engineOn(book).addTable("t", tableOf({"im", "n"}, {{"а", Decimal(1702000)}, {"б", Decimal(5)}}));
    ASSERT_TRUE(engine->ExportTablesToExel("t"));
    const Workbook result = shown();
    EXPECT_EQ(result.sheet(1).column(1).width, 3);
    EXPECT_GT(result.sheet(1).column(2).width, 3);
    // A printed page is the proof: an office program prints ### where a number does not fit its
    // column.
    const QString pages = runProgram("pdftotext", {convertWithOffice(desktop.documents[0], "pdf"), "-"});
    EXPECT_TRUE(pages.contains("1,702,000.00")) << pages.toStdString();
    EXPECT_FALSE(pages.contains("###")) << pages.toStdString();
}

TEST_F(ExportEngine, TagsChooseFieldsOrderAndQueries)
{
    Table::create(folder.path("data/stored.dbf"), {Field::character("kod", 3), Field::numeric("n", 3)});
    // The filter drops the zero row, and n * 10 leaves 2 and 1, sorted downwards. The comma within
    // 'x,y' does not split the field list. Exact decimals make 0.1 + 0.2 - 0.3 a true zero, shown
    // as a blank. The tag numbered 5 is left as text.
    engineOn({"<TableName>=|<TablePole>=n * 10 as big, iif(ok, 'x,y', kod)|<TableSort>=kod desc, big desc", "", "",
              "<TableSelect1>=SELECT upper(kod), sum(n) - 0.3, max(n) from Sums where ok = .T. group by 1", "", "",
              "<TableSelect2>=dv, ok from sums limit 1", "", "", "<TableName3>=stored", "", "", "<TableName5>=sums"});
    engine->SetPath({}, {}, session.folders.puth);
    engine->SetFilterTable("n > 0");
    EXPECT_THAT(exported("sums"), ElementsAre("2|x,y", "1|x,y", "", "Б||0.2", "", "", "02/01/2024|Да", "", "", " ", "",
                                              "", "<TableName5>=sums"));
}

TEST_F(ExportEngine, TheFirstCellIsSearchedLast)
{
    // The search begins after the first cell, so the tag for sums is found first, and the one in
    // the corner stays as plain text instead of failing the export.
    engineOn({"<TableName>=nosuch|<TableName>=sums"});
    EXPECT_THAT(exported(), ElementsAre("<TableName>=nosuch|б|0.1|02/01/2024|Да", "|а|||Нет", "|б|0.2||Да"));
}

TEST_F(ExportEngine, ARejectedTagFailsTheExportAndLeavesNoFile)
{
    for (const char* tag : {"<TableSelect>=nosuch from sums", "<TableSelect>=1; delete from sums", "<TableName>=nosuch",
                            "<TableSelect>=load_extension('x')", "<TableSelect>=* from pragma_database_list",
                            "<TableName>=..\\data\\x", "<TableName>=sums|<TablePole>=kod +"}) {
        // A new engine for each tag, with the data folder set, so a refusal is due to the tag
        // itself.
        engineOn({tag}).SetPath({}, {}, session.folders.puth);
        EXPECT_FALSE(engine->ExportTablesToExel()) << tag;
        EXPECT_EQ(desktop.takeMessages().size(), 1) << tag;
    }
    EXPECT_THAT(filesIn(session.folders.dfoxus, "*.xls"), IsEmpty());
    EXPECT_THAT(desktop.documents, IsEmpty());
}

TEST_F(ExportEngine, OnlyALayoutBringsInTablesInThisPassAndTheNext)
{
    // This text looks like a query tag but comes from SetText, so it must remain text in both
    // passes.
    engineOn({"<TEXT1>", "<TableName>="}).SetText(1, "<TableSelect>=1");
    // Rows marked as a layout may carry tags: <TableName1> brings in the table typed, whose own
    // tag-like values remain text.
    engine->setCurrentTable(tableOf({"im"}, {{"<TEXT2>"}, {"<TableName1>=typed"}}), Origin::Layout);
    engine->addTable("typed",
                     tableOf({"a", "b", "c"}, {{"<TableSelect2>=2", "<TableName>=sums", "<Ж><TableSelect>=3"}}));
    engine->SetName({}, "zadanie1.xlt");
    ASSERT_TRUE(engine->ExportTablesToExel({}, Finish::KeepOpen) && engine->_Save_Excel_File());
    EXPECT_THAT(desktop.documents, IsEmpty());

    // The saved result is the template of the second pass. <TEXT2> gets its value only now, so its
    // tag must have survived the first.
    engine->SetName("zadanie1.xlt");
    engine->SetText(2, "длинная строка");
    EXPECT_THAT(exported(),
                ElementsAre("<TableSelect>=1", "длинная строка", "<TableSelect2>=2|<TableName>=sums|<TableSelect>=3"));
}

TEST_F(ExportEngine, FontTagsBecomeFonts)
{
    // Tags inside the text change the font from their place on, counted without the tags: bold at
    // 2, plain at 4, double underline at 6. Tags in front of the whole text set the cell's font. A
    // lower-case tag and an unclosed one stay as text.
    engineOn({"ab<Ж>cd</Ж>ef<Под2>g|<ШрРазмер=14><Кур>Итог|<ж>a<ШрРазмер=9"});
    EXPECT_THAT(exported(), ElementsAre("abcdefg|Итог|<ж>a<ШрРазмер=9"));
    const Workbook result = shown();
    EXPECT_TRUE(*result.sheet(1).cell(1, 1).runs()
                == (TextRuns{{2, {.bold = true}}, {4, {}}, {6, {.underline = Underline::Double}}}));
    EXPECT_TRUE(result.sheet(1).style(1, 2).font == (Font{.size = 14, .italic = true}));
}

TEST_F(ExportEngine, EachCallAddsACopyOfTheRepeatableSheets)
{
    const QString sheet = "sheet %1\nrow\nA | %1<TEXT1>\nB | %2\n";
    engineOn(tools::workbookFromText(sheet.arg("a", "<COPY>=1") + sheet.arg("b", "<COPY>=1") + sheet.arg("z", "")));
    // The workbook stays open until the third call. The copies of a and b take the text of their
    // call and stand before z, which has no <COPY> tag and is filled once, with 1.
    for (const int call : {1, 2, 3}) {
        engine->SetText(1, call);
        ASSERT_TRUE(engine->lAddList({}, call < 3 ? Finish::KeepOpen : Finish::SaveAndShow));
    }
    const Workbook result = shown();
    QStringList sheets;
    for (int number = 1; number <= result.sheetCount(); ++number)
        sheets += rowsOf(result.sheet(number));
    EXPECT_THAT(sheets, ElementsAre("a1", "b1", "a2", "b2", "a3", "b3", "z1"));
}

TEST_F(ExportEngine, TheSingleTableExportExpandsAgainOutsideTheStandardVariant)
{
    for (const auto& [variant, expected] :
         {std::pair{EngineVariant::Standard, "<TEXT1>"}, {EngineVariant::ManyTexts, "раз"}}) {
        // The text arrives inside a table cell, so it takes a second expansion to replace it.
        engineOn({"<TableName>="}, variant).SetText(1, "раз");
        engine->setCurrentTable(tableOf({"im"}, {{"<TEXT1>"}}));
        EXPECT_THAT(rowsOf(engine->ExportToExel(Finish::KeepOpen)->sheet(1)), ElementsAre(expected));
    }
}

TEST_F(ExportEngine, TakenAndLockedNamesGiveWay)
{
    const auto exportAs = [&](const std::optional<QString>& name) {
        engineOn({"a"}).SetName({}, name);
        return engine->ExportTablesToExel() ? fileNameOf(desktop.documents.last()) : "failed";
    };
    // Without a name the file is called after the date and the template, and a taken name gets -1,
    // then -2. A name given outright is overwritten instead.
    for (const char* expected : {"240305 zadanie.xls", "240305-1 zadanie.xls", "240305-2 zadanie.xls"})
        EXPECT_EQ(exportAs({}), expected);
    EXPECT_EQ(exportAs("out.xls"), "out.xls");
    EXPECT_EQ(exportAs("out.xls"), "out.xls");
    holdOpen("out.xls");
    // With the file locked, No gives the export up, and Yes to the later question sends it to a
    // temporary name.
    desktop.answer("существует и заблокирован", Answer::No);
    EXPECT_EQ(exportAs("out.xls"), "failed");
    desktop.answer("Экпортировать данные во временный файл ?", Answer::Yes);
    EXPECT_EQ(exportAs("out.xls"), "tmp_01__out.xls");

    desktop.takeMessages();
    // A folder that is not empty stands under the wanted name, so no file can take its place.
    makeFolder(folder.path("work/folder.xls/inside"));
    EXPECT_EQ(exportAs("folder.xls"), "failed");
    EXPECT_THAT(desktop.takeMessages(), ElementsAre(HasText("folder.xls")));
}

TEST_F(ExportEngine, AMissingOrForeignTemplateIsReported)
{
    const QString path = folder.path("work/no.xlt");
    const QString second = "Не открываеться файл шаблона :( \n(" + path + ')';
    CExportTableToExcel missing(session, EngineVariant::Standard, "no.xlt");
    EXPECT_FALSE(missing.ExportTablesToExel());
    EXPECT_THAT(desktop.takeMessages(), ElementsAre("Нет файла шаблона  \"" + path + "\"  !!!", second));
    // The file now exists but is no workbook: the first message changes, the second stays the
    // same.
    folder.write("work/no.xlt", "text");
    EXPECT_FALSE(missing.ExportTablesToExel());
    EXPECT_THAT(desktop.takeMessages(), ElementsAre("Невозможно открыть шаблон  \"" + path + "\"  !!!", second));
}

TEST_F(ExportEngine, TheWordProcessorGetsAWebPage)
{
    engineOn(
        tools::workbookFromText("sheet a\nrow\nA:B merge bold | <TEXT1>\nrow\nA box format=#,##0.00 | <TableName>=t"),
        EngineVariant::WordProcessor);
    engine->SetText(1, "<b>Задание</b>");
    engine->addTable("t", tableOf({"n"}, {{"1234.5"_dec}}));
    engine->SetName({}, "zadanie3.xls");
    ASSERT_TRUE(engine->ExportTablesToExel({}, Finish::KeepOpen) && engine->Convert_XLS_to_Doc());
    const QString path = folder.path("work/zadanie3.xls.html");
    EXPECT_EQ(desktop.programs.value(0).last(), path);
    // Read back as plain text, the <b> is still visible, so it was written as characters and not
    // as markup. The amount has a no-break space and a decimal comma, unlike the pattern in the
    // template.
    EXPECT_THAT(QString(readFile(convertWithOffice(path, "txt:Text (encoded):UTF8"))),
                testing::AllOf(HasText("<b>Задание</b>"), HasText("1\u00A0234,50")));
}

} // namespace
} // namespace kelmgz::test
