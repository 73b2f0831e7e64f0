/*
 * Times a user's work in the workbench, and the recalculation of rows in memory. Typically a
 * program runs on a grown base, a scripted user chooses an institution, and one lambda is timed
 * while another puts the window back between runs. The results are set against a plain read of
 * gu_tab, the small base, the same click without colleagues, or a fixed limit. Recalculation needs
 * no program: it passes made rows and a stub of the link sources straight to recalculate.
 */
#include "benchmark.h"
#include "colleagues.h"
#include "grown_base.h"

#include "base/schemes/table_layout.h"
#include "support/program/made_scheme.h"
#include "support/program/workbench_user.h"
#include "workbench/calculation/recalculation.h"

namespace kelmgz::bench {
namespace {

using namespace workbench;

struct GrownProgram : test::RunningProgram {
    explicit GrownProgram(int institutions) { growBase(session, institutions); }

    double plainReadTime() const
    {
        return medianTime(7, [&] { plainRead(session.tablePath("gu_tab")); });
    }
};

const Benchmark workbenchOpen("workbench-open", {.ratio = 2}, [] {
    GrownProgram run(largeBaseInstitutions);
    const auto close = [&] {
        if (QWidget* window = run.workspace.activeWindow())
            window->close();
        test::settle();
    };
    return Comparison{medianTime(
                          7, [&] { test::WorkbenchUser(run).window().repaint(); }, close),
                      run.plainReadTime()};
});

/// A table with links to five others, opened by a user who has chosen the institution.
double timeToOpenTable(test::WorkbenchUser& user)
{
    const auto open = [&] {
        user.open("11787", "N_U");
        user.window().repaint();
    };
    // N_OT is opened between the timed runs, so that opening N_U is a change of table each time.
    return medianTime(21, open, [&] { user.open("11787", "N_OT"); });
}

double timeToOpenTable(int institutions)
{
    GrownProgram run(institutions);
    test::WorkbenchUser user(run);
    user.choose(institutionCode(1));
    return timeToOpenTable(user);
}

const Benchmark tableOpen("table-open", {.ratio = 1.5}, [] {
    return Comparison{timeToOpenTable(largeBaseInstitutions), timeToOpenTable(smallBaseInstitutions)};
});

/// The save of a table that the user has open in edit mode.
double timeToSave(test::WorkbenchUser& user)
{
    user.open("11787", "N_U");
    // Op_edit is clicked between the saves, outside the timing, to put the table back in edit mode
    // for the next one.
    return medianTime(
        21, [&] { user.click("Bcsavebutton1"); }, [&] { user.click("Op_edit"); });
}

double timeToSave(int institutions)
{
    GrownProgram run(institutions);
    test::WorkbenchUser user(run);
    user.choose(institutionCode(1));
    return timeToSave(user);
}

/// A click of the day's work on the large base alone, and again while three colleagues save a version every 0.2 s.
Comparison besideColleagues(const std::function<double(test::WorkbenchUser&)>& click)
{
    GrownProgram run(largeBaseInstitutions);
    test::WorkbenchUser user(run);
    user.choose(institutionCode(1));
    // The time alone must be taken before the colleagues exist. They then live until the function
    // returns, which covers the second measurement with the same program and user.
    const double alone = click(user);
    const Colleagues office(run.session, 3, std::chrono::milliseconds(200));
    return Comparison{click(user), alone};
}

const Benchmark saveOffice("save-office", {.ratio = 1.5},
                           [] { return besideColleagues([](test::WorkbenchUser& user) { return timeToSave(user); }); });

const Benchmark tableOpenOffice("table-open-office", {.ratio = 1.5}, [] {
    return besideColleagues([](test::WorkbenchUser& user) { return timeToOpenTable(user); });
});

/// From the click on the save button until the user is told that the save waits for a colleague's change under way,
/// against the second within which every wait must be told. The user stops waiting at once.
const Benchmark saveHeldUp("save-held-up", {.ratio = 1}, [] {
    GrownProgram run(largeBaseInstitutions);
    test::WorkbenchUser user(run);
    user.choose(institutionCode(1));
    user.open("11787", "N_U");
    user.click("Op_edit");
    Table colleagues = Table::open(run.session.tablePath("gu_tab"));
    run.desktop.whileWaiting = [](int) { return true; };
    const double told = medianTime(7, [&] {
        // The open change lasts until the lambda ends and is not committed, so the save meets it
        // in every run.
        const Transaction change(colleagues);
        user.click("Bcsavebutton1");
    });
    // Seven timed runs and one warming run make eight waits, one for each save.
    if (run.desktop.waits.size() != 8)
        throw Error("a held-up save was not told");
    return Comparison{told, 1000};
});

const Benchmark save("save", {.ratio = 1.5}, [] {
    return Comparison{timeToSave(largeBaseInstitutions), timeToSave(smallBaseInstitutions)};
});

const Benchmark consolidate("consolidate", {.ratio = 1.5}, [] {
    GrownProgram run(largeBaseInstitutions);
    test::WorkbenchUser user(run);
    user.choose("901");
    const auto open = [&] {
        user.open("", "PFXD4");
        user.window().repaint();
    };
    return Comparison{medianTime(7, open, [&] { user.openRow("4"); }), run.plainReadTime()};
});

// Stands in for stored data, so that the time is that of the calculation: every scheme exists, one
// version is saved, and a link yields the number of the row asked for.
struct OneSource : LinkSources {
    bool hasScheme(const QString&) override { return true; }
    const QList<VersionKey>& versionsOf(const QString&) override { return versions; }
    QList<Value> valuesOf(const VersionKey&, int row, const QString&) override { return {row}; }
    QList<ExpansionEntry> services() override { return {}; }
    std::optional<Decimal> budgetBaseSum(const Row&, const CellLink&) override { return {}; }
    std::optional<Value> budgetFileValue(const Row&, const CellLink&, Value::Type) override { return {}; }

    QList<VersionKey> versions{{"A", "", QDate(2026, 1, 1), "X"}};
};

/// 28 columns: two linked, eighteen typed, six computed; every tenth row totals the nine before it.
class Recalculation {
public:
    explicit Recalculation(int rowCount)
        : m_scheme(described())
    {
        const Layout layout = workingTableLayout(m_scheme);
        for (int number = 1; number <= rowCount; ++number) {
            Row& row =
                m_rows->emplace_back(layout).set("i_1", number).set("scst", number).set("calc_mark", number % 10 == 0);
            // The total row that a row belongs to: 7 gives 10 and 23 gives 30, while a total row
            // such as 20 gives 0. The row count must be a multiple of ten, or the last rows would
            // name a total that does not exist.
            row.set("it1", number % 10 == 0 ? 0 : number / 10 * 10 + 10);
            for (int column = 5; column <= 22; ++column)
                row.set(numberField(column), Decimal::fromUnits(number * column, 2));
        }
    }

    void operator()()
    {
        // The same rows are the template and the target, so each run starts from the results of
        // the one before.
        recalculate({m_scheme, m_rows, m_sources, {{"A", "", QDate(2026, 1, 1), "T"}}, LinkMode::Fill}, *m_rows);
    }

private:
    static Row described()
    {
        // The first entry belongs to column 3, so the computed columns are 23 to 28. They build on
        // each other: 26 needs 23, 27 needs 23, 24 and 26, and 28 needs 27.
        QStringList formulas = QStringList{"X,3", "X,4"} + QStringList(18, "");
        formulas << "3*4"
                 << "5+6+7+8"
                 << "9/10"
                 << "23*<0.302>"
                 << "23+24-26"
                 << "27/<12>{3>0}";
        Row row = test::schemeWith("T", formulas);
        for (int column = 3; column <= 22; ++column)
            row.set(linkField(column), ColumnDescriptor{.tip = "N", .vkl_iz = true}.text());
        return row;
    }

    Scheme m_scheme;
    // Holds an empty vector from the start, since the constructor appends through the optional.
    std::optional<std::vector<Row>> m_rows{std::in_place};
    OneSource m_sources;
};

const Benchmark recalc("recalc", {.ratio = 12}, [] {
    Recalculation large(900);
    Recalculation small(90);
    // Passed by reference, so that each object keeps its rows across the runs instead of being
    // copied.
    return alternateMedianTimes(41, std::ref(large), std::ref(small));
});

} // namespace
} // namespace kelmgz::bench
