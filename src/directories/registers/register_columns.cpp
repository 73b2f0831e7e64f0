/*
 * Builds the columns of a register in two passes. `registerColumns` decides which fields appear,
 * in what order and under which captions; `cmgrbrow` then goes over such columns and sets cell
 * kinds, choice lists, checks on storing and header pictures. Both are driven by field names and
 * by tables of patterns matched against the register's family and the field. The functions stored
 * in the columns hold the session by reference, so the session must outlive the grid that uses
 * them.
 */
#include "directories/registers/register_columns.h"

#include "base/catalogue.h"
#include "base/code_list.h"
#include "base/schemes/scheme.h"
#include "classes/cells/formula_check.h"
#include "directories/registers/sphere_columns.h"

#include <QRegularExpression>

namespace kelmgz::directories {

namespace {

constexpr int browsedCharacters = 20;

/// Names differ only after their first words, so they start wider than other columns.
const QStringList nameFields{"im", "imp", "org", "korg"};

/// A rule for the fields that match `fields` in the registers whose families match `registers`.
struct FieldRule {
    // The patterns are anchored and must match the whole name: "kod_.*" covers "kod_ved" but not
    // "kod". They also heed letter case, and are written for lower-case names.
    FieldRule(const QString& registerPattern, const QString& fieldPattern)
        : registers(QRegularExpression::anchoredPattern(registerPattern))
        , fields(QRegularExpression::anchoredPattern(fieldPattern))
    {
    }

    QRegularExpression registers;
    QRegularExpression fields;
};

bool anyApplies(const QList<FieldRule>& rules, const QString& family, const QString& field)
{
    // One matching rule is enough; a rule cannot take back what another one grants.
    return std::ranges::any_of(rules, [&](const FieldRule& rule) {
        return rule.registers.match(family).hasMatch() && rule.fields.match(field).hasMatch();
    });
}

// The lookahead "(?!gspfgz).*" means every family except those that begin with gspfgz, so
// `iskl_print` stays visible there alone.
const QList<FieldRule> hiddenFields{
    {".*", "calc_mark|c_kol|n_p_p|[ztowursld]_.*|a_.*"},
    {"(?!gspfgz).*", "iskl_print"},
    {"gspbas", "kod_ved|kod_gru"},
    {"gspku", "umol"},
    {"gsporg", "brw_kp"},
};

/// Their headers show the picture of the choose button.
const QList<FieldRule> pickedFields{
    {".*", "c_1|kod_.*"},      {"gspfgz", "imtab|imcol|imsxem"},     {"gspgu|gspnpa", "kod.+"},
    {"gspku|gspbas", "kod.*"}, {"gspervm", "kod|koded_18|koded_19"},
};

/// Ticks that can be changed outside edit mode.
const QList<FieldRule> freeTicks{{"gspbas", "umol"}, {"ustprint", ".*"}};

// Covers `dolg1` to `dolg5` and `fio1` to `fio5`; a sixth pair would need a wider pattern.
const QList<FieldRule> signatureFields{{"ustprint", "(dolg|fio)[1-5]"}};

// The choice and the order of the columns of gspgu, which skips the hiding rules altogether.
const QStringList serviceFields{"kod",     "im",     "kod_kp",  "kod_kuk", "kod_kuo", "kod_kuc", "kup_npa",
                                "kod_kui", "kod_ku", "kod_ved", "kod_gru", "kod_gz",  "klient"};

// The empty last entry lets the user clear the setting again.
const QHash<QString, QStringList> outlineLists{
    {"centr", {"1 по левому краю", "2 по правому краю", "3 по центру", ""}},
    {"vid_nomer", {".1", "1)", "a)", ""}},
};

GridColumns inOrderOf(const QStringList& fields, const GridColumns& columns)
{
    // A field without a column is passed over, and a column that `fields` does not name is lost.
    GridColumns ordered;
    for (const QString& field : fields) {
        if (const auto found = std::ranges::find(columns, field, &GridColumn::field); found != columns.end())
            ordered.append(*found);
    }
    return ordered;
}

void dropExcludedFromScreen(const Session& session, GridColumns& columns)
{
    for (const CatalogueField& field : catalogueFields(session.folders.puth)) {
        if (field.disp_iskl)
            columns.removeIf([&](const GridColumn& column) { return column.field == field.oname; });
    }
}

void dropUnusedSchemeColumns(const Table& schemes, GridColumns& columns)
{
    const std::optional<Row> first = schemes.first();
    // The first row speaks for the whole register. With `c_kol` 12, the fields of column 13 and
    // above go; with 0, or in an empty register, everything stays.
    if (const int shown = first ? Scheme(*first).integer("c_kol") : 0; shown > 0)
        columns.removeIf([shown](const GridColumn& column) { return columnOfField(column.field) > shown; });
}

void arrangePrintSettings(PrintSettingsPart part, GridColumns& columns)
{
    columns.removeIf([part](const GridColumn& column) {
        const bool isSignature = anyApplies(signatureFields, "ustprint", column.field);
        // The signatures part keeps the signature fields and `kod_org`, the page part keeps all
        // but the signature fields, and the full view keeps everything.
        return part == PrintSettingsPart::Signatures ? !isSignature && column.field != "kod_org"
                                                     : isSignature && part == PrintSettingsPart::Page;
    });
    // Looked up only after the removal, which would invalidate the iterator. The signatures part
    // has lost `niz` by now and so gets no heading.
    if (const auto margin = std::ranges::find(columns, "niz", &GridColumn::field); margin != columns.end()) {
        columns.insert(margin + 1, {.field = "signatures",
                                    .compute = [](const Row&) { return Value("ПОДПИСИ ПОД ДОКУМЕНТАМИ"); },
                                    .characters = 30,
                                    .style = [](const Row&, CellStyle& style) { style.bold = true; }});
    }
}

/// The codes that a row lists, with their names; the whole register when it lists none.
QList<ListItem> listedCodes(const Session& session, const QString& suffix, const QStringList& lists, const Row& row)
{
    if (!session.hasTable("gsp" + suffix))
        return {};
    QStringList texts;
    for (const QString& field : lists)
        texts.append(trimmedText(row, field));
    const CodeList codes(texts.join(','));
    QList<ListItem> items;
    session.open("gsp" + suffix).scan([&](const Row& listed) {
        if (codes.isEmpty() || codes.contains(listed.text("kod")))
            items.append({listed.value("kod"), listed.text("kod") + "   " + trimmedText(listed, "im")});
    });
    return items;
}

void fitCodeList(const Session& session, const Register& reg, GridColumn& column,
                 const std::function<bool()>& isEditing)
{
    // The name carries the register: `vib_npa` gives "npa", so the list is read from gspnpa and
    // its codes from `kod_npa`. In gspgu the acts are spread over three fields, which are shown as
    // one list.
    const QString suffix = column.field.mid(4);
    const QStringList lists = reg.name == "gspgu" && suffix == "npa" ? QStringList{"kod_npa", "kuc_npa", "kup_npa"}
                                                                     : QStringList{"kod_" + suffix};
    column.kind = CellKind::List;
    // The list has to open outside edit mode, since it is there for viewing; `store` turns a
    // choice down while editing is on.
    column.editing = Editing::Always;
    // `suffix` and `lists` are copied because the function runs long after this call has returned.
    column.items = [&session, suffix, lists](const Row& row) { return listedCodes(session, suffix, lists, row); };
    column.store = [&session, isEditing, field = column.field](Row& row, const Value& code) {
        if (isEditing())
            session.desktop.notice("Для просмотра отключите режим редактирования.");
        else
            row.set(field, code);
    };
}

void fitFormula(GridColumn& column)
{
    column.store = [field = column.field](Row& row, const Value& formula) {
        // The check stands before the assignment, so the row is touched only after the formula has
        // been through it. The formula is checked as typed and stored without its outer blanks.
        requireSoundFormula(formula.text());
        row.set(field, formula.text().trimmed());
    };
}

void fitButton(GridColumn& column, CellKind kind, const QString& iconName)
{
    column.kind = kind;
    column.buttonIcon = iconName;
}

} // namespace

GridColumns captionedColumns(const Session& session, const QString& table, const Layout& layout, int characters)
{
    const QHash<QString, QString> captions = fieldCaptions(session.folders.puth, table);
    GridColumns columns = columnsOfFields(layout);
    for (GridColumn& column : columns) {
        // A field that the database gives no caption keeps the one it got from the layout.
        column.caption = captions.value(column.field, column.caption);
        // Name fields get at least 40 characters: a request for 20 gives 40, a request for 60
        // stays 60.
        column.characters = nameFields.contains(column.field) ? std::max(characters, nameCharacters) : characters;
    }
    return columns;
}

GridColumns registerColumns(const Session& session, const Register& reg, PrintSettingsPart part)
{
    const QString family = familyOf(reg.name);
    const Layout& layout = reg.table.layout();
    // The two sphere lists have column sets of their own, so none of the rules below reach them.
    if (family == "gsperb" || family == "gspervm")
        return sphereColumns(family == "gsperb" ? SphereColumns::BasicList : SphereColumns::DepartmentalList, layout);

    GridColumns columns = captionedColumns(session, reg.name, layout, browsedCharacters);
    if (family == "gspgu")
        return inOrderOf(serviceFields, columns);
    columns.removeIf([&](const GridColumn& column) { return anyApplies(hiddenFields, family, column.field); });
    if (family == "gsporg")
        dropExcludedFromScreen(session, columns);
    else if (isSchemeRegister(family))
        dropUnusedSchemeColumns(reg.table, columns);
    else if (family == "ustprint")
        arrangePrintSettings(part, columns);
    return columns;
}

bool buttonsWorkWhileEditing(const QString& table)
{
    return QStringList{"gspnpa", "gsporg", "gspgu", "gspku", "gspved", "gspkp", "gspervm"}.contains(familyOf(table));
}

void cmgrbrow(const Session& session, const Register& reg, GridColumns& columns, const std::function<bool()>& isEditing)
{
    const QString family = familyOf(reg.name);
    for (GridColumn& column : columns) {
        const Field* field = column.fieldIn(reg.table.layout());
        // A computed column, such as the signature heading, has no field behind it to take a cell
        // kind from.
        if (!field)
            continue;
        const QString& name = column.field;
        // The first match wins, so a `vib_` field becomes a list even if its name also contains
        // "_mem".
        if (name.startsWith("vib_"))
            fitCodeList(session, reg, column, isEditing);
        else if (name.contains("_mem"))
            fitButton(column, CellKind::LongText, "find");
        else if (name.startsWith("brw_") || name.startsWith("comm_"))
            fitButton(column, CellKind::Button, name.startsWith("brw_") ? "folder" : "document");

        // While it may not open, a long text is a button like the others, which say so.
        if (name.contains("_mem") && !buttonsWorkWhileEditing(reg.name))
            column.kindIn = [isEditing](const Row&) { return isEditing() ? CellKind::Button : CellKind::LongText; };
        // The name is turned into a column number and back; only a formula field comes out
        // unchanged.
        if (isSchemeRegister(family) && name == formulaField(columnOfField(name)))
            fitFormula(column);
        if (family == "gspfgz" && outlineLists.contains(name)) {
            column.kind = CellKind::List;
            column.items = fixedList(outlineLists[name]);
        }
        // The type is tested too because the rule for ustprint matches every field, and its texts
        // must not become editable outside edit mode.
        if (field->type == FieldType::Logical && anyApplies(freeTicks, family, name))
            column.editing = Editing::Always;
        // Comes after the other settings of `editing` so that it has the last word: `f_1` gets a
        // formula check above, yet cannot be edited.
        if (isSchemeRegister(family) && (name == "c_1" || name == "f_1"))
            column.editing = Editing::Never;
        if (anyApplies(pickedFields, family, name))
            column.headerIcon = "folder";
    }
}

} // namespace kelmgz::directories
