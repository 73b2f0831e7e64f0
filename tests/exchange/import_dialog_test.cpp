/*
 * Drives the import dialog and the description editor as a user would: a test queues a step with
 * held.next, then makes the call that opens the window, and the queued step fills, clicks or
 * closes it. A step must therefore be queued before that call, and two windows in a row need two
 * steps in their order. The fixture gives each test a fresh workbook with two rows and a table in
 * memory with one row of its own. Outcomes are read as joined row texts, messages, notices and
 * files on disk.
 */
#include "directories/registers/ui/document_rows_import.h"
#include "exchange/import/descriptions.h"
#include "exchange/import/ui/document_import.h"
#include "exchange/import/ui/x_setv.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/files/variable_file.h"
#include "platform/tables/table_files.h"
#include "support/program/empty_base.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace kelmgz::test {
namespace {

using namespace exchange;
using testing::ElementsAre;

/// Two rows under a heading, as another program writes them.
constexpr auto sheetScript = R"(
import sys, xlwt
book = xlwt.Workbook(encoding='utf-8')
sheet = book.add_sheet('Лист')
for row, values in enumerate([('№', 'Наименование', 'Сумма'), (1, 'Школа', 10.5), (2, 'Сад', 'нет')]):
    for column, value in enumerate(values):
        sheet.write(row, column, value)
book.save(sys.argv[1])
)";

class ImportDialog : public EmptyBaseTest {
protected:
    // path and target have their initial values before this body runs, so the script gets a
    // finished path and blankRow knows the fields. The row 7|Своя|1 differs from both sheet rows,
    // which lets a test tell kept rows from imported ones.
    ImportDialog()
    {
        runPython(sheetScript, {path});
        target.append(target.blankRow().set("i_1", 7).set("c_2", "Своя").set("c_3", "1"));
    }

    /// Types the path into the dialog, ticks the switches and presses "Импорт".
    HeldWindows::Step importing(const QStringList& switches)
    {
        // switches is copied because the step outlives the argument, while path is read through
        // this when the dialog runs, so a test may still change path before that.
        return [this, switches](QWidget& dialog) {
            fill(dialog, "path_txt", path);
            for (const QString& name : switches)
                click(dialog, name);
            click(dialog, "Command2");
        };
    }

    QString path = folder.path("book.xls");
    Table target =
        Table::inMemory({Field::numeric("i_1", 7), Field::character("c_2", 40), Field::character("c_3", 40)});
};

TEST_F(ImportDialog, TheDefaultDescriptionReadsTheRowsAndKeepsTheTargetsOwnWhenAsked)
{
    held.next(importing({}));
    const auto alone = importDocument(session, workspace, ImportForm::Mapped, &target);
    ASSERT_TRUE(alone);
    // The heading row is not among the results, 10.5 arrives with two decimals, and the text нет
    // in the sum column is kept as text.
    EXPECT_THAT(rowTexts(*alone, {"i_1", "c_2", "c_3"}), ElementsAre("1|Школа|10.50", "2|Сад|нет"));

    held.next(importing({"Check3"}));
    const auto appended = importDocument(session, workspace, ImportForm::Mapped, &target);
    ASSERT_TRUE(appended);
    // The target's own row stays first and i_1 is counted anew: its 7 becomes 1, and the sheet's 1
    // and 2 become 2 and 3.
    EXPECT_THAT(rowTexts(*appended, {"i_1", "c_2"}), ElementsAre("1|Своя", "2|Школа", "3|Сад"));
}

TEST_F(ImportDialog, ADescriptionTableOfTheOlderLayoutThatIsOpenElsewhereServesAsItIs)
{
    DescriptionTables::open(session.folders.puth); // the default description and its mapping
    const QString setv = session.folders.puth + "nvers/xl_setv.dbf";
    {
        const std::vector<Row> rows = Table::open(setv).rows();
        // Keeps the first ten fields of the layout. The rows were read out beforehand because the
        // builder puts a new table at the same path, and the block ends before that table is
        // opened again.
        TableBuilder older(setv, Layout(descriptionLayout().fields().mid(0, 10)));
        for (const Row& row : rows)
            older.append(row);
        older.commit();
    }
    // Stays open until the test ends, so the import has to read a table that is in use; the last
    // check shows that it still has ten fields.
    const std::optional<Table> elsewhere = Table::open(setv);
    held.next(importing({}));
    const auto rows = importDocument(session, workspace, ImportForm::Mapped, &target);
    ASSERT_TRUE(rows) << desktop.takeMessages().join('\n').toStdString();
    EXPECT_THAT(rowTexts(*rows, {"i_1", "c_2", "c_3"}), ElementsAre("1|Школа|10.50", "2|Сад|нет"));
    EXPECT_EQ(Table::open(setv, Access::ReadOnly).layout().count(), 10);
}

TEST_F(ImportDialog, EscInTheResultPreviewImportsNothing)
{
    held.next(importing({"Check2"}));
    held.next([](QWidget& preview) { press(preview, "Escape"); });
    EXPECT_FALSE(importDocument(session, workspace, ImportForm::Mapped, &target));
    EXPECT_THAT(desktop.takeMessages(), ElementsAre("Импорт не выполнен."));
}

TEST_F(ImportDialog, AFileOfTheOtherTypeIsNotReadWhenTheFileDialogIsClosedWithoutAChoice)
{
    // The type says Excel; the dialog that offers a workbook instead is closed with Esc.
    path = folder.write("letter.docx", "not read");
    desktop.choose({});
    held.next([this](QWidget& dialog) {
        importing({})(dialog);
        if (!dialog.isHidden())
            dialog.close();
    });
    EXPECT_FALSE(importDocument(session, workspace, ImportForm::Mapped, &target));
    EXPECT_THAT(desktop.takeMessages(), ElementsAre("Импорт не выполнен."));
    EXPECT_EQ(desktop.fileRequests.size(), 1);
}

TEST_F(ImportDialog, ADialogClosedWithoutAnImportLeavesARowTemplateAsItWas)
{
    Table rows = Table::create(session.folders.puth + "tab_k1.dbf",
                               {Field::numeric("i_1", 5), Field::numeric("scst", 5), Field::character("c_2", 20)});
    // scst is 9 while i_1 is 1, so a renumbering would show: the closed dialog leaves the 9, and
    // the import below gives 1 and 2, equal to i_1.
    rows.append(rows.blankRow().set("i_1", 1).set("scst", 9).set("c_2", "Строка"));
    TableView view(session, workspace, rows, {.name = "mfrm", .title = "Шаблон"});
    held.next([](QWidget& dialog) { dialog.close(); });
    directories::importDocumentRows(view, "tab_k1");
    EXPECT_THAT(rowTexts(rows, {"i_1", "scst", "c_2"}), ElementsAre("1|9|Строка"));

    held.next(importing({}));
    directories::importDocumentRows(view, "tab_k1");
    EXPECT_THAT(rowTexts(rows, {"i_1", "scst", "c_2"}), ElementsAre("1|1|Школа", "2|2|Сад"));
    EXPECT_THAT(desktop.takeNotices(), ElementsAre(HasText("Импорт завершен.")));
}

TEST_F(ImportDialog, TheSaveButtonKeepsTheChoicesAndItsRightClickErasesThem)
{
    const QString settings = session.folders.dfoxus + "for_impv.mem";
    held.next([&](QWidget& dialog) {
        fill(dialog, "path_txt", storedPath(path));
        click(dialog, "Check2");
        click(dialog, "Bcust");
        dialog.close();
    });
    EXPECT_FALSE(importDocument(session, workspace, ImportForm::Mapped, &target));
    const Variables saved = Variables::load(settings);
    // The path of a file was typed, yet its folder alone is kept, in the stored form.
    EXPECT_EQ(saved.text("s_for_impv_path_txt"), storedPath(folder.path()));
    EXPECT_TRUE(saved.logical("s_for_impv_check2"));
    EXPECT_EQ(saved.integer("s_for_impv_combo1"), 2);

    held.next([&](QWidget& dialog) {
        // Stored with backslashes, shown as this system writes paths.
        EXPECT_EQ(find<QLineEdit>(dialog, "path_txt").text(), folder.path());
        rightClick(dialog, "Bcust");
        // A double click on the type clears it.
        auto& type = find<QComboBox>(dialog, "Combo1");
        EXPECT_EQ(type.currentText(), "Excel");
        QTest::mouseDClick(&type, Qt::LeftButton);
        settle();
        EXPECT_EQ(type.currentText(), "");
        dialog.close();
    });
    importDocument(session, workspace, ImportForm::Mapped, &target);
    EXPECT_FALSE(fileExists(settings));
    EXPECT_THAT(desktop.takeNotices(),
                ElementsAre("Выполнено сохранение параметров для выбора по умолчанию", " Удалён файл " + settings));
}

} // namespace
} // namespace kelmgz::test

namespace kelmgz::test {

TEST_F(EmptyBaseTest, TheLetterCellOfADescriptionTakesOnlyLettersFromAToZ)
{
    DescriptionTables tables = DescriptionTables::open(session.folders.puth);
    exchange::x_setv editor(session, tables, 0, "Excel", {});
    held.next([&](QWidget& window) {
        formgrid& grid = gridOf(window, "Grid1");
        // Return is pressed only while the cell is still being edited, as typing may already have
        // ended the entry. The answer joins the letter cell and the number cell as the grid shows
        // them.
        const auto enter = [&](int row, const QString& field, const QString& text) {
            typeInCell(grid, row, field, text);
            if (grid.isEntering())
                press(grid, "Return");
            return lookOf(grid, row, "txt_num").text + '|' + lookOf(grid, row, "col_num").text;
        };
        // Letters count in base 26 from A = 1, so AB is 1 * 26 + 2 = 28.
        EXPECT_EQ(enter(0, "txt_num", "AB"), "AB|28");
        EXPECT_EQ(enter(1, "txt_num", "Z"), "Z|26");
        // None of these sorts from "A" to "Z": each is cleared and the column keeps its number.
        const QString number = lookOf(grid, 2, "col_num").text;
        for (const QString typed : {"ZA", "ZZ", "b", "1A"})
            EXPECT_EQ(enter(2, "txt_num", typed), '|' + number) << typed.toStdString();
        // 677 is 26 * 26 + 1, the column ZA, which the letter cell has just turned down; the
        // number cell takes it and the letter cell stays empty.
        EXPECT_EQ(enter(2, "col_num", "677"), "|677");
        EXPECT_THAT(desktop.messages, testing::IsEmpty());
    });
    workspace.hold(editor);
}

} // namespace kelmgz::test
