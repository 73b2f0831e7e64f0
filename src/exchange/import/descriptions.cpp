/*
 * Keeps the descriptions by which spreadsheets are imported, in two tables in the folder nvers:
 * xl_setv has a row for each description, and xl_compv has its column mapping, joined by set_id
 * equal to ident. DescriptionTables::open makes the tables or brings them to the current layout,
 * and the reading and saving functions then work on the pair it returns. Deleting only marks rows;
 * saveDescription writes new mapping rows over marked ones, and compactDescriptions removes the
 * rest when it can open a table exclusively.
 */
#include "exchange/import/descriptions.h"

#include "platform/files/file_system.h"
#include "platform/swaps/file_swap.h"
#include "platform/tables/table_files.h"

#include <QCollator>

#include <set>

namespace kelmgz::exchange {
namespace {

const QString defaultName = "Tаблица, сформированная кнопкой <Exl>"; // the first letter is a Latin one

void fillDefaultMapping(TableBuilder& xl_compv)
{
    // Column n goes to field C_n. The set_id of 1 has to equal the ident that makeDefaults gives
    // the default description.
    for (int column = 1; column <= 20; ++column) {
        Row row = xl_compv.blankRow();
        row.set("set_id", 1)
            .set("f_num", column)
            .set("f_cap", QString::number(column))
            .set("col_num", column)
            .set("colbas", "C_" + QString::number(column));
        xl_compv.append(row);
    }
}

/// Both tables made anew with the default description, as one change of the base.
void makeDefaults(const QString& dataFolder, const QString& setv, const QString& compv)
{
    // Were only one table replaced, old mapping rows with set_id 1 could join the new default
    // description.
    FileSwap swap(dataFolder);
    TableBuilder xl_setv(setv, descriptionLayout());
    Row description = xl_setv.blankRow();
    description.set("ident", 1).set("vid", defaultName).set("tipf", "Excel").set("kodf", "Excel");
    xl_setv.append(description);
    xl_setv.commitWith(swap);
    TableBuilder xl_compv(compv, mappingLayout());
    fillDefaultMapping(xl_compv);
    xl_compv.commitWith(swap);
    swap.commit();
}

enum class Upgrade {
    Carried,        ///< into the new layout, with the rows kept
    NothingToCarry, ///< no row was kept, and the table is as it was
    Locked,         ///< open elsewhere: it stays in its old layout until an opening that can lock it
};

/// Writes a table of another layout anew, beside its place, with the rows kept, and swaps it in: a cut leaves the
/// old table or the new one.
Upgrade upgrade(const QString& path, const Layout& layout, const RowFilter& keep)
{
    try {
        // The rows are held in memory and the table is open only within this statement, so it is
        // closed again before the new one takes its place.
        const std::vector<Row> rows =
            Table::open(path, Access::Exclusive).rows(keep ? keep : RowFilter([](const Row&) { return true; }));
        // Only a call with a filter can end here. Without one, even an empty table is rewritten,
        // so that it gets the new layout.
        if (rows.empty() && keep)
            return Upgrade::NothingToCarry;
        TableBuilder table(path, layout);
        for (const Row& row : rows)
            table.append(row);
        table.commit();
        return Upgrade::Carried;
    } catch (const FileError& error) {
        if (error.kind() == FileError::Kind::InUse)
            return Upgrade::Locked;
        throw;
    }
}

// Leaves ident, tipf and kodf alone: an updated row keeps its own, and for a new row the caller
// sets them first.
Row& writeDescription(Row& row, const Description& description)
{
    row.setCut("vid", description.name)
        .set("begrow", description.begin.row)
        .set("begcol", description.begin.column)
        .setCut("begkey", description.begin.key.trimmed())
        .set("endrow", description.end.row)
        .set("endcol", description.end.column)
        .setCut("endkey", description.end.key.trimmed());
    return row;
}

} // namespace

const std::vector<ImportTarget>& importTargets()
{
    // Built once, at the first call. The order matters, because defaultMapping numbers its rows by
    // it: C_1 to C_20 get 1 to 20, and "РП" to "КОСГУ" get 21 to 25.
    static const std::vector<ImportTarget> targets = [] {
        std::vector<ImportTarget> list;
        for (int column = 1; column <= 20; ++column)
            list.push_back({QString::number(column), "C_" + QString::number(column)});
        list.push_back({"РП", "rasdr"});
        list.push_back({"ЦСР", "cst"});
        list.push_back({"ВР", "cstv"});
        list.push_back({"ПВР", "pvid"});
        list.push_back({"КОСГУ", "st"});
        return list;
    }();
    return targets;
}

std::vector<MappingRow> defaultMapping()
{
    std::vector<MappingRow> mapping;
    for (int place = 1; const ImportTarget& target : importTargets())
        mapping.push_back({.order = place++, .caption = target.caption, .target = target.field});
    return mapping;
}

// DescriptionTables::open compares only the number of fields with this list. An added field
// therefore makes it rewrite older tables, while a renamed one or a changed width does not.
Layout descriptionLayout()
{
    return {Field::numeric("ident", 10),    Field::character("vid", 254),    Field::numeric("begrow", 4),
            Field::numeric("begcol", 4),    Field::character("begkey", 250), Field::numeric("endrow", 4),
            Field::numeric("endcol", 4),    Field::character("endkey", 250), Field::character("tipf", 10),
            Field::character("kodf", 10),   Field::character("rasdel", 1),   Field::character("ndnk", 24),
            Field::character("period", 20), Field::character("dproc", 20)};
}

// Here the field names and their order are compared, so a rename also leads to a rewrite; a change
// of width alone does not.
Layout mappingLayout()
{
    return {Field::numeric("set_id", 4),  Field::numeric("f_num", 3),     Field::character("f_cap", 254),
            Field::numeric("col_num", 3), Field::character("txt_num", 2), Field::character("colbas", 10)};
}

DescriptionTables DescriptionTables::open(const QString& dataFolder)
{
    const QString folder = makeFolder(dataFolder + "nvers");
    const QString setv = folder + "xl_setv.dbf";
    const QString compv = folder + "xl_compv.dbf";
    // Stands for a missing xl_setv as well, so that both cases lead to the default tables.
    Upgrade descriptions = Upgrade::NothingToCarry;
    if (fileExists(setv)) {
        const bool older = Table::open(setv, Access::ReadOnly).layout().count() < descriptionLayout().count();
        // A row with ident 0 is not carried over. If an older table has no other rows, both tables
        // are replaced by the defaults, an existing xl_compv included.
        descriptions =
            !older ? Upgrade::Carried
                   : upgrade(setv, descriptionLayout(), [](const Row& row) { return row.integer("ident") != 0; });
    }
    if (descriptions == Upgrade::NothingToCarry) {
        makeDefaults(dataFolder, setv, compv);
    } else if (!fileExists(compv)) {
        Table::create(compv, mappingLayout());
    } else if (Table::open(compv, Access::ReadOnly).layout().names() != mappingLayout().names()) {
        // The result is not needed: if the table is locked, it is opened below in its old layout,
        // and the next opening tries again.
        upgrade(compv, mappingLayout(), {});
    }
    return {Table::open(setv), Table::open(compv)};
}

Description descriptionOf(const Row& row)
{
    return {.ident = row.integer("ident"),
            .name = row.text("vid"),
            .type = row.text("tipf").trimmed(),
            .formCode = row.text("kodf").trimmed(),
            .begin = {row.integer("begrow"), row.integer("begcol"), row.text("begkey").trimmed()},
            .end = {row.integer("endrow"), row.integer("endcol"), row.text("endkey").trimmed()}};
}

std::optional<Description> findDescription(const Table& xl_setv, int ident)
{
    if (const auto row = xl_setv.first([ident](const Row& row) { return row.integer("ident") == ident; }))
        return descriptionOf(*row);
    return std::nullopt;
}

std::vector<MappingRow> mappingOf(const Table& xl_compv, int ident)
{
    std::vector<MappingRow> mapping;
    xl_compv.scan([&](const Row& row) {
        if (row.integer("set_id") == ident)
            mapping.push_back({row.integer("f_num"), row.text("f_cap").trimmed(), row.integer("col_num"),
                               row.text("txt_num").trimmed(), row.text("colbas").trimmed()});
    });
    // Stable, so rows with the same order number stay in the order in which the scan met them.
    std::ranges::stable_sort(mapping, {}, &MappingRow::order);
    return mapping;
}

// Takes one or two capital Latin letters: "A" is 1, "Z" is 26, and "AB" is 1 * 26 + 2 = 28. Small
// letters, other alphabets, longer names and an empty string give nothing.
std::optional<int> columnOfLetters(const QString& letters)
{
    const auto place = [](QChar letter) { return letter >= 'A' && letter <= 'Z' ? letter.unicode() - 'A' + 1 : 0; };
    if (letters.size() == 1 && place(letters[0]))
        return place(letters[0]);
    if (letters.size() == 2 && place(letters[0]) && place(letters[1]))
        return place(letters[0]) * 26 + place(letters[1]);
    return std::nullopt;
}

std::optional<int> columnOfTypedLetters(const QString& typed)
{
    // Compares whole strings, not single letters: an empty string sorts before "A", and "ZA" sorts
    // after "Z", so both give nothing, while "AA" to "YZ" go on to columnOfLetters.
    if (typed < QStringLiteral("A") || typed > QStringLiteral("Z"))
        return std::nullopt;
    return columnOfLetters(typed);
}

int linesWithLetters(const Table& qcompare, RecordNumber record, const QString& letters)
{
    int holders = 0;
    qcompare.scan([&](const Row& other) {
        // The line being edited does not count itself. Only the stored side is trimmed, so
        // `letters` must come without spaces; when empty, it counts the other lines that have no
        // letters.
        if (other.recordNumber() != record && other.text("txt_num").trimmed() == letters)
            ++holders;
    });
    return holders;
}

Row& setMappingFields(Row& row, int set_id, const MappingRow& mapped)
{
    return row.set("set_id", set_id)
        .set("f_num", mapped.order)
        .setCut("f_cap", mapped.caption)
        .set("col_num", mapped.column)
        .setCut("txt_num", mapped.letters)
        .setCut("colbas", mapped.target);
}

// Updates the description whose ident is found. With ident 0, or one no longer in the table, it
// adds a row and puts the new number into `description`, which the mapping below then uses as its
// set_id.
void saveDescription(DescriptionTables& tables, Description& description, std::vector<MappingRow> mapping)
{
    Table& xl_setv = tables.xl_setv;
    Table& xl_compv = tables.xl_compv;
    {
        Transaction transaction(xl_setv);
        const auto existing = description.ident == 0 ? std::nullopt : xl_setv.first([&](const Row& row) {
            return row.integer("ident") == description.ident;
        });
        if (existing) {
            Row row = *existing;
            xl_setv.update(writeDescription(row, description));
        } else {
            // Idents 1, 2 and 5 give 6; an empty table gives 1.
            int largest = 0;
            xl_setv.scan([&](const Row& row) { largest = std::max(largest, row.integer("ident")); });
            description.ident = largest + 1;
            Row row = xl_setv.blankRow();
            row.set("ident", description.ident).setCut("kodf", description.formCode).setCut("tipf", description.type);
            xl_setv.append(writeDescription(row, description));
        }
        transaction.commit();
    }

    std::set<int> seen;
    std::set<int> repeated;
    for (MappingRow& row : mapping) {
        bool isNumber = false;
        row.letters.toInt(&isNumber);
        // Letters take precedence over the column number: "AB" sets column 28. A number typed in
        // their place, or letters that columnOfLetters does not know, leave the column as it was.
        if (!row.letters.isEmpty() && !isNumber)
            row.column = columnOfLetters(row.letters).value_or(row.column);
        // Column 0 means that none is assigned, so it may repeat. Columns 3, 5, 3, 3 report 3
        // once.
        if (row.column != 0 && !seen.insert(row.column).second)
            repeated.insert(row.column);
    }
    if (!repeated.empty()) {
        QStringList list;
        for (const int column : repeated)
            list << QString::number(column);
        throw Error("Повторяются номера колонок: " + list.join(','), "Прерывание");
    }

    Transaction transaction(xl_compv);
    for (const RecordNumber number :
         xl_compv.select(View{.filter = [&](const Row& row) { return row.integer("set_id") == description.ident; }}))
        xl_compv.markDeleted(number);
    // Marked rows of whatever description are reused, so the table need not grow with each save.
    // With 20 marked rows and 25 to save, 20 are overwritten and 5 appended. Marked rows are
    // selected only with Deleted::Shown.
    std::vector<RecordNumber> free =
        xl_compv.select(View{.filter = [](const Row& row) { return row.isDeleted(); }, .deleted = Deleted::Shown});
    // Rows are taken from the back, so after reversing they are used in the order in which select
    // gave them.
    std::ranges::reverse(free);
    for (const MappingRow& mapped : mapping) {
        Row row = xl_compv.blankRow();
        setMappingFields(row, description.ident, mapped);
        if (free.empty()) {
            xl_compv.append(row);
        } else {
            xl_compv.write(free.back(), row);
            free.pop_back();
        }
    }
    transaction.commit();
}

void deleteDescription(DescriptionTables& tables, int ident)
{
    // One transaction over both tables, so that a description does not go without its mapping, nor
    // the mapping without it.
    Transaction transaction(tables.xl_setv, tables.xl_compv);
    for (const RecordNumber number :
         tables.xl_compv.select(View{.filter = [ident](const Row& row) { return row.integer("set_id") == ident; }}))
        tables.xl_compv.markDeleted(number);
    for (const RecordNumber number :
         tables.xl_setv.select(View{.filter = [ident](const Row& row) { return row.integer("ident") == ident; }}))
        tables.xl_setv.markDeleted(number);
    transaction.commit();
}

void compactDescriptions(const QString& dataFolder)
{
    // Each table has its own try, so one that is in use does not keep the other from being packed.
    // Packing renumbers records: no RecordNumber taken earlier may be used afterwards.
    for (const QString name : {"xl_compv.dbf", "xl_setv.dbf"}) {
        try {
            Table::open(dataFolder + "nvers/" + name, Access::Exclusive).pack();
        } catch (const FileError&) {
            // Another workstation has it open: the database check removes the rows later.
        }
    }
}

} // namespace kelmgz::exchange
