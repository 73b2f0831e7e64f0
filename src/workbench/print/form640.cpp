/*
 * Fills the spreadsheet template of an assignment, and rebuilds four of the stored tables from the
 * departmental lists. Both begin with departmentalRows and the repeat rule of
 * numberedWhereRepeated. For the print, the stored rows say which services and works appear,
 * kindsOf joins them to the rows of the lists, and the engine receives texts under slot numbers
 * and tables under names; the names gathered in `tables` decide which of them are exported. The
 * rebuild checks approvals and prepares its new rows before it touches the stored table, then
 * swaps old for new in one transaction.
 */
#include "workbench/print/form640.h"

#include "base/schemes/scheme_register.h"
#include "base/schemes/table_layout.h"
#include "output/engine/export_engine.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/values/dates.h"
#include "workbench/print/columns_cursor.h"

namespace kelmgz::workbench {
namespace {

// Services past the fifth are left out of the print without a notice. The fifth takes the slots
// 709 to 711.
constexpr int mostServices = 5;
// Works past the seventh are left out in the same way. The seventh takes the slots 615 to 617,
// below the services' 700.
constexpr int mostWorks = 7;
// The stored tables that rebuildFromLists replaces. They must match its targets: a target missing
// here would get new rows beside its old ones.
const QStringList rebuiltTables{"U_K", "U_ONS", "R_K", "R_ONS"};

// A field that the row lacks reads as empty, so callers need not know which columns a list or
// table has.
QString text(const Row& row, const QString& field)
{
    return row.has(field) ? row.text(field).trimmed() : QString();
}

// The memo field wins; the plain one serves where the memo is missing or blank.
QString longText(const Row& row, const QString& memo, const QString& plain)
{
    const QString whole = text(row, memo);
    return whole.isEmpty() ? text(row, plain) : whole;
}

/// Whether `key` is met for the first time; it is remembered as met.
bool firstMet(QSet<QString>& seen, const QString& key)
{
    // A set does not grow when it already holds the key, so the size tells whether the key was
    // new.
    const qsizetype before = seen.size();
    seen.insert(key);
    return seen.size() > before;
}

// The search is case-sensitive and leaves out the first letter, so "Услуга" and "услуга" both
// match.
bool isService(const Row& row)
{
    return text(row, "c_11").contains("слуга");
}

// Matches "Работа" and "работа" alike, for the same reason as in isService.
bool isWork(const Row& row)
{
    return text(row, "c_11").contains("абота");
}

/// A service or work of the assignment, with what the departmental lists say of it.
struct Kind {
    QString code;
    std::vector<Row> rows; ///< of the lists, after the repeat rule
    // Empty when no row of this code has a blank `npp`; the texts of the kind are then printed
    // blank.
    std::optional<Row> head;
};

/// The services ("1") or works ("2") that the assignment's rows at the working date belong to, in code order, each
/// with its head row of the lists (a service's last, a work's first) and its rows there. A code that the lists lack
/// has neither.
QList<Kind> kindsOf(const QStringList& codes, const std::vector<Row>& listed, const std::vector<Row>& kept,
                    const std::function<bool(const Row&)>& ofKind, bool lastHead)
{
    QList<Kind> kinds;
    for (const QString& code : codes) {
        Kind kind{code};
        for (const Row& row : listed) {
            // The head is sought in `listed`, not in `kept`: the repeat rule may have dropped the
            // very row with a blank `npp` that serves as head. With `lastHead` each match replaces
            // the one before; without it the first match stays.
            if (ofKind(row) && text(row, "c_4") == code && text(row, "npp").isEmpty() && (lastHead || !kind.head))
                kind.head = row;
        }
        std::ranges::copy_if(kept, std::back_inserter(kind.rows),
                             [&](const Row& row) { return ofKind(row) && text(row, "c_4") == code; });
        kinds << kind;
    }
    return kinds;
}

// Keeps the rows where the field holds some text after trimming. A "0" counts as a value, a field
// of blanks does not.
std::vector<Row> withValue(const std::vector<Row>& rows, const QString& field)
{
    std::vector<Row> kept;
    std::ranges::copy_if(rows, std::back_inserter(kept), [&](const Row& row) { return !text(row, field).isEmpty(); });
    return kept;
}

/// The institution's rows of the working date that are printed, of one table (any when `kod_ku` is empty) and one
/// service (any when `kod_gu` is empty).
std::vector<Row> assignmentRows(const Workbench& bench, const QString& kod_ku, const QString& kod_gu = {})
{
    std::vector<Row> rows;
    for (const VersionKey& version : bench.stored().tableVersions(bench.selection().kod_org)) {
        // Table codes are compared through sameCode, service codes literally. Once a service is
        // asked for, versions stored without a service code are passed over as well.
        if (version.dv != bench.rdv() || (!kod_ku.isEmpty() && !sameCode(version.kod_ku, kod_ku))
            || (!kod_gu.isEmpty() && version.kod_gu != kod_gu))
            continue;
        // Rows marked `iskl_print` stay out here, so they also have no say in which services and
        // works assignedCodes finds.
        for (const Row& row : bench.stored().rowsOf(version)) {
            if (!row.logical("iskl_print"))
                rows.push_back(row);
        }
    }
    return rows;
}

/// The distinct services of the assignment's rows, by their part in the register of services: "1" services, "2" works;
/// each list in code order.
QMap<QString, QStringList> assignedCodes(const Workbench& bench, const std::vector<Row>& rows)
{
    QMap<QString, QStringList> codes;
    const Table services = bench.session().open("gspgu");
    QSet<QString> seen;
    for (const Row& row : rows) {
        const QString code = text(row, "kod_gu");
        if (code.isEmpty() || !firstMet(seen, code))
            continue;
        // A code that the register lacks is dropped, and its service or work does not reach the
        // form.
        if (const auto service = services.find({code}))
            codes[text(*service, "kod_gz")] << code;
    }
    // The order is that of text, so "10" comes before "9". It decides which kind gets the first
    // slots and which ones fall past the limit.
    for (QStringList& list : codes)
        list.sort();
    return codes;
}

// The first outline row with this code gives the constant; without one the text is empty.
QString outlineConst(const Workbench& bench, const QString& kodur)
{
    for (const OutlineRow& row : bench.items().outline().rows()) {
        if (row.kodur == kodur)
            return text(row.row, "const");
    }
    return {};
}

/// "5.1.1. Постановление № 412 от 14/09/2020 …" for each act of the service.
QStringList actLines(const Workbench& bench, const QString& kod_gu)
{
    const std::vector<Row> quality = assignmentRows(bench, "U_K", kod_gu);
    const auto service = bench.session().open("gspgu").find({kod_gu});
    // The acts are named in the register as codes parted by commas. A service without printed U_K
    // rows, or one not in the register, leaves the list empty and so gets no lines.
    QString list = quality.empty() || !service ? QString() : text(*service, "kup_npa");
    const QStringList codes = list.split(',', Qt::SkipEmptyParts);
    QStringList lines;
    QSet<QString> seen;
    for (const Row& act : bench.acts()) {
        // With "3, 7" in the register, the acts whose `kod` is "3" or "7" pass. The lines follow
        // the order of `bench.acts()`, not that of the codes.
        if (!std::ranges::any_of(codes, [&](const QString& code) { return code.trimmed() == text(act, "kod"); }))
            continue;
        // Two acts with the same number and date count as one, even when their codes differ.
        const QString identity = text(act, "nnpa") + '|' + formatDate(act.date("dnpa"));
        if (!firstMet(seen, identity))
            continue;
        // The number comes from the lines already made, so skipped acts leave no gap in it.
        lines << "5.1." + QString::number(lines.size() + 1) + ". " + text(act, "tnpa") + " № " + text(act, "nnpa")
                     + " от " + formatDate(act.date("dnpa")) + ' ' + text(act, "im") + ' ' + text(act, "im1");
    }
    return lines;
}

} // namespace

// The template of the selected group is preferred when its file exists; otherwise the name is
// built from the institution's code. That second name is returned unchecked, and the caller must
// see whether the file is there.
QString form640Template(const Session& session, const Selection& selection)
{
    if (!selection.kod_gru.isEmpty()) {
        QString group = "zmz" + selection.kod_gru.trimmed() + ".xlt";
        // The name goes through nameFromCode for the file check but is returned as it was;
        // printForm640 converts it again for its own check.
        if (fileExists(session.folders.puth + nameFromCode(group)))
            return group;
    }
    // Five characters from the fourth on: a stored code "12345678" gives "zmz45678.xlt".
    return "zmz" + storedCode(session, "gsporg", selection.kod_org).mid(3, 5) + ".xlt";
}

// Gathers the institution's rows from the lists in the folder, one file after another. The result
// is a single sequence, so the repeat rule and the choice of first or last head reach across
// files.
std::vector<Row> departmentalRows(const Session& session, const QString& kod_org)
{
    std::vector<Row> rows;
    for (const QString& file : filesIn(session.folders.puth, "*.dbf")) {
        // The file name alone is tested, without its folder and in either case.
        if (!QFileInfo(file).fileName().contains("gspervm", Qt::CaseInsensitive))
            continue;
        Table list = Table::open(file, Access::ReadOnly);
        list.scan([&](const Row& row) {
            if (text(row, "kod_org") == kod_org.trimmed())
                rows.push_back(row);
        });
    }
    return rows;
}

// Drops the rows with a blank `npp` where their `i_1` occurs more than once. With `i_1` "4" in
// three rows whose `npp` are blank, "1" and "2", the blank one goes; a single row "5" stays
// although its `npp` is blank. Rows without any `i_1` count together as one number.
std::vector<Row> numberedWhereRepeated(std::vector<Row> rows)
{
    // The counting is finished before anything is erased, so a removed row still counts as a
    // repeat for the others.
    QHash<QString, int> perNumber;
    for (const Row& row : rows)
        ++perNumber[text(row, "i_1")];
    std::erase_if(rows, [&](const Row& row) { return perNumber[text(row, "i_1")] > 1 && text(row, "npp").isEmpty(); });
    return rows;
}

// Builds an in-memory table of the distinct activity codes of the lists, each in `c_14` beside the
// `c_4` of the row where it was first met.
Table economicActivityCodes(const Session& session, const QString& kod_org)
{
    Table codes = Table::inMemory({Field::character("c_4", 254), Field::character("c_14", 254)}, {}, "okved");
    QSet<QString> seen;
    // The head rows carry the code; the repeat rule of the print would drop them.
    for (const Row& row : departmentalRows(session, kod_org)) {
        const QString okved = text(row, "c_14");
        // A code shared by several services is entered once, under the first of them.
        if (okved.isEmpty() || !firstMet(seen, okved))
            continue;
        Row entry = codes.blankRow();
        codes.append(entry.setCut("c_4", text(row, "c_4")).setCut("c_14", okved));
    }
    return codes;
}

namespace {

/// The years, the institution and its code, its founder's text and the constants of the outline.
void setHeaderTexts(output::CExportTableToExcel& engine, const Workbench& bench, const std::vector<Row>& listed,
                    const std::vector<Row>& assigned)
{
    const Session& session = bench.session();
    // With the year 2024 the slots 999, 998 and 997 get 2024, 2025 and 2026.
    const int year = session.workplace.grgod;
    engine.SetText(999, QString::number(year));
    engine.SetText(998, QString::number(year + 1));
    engine.SetText(997, QString::number(year + 2));
    const auto institution = session.open("gsporg").find({bench.selection().kod_org});
    engine.SetText(996, institution ? text(*institution, "org") : QString());
    // The code is read from the first printed row of the assignment, so it is blank when nothing
    // is assigned, while the name above depends on the register alone.
    engine.SetText(995, assigned.empty() ? QString() : text(assigned.front(), "kod_org"));
    // Without list rows slot 994 is not set at all, unlike its neighbours, which get an empty
    // text.
    if (!listed.empty())
        engine.SetText(994, text(listed.front(), "c_16_mem"));
    // Pairs of a text slot and the outline code whose constant goes there. They start above 711,
    // the last slot that addServices can use for a service's texts.
    const QList<std::pair<int, QString>> nodes{{800, "31"},  {801, "32"},  {802, "341"},
                                               {803, "342"}, {804, "343"}, {805, "35"}};
    for (const auto& [slot, kodur] : nodes)
        engine.SetText(slot, outlineConst(bench, kodur));
}

/// The code, name and consumer category of a service or work.
struct KindTexts {
    // The three texts start out empty, which is what a kind without a head row prints.
    QString code;
    QString name;
    QString category;
};

/// The first kind's slots run downwards from `first`, the others' upwards.
void setKindTexts(output::CExportTableToExcel& engine, int first, bool descending, const KindTexts& texts)
{
    // A service starting at 950 fills 950, 949 and 948, and the first work goes on from 947 to
    // 945. The second service starts at 700 and fills 700, 701 and 702.
    const int step = descending ? -1 : 1;
    engine.SetText(first, texts.code);
    engine.SetText(first + step, texts.name);
    engine.SetText(first + 2 * step, texts.category);
}

/// The texts and tables of each service, up to the most the form has room for; the tables to fill go into `tables`.
void addServices(output::CExportTableToExcel& engine, Workbench& bench, const QList<Kind>& services,
                 const Form640Options& options, QStringList& tables)
{
    // Declared outside the loop because the act lines of all printed services share one run of
    // slots; starting again at 1 would overwrite the lines of the service before.
    int actSlot = 1;
    for (int k = 1; k <= std::min<int>(services.size(), mostServices); ++k) {
        const Kind& service = services[k - 1];
        const KindTexts texts = service.head
                                    ? KindTexts{text(*service.head, "c_4"), longText(*service.head, "c_5_mem", "c_5"),
                                                longText(*service.head, "c_17_mem", "c_17")}
                                    : KindTexts{};
        // The first service has its own place at 950; the second to fifth start at 700, 703, 706
        // and 709.
        setKindTexts(engine, k == 1 ? 950 : 700 + 3 * (k - 2), k == 1, texts);
        const QString n = QString::number(k);
        // The position in this list is the column's name for the template. The empty names hold
        // places: `sumk` is C_11, `sumk1` C_13 and `sumk2` C_15, so removing one would shift the
        // values after it.
        engine.addTable("U_K" + n, columnsCursor({"kodd", "c_6", "c_7", "c_8", "c_9", "c_10", "c_19", "imed_19",
                                                  "koded_19", "sumk", "", "sumk1", "", "sumk2"},
                                                 withValue(service.rows, "sumk")));
        // The values stand side by side here, from `sumo` in C_11 to `sumt2` in C_16.
        engine.addTable("U_ONS" + n, columnsCursor({"kodd", "c_6", "c_7", "c_8", "c_9", "c_10", "c_18", "imed_18",
                                                    "koded_18", "sumo", "sumo1", "sumo2", "sumt", "sumt1", "sumt2"},
                                                   withValue(service.rows, "sumo")));
        // Prices come from the stored rows of the assignment, not from the lists. With the gaps,
        // the stored `c_3` lands in C_4 and `c_6` in C_10.
        engine.addTable("U_CEN" + n, columnsCursor({"c_2", "", "c_3", "", "c_4", "", "c_5", "", "c_6"},
                                                   assignmentRows(bench, "U_CEN", service.code)));
        // Three blanks between the fields put `c_3` in C_6 and `c_4` in C_10.
        engine.addTable("U_INF" + n, columnsCursor({"c_2", "", "", "", "c_3", "", "", "", "c_4"},
                                                   assignmentRows(bench, "U_INF", service.code)));
        tables << "U_K" + n << "U_ONS" + n;
        // The table itself has been handed over in either case; the option merely keeps its name
        // off the list of tables to export.
        if (!options.withoutPrices)
            tables << "U_CEN" + n;
        if (!options.withoutInforming)
            tables << "U_INF" + n;
        for (const QString& line : actLines(bench, service.code))
            engine.SetText(actSlot++, line);
    }
}

/// The texts and tables of each work, up to the most the form has room for; the tables to fill go into `tables`.
void addWorks(output::CExportTableToExcel& engine, const QList<Kind>& works, QStringList& tables)
{
    for (int k = 1; k <= std::min<int>(works.size(), mostWorks); ++k) {
        const Kind& work = works[k - 1];
        // A work's texts are its long texts alone.
        const KindTexts texts =
            work.head ? KindTexts{text(*work.head, "c_4"), text(*work.head, "c_5_mem"), text(*work.head, "c_17_mem")}
                      : KindTexts{};
        // The first work starts at 947 and runs down; the second to seventh start at 600, 603 and
        // so on to 615.
        setKindTexts(engine, k == 1 ? 947 : 600 + 3 * (k - 2), k == 1, texts);
        const QString n = QString::number(k);
        // The engine knows this table as U_R with a number, while rebuildFromLists stores the same
        // kind of rows under R_K.
        engine.addTable("U_R" + n, columnsCursor({"kodd", "c_6", "c_7", "c_8", "c_9", "c_10", "c_19", "imed_19",
                                                  "koded_19", "sumk", "", "sumk1", "", "sumk2"},
                                                 withValue(work.rows, "sumk")));
        // A copy, so that putting the long text into `opr` leaves the rows of the work as they
        // were.
        std::vector<Row> volume = withValue(work.rows, "sumo");
        for (Row& row : volume)
            row.setCut("opr", longText(row, "opr_mem", "opr"));
        // The blank before `koded_18` moves it to C_11, one place further than in the services'
        // table; `opr` is C_12 and `sumo` C_14.
        engine.addTable("R_ONS" + n, columnsCursor({"kodd", "c_6", "c_7", "c_8", "c_9", "c_10", "c_18", "imed_18", "",
                                                    "koded_18", "opr", "", "sumo", "sumo1", "sumo2"},
                                                   volume));
        tables << "U_R" + n << "R_ONS" + n;
    }
}

} // namespace

// The template is checked before the lists are read; without it the user gets a notice and nothing
// is printed.
void printForm640(Workbench& bench, const Form640Options& options)
{
    const Session& session = bench.session();
    const QString name = form640Template(session, bench.selection());
    if (!fileExists(session.folders.puth + nameFromCode(name))) {
        session.desktop.noticeAndWait("Нет шаблона для печати " + name);
        return;
    }
    std::vector<Row> listed = departmentalRows(session, bench.selection().kod_org);
    // The numbered rows after the first repeat nothing of the service's description.
    for (Row& row : listed) {
        // A blank `npp` converts to 0, so head rows keep their description along with the row
        // numbered 1. From 2 on the fields are emptied, in these copies of the rows and not in the
        // list files.
        if (text(row, "npp").toInt() > 1) {
            for (const QString& field : QStringList{"kodd", "c_6", "c_7", "c_8", "c_9", "c_10"}) {
                if (row.has(field))
                    row.set(field, QString());
            }
        }
    }
    // `listed` stays whole beside it, since kindsOf needs the dropped rows to find the heads.
    const std::vector<Row> kept = numberedWhereRepeated(listed);
    // The empty table code takes the printed rows of whatever table the assignment has at the
    // working date.
    const std::vector<Row> assigned = assignmentRows(bench, {});
    const QMap<QString, QStringList> codes = assignedCodes(bench, assigned);
    output::CExportTableToExcel engine(session, output::EngineVariant::ManyTexts, name, bench.rdv());
    setHeaderTexts(engine, bench, listed, assigned);
    QStringList tables;
    // A service takes its last head row, a work its first: that is the flag at the end of kindsOf.
    addServices(engine, bench, kindsOf(codes.value("1"), listed, kept, isService, true), options, tables);
    addWorks(engine, kindsOf(codes.value("2"), listed, kept, isWork, false), tables);
    // Without services and works the list begins with an empty name, whose tag takes the current table: none here.
    engine.setCurrentTable(output::DataTable::withFields({}));
    // The stored table Z_KONT is printed under the name Z_KONT3, with `c_3` in C_6 and `c_4` in
    // C_10.
    engine.addTable("Z_KONT3",
                    columnsCursor({"c_2", "", "", "", "c_3", "", "", "", "c_4"}, assignmentRows(bench, "Z_KONT")));
    engine.SetPath(session.folders.puth, session.folders.dfoxus);
    engine.SetPath(session.folders.puth, session.folders.dfoxus, QString());
    engine.ExportTablesToExel((tables.isEmpty() ? QString() : tables.join(',')) + ",Z_KONT3");
}

namespace {

/// The fields of the table as the institution's scheme of that code has them.
Layout shapeOf(const Workbench& bench, const QString& kod_ku)
{
    // A code without a scheme gives a default layout instead of an error.
    const Scheme scheme = resolveScheme(bench.session(), kod_ku, bench.selection()).scheme;
    return scheme.isNull() ? Layout() : workingTableLayout(scheme);
}

} // namespace

// Replaces the four tables at the working date with rows made from the lists, and returns how many
// rows were added.
int rebuildFromLists(Workbench& bench)
{
    Session& session = bench.session();
    // Asked before anything else, so a user without the right to write is stopped before the lists
    // are read.
    session.requireWriteRight();
    const QString kod_org = bench.selection().kod_org;
    // The same repeat rule as in the print, but the rows numbered 2 and up keep their description
    // here.
    const std::vector<Row> listed = numberedWhereRepeated(departmentalRows(session, kod_org));
    StoredData& stored = bench.stored();
    QList<VersionKey> replaced;
    for (const VersionKey& version : stored.tableVersions(kod_org)) {
        if (version.dv != bench.rdv()
            || !std::ranges::any_of(rebuiltTables, [&](const QString& code) { return sameCode(code, version.kod_ku); }))
            continue;
        // One approved version, or an approved record of its service, stops the whole rebuild.
        // Nothing has been changed at this point, so no table is left half replaced.
        if (stored.approvalOf(version).isApproved()
            || (!version.kod_gu.isEmpty() && stored.approvalOf(version.record()).isApproved()))
            throw Error("Таблицы услуги " + version.kod_gu + " на " + formatDate(version.dv)
                        + " утверждены.\nОтмените утверждение, чтобы сформировать их заново.");
        replaced << version;
    }

    // Describes one stored table: its code, the test for the list rows that belong to it, and the
    // source fields in column order.
    struct Target {
        QString kod_ku;
        std::function<bool(const Row&)> takes;
        QStringList fields; ///< into `c_2`, `c_3`, …
    };
    // These six fill `c_2` to `c_7` in each target, so the fields a target adds start at `c_8`.
    const QStringList description{"kodd", "c_6", "c_7", "c_8", "c_9", "c_10"};
    // The tests do not exclude one another: a service row with both `sumk` and `sumo` goes into
    // U_K and U_ONS. The order of the fields fixes the stored columns: `sumk` is `c_11` in U_K,
    // while in R_ONS `opr` takes `c_11` and `sumo` moves to `c_12`.
    const QList<Target> targets{
        {"U_K", [](const Row& row) { return isService(row) && !text(row, "sumk").isEmpty(); },
         description + QStringList{"c_19", "imed_19", "koded_19", "sumk", "sumk1", "sumk2"}},
        {"U_ONS", [](const Row& row) { return isService(row) && !text(row, "sumo").isEmpty(); },
         description + QStringList{"c_18", "imed_18", "koded_18", "sumo", "sumo1", "sumo2", "sumt", "sumt1", "sumt2"}},
        {"R_K", [](const Row& row) { return isWork(row) && !text(row, "sumk").isEmpty(); },
         description + QStringList{"c_19", "imed_19", "koded_19", "sumk", "sumk1", "sumk2"}},
        {"R_ONS", [](const Row& row) { return isWork(row) && !text(row, "sumo").isEmpty(); },
         description + QStringList{"c_18", "imed_18", "koded_18", "opr", "sumo", "sumo1", "sumo2"}}};
    std::vector<Row> added;
    QMap<std::pair<QString, QString>, int> numbers;
    std::map<QString, Layout> shapes;
    for (const Row& source : listed) {
        for (const Target& target : targets) {
            if (!target.takes(source))
                continue;
            // Rows are numbered from 1 within each table and service, in the order of the lists;
            // the number in the source's `i_1` is not carried over.
            const int number = ++numbers[{target.kod_ku, text(source, "c_4")}];
            Row row = stored.gu_tab.blankRow();
            row.set("kod_org", kod_org).set("kod_gu", text(source, "c_4")).set("dv", bench.rdv());
            row.set("kod_ku", target.kod_ku).set("i_1", number).set("scst", number);
            const Layout& columns = shapes.try_emplace(target.kod_ku, shapeOf(bench, target.kod_ku)).first->second;
            for (qsizetype i = 0; i < target.fields.size(); ++i) {
                const int column = static_cast<int>(i) + 2;
                // The text is stored as it stands; for a numeric column its comma is also read as
                // a decimal point, so "12,5" gives 12.5. Text that is no number gives a default
                // Decimal there.
                const QString value = text(source, target.fields[i]);
                row.setCut(textField(column), value);
                // A value column that the table's scheme makes numeric shows and sums the number.
                if (columns.has(numberField(column)) && row.has(numberField(column)))
                    row.set(numberField(column), Decimal::parse(QString(value).replace(',', '.')).value_or(Decimal()));
            }
            added.push_back(row);
        }
    }
    // With nothing to add the old tables stay as they are, for this return comes before any row is
    // marked as deleted.
    if (added.empty())
        return 0;
    Transaction transaction(stored.gu_tab);
    // The old versions go as a whole, including those of services that the lists no longer name.
    for (const VersionKey& version : replaced) {
        for (const Row& row : stored.rowsOf(version))
            stored.gu_tab.markDeleted(row.recordNumber());
    }
    // Appended after the marking, because the new rows carry the same institution, date and table
    // codes as the old, by which rowsOf looks up what to delete.
    for (const Row& row : added)
        stored.gu_tab.append(row);
    transaction.commit();
    // A list row that went into two tables counts twice.
    return static_cast<int>(added.size());
}

} // namespace kelmgz::workbench
