/*
 * Builds a program folder on disk, either a clean one or one that opens a filled sample base. Both
 * layOut functions go through supply, which packs the empty database, writes the reference copies,
 * texts and templates and prepares the year's distribution. The sample then fills its data folder
 * step by step, with later steps reading tables that earlier ones left, and is registered as the
 * chosen base last. copySample skips that work by copying a finished folder and redoing just the
 * choice. Paths travel in Installation and end with a slash, so names are joined by plain
 * concatenation.
 */
#include "tools/installation.h"

#include "base/container.h"
#include "base/schemes/template_path.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/files/variable_file.h"
#include "platform/files/zip.h"
#include "platform/tables/table_files.h"
#include "shell/base_list.h"
#include "shell/path_fields.h"
#include "shell/settings_table.h"
#include "tools/help_texts.h"
#include "tools/print_templates.h"
#include "tools/row_text.h"
#include "tools/sample_assignments.h"
#include "tools/starter_set.h"

#include <QDirIterator>
#include <QTemporaryDir>

namespace kelmgz::tools {

namespace {

constexpr auto packageName = "g0000.exe";

QString newFolder(const QString& path)
{
    return resolveFolder(makeFolder(path));
}

Installation foldersOf(const QString& folder)
{
    const QString programFolder = newFolder(QFileInfo(folder).absoluteFilePath());
    return {programFolder, newFolder(programFolder + "adm"), {}, {}};
}

Installation foldersOfSample(const QString& folder, int year)
{
    Installation sample = foldersOf(folder);
    sample.dataFolder = newFolder(sample.programFolder + QString::number(year));
    sample.budgetFolder = newFolder(sample.programFolder + "budget");
    return sample;
}

void copyFiles(const QString& source, const QString& mask, const QString& target)
{
    makeFolder(target);
    for (const QString& file : filesIn(source, mask))
        copyFile(file, target + fileNameOf(file));
}

/// Lays down an empty database in `databaseFolder` and packs it.
void makeStructurePackage(const Installation& installation, const QString& databaseFolder)
{
    createDatabase(databaseFolder);
    writePrintTemplates(TemplateFolder::Data, databaseFolder);
    // The package has to be committed before it is copied below, and distributeYear takes it from
    // the program folder later, so this function runs first in supply.
    ZipWriter package(installation.programFolder + packageName);
    for (const QString& file : filesIn(databaseFolder)) {
        if (!isTransientFile(file))
            package.add(fileNameOf(file), file);
    }
    package.commit();
    copyFile(installation.programFolder + packageName, installation.adminFolder + packageName);
}

std::vector<Row> schemeRows(const std::vector<StarterScheme>& schemes)
{
    std::vector<Row> rows;
    std::ranges::transform(schemes, std::back_inserter(rows), &StarterScheme::scheme);
    return rows;
}

// For 2025 this is adm/vers2025/. distributeYear writes there, and giveSchemesToDepartments copies
// the tab_*.dbf files from there.
QString distributionFolder(const Installation& installation, int year)
{
    return installation.adminFolder + "vers" + QString::number(year) + '/';
}

/// The copies from which the empty registers of a new base fill themselves.
void writeReferenceCopies(const Installation& installation, const std::map<QString, std::vector<Row>>& tables)
{
    for (const auto& [name, rows] : tables) {
        const TableSchema& schema = builtInSchema().table(name);
        // A table at home in the admin folder keeps its plain name; for the others a "v" sets the
        // copy apart, so a table abc becomes abcv.dbf.
        const QString suffix = schema.place == TablePlace::AdminFolder ? ".dbf" : "v.dbf";
        writeTable(installation.adminFolder + name + suffix, schema.fields, rows);
    }
}

/// What a base of that year is created and updated from.
void distributeYear(const Installation& installation, int year, const std::vector<StarterScheme>& schemes)
{
    // For 2025 the package lands as adm/2025/g2025.exe. Its contents do not depend on the year,
    // unlike the gspfgz rows written below.
    const QString digits = QString::number(year);
    copyFile(installation.programFolder + packageName,
             newFolder(installation.adminFolder + digits) + 'g' + digits + ".exe");

    const QString folder = distributionFolder(installation, year);
    writeTemplates(folder, schemes);
    writeTable(folder + "gspbasv.dbf", builtInSchema().table("gspbas").fields, schemeRows(schemes));
    writeTable(folder + "gspfgzv.dbf", builtInSchema().table("gspfgz").fields, starterRows(year).at("gspfgz"));
}

/// Everything that a clean installation and the sample have in common. Returns the starter rows by table.
std::map<QString, std::vector<Row>> supply(const Installation& installation, const QString& databaseFolder, int year,
                                           const std::vector<StarterScheme>& schemes)
{
    makeStructurePackage(installation, databaseFolder);
    auto tables = starterRows(year);
    // The schemes replace whatever the starter rows hold under gspbas, and must be in the map
    // before the reference copies are written from it.
    tables["gspbas"] = schemeRows(schemes);
    writeReferenceCopies(installation, tables);
    writeHelpStore(installation.programFolder);
    writeManual(installation.programFolder);
    writePrintTemplates(TemplateFolder::Admin, installation.adminFolder);
    distributeYear(installation, year, schemes);
    return tables;
}

// Needs the tab_*.dbf files of distributeYear and a gspved.dbf that already lists the departments.
// Each department gets its own copies of those files and one gspku row per base scheme: 2
// departments and 10 schemes make 20 rows.
void giveSchemesToDepartments(const Installation& sample, int year, const std::vector<Row>& baseSchemes)
{
    copyFiles(distributionFolder(sample, year), "tab_*.dbf", sample.dataFolder + "basa/");
    std::vector<Row> schemes;
    for (const Row& department : Table::open(sample.dataFolder + "gspved.dbf").rows()) {
        const QString code = department.text("kod");
        copyFiles(sample.dataFolder + "basa/", "tab_*.dbf", scopeFolder(sample.dataFolder, {code, {}, {}}));
        // The loop works on a copy of the row, so the code set for one department does not reach
        // baseSchemes.
        for (Row scheme : baseSchemes)
            schemes.push_back(scheme.set("kod_ved", code).set("umol", false));
    }
    writeTable(sample.dataFolder + "gspku.dbf", builtInSchema().table("gspku").fields, schemes);
}

// The layouts come from the budget base's own structure text, not from the built-in schema, so
// each section of rows.txt needs a table of its name there.
void makeBudgetBase(const QString& folder, int year)
{
    const Schema schema = Schema::parse(embeddedText(":/sample/budget/structure.txt"));
    for (const TextSection& section : readSections(":/sample/budget/rows.txt", year)) {
        const Layout layout = schema.table(section.name).fields;
        std::vector<Row> rows;
        for (const TextRow& cells : section.rows)
            rows.push_back(rowFromText(layout, cells));
        writeTable(folder + section.name + ".dbf", layout, rows);
    }
}

// Stores where this installation lies. A copied sample needs it as well, because the settings
// brought over from the model name the model's folders.
void chooseSampleBase(const Installation& sample, int year)
{
    Variables settings;
    settings.set("vvvbud", 3);
    settings.set("vvvtip", 4);
    settings.set("vvvbot", shell::pathForTable(sample.budgetFolder));
    settings.save(sample.dataFolder + "stust8.mem");

    const QString baseList = sample.adminFolder + "planbas.dbf";
    shell::ensureBaseList(baseList, sample.programFolder);
    shell::addBase(baseList, sample.programFolder, containerPath(sample.dataFolder), year);
    shell::changeSettings(sample.programFolder, [&](Row& tgmem) {
        tgmem.set("org", "Финансовое управление администрации города Верхнеозерска").set("inn", "0001000001");
        tgmem.set("arm", "Учебная база").set("god", QString::number(year)).set("umol", 1);
        tgmem.set("ptbc", shell::pathForTable(containerPath(sample.dataFolder)))
            .set("ptadm", shell::pathForTable(sample.adminFolder));
    });
}

} // namespace

Installation layOutProgramFolder(const QString& folder, int year)
{
    Installation installation = foldersOf(folder);
    const std::vector<StarterScheme> schemes = starterSchemes();
    // Needed only while the empty database is packed; QTemporaryDir deletes the folder when the
    // function returns.
    const QTemporaryDir emptyDatabase;
    supply(installation, emptyDatabase.path() + '/', year, schemes);
    // supply has covered the year itself; for 2025 this adds adm/2026/g2026.exe and adm/vers2026/.
    distributeYear(installation, year + 1, schemes);
    return installation;
}

Installation layOutSample(const QString& folder, int year)
{
    Installation sample = foldersOfSample(folder, year);
    // The structure package is made straight from the data folder here, so this must come before
    // any rows are written into it.
    const auto tables = supply(sample, sample.dataFolder, year, starterSchemes());
    for (const auto& [name, rows] : tables) {
        if (const TableSchema& schema = builtInSchema().table(name); schema.place != TablePlace::AdminFolder)
            writeTable(sample.dataFolder + name + ".dbf", schema.fields, rows);
    }
    // The sample rows join the starter rows just written, and both must be in place before the
    // departments and the assignments are read from these tables.
    appendSections(sample.dataFolder, readSections(":/sample", year));
    giveSchemesToDepartments(sample, year, tables.at("gspbas"));
    saveSampleAssignments(sample.dataFolder, year);
    makeBudgetBase(sample.budgetFolder, year);
    chooseSampleBase(sample, year);
    return sample;
}

// The model must be of the same year. Its files keep their relative paths, so data of 2024 would
// land in 2024/ while the base chosen at the end is 2025/.
Installation copySample(const QString& model, const QString& folder, int year)
{
    Installation sample = foldersOfSample(folder, year);
    QDirIterator files(model, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        // planbas.dbf lists the model's own base, so it stays behind and chooseSampleBase sets up
        // the list for this folder.
        if (isTransientFile(file) || fileNameOf(file) == "planbas.dbf")
            continue;
        // Plain copies: making each one durable is what takes the time.
        const QString target = sample.programFolder + QDir(model).relativeFilePath(file);
        QDir().mkpath(folderOf(target));
        QFile source(file);
        QFile copy(target);
        if (!source.open(QIODevice::ReadOnly) || !copy.open(QIODevice::WriteOnly) || copy.write(source.readAll()) < 0)
            throw FileError(FileError::Kind::Failed, target);
    }
    chooseSampleBase(sample, year);
    return sample;
}

} // namespace kelmgz::tools
