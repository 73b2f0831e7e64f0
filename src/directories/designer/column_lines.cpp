/*
 * Keeps a table with a line for each column slot of a scheme while columns are inserted, removed
 * and renumbered, and writes the result back to the scheme row. lineOf() unpacks a stored column
 * into a line and descriptorOf() packs it again. insertBefore(), remove() and takeFormulas()
 * change a copy of the lines and hand it to nformul(), which renumbers and stores them. writeTo()
 * checks the kept lines first and fills a copy of the scheme row, which replaces the caller's row
 * in its last statement.
 */
#include "directories/designer/column_lines.h"

#include "base/schemes/table_layout.h"
#include "directories/designer/formula_composer.h"

namespace kelmgz::directories {

namespace {

Layout lineLayout()
{
    return {Field::integer("nom"),
            Field::character("im", 254),
            Field::character("tip", 1),
            Field::numeric("l_d", 5, 1),
            Field::logical("vkl_iz"),
            Field::character("rezult", 30),
            Field::character("kons", 30),
            Field::character("formula", 254),
            Field::integer("nomn"),
            Field::character("formul_n", 254),
            Field::numeric("kol_exl", 2),
            Field::logical("iskl_exl"),
            Field::logical("iskl_exp"),
            Field::numeric("vkl_pdat", 3),
            Field::character("vfo", 5),
            Field::character("shab_res", 10),
            Field::character("tab_drug", 30),
            Field::numeric("ofs", 2)};
}

// A stored type wins and is cut to its first character. Without one the place decides: column 1 is
// I (as it also is for №), column 2 is C, and a later column is N if it has a formula. Otherwise
// it stays without a type, which requireDescribed() refuses once the line has a caption.
QString typeOf(const ColumnDescriptor& descriptor, int column, const QString& formula)
{
    if (column == 1 && (descriptor.tip.isEmpty() || descriptor.tip == "№"))
        return "I";
    if (!descriptor.tip.isEmpty())
        return descriptor.tip.left(1);
    return column == 2 ? "C" : formula.isEmpty() ? "" : "N";
}

/// A stored number that the line's field cannot hold makes no sense anyway, and is dropped.
void setIfFits(Row& line, const QString& field, const Value& value)
{
    if (line.fits(field, value))
        line.set(field, value);
}

Row lineOf(const Scheme& scheme, int column)
{
    const ColumnDescriptor descriptor = ColumnDescriptor::parse(scheme.text(linkField(column)));
    const QString formula = scheme.text(formulaField(column));
    Row line(lineLayout());
    line.set("nom", column).set("nomn", column).set("im", scheme.text(textField(column)));
    line.set("formula", formula).set("formul_n", formula);
    ColumnLines::setType(line, typeOf(descriptor, column, formula));
    // Length 16 with 2 decimals gives 16 * 10 + 2 = 162 tenths, stored as 16.2. This must follow
    // setType(), whose usual length stays when the descriptor has none.
    if (descriptor.length != 0)
        setIfFits(line, "l_d", Decimal::fromUnits(qint64(descriptor.length) * 10 + descriptor.decimals, 1));
    line.set("vkl_iz", descriptor.vkl_iz).set("iskl_exl", descriptor.iskl_exl).set("iskl_exp", descriptor.iskl_exp);
    line.setCut("rezult", descriptor.rezult).setCut("kons", descriptor.kons).setCut("vfo", descriptor.vfo);
    line.setCut("shab_res", descriptor.shab_res).setCut("tab_drug", descriptor.tab_drug);
    setIfFits(line, "kol_exl", descriptor.kol_exl);
    setIfFits(line, "vkl_pdat", descriptor.vkl_pdat);
    setIfFits(line, "ofs", descriptor.ofs);
    return line;
}

ColumnDescriptor descriptorOf(const Row& line, bool classified)
{
    // Undoes the packing of lineOf(): 16.2 becomes 162, hence length 162 / 10 = 16 and decimals
    // 162 % 10 = 2.
    const int tenths = static_cast<int>((line.number("l_d") * 10).toInteger());
    ColumnDescriptor descriptor{.tip = line.text("tip"),
                                .length = tenths / 10,
                                .decimals = tenths % 10,
                                .vkl_iz = line.logical("vkl_iz"),
                                .rezult = line.text("rezult"),
                                .kons = line.text("kons"),
                                .kol_exl = line.integer("kol_exl"),
                                .iskl_exl = line.logical("iskl_exl"),
                                .iskl_exp = line.logical("iskl_exp"),
                                .vkl_pdat = line.integer("vkl_pdat"),
                                .vfo = line.text("vfo"),
                                .shab_res = line.text("shab_res"),
                                .tab_drug = line.text("tab_drug"),
                                .ofs = line.integer("ofs")};
    if (!classified || !descriptor.isNumeric() || line.integer("nomn") < 2)
        descriptor.vfo.clear();
    return descriptor;
}

bool hasCaption(const Row& line)
{
    return !line.value("im").isEmpty();
}

bool isKept(const Row& line)
{
    // An inserted line passes with its temporary -1, before nformul() has given it a number.
    return line.integer("nomn") != 0;
}

/// `lines` are the kept ones.
void requireDescribed(const std::vector<Row>& lines)
{
    bool gap = false;
    for (const Row& line : lines) {
        const ColumnDescriptor descriptor = descriptorOf(line, false);
        if (!hasCaption(line))
            gap = true;
        else if (descriptor.tip.isEmpty())
            throw Error("Неопределен тип поля.");
        else if (descriptor.length == 0 || !hasPossibleLength(descriptor))
            throw Error("Неопределена длина поля.");
        else if (gap)
            throw Error("<Наименование колонки схемы> \nдолжно быть заполнено.");
    }
}

} // namespace

ColumnLines::ColumnLines(const Scheme& scheme)
    : m_table(Table::inMemory(lineLayout(), {}, "qsxem"))
{
    for (int column = 1; column <= schemeColumnCount && scheme.row().has(textField(column)); ++column)
        m_table.append(lineOf(scheme, column));
}

void ColumnLines::setType(Row& line, const QString& tip)
{
    static const QHash<QString, Decimal> usualLengths{{"№", 8}, {"I", 8}, {"N", "16.2"_dec}, {"C", 254}};
    line.set("tip", tip).set("l_d", usualLengths.value(tip.trimmed()));
}

bool ColumnLines::canInsertBefore(RecordNumber line) const
{
    return line > 1 && m_table.read(line).integer("nom") != 0;
}

bool ColumnLines::canRemove(RecordNumber line) const
{
    return line > 1 && isKept(m_table.read(line));
}

void ColumnLines::insertBefore(RecordNumber line, const std::optional<Row>& pattern)
{
    std::vector<Row> lines = m_table.rows();
    Row added = pattern.value_or(m_table.blankRow());
    // The test needs the pattern's own `nom`, so it must come before that is set to 0.
    if (ColumnFormula(added.text("formula"), added.integer("nom")).kind() == ColumnFormula::Kind::OwnNumber)
        added.set("formula", "");
    // Any number keeps the line; -1 is one to which nothing refers.
    lines.insert(lines.begin() + line - 1, added.set("nom", 0).set("nomn", -1));

    if (std::ranges::count_if(lines, isKept) > schemeColumnCount) {
        // base() of a reverse iterator points one past the element found, so prev() steps back to
        // the last kept line itself. That line gives way if it has no caption. Throwing leaves the
        // table untouched, since `lines` is a copy.
        const auto last = std::prev(std::ranges::find_if(lines.rbegin(), lines.rend(), isKept).base());
        if (hasCaption(*last))
            throw Error("В схеме не может быть больше " + QString::number(schemeColumnCount) + " колонок.");
        lines.erase(last);
    }
    nformul(std::move(lines));
}

void ColumnLines::remove(RecordNumber line)
{
    std::vector<Row> lines = m_table.rows();
    // Read before `nomn` is zeroed, because references to the column are found by this number. The
    // line itself stays in the table as a record with `nomn` 0.
    const int number = lines[line - 1].integer("nomn");
    for (Row& other : lines) {
        if (other.integer("vkl_pdat") == number)
            other.set("vkl_pdat", 0);
    }
    lines[line - 1].set("nomn", 0);
    nformul(std::move(lines));
}

void ColumnLines::takeFormulas(const Scheme& scheme)
{
    std::vector<Row> lines = m_table.rows();
    for (Row& line : lines) {
        if (line.integer("nom") != 0)
            line.set("formula", scheme.text(formulaField(line.integer("nom"))));
    }
    nformul(std::move(lines));
}

void ColumnLines::nformul(std::vector<Row> lines)
{
    // Formulas are rewritten from their loaded texts. Word 9 can be typed over, so it moves step by step.
    QHash<int, int> fromLoaded;
    QHash<int, int> fromPrevious;
    int count = 0;
    for (Row& line : lines) {
        const int number = isKept(line) ? ++count : 0;
        // A deleted column maps to 0; one without a caption gets no entry, so formula references
        // to it keep their number.
        if (line.integer("nom") != 0 && hasCaption(line))
            fromLoaded.insert(line.integer("nom"), number);
        fromPrevious.insert(line.integer("nomn"), number);
        line.set("nomn", number);
    }
    for (Row& line : lines) {
        const ColumnFormula loaded(line.text("formula"), line.integer("nom"));
        line.set("formul_n", loaded.renumbered([&](int column) { return fromLoaded.value(column, column); }));
        line.set("vkl_pdat", fromPrevious.value(line.integer("vkl_pdat"), line.integer("vkl_pdat")));
    }
    for (RecordNumber record = 1; const Row& line : lines) {
        // There are never fewer lines than records: an insertion adds one line and drops at most
        // one, and a removal keeps its line. No record is therefore left over with old contents.
        if (record++ <= m_table.recordCount())
            m_table.write(record - 1, line);
        else
            m_table.append(line);
    }
}

void ColumnLines::writeTo(Row& scheme) const
{
    const std::vector<Row> lines = m_table.rows(isKept);
    requireDescribed(lines);
    Row written = scheme;
    // Blanking the slots first clears what removed or moved columns would leave behind.
    for (int column = 1; column <= schemeColumnCount && scheme.has(textField(column)); ++column)
        written.set(textField(column), "").set(linkField(column), "").set(formulaField(column), "");
    const bool classified = Scheme(scheme).vkl_bk();
    for (const Row& line : lines) {
        const int column = line.integer("nomn");
        if (!hasCaption(line))
            continue;
        written.set(textField(column), line.text("im").trimmed().replace('"', '\''));
        written.set(linkField(column), descriptorOf(line, classified).text());
        written.set(formulaField(column), ColumnFormula(line.text("formul_n"), column).renumbered(std::identity()));
    }
    // FormulaComposer reads the columns from the row it is given, so the order can be worked out
    // only when the new descriptors and formulas are in `written`.
    scheme = written.set("p_formul", FormulaComposer(Scheme(written)).order().text());
}

} // namespace kelmgz::directories
