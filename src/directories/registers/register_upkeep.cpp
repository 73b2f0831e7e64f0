/*
 * Puts registers right by rules of their own, found by register name in two tables of functions:
 * one run before a register is shown, the other after it has closed. Preparation first fills the
 * register from outside sources and then adjusts the rows, so rows just brought in are adjusted
 * too. Both entry points leave a read-only table alone before any rule runs. The rules select rows
 * that differ from the wanted state, so a second run over settled rows finds little to write.
 */
#include "directories/registers/register_upkeep.h"

#include "base/schemes/scheme.h"
#include "directories/registers/register_filling.h"
#include "platform/files/file_system.h"

#include <QSet>

namespace kelmgz::directories {

namespace {

using Upkeep = void (*)(const Session&, Table&);

bool hasFields(const Table& table, const QStringList& fields)
{
    return std::ranges::all_of(fields, [&](const QString& field) { return table.layout().has(field); });
}

/// Gives the rows whose field is empty the text that `text` makes of them, when there is one.
void fillEmpty(Table& table, const QString& field, const std::function<QString(const Row&)>& text)
{
    // Callers may name a field that an older or smaller layout lacks; the table then stays as it
    // is.
    if (!table.layout().has(field))
        return;
    // `text` is called in the test and again in the change, so it must give the same answer both
    // times and have no side effects.
    changeRows(
        table, [&](const Row& row) { return row.value(field).isEmpty() && !text(row).isEmpty(); },
        [&](Row& row) { row.set(field, text(row)); });
}

void raiseSchemeColumnCount(const Session&, Table& schemes)
{
    const SchemeColumnCount count = countSchemeColumns(schemes);
    // The shown count comes from the first scheme alone, so equality passes too and brings
    // differing later rows into line. With 7 used and 5 shown, every scheme gets 7; with 9 shown,
    // nothing changes.
    if (count.highestUsed > 0 && count.shown <= count.highestUsed)
        setShownSchemeColumns(schemes, count.highestUsed);
}

void followWording(const Session& session, Table& outline)
{
    // These are stems, so the endings survive the exchange: "государственная" becomes
    // "муниципальная".
    QString from = "государствен";
    QString to = "муниципаль";
    if (session.settings.vvvbud == 1)
        std::swap(from, to);
    const auto capitalised = [](const QString& stem) { return stem.left(1).toUpper() + stem.mid(1); };
    // The replacement is case-sensitive and therefore runs for the lower-case, upper-case and
    // capitalised stem in turn. A blank name gives an empty text.
    const auto reworded = [&](const Row& row) {
        return trimmedText(row, "im").isEmpty() ? QString()
                                                : row.text("im")
                                                      .replace(from, to)
                                                      .replace(from.toUpper(), to.toUpper())
                                                      .replace(capitalised(from), capitalised(to));
    };
    changeRows(
        outline, [&](const Row& row) { return row.has("im") && reworded(row) != row.text("im"); },
        [&](Row& row) { row.setCut("im", reworded(row)); });
}

void fillPrintNames(const Session& session, Table& institutions)
{
    // With a working form present, the print names are left as they stand, empty ones included.
    if (session.blokirovka.hasWorkingForm())
        return;
    // The full name wins over `korg`; when both are blank the field stays empty.
    fillEmpty(institutions, "org_mem", [](const Row& row) {
        const QString full = trimmedText(row, "org");
        return full.isEmpty() ? trimmedText(row, "korg") : full;
    });
}

void bindSchemeNodes(const Session&, Table& outline)
{
    if (!hasFields(outline, {"imsxem", "imtab", "imcol"}))
        return;
    const auto tableOf = [](const Row& row) {
        QString code;
        // An empty level still takes one place, so that later levels keep their position: levels
        // "1", "", "2" give "gspku1 2". The trim afterwards drops the blanks of unused trailing
        // levels.
        for (int level = 1; level <= 9; ++level)
            code += trimmedText(row, QString("ur%1").arg(level)).leftJustified(1);
        return "gspku" + code.trimmed();
    };
    changeRows(
        outline,
        [&](const Row& row) {
            // Rows without a scheme are passed over. The others are written when the table name is
            // out of step with the levels or a column is still set, since binding clears the
            // column.
            return !row.value("imsxem").isEmpty()
                   && (row.text("imtab") != tableOf(row) || !row.value("imcol").isEmpty());
        },
        [&](Row& row) { row.set("imtab", tableOf(row)).set("imcol", ""); });
}

void fillDescriptions(const Session&, Table& categories)
{
    fillEmpty(categories, "opi_mem", [](const Row& row) { return trimmedText(row, "im"); });
}

void completeServices(const Session& session, Table& services)
{
    QSet<QString> departments;
    if (session.hasTable("gspved"))
        session.open("gspved").scan([&](const Row& row) { departments.insert(trimmedText(row, "kod")); });
    departments.remove({});
    // A department can be filled in without asking just when there is a single distinct one; with
    // none or several, the services keep their empty code.
    if (departments.size() == 1)
        fillEmpty(services, "kod_ved", [&](const Row&) { return *departments.begin(); });
    fillEmpty(services, "kod_gz", [](const Row&) { return "1"; });
}

const QHash<QString, Upkeep> beforeShowing{
    {"gspku", raiseSchemeColumnCount},
    {"gspbas", raiseSchemeColumnCount},
    {"gspfgz", followWording},
    {"gsporg", fillPrintNames},
};

const QHash<QString, Upkeep> afterClosing{
    {"gspfgz", bindSchemeNodes},
    {"gspkp", fillDescriptions},
    {"gspgu", completeServices},
};

} // namespace

void prepareRegister(const Session& session, Register& reg)
{
    if (reg.table.isReadOnly())
        return;
    // This goes before the count below, because rows taken from the acts folder make the reference
    // copy unnecessary.
    if (reg.name == "gspnpa")
        fillFromActsFolder(makeFolder(session.folders.puthgznpa()), reg.table);
    const QString copy = session.folders.puadm + referenceCopyName(reg.name);
    if (reg.table.recordCount() == 0 && !session.folders.puadm.isEmpty() && fileExists(copy))
        fillEmptyRegister(reg.table, Table::open(copy, Access::ReadOnly));
    // A register without a rule gives a null pointer from the hash, and nothing runs.
    if (const Upkeep upkeep = beforeShowing.value(reg.name))
        upkeep(session, reg.table);
}

void tidyRegister(const Session& session, Register& reg)
{
    if (const Upkeep upkeep = afterClosing.value(reg.name); upkeep && !reg.table.isReadOnly())
        upkeep(session, reg.table);
}

SchemeColumnCount countSchemeColumns(const Table& schemes)
{
    SchemeColumnCount count;
    // Columns are probed from 1 upwards, so the first number missing from the layout ends the
    // count.
    while (schemes.layout().has(textField(count.available + 1)))
        ++count.available;
    schemes.scan([&](const Row& row) {
        // Each row is searched from the right, down to the highest column found so far. With 10
        // available and 4 found, a caption in 7 is met after 10, 9 and 8; the limit then becomes 7
        // and ends the loop.
        for (int column = count.available; column > count.highestUsed; --column) {
            if (!row.value(textField(column)).isEmpty())
                count.highestUsed = column;
        }
    });
    if (const std::optional<Row> first = schemes.first())
        count.shown = Scheme(*first).integer("c_kol");
    return count;
}

void setShownSchemeColumns(Table& schemes, int count)
{
    // Rows that already hold the count are not rewritten.
    changeRows(
        schemes, [count](const Row& row) { return row.has("c_kol") && row.integer("c_kol") != count; },
        [count](Row& row) { row.set("c_kol", count); });
}

QString distributionFolderName(const Session& session)
{
    return "vers" + QString::number(session.workplace.grgod);
}

QString referenceCopyName(const QString& table)
{
    // Only the register name is put in upper case: "gspku" gives "GSPKUv.dbf".
    return table.toUpper() + "v.dbf";
}

} // namespace kelmgz::directories
