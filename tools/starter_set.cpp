/*
 * Turns text sections from the resources into typed rows and writes such rows out as table files.
 * For schemes, the sections are read in order: a scheme opens an entry, and the columns and rows
 * after it fill that entry. The finished list can then go to writeTemplates, which saves one table
 * per scheme through writeTable. The other starter tables take a shorter path, straight from
 * section to rows.
 */
#include "tools/starter_set.h"

#include "base/schema.h"
#include "base/schemes/table_layout.h"
#include "platform/files/file_system.h"
#include "platform/tables/table_files.h"
#include "tools/row_text.h"

namespace kelmgz::tools {

namespace {

/// The cells of a column line are named like the words of the descriptor.
ColumnDescriptor descriptorOf(const TextRow& cells)
{
    // The words are joined by position, so their order here must stay the one that the descriptor
    // parser expects.
    QStringList words;
    for (const char* name : {"tip", "l_d", "vkl_iz", "rezult", "kons", "kol_exl", "iskl_exl", "iskl_exp", "vkl_pdat",
                             "vfo", "shab_res", "tab_drug", "ofs"})
        words << (cells.value(name) == "+" ? ".T." : cells.value(name));
    return ColumnDescriptor::parse(words.join(','));
}

void describeColumns(Row& scheme, const QList<TextRow>& columns)
{
    // Columns count from 1, and n moves on only in the last call, so text, link and formula of a
    // column share one number.
    for (int n = 1; const TextRow& column : columns) {
        scheme.set(textField(n), column.value("im")).set(linkField(n), descriptorOf(column).text());
        scheme.set(formulaField(n++), column.value("formula"));
    }
}

std::vector<Row> templateRows(const Row& scheme, const QList<TextRow>& lines)
{
    // The layout is taken from the scheme as it stands now, so its columns section has to come
    // before its rows section.
    const Layout layout = rowTemplateLayout(Scheme(scheme));
    std::vector<Row> rows;
    for (const TextRow& cells : lines) {
        Row& row = rows.emplace_back(rowFromText(layout, cells));
        row.set("scst", row.value("i_1"));
    }
    return rows;
}

} // namespace

std::vector<StarterScheme> starterSchemes()
{
    const Layout layout = builtInSchema().table("gspbas").fields;
    std::vector<StarterScheme> schemes;
    qsizetype widest = 0;
    for (const TextSection& section : readSections(":/starter/schemes", 0)) {
        if (section.name == "scheme") {
            schemes.push_back({rowFromText(layout, section.rows.value(0)), {}});
        } else if (section.name == "columns" && !schemes.empty()) {
            describeColumns(schemes.back().scheme, section.rows);
            // The maximum runs over the whole set: with schemes of 3 and 7 columns, both get 7 in
            // c_kol.
            widest = std::max(widest, section.rows.size());
        } else if (section.name == "rows" && !schemes.empty()) {
            schemes.back().rows = templateRows(schemes.back().scheme, section.rows);
        } else {
            // Also reached by columns or rows that precede the first scheme.
            throw Error("Неожиданный раздел в описании схем: " + section.name);
        }
    }
    // Marked alike, the whole set is copied into a department when one of its schemes is.
    for (StarterScheme& starter : schemes)
        starter.scheme.set("c_kol", widest).set("umol", true);
    std::ranges::sort(schemes, {}, [](const StarterScheme& starter) { return starter.scheme.value("kod"); });
    return schemes;
}

void writeTemplates(const QString& folder, const std::vector<StarterScheme>& schemes)
{
    makeFolder(folder);
    // The layout comes from the first row, so each scheme needs at least one; at(0) throws on an
    // empty list.
    for (const StarterScheme& starter : schemes)
        writeTable(templateIn(folder, starter.scheme.text("kod")), starter.rows.at(0).layout(), starter.rows);
}

std::map<QString, std::vector<Row>> starterRows(int year)
{
    std::map<QString, std::vector<Row>> tables;
    for (const TextSection& section : readSections(":/starter", year)) {
        // The section name must be a table name of the built-in schema; sections that repeat a
        // name add to the same list.
        const Layout layout = builtInSchema().table(section.name).fields;
        for (const TextRow& cells : section.rows)
            tables[section.name].push_back(rowFromText(layout, cells));
    }
    return tables;
}

void writeTable(const QString& path, const Layout& layout, const std::vector<Row>& rows)
{
    TableBuilder table(path, layout);
    for (const Row& row : rows)
        table.append(row);
    table.commit();
}

} // namespace kelmgz::tools
