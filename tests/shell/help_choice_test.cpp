/*
 * Checks the choice of help as a plain function, without starting the program: a HelpSituation
 * describes what is open, and chooseHelp answers with host, form, key, place and whether the
 * directory context is dropped. Small builders make the situations, each adding one circumstance
 * to a copy, and described turns the answer into one line that the table of cases compares. A
 * second test checks the rectangle that helpArea computes for a place.
 */
#include "shell/help_choice.h"

#include <gtest/gtest.h>

namespace kelmgz::test {

namespace {

using shell::HelpPlace;
using shell::HelpSituation;

/// "host form key place" with "clears" when the directory context is dropped.
std::string described(const shell::HelpChoice& choice)
{
    // Both arrays are indexed with the numeric value of an enumerator, so their order has to
    // follow the declarations of the enums; a new or moved enumerator needs the same change here.
    static const char* const hosts[] = {"form", "main", "own"};
    static const char* const places[] = {"corner", "beside-tree", "widened", "enlarged", "view-size"};
    QStringList words{hosts[int(choice.host)]};
    // The form is left out when empty, so "main _SCREEN corner" has three words and "form fgz FGZ
    // beside-tree" four.
    if (!choice.form.isEmpty())
        words << choice.form;
    words << choice.key << places[int(choice.place)];
    if (choice.clearsContext)
        words << "clears";
    return words.join(' ').toStdString();
}

const DirectoryContext gspgu{"gspgu", "kod", "РЕЕСТР УСЛУГ"};

// An empty table means that the view shows the context's own table, as for a plain register. The
// picker cases pass another one, for example the view "mfrm" on "gspedizm" while the context stays
// at gspgu.
HelpSituation browsing(const QString& pad, const DirectoryContext& context, const QString& view = "klassif",
                       const QString& table = {})
{
    return {.lastPad = pad,
            .level = LockLevel::Busy,
            .view = view,
            .viewTable = table.isEmpty() ? context.table : table,
            .context = context};
}

// The situation is taken by value, so calls can be nested and the shared gspgu context is never
// altered. Passing false for working describes an open form that is not a working form, such as
// the filter dialog.
HelpSituation withForms(HelpSituation situation, const QStringList& forms, bool working = true)
{
    situation.forms = forms;
    situation.workingFormOpen = working;
    return situation;
}

HelpSituation inFront(HelpSituation situation)
{
    situation.viewInFront = true;
    return situation;
}

TEST(HelpChoice, TheHostAndKeyFollowWhatIsInFront)
{
    HelpSituation checklistItem = withForms({.level = LockLevel::WorkingForm}, {"fgz_nv"});
    // The blanks and small letters are deliberate input: the expected key is GSPGU, so the
    // caller's key must be trimmed and raised to capitals.
    checklistItem.callerKey = " gspgu ";
    const HelpSituation incomplete = browsing("mynci", {"gspgu", "kod", ""});
    // Neighbouring cases differ in one circumstance. From the pad "mynci" a register gets its own
    // window even beside the checklist; from "myservic" the checklist's form wins, unless the view
    // is in front, which moves the help to the main window. The filter dialog wins over a working
    // form listed with it and keeps the context. For the view "mfrm", in either letter case, the
    // table decides the key: "TAB_K1" gives MFRMTAB, "imft" MFRMIMFT and another table plain MFRM.
    const struct {
        const char* what;
        HelpSituation situation;
        const char* expected;
    } cases[] = {
        {"nothing open", {.lastPad = "mynci"}, "main _SCREEN corner clears"},
        {"a register of the first pad", browsing("mynci", gspgu), "own GSPGU corner"},
        {"the same beside the checklist", withForms(browsing("mynci", gspgu), {"fgz_nv"}), "own GSPGU corner"},
        {"the same beside the workbench", withForms(browsing("mynci", gspgu), {"fgz", "fgz_nv"}), "own GSPGU corner"},
        {"the checklist over a register", withForms(browsing("myservic", gspgu), {"fgz_nv"}),
         "form fgz_nv FGZ_NV widened clears"},
        {"a register that the checklist opened", inFront(withForms(browsing("myservic", gspgu), {"fgz_nv"})),
         "main GSPGU corner clears"},
        {"a register of the first pad over the checklist", inFront(withForms(browsing("mynci", gspgu), {"fgz_nv"})),
         "own GSPGU corner"},
        {"a register of the first pad with no working form but a form",
         withForms(browsing("mynci", gspgu), {"fadm"}, false), "form fadm FADM corner clears"},
        {"an item of the checklist", checklistItem, "form fgz_nv GSPGU widened clears"},
        {"the filter dialog over a register", withForms(browsing("mynci", gspgu), {"filttext"}, false),
         "form filttext FILTTEXT enlarged"},
        {"the filter dialog beside a working form", withForms(browsing("mynci", gspgu), {"filttext", "fgz_nv"}),
         "form filttext FILTTEXT enlarged"},
        {"the scheme designer over the schemes", withForms(browsing("mynci", gspgu), {"fgz_calc"}, false),
         "own fgz_calc FGZ_CALC corner"},
        {"a picker", browsing("mynci", gspgu, "mfrm", "gspedizm"), "own MFRM corner"},
        {"a row template", browsing("mynci", gspgu, "MFRM", "TAB_K1"), "own MFRMTAB corner"},
        {"the field catalogue", browsing("mynci", gspgu, "mfrm", "imft"), "own MFRMIMFT corner"},
        {"the base schemes from the service pad", browsing("myservic", {"gspbas", "kod", "БАЗОВЫЕ"}),
         "own GSPBAS corner"},
        {"the printer settings from the service pad", browsing("myservic", {"USTPRINT", "shablon", "Установки"}),
         "own USTPRINT corner"},
        {"another register from elsewhere", browsing("", gspgu), "main GSPGU corner clears"},
        {"a register without a title", incomplete, "main GSPGU corner"},
        {"another table view", browsing("mynci", {}, "protokol", "protokol"), "main _SCREEN view-size"},
        {"the workbench", withForms({.level = LockLevel::WorkingForm}, {"fgz"}), "form fgz FGZ beside-tree clears"},
        {"the exchange form", withForms({.level = LockLevel::WorkingForm}, {"fgz_ie"}),
         "form fgz_ie FGZ_IE beside-tree clears"},
    };
    // The case's description is printed on a mismatch, since the line number is the same for all
    // cases.
    for (const auto& [what, situation, expected] : cases)
        EXPECT_EQ(described(shell::chooseHelp(situation)), expected) << what;
}

TEST(HelpChoice, ThePanelLiesBesideTheTreeOrOverTheWholeHost)
{
    // One pixel is kept free at the right and bottom: from the tree's edge at 200 the width is 800
    // - 200 - 1 = 599, and from 40 down the height is 600 - 40 - 1 = 559.
    EXPECT_EQ(shell::helpArea(HelpPlace::BesideTree, {800, 600}, {200, 40}), QRect(200, 40, 599, 559));
    // Without a tree position the area starts at (1, 1) and takes the rest: 800 - 1 = 799 by 600 -
    // 1 = 599.
    EXPECT_EQ(shell::helpArea(HelpPlace::Corner, {800, 600}), QRect(1, 1, 799, 599));
}

} // namespace

} // namespace kelmgz::test
