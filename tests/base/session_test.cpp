/*
 * Checks what a session allows and remembers: rights derived from a code, lock levels, and the
 * registration of a workplace. The fixture points a Session at temporary folders, and the tests
 * change session.workplace before they call admpr06 or updateRegistration, which read it and may
 * overwrite it. What was stored is then read back from the table files, so state carries over from
 * one start to the next inside a test.
 */
#include "base/lookup.h"
#include "base/registration.h"
#include "platform/files/file_system.h"
#include "platform/values/dates.h"
#include "support/basics.h"
#include "support/scripted_desktop.h"

namespace kelmgz::test {

namespace {

using testing::ElementsAre;

TEST(RightsTest, FollowTheRoleCodesOfTheInstallation)
{
    const auto letters = [](const QString& code, const InstallationSettings& roles = {}) {
        const Rights r = Rights::of(code, roles);
        return QString(r.write ? "w" : "") + (r.fullRightsCode ? "c" : "") + (r.fullRightsPrefix ? "p" : "")
               + (r.changeStructure ? "s" : "") + (r.deepRepair ? "d" : "");
    };
    // Blanks at the end of a code are ignored. MIRHALS2 still has the full-rights prefix but is
    // not the code itself, so it loses the c alone. The read-only code counts only as a whole,
    // which lets MIRHALR2 write.
    const std::pair<const char*, const char*> cases[] = {
        {"MIRHALS  ", "wcpsd"}, {"MIRHALS2", "wpsd"},  {"MIRHALR", ""},     {"MIRHALR2", "w"}, {"MIRHAL", "w"},
        {"TOSKVERNS1", "ws"},   {"TOSKVERNSW", "wsd"}, {"QORDANSW", "wsd"}, {"QORDANSW1", "w"}};
    for (const auto& [code, expected] : cases)
        EXPECT_EQ(letters(code), expected) << code;

    const InstallationSettings changed{.fullRightsCode = "ГЛАВНЫЙ", .accountantsCode = ""};
    EXPECT_EQ(letters("MIRHALS", changed), "w");
    EXPECT_EQ(letters("ГЛАВНЫЙ", changed), "wcpsd");
}

TEST(LockLevelTest, FitsTheWindowsThatAreStillOpen)
{
    LockLevel locks;
    // The optionals let a hold end before younger ones do. The access form closes while the
    // directory windows are open, and the level must then follow from the holds that remain, not
    // fall back to what it was before the closed one began.
    std::optional<LockHold> access(std::in_place, locks, Activity::AccessForm);
    std::optional<LockHold> workbench(std::in_place, locks, Activity::Workbench);
    {
        const LockHold browser(locks, Activity::DirectoryBrowser);
        const LockHold editing(locks, Activity::DirectoryEdit);
        EXPECT_EQ(locks.level(), 2);
        access.reset();
    }
    EXPECT_EQ(locks.level(), 1);
    EXPECT_FALSE(locks.mainWindowCanClose());
    workbench.reset();
    EXPECT_EQ(locks.level(), 0);
    EXPECT_TRUE(locks.mainWindowCanClose());
}

class SessionTest : public testing::Test {
protected:
    SessionTest()
    {
        session.folders.puth = makeFolder(folder.path("2030"));
        session.folders.puadm = makeFolder(folder.path("adm"));
        session.workplace = {.grgod = 2030, .grparol = "MIRHALS", .grotdel = "БЮДЖЕТ", .r_sys0 = "ivanova"};
    }

    // Creates the table afresh, so a later call replaces the departments that a start has already
    // stored.
    void makeDepartments(const QStringList& names)
    {
        Table otdel =
            Table::create(session.tablePath("otdel"), {Field::character("otdel", 40), Field::character("klient", 60)});
        for (const QString& name : names)
            otdel.append(otdel.blankRow().set("otdel", name));
    }

    QStringList workplaces() { return readWithDbfread(session.tablePath("rabmest"), {"otdel", "parol"}); }

    // The members are destroyed in reverse order: the session goes before the desktop it refers
    // to, and the folder goes last.
    TemporaryFolder folder;
    ScriptedDesktop desktop;
    Session session{desktop};
};

TEST_F(SessionTest, TheWorkingDateLiesInTheWorkingYear)
{
    EXPECT_EQ(session.defaultWorkingDate({2032, 5, 6}), QDate(2030, 12, 31));
    EXPECT_EQ(session.defaultWorkingDate({2030, 5, 6}), QDate(2030, 5, 6));
    EXPECT_EQ(session.defaultWorkingDate({2029, 5, 6}), QDate(2030, 1, 1));
}

TEST_F(SessionTest, TheReadOnlyCodeGetsReadOnlyHandlesExceptForJournals)
{
    makeDepartments({});
    session.workplace.grparol = "MIRHALR";
    EXPECT_TRUE(session.open("otdel", Access::Exclusive).isReadOnly());
    // A journal stays writable even for the read-only code, because a start must record such a
    // user too.
    EXPECT_FALSE(session.openJournal("otdel").isReadOnly());
}

TEST_F(SessionTest, LookupGivesTheSmallestValueTheTypedEmptyOneOrNull)
{
    makeDepartments({"В", "А", "Б"});
    // Record 2 is А, the smallest name. Once it is marked deleted the lookup passes over it, and Б
    // becomes the smallest.
    session.open("otdel").markDeleted(2);
    EXPECT_EQ(voc_temp(session, "otdel", "otdel"), Value("Б"));
    EXPECT_EQ(voc_temp(session, "otdel", "otdel", {}, Pick::Largest), Value("В"));
    EXPECT_EQ(voc_temp(session, "otdel", "otdel", [](const Row&) { return false; }), Value(""));
    EXPECT_TRUE(voc_temp(session, "otdel", "absent").isNull());
    EXPECT_TRUE(voc_temp(session, "absent", "otdel").isNull());
}

TEST_F(SessionTest, TheFirstRegistrationDecidesTheCodeOfEveryLaterStart)
{
    makeDepartments({"БЮДЖЕТ"});
    session.workplace.grparol = "MIRHALR";
    session.workplace.grotdel = "ШКОЛА";
    admpr06(session);
    {
        Table current = session.openJournal("current");
        current.append(current.blankRow().set("klient", "вчерашний").set("dat", "01/01/2020"));
        current.append(current.blankRow().set("klient", "коллега").set("dat", formatDate(QDate::currentDate())));
    }
    // The assignment replaces the whole workplace, as on a new start with the default code and
    // department. The second admpr06 has to bring back MIRHALR and ШКОЛА from the first
    // registration.
    session.workplace = {.grparol = "MIRHALS", .grotdel = "БЮДЖЕТ", .r_sys0 = "IVANOVA"};
    admpr06(session);

    EXPECT_EQ(session.workplace.grparol + session.workplace.grotdel, "MIRHALRШКОЛА");
    // The entry dated 2020 is gone and today's colleague stays. The user stands here once,
    // although the two starts spelled the name ivanova and IVANOVA.
    EXPECT_THAT(readWithDbfread(session.tablePath("current"), {"klient", "parol"}),
                ElementsAre("коллега|", "IVANOVA|MIRHALR"));
    EXPECT_THAT(readWithDbfread(session.tablePath("otdel"), {"otdel"}), ElementsAre("БЮДЖЕТ", "ШКОЛА"));
    EXPECT_THAT(readWithDbfread(session.tablePath("parol"), {"parol", "pri"}),
                ElementsAre("MIRHAL|Ввод информации", "MIRHALR|Режим чтения", "MIRHALS|Администратор базы"));
    EXPECT_THAT(workplaces(), ElementsAre("ШКОЛА|MIRHALR"));

    // Setting a stronger code in the session does not lift the registration, which keeps MIRHALR.
    session.workplace.grparol = "MIRHAL";
    updateRegistration(session);
    EXPECT_THAT(readWithDbfread(session.folders.registr_journ(), {"klient", "parol"}), ElementsAre("ivanova|MIRHALR"));
}

TEST_F(SessionTest, TheRegistrationTakesTheChosenWorkplaceAndNeverARightItLacks)
{
    struct Case {
        const char* registered;
        const char* chosen;
        const char* stored;
    };
    const Case cases[] = {
        {"ШКОЛА|MIRHAL", "МУЗЕЙ|MIRHAL", "МУЗЕЙ|MIRHAL"},
        {"ШКОЛА|MIRHAL", "МУЗЕЙ|MIRHALR", "МУЗЕЙ|MIRHALR"},
        {"ШКОЛА|MIRHALS", "МУЗЕЙ|MIRHALR", "МУЗЕЙ|MIRHALR"},
        {"ШКОЛА|MIRHALR", "МУЗЕЙ|MIRHALR", "МУЗЕЙ|MIRHALR"},
        // The default department and the full-rights code leave the registration, unless it would keep a right.
        {"ШКОЛА|MIRHAL", "БЮДЖЕТ|MIRHAL", "ШКОЛА|MIRHAL"},
        {"ШКОЛА|MIRHAL", "МУЗЕЙ|MIRHALS", "ШКОЛА|MIRHAL"},
        {"БЮДЖЕТ|MIRHALS", "БЮДЖЕТ|MIRHALR", "БЮДЖЕТ|MIRHALR"},
        // Only the access form lifts a read-only registration.
        {"ШКОЛА|MIRHALR", "МУЗЕЙ|MIRHAL", "ШКОЛА|MIRHALR"},
    };
    for (const Case& test : cases) {
        // Without this the registration of the previous case would decide the next one. The first
        // update then stores the registered pair, and the second one offers the chosen pair
        // against it.
        removeFile(session.folders.registr_journ());
        const QStringList registered = QString(test.registered).split('|');
        session.workplace.grotdel = registered[0];
        session.workplace.grparol = registered[1];
        updateRegistration(session);
        const QStringList chosen = QString(test.chosen).split('|');
        session.workplace.grotdel = chosen[0];
        session.workplace.grparol = chosen[1];
        updateRegistration(session);
        EXPECT_THAT(readWithDbfread(session.folders.registr_journ(), {"otdel", "parol"}), ElementsAre(test.stored))
            << test.registered << " " << test.chosen;
    }
}

TEST_F(SessionTest, AWorkplaceGoesWithItsDepartmentButNotWithTheWholeTable)
{
    // This folder is not created, so the starts below must work without it and, as the last check
    // shows, without a message.
    session.folders.puadm = folder.path("out of reach/");
    admpr06(session);
    {
        Table rabmest = session.open("rabmest");
        rabmest.append(rabmest.blankRow().set("otdel", "МУЗЕЙ").set("parol", "MIRHAL"));
    }
    admpr06(session);
    EXPECT_THAT(workplaces(), ElementsAre("БЮДЖЕТ|MIRHALS", "МУЗЕЙ|MIRHAL"));
    // Up to here the test has made no department table, and the МУЗЕЙ workplace outlived a start.
    // Now the table exists without that department, and the next start removes the workplace.
    makeDepartments({});
    admpr06(session);
    EXPECT_THAT(workplaces(), ElementsAre("БЮДЖЕТ|MIRHALS"));
    EXPECT_THAT(desktop.takeMessages(), testing::IsEmpty());
}

} // namespace

} // namespace kelmgz::test
