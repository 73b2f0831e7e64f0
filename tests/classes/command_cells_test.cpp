/*
 * Checks the commands behind cells that hold formulas, act documents or budget files. The scripted
 * desktop supplies the chosen file and the answers, and records opened documents and messages,
 * while SampleBase supplies a session with real folders to copy into.
 */
#include "classes/cells/act_documents.h"
#include "classes/cells/budget_file.h"
#include "classes/cells/formula_check.h"
#include "platform/files/file_system.h"
#include "support/program/sample_base.h"
#include "support/scripted_desktop.h"

namespace kelmgz::test {

using testing::ElementsAre;

TEST(FormulaCheck, NamesEachProblem)
{
    for (const char* sound : {"", "№", "U_K,5", "(3+4)*<1.5>/<2.5>", "3*<100> {3>0 + 4#0}"})
        EXPECT_THAT(formulaProblems(sound), ElementsAre()) << sound;
    // The first item is the formula and the rest are its messages in order. One formula can have
    // several, as <<2>> does.
    const QList<QStringList> cases{{"3{3>0", "Количества знаков в условие {} не равны."},
                                   {"3{3>0}{4>0}", "Для формулы не более одного условия."},
                                   {"A,1,2", "Запятых может быть больше одной."},
                                   {"A,1+2", "Правильно: Схема, Колонка"},
                                   {"3*<2", "Количества знаков <> не равны."},
                                   {"(3+4", "Количества знаков () не равны."},
                                   {"3*1.5", "Точка используется только для записи константы."},
                                   {"<2>*x", "Недопустимый символ."},
                                   {"<<2>>", "Недопустимо использовать подряд <", "Недопустимо использовать подряд >"}};
    for (const QStringList& test : cases)
        EXPECT_EQ(formulaProblems(test[0]), test.mid(1));
}

TEST(ActDocuments, OpenOnlyByTheirRealExtension)
{
    ScriptedDesktop desktop;
    // The last extension of the file name decides, in either case of letters. So a.doc.exe is
    // refused, and the .xls in a folder name does not help run.sh.
    for (const char* path : {"/a/b.DOCX", "/a/a.doc.exe", "/a.xls/run.sh", "/a/b.txt"})
        openByExtension(desktop, path);
    EXPECT_THAT(desktop.documents, ElementsAre("/a/b.DOCX", "/a/b.txt"));
    EXPECT_THAT(desktop.takeMessages(), ElementsAre(HasText("a.doc.exe"), HasText("не реализован")));
}

TEST(ActDocuments, AreFiledInTheFolderOfActs)
{
    ScriptedDesktop desktop;
    SampleBase sample(desktop);
    Session& session = sample.session;
    const QString filed = session.folders.puthgznpa() + "77/77.rtf";
    const auto attach = [&](const QByteArray& content, const QString& institution) {
        desktop.choose(sample.folder.write("inbox/устав.rtf", content));
        return useActDocument(session, "", DocumentUse::Attach, institution).value_or("nothing");
    };
    EXPECT_EQ(attach("act", ""), "устав.rtf");
    EXPECT_EQ(attach("first", "77"), "77\\77.rtf");
    // After the answer No the filed copy keeps its first content, the cell still gets the filed
    // name, and the document opened is the newly chosen one.
    desktop.answer("Заменить документ", Answer::No);
    EXPECT_EQ(attach("second", "77"), "77\\77.rtf");
    EXPECT_EQ(readFile(filed), "first");
    EXPECT_EQ(desktop.documents.last(), sample.folder.path("inbox/устав.rtf"));
    EXPECT_THROW(attach("x", "..\\.."), Error);

    EXPECT_FALSE(useActDocument(session, "77\\77.rtf", DocumentUse::Look));
    EXPECT_EQ(desktop.documents.last(), filed);

    // With the read-only code a chosen document may be looked at, but it is not copied into the
    // folder of acts.
    session.workplace.grparol = session.installation.readOnlyCode;
    desktop.choose(sample.folder.write("inbox/new.doc", "x"));
    useActDocument(session, "", DocumentUse::Look);
    EXPECT_FALSE(fileExists(session.folders.puthgznpa() + "new.doc"));
}

TEST(BudgetFiles, MustCarryTheClassification)
{
    ScriptedDesktop desktop;
    SampleBase sample(desktop);
    const QString& data = sample.session.folders.puth;
    // The copy of a budget table is accepted under another name and folder, since the columns
    // decide. A file inside the data folder is returned relative to it, with a leading backslash.
    copyFile(sample.installation.budgetFolder + "bd01.dbf", data + "901/plan.dbf");
    desktop.choose(data + "901/plan.dbf");
    EXPECT_EQ(chooseBudgetFile(sample.session, "").value_or(""), "\\901\\plan.dbf");
    desktop.choose(data + "gspved.dbf");
    EXPECT_THAT(errorOf([&] { chooseBudgetFile(sample.session, ""); }), HasText("Бюджетные данные должны содержать"));
}

} // namespace kelmgz::test
