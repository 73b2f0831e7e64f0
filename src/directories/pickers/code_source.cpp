/*
 * Finds the table from which a register cell takes its codes, and writes a chosen code back into a
 * row. codeSourceOf compares register and field names with a list of patterns; the matching
 * function opens a table and, for some columns, narrows its rows to the department and group of
 * the cell's row. The resulting source carries the key field, filter and columns that
 * startingRecord and writeChoice rely on later. Its filters hold copies of their values, so it
 * does not depend on the cell that produced it.
 */
#include "directories/pickers/code_source.h"

#include "base/catalogue.h"
#include "base/code_list.h"
#include "base/schemes/template_path.h"
#include "directories/registers/register_columns.h"

#include <QRegularExpression>

namespace kelmgz::directories {

namespace {

constexpr int pickedCharacters = 50;

using Source = std::optional<CodeSource>;

// A row with a blank code belongs to no owner in particular and passes for everyone. With a blank
// owner and nothing else offered, only such rows pass.
RowFilter ofOwnerOrNone(const QString& field, const QString& owner, const QString& alsoOffered = {})
{
    return [=](const Row& row) {
        const QString code = trimmedText(row, field);
        return code.isEmpty() || code == owner || code == alsoOffered;
    };
}

// The second filter runs only for rows that the first accepts. Neither is tested for being set, so
// callers must combine only filters that are: hence the `rows &&` in their conditions.
RowFilter both(RowFilter first, RowFilter second)
{
    return [first = std::move(first), second = std::move(second)](const Row& row) { return first(row) && second(row); };
}

// Hands an empty source on unchanged, so that a call of wholeRegister can be wrapped without a
// test. An unset filter leaves all rows on offer.
Source offering(Source source, RowFilter rows)
{
    if (source)
        source->offered = std::move(rows);
    return source;
}

Source schemes(const Session& session, const PickedCell& cell)
{
    static const QHash<QString, std::pair<QString, QString>> ownerFields{
        {"gspved", {"kod", ""}},
        {"gspgru", {"kod_ved", "kod"}},
        {"gspgu", {"kod_ved", "kod_gru"}},
    };
    // A gspgru row with kod_ved 05 and kod 12 is offered the schemes whose department is blank, 05
    // or the one in the `vvvrkr` setting, and whose group is blank or 12.
    const auto [departmentField, groupField] = ownerFields.value(cell.registerName);
    const QString department = trimmedText(cell.row, departmentField);
    const QString group = trimmedText(cell.row, groupField);
    RowFilter rows;
    if (!department.isEmpty())
        rows = ofOwnerOrNone("kod_ved", department, session.settings.vvvrkr.trimmed());
    // The group only narrows further what the department has narrowed. A row with a group but no
    // department is offered every scheme.
    if (rows && !group.isEmpty())
        rows = both(rows, ofOwnerOrNone("kod_gru", group));
    return offering(wholeRegister(session, "gspku"), rows);
}

// Offers the first level of the outline: a node with ur1 = 3 and nothing in ur2 to ur4 passes, its
// child with ur2 = 1 does not, nor does a node whose ur1 is 0. On that level `ur1` alone tells the
// nodes apart, so it replaces the default key `kod`.
Source outlineParts(const Session& session, const PickedCell&)
{
    Source source = offering(wholeRegister(session, "gspfgz"), [](const Row& node) {
        return std::ranges::all_of(node.values({"ur2", "ur3", "ur4"}), &Value::isEmpty) && node.text("ur1") != "0";
    });
    if (source)
        source->keyField = "ur1";
    return source;
}

Source registerOfSuffix(const Session& session, const PickedCell& cell)
{
    // Takes everything after the first underscore, so kod_gru leads to gspgru. When no such table
    // exists, wholeRegister returns nothing and the cell leads nowhere.
    const QString name = "gsp" + cell.field.section('_', 1);
    const SchemeScope owner = SchemeScope::of(cell.row);
    RowFilter rows;
    // gspgu is narrowed only for a cell of gsporg; other registers are offered all of it. For
    // gsporg a blank department leaves just the gspgu rows that have none either.
    if (name == "gspgru" || (name == "gspgu" && cell.registerName == "gsporg"))
        rows = ofOwnerOrNone("kod_ved", owner.kod_ved);
    if (rows && name == "gspgu" && !owner.kod_gru.isEmpty())
        rows = both(rows, ofOwnerOrNone("kod_gru", owner.kod_gru));
    // A row without a department gets one with its group, so it may have any.
    if (name == "gspgru" && owner.kod_ved.isEmpty())
        rows = {};
    return offering(wholeRegister(session, name), rows);
}

Source extraRegister(const Session& session, const PickedCell& cell)
{
    const QString name = "gsp" + cell.field;
    if (!session.hasTable(name)) {
        // The right is required here because merely opening the picker creates the table, even if
        // nothing is chosen afterwards.
        session.requireWriteRight();
        // The key takes the type and width of the cell's own field, so that its codes fit the
        // cell. With equal widths holdsOneCode also makes a choice replace the value instead of
        // extending a list.
        Field code = cell.row.layout().field(cell.field);
        code.name = "kod";
        Table::create(session.tablePath(name), {code, Field::character("im", 254), Field::character("pri", 254),
                                                Field::character("klient", 40)});
    }
    Source source = wholeRegister(session, name);
    source->title = "Выбор дополнительной характеристики.";
    return source;
}

// Selects the `imft` rows that describe one table, ignoring case in its name. The three columns
// replace those from wholeRegister and are marked Never, so they stay locked when the screen
// settings open in a writable grid.
Source catalogueOf(const Session& session, const QString& table)
{
    Source source = offering(wholeRegister(session, "imft"), [table](const Row& field) {
        return trimmedText(field, "tname").compare(table, Qt::CaseInsensitive) == 0;
    });
    if (source) {
        source->keyField = "oname";
        source->columns = {
            {.field = "oname", .caption = "Код колонки", .editing = Editing::Never},
            {.field = "tname", .caption = "Код таблицы", .editing = Editing::Never},
            {.field = "im", .caption = "Наименование", .characters = pickedCharacters, .editing = Editing::Never},
        };
    }
    return source;
}

Source fieldsOfNodeTable(const Session& session, const PickedCell& cell)
{
    const QString table = trimmedText(cell.row, "imtab").toLower();
    // A node that names no table, or one beginning with gspku, is offered the fields of gspgu.
    return catalogueOf(session, table.isEmpty() || table.startsWith("gspku") ? "gspgu" : table);
}

Source cataloguedTables(const Session& session, const PickedCell&)
{
    if (!session.hasTable("imff"))
        return std::nullopt;
    // Names are cut to ten characters, the width of `kod` in the list below. Captioned tables that
    // agree in those ten share one line, and the first in key order gives the caption: abcdefghij1
    // wins over abcdefghij2.
    QMap<QString, QString> names;
    const QMap<QString, QString> tables = catalogueTables(session.folders.puth);
    for (const auto& [table, caption] : tables.asKeyValueRange()) {
        if (!caption.isEmpty() && table != "gspfgz" && !names.contains(table.left(10)))
            names.insert(table.left(10), caption);
    }
    Table list = Table::inMemory({Field::character("kod", 10), Field::character("im", 254)});
    for (const auto& [table, caption] : names.asKeyValueRange())
        list.append(list.blankRow().set("kod", table).setCut("im", caption));
    return CodeSource{.name = "q11",
                      .table = std::move(list),
                      .columns = {{.field = "kod", .caption = "Код таблицы"},
                                  {.field = "im", .caption = "Наименование", .characters = pickedCharacters}},
                      .title = "Выбор классификатора для заполнения."};
}

// Order matters among the lines: the general one for `kod_.+` matches any register, so the special
// ones for kod_ku and kod_gz must stand before it. Otherwise kod_ku in gspgu would open gspku
// without the owner filter of `schemes`.
struct Dispatch {
    const char* registers;
    const char* fields;
    Source (*open)(const Session&, const PickedCell&);
};

/// The first line whose two patterns match decides.
const Dispatch dispatch[] = {
    {"gspgu|gspkp|gsporg|gspgru|gspved", "kod_ku.*", schemes},
    {"gspfgz", "imsxem|sh_param", schemes},
    {"gspgu", "kod_gz", outlineParts},
    {".*", "kod_.+|(?!comm_|vib_|brw_).*_npa.*", registerOfSuffix},
    {"gspgu", "kod[^_].*", extraRegister},
    {"gspfgz", "imcol", fieldsOfNodeTable},
    {"gspfgz", "imtab", cataloguedTables},
};

// The pattern must cover the whole text, and anchoredPattern applies that to each alternative
// around a `|`. Case counts.
bool matches(const QString& pattern, const QString& text)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch();
}

// Tells whether a choice replaces the value or joins a list. Apart from the named cases the widths
// decide: a field of 4 with a key of 4 holds one code, a field of 50 with the same key holds a
// list.
bool holdsOneCode(const PickedCell& cell, const CodeSource& source)
{
    return QStringList{"imsxem", "imcol", "imtab"}.contains(cell.field) || source.name == "gspgru"
           || cell.row.layout().field(cell.field).width <= source.table.layout().field(source.keyField).width;
}

} // namespace

std::optional<CodeSource> wholeRegister(const Session& session, const QString& name)
{
    if (!session.hasTable(name))
        return std::nullopt;
    CodeSource source{name, session.open(name)};
    source.columns = captionedColumns(session, name, source.table.layout(), pickedCharacters);
    if (!session.developerViews())
        source.columns.removeIf([](const GridColumn& column) { return column.field == "scst"; });
    return source;
}

std::optional<CodeSource> codeSourceOf(const Session& session, const PickedCell& cell)
{
    // The first matching line is final. If its function returns nothing, later lines are not
    // tried.
    for (const Dispatch& line : dispatch) {
        if (matches(line.registers, cell.registerName) && matches(line.fields, cell.field))
            return line.open(session, cell);
    }
    return std::nullopt;
}

RecordNumber startingRecord(const CodeSource& source, const View& view, const QString& present)
{
    const CodeList codes(present);
    if (codes.isEmpty())
        return 0;
    // An exact match ends the search at once; a related row is only remembered, since an exact one
    // may still follow. For "12,15" the related row is whichever of 12 and 15 comes first in the
    // view, not in the list. For "2" a row with code 12 also counts, because it contains the text.
    RecordNumber related = 0;
    for (const RecordNumber record : source.table.select(view)) {
        const QString code = source.table.read(record).textOrNumberAsText(source.keyField).trimmed();
        if (code == present.trimmed())
            return record;
        if (related == 0 && (codes.contains(code) || code.contains(present.trimmed())))
            related = record;
    }
    return related;
}

// Appending 15 to "12" gives "12,15", so the comma needs room too. The fit is tested before the
// row is touched, and a failure leaves it as it was. Duplicates are not looked for here;
// writeChoice does that before calling.
void appendToList(Row& row, const QString& field, const QString& item)
{
    const QString present = trimmedText(row, field);
    const QString list = present.isEmpty() ? item : present + ',' + item;
    if (!row.fits(field, list))
        throw Error(QString("«%1» не помещается в список: в колонке не больше %2 знаков.")
                        .arg(item, QString::number(row.layout().field(field).width)));
    row.set(field, list);
}

void writeChoice(const PickedCell& cell, const CodeSource& source, const Row& chosen, Row& row)
{
    const Value code = chosen.value(source.keyField);
    const QString present = trimmedText(row, cell.field);
    const bool bindsToInstitution = cell.registerName == "gspnpa" && cell.field == "kod_org";
    const bool bindsToGroup = cell.registerName == "gspnpa" && cell.field == "kod_gru";
    // An act takes the scope of its institution or group as it is, so that one without a department leaves none.
    if (bindsToInstitution)
        row.set("kod_gru", chosen.value("kod_gru")).set("kod_ved", chosen.value("kod_ved"));
    else if (bindsToGroup)
        row.set("kod_ved", chosen.value("kod_ved"));
    else if (source.name == "gspgru" && row.has("kod_ved") && !chosen.value("kod_ved").isEmpty())
        row.set("kod_ved", chosen.value("kod_ved"));

    // Every branch above that sets a department or group also ends in replacement here, so an
    // Error from appendToList cannot leave a row with a new scope and its old code. In a list
    // field holding "12", choosing 15 gives "12,15" and choosing 12 again changes nothing.
    if (present.isEmpty() || present == "*" || bindsToInstitution || bindsToGroup || holdsOneCode(cell, source))
        row.set(cell.field, code);
    else if (!CodeList(present).contains(code.text()))
        appendToList(row, cell.field, code.text().trimmed());
}

std::optional<CodeSource> screenSettingsOf(const Session& session, const QString& registerName)
{
    Source source = catalogueOf(session, registerName);
    if (!source)
        return source;
    // Narrows the filter that catalogueOf has already set, so the rows still belong to this
    // register alone. The name is lowered first because `matches` respects case.
    source->offered = both(source->offered, [](const Row& field) {
        return !matches("klient|(brw_|vib_|comm_|kod_ku).*", trimmedText(field, "oname").toLower());
    });
    source->columns += GridColumns{
        {.field = "disp_iskl", .caption = "Искл. из просмотра"},
        {.field = "vkl", .caption = "Вкл. в печать"},
        {.field = "npp", .caption = "№ колонки печати"},
        {.field = "vkl_str", .caption = "Отдельной строкой"},
        {.field = "im_print", .caption = "Наименование для печати"},
        {.field = "zg_print", .caption = "Заголовок таблицы (первое непустое значение)"},
        {.field = "sh_print", .caption = "Имя шаблона (первое непустое значение)"},
    };
    return source;
}

} // namespace kelmgz::directories
