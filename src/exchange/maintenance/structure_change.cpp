#include "exchange/maintenance/structure_change.h"

#include "base/catalogue.h"
#include "base/container.h"
#include "exchange/archive/backups.h"
#include "exchange/maintenance/database_check.h"
#include "exchange/maintenance/unpacked_base.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/tables/table_files.h"

#include <QDateTime>
#include <QFileInfo>

namespace kelmgz::exchange {

namespace {

const char* const accessDenied = "Нарушение права доступа.";
const char* const notAvailable = "База данных не доступна для корректировки.";
constexpr int schemeColumns = 28;

bool isContainerFree(const Session& session)
{
    try {
        Table::open(session.folders.basebdg(), Access::Exclusive);
        return true;
    } catch (const FileError& error) {
        if (error.kind() != FileError::Kind::InUse)
            throw;
        return false;
    }
}

qint64 writtenAt(const QString& path)
{
    return fileExists(path) ? QFileInfo(resolvePath(path)).lastModified().toMSecsSinceEpoch() : -1;
}

/// The package that the program folder got from the administrator is the one to apply.
void bringPackage(const Session& session, const QString& name)
{
    const QString offered = resolvePath(session.folders.dfoxus1 + name);
    const QString own = resolvePath(session.folders.puth + name);
    if (writtenAt(offered) > writtenAt(own))
        copyFile(offered, own);
}

/// A base is changed only with a copy to go back to.
std::optional<QString> writeBackup(const Session& session)
{
    std::optional<QString> backup = writeDatedBackup(session, "bs", "Структура базы данных не изменена.", accessDenied);
    if (!backup)
        session.desktop.stop(notAvailable, accessDenied);
    return backup;
}

bool askToGoOn(const Session& session, const QString& package)
{
    const QDateTime written = QFileInfo(package).lastModified();
    return session.desktop.noticeAndWait(
        QString(
            "Внесение изменений в структуру базы на %1 год\nиз файла %2 от %3 %4\n     ПРОДОЛЖИТЬ -Enter. ВЫХОД -Esc.")
            .arg(session.workplace.grgod)
            .arg(fileNameOf(package), written.date().toString("dd.MM.yyyy"), written.time().toString("HH:mm:ss")));
}

QString columnField(const char* letter, int column)
{
    return QString("%1_%2").arg(letter).arg(column);
}

/// Schemes of the old layout keep every property of a column in a field of its own.
bool isOldSchemeLayout(const QString& name, const Layout& layout)
{
    return (name == "gspku" || name == "gspbas") && layout.count() > 240 && layout.has("t_1")
           && layout.field("t_1").width == 1;
}

bool hasCaptionField(const Layout& layout, int column)
{
    const int index = layout.find(columnField("c", column));
    return index >= 0 && layout.field(index).type == FieldType::Character && layout.has(columnField("t", column));
}

Layout widenedSchemeLayout(const Layout& old)
{
    Fields fields = old.fields();
    for (int column = 1; column <= schemeColumns; ++column) {
        if (hasCaptionField(old, column))
            fields[old.indexOf(columnField("t", column))] = Field::character(columnField("t", column), 100);
    }
    return Layout(fields);
}

Row convertedSchemeRow(const Row& old, const Layout& widened)
{
    Row row(widened);
    row.copyFrom(old);
    for (int column = 1; column <= schemeColumns; ++column) {
        if (!hasCaptionField(old.layout(), column))
            continue;
        const auto logical = [&](const char* letter) {
            return old.has(columnField(letter, column)) && old.logical(columnField(letter, column));
        };
        const auto integer = [&](const char* letter) {
            return old.has(columnField(letter, column)) ? old.integer(columnField(letter, column)) : 0;
        };
        const bool described = !old.text(columnField("c", column)).trimmed().isEmpty();
        row.set(columnField("t", column), described ? descriptorOf({.number = column,
                                                                    .type = old.text(columnField("t", column)),
                                                                    .length = integer("l"),
                                                                    .decimals = integer("d"),
                                                                    .editable = logical("u"),
                                                                    .excludedFromResult = logical("o"),
                                                                    .leftOutOfPrint = logical("w")})
                                                    : QString());
    }
    return row;
}

/// Why a table was not carried: its own file is damaged. Anything else stops the whole change.
bool isDamageOf(const FileError& error, const QString& table)
{
    return error.kind() == FileError::Kind::Damaged
           && (samePath(error.path(), table) || samePath(error.path(), withExtension(table, ".fpt")));
}

/// Carries the live rows of an old table into the package's table of that name, by field name, or as it is when
/// the package has none.
void carryTable(const QString& dataFolder, const QString& oldPath, const QString& target)
{
    const QString name = QFileInfo(oldPath).completeBaseName().toLower();
    // The key of the present structure may name fields that an old table lacks; then its rows keep their order.
    QStringList key = tableKey(dataFolder, name);
    const Layout found = Table::open(oldPath, Access::ReadOnly).layout();
    if (!std::ranges::all_of(key, [&](const QString& field) { return found.has(field); }))
        key.clear();
    const Table old = Table::open(oldPath, Access::Exclusive, key);
    const bool oldScheme = isOldSchemeLayout(name, old.layout());
    const Layout carried = oldScheme ? widenedSchemeLayout(old.layout()) : old.layout();

    std::vector<Row> packaged;
    Layout layout = carried;
    if (fileExists(target)) {
        const Table fresh = Table::open(target, Access::Exclusive);
        layout = fresh.layout();
        packaged = fresh.rows();
    }
    TableBuilder builder(target, layout);
    for (const Row& row : packaged)
        builder.append(row);
    const bool fillRowCodes = name == "gu_tab" && layout.has("scst") && layout.has("i_1");
    const std::vector<RecordNumber> order = old.key().isEmpty() ? old.select() : [&] {
        QList<SortField> fields;
        for (const QString& field : old.key())
            fields.append({field});
        return old.select({.order = fields});
    }();
    for (const RecordNumber number : order) {
        Row row = oldScheme ? convertedSchemeRow(old.read(number), carried) : old.read(number);
        if (row.isDeleted())
            continue;
        if (fillRowCodes && row.integer("scst") == 0)
            row.set("scst", row.value("i_1"));
        builder.append(row);
    }
    builder.commit();
}

/// Tests every table and drops the index caches, which are rebuilt from the rows. Returns the tables that cannot be
/// opened.
QStringList repairIndexes(const QString& dataFolder, const QStringList& tables)
{
    QStringList damaged;
    for (const QString& path : tables) {
        discardIndex(path);
        try {
            Table::open(path, Access::Exclusive).scan([](const Row&) {});
        } catch (const FileError& error) {
            if (!isDamageOf(error, path))
                throw;
            damaged.append(path);
        }
    }
    // A container of the budget department's kind left in the data folder goes as well.
    for (const QString& path :
         filesIn(dataFolder, "*.cdx") + filesIn(dataFolder, "*.dcx") + filesIn(dataFolder, "budget.*"))
        removeFile(path);
    return damaged;
}

/// The tables that the container lists and the data folder lacks: their rows are gone, and the new base would bring
/// them back empty without a word.
QStringList missingListedTables(const QString& dataFolder)
{
    QStringList missing;
    for (const ContainerTable& table : readContainer(dataFolder)) {
        const QString path = resolvePath(dataFolder + table.name + ".dbf");
        if (!fileExists(path))
            missing.append(path);
    }
    return missing;
}

/// The package's settings, templates and programs do not replace the base's own.
void keepOwnFiles(const QString& dataFolder, const QString& staging)
{
    for (const QString& path : filesIn(staging)) {
        if (!isTableFile(path) && !path.endsWith(".fpt", Qt::CaseInsensitive)
            && !path.endsWith(".dct", Qt::CaseInsensitive) && fileExists(dataFolder + fileNameOf(path)))
            removeFile(path);
    }
    // Of the package's folders only the import descriptions go in: the base's other folders, the row templates of its
    // schemes among them, are the users' own.
    for (const QString& path : foldersIn(staging)) {
        if (!samePath(fileNameOf(path.chopped(1)), "nvers"))
            removeFolder(path);
    }
}

/// A department's copy of the schemes follows the layout of the schemes of the new base in `staging`, with the fields
/// of its approval. The rebuilt copies join the swap; the builders must live until it is committed.
std::vector<std::unique_ptr<TableBuilder>> rebuildDepartmentSchemes(const Session& session, const QString& staging,
                                                                    FileSwap& swap)
{
    // A table that the package lacks stays as the base has it.
    const auto installed = [&](const QString& table) {
        const QString made = staging + table + ".dbf";
        return Table::open(fileExists(made) ? made : session.tablePath(table), Access::ReadOnly);
    };
    const Layout schemes = installed("gspku").layout();
    const Layout services = installed("gz_gu").layout();
    Fields fields = schemes.fields();
    const int numberWidth = services.has("npu") ? services.field("npu").width : 20;
    for (const Field& field : {Field::character("npu", numberWidth), Field::date("dpu"), Field::date("gotov")}) {
        if (!schemes.has(field.name))
            fields.append(field);
    }
    const std::vector<Row> departments = installed("gspved").rows();
    std::vector<std::unique_ptr<TableBuilder>> builders;
    for (const Row& department : departments) {
        const QString code = department.text("kod").trimmed();
        if (code.isEmpty())
            continue;
        const QString path = resolvePath(session.folders.puth + nameFromCode(code) + "/gspkup.dbf");
        if (!fileExists(path))
            continue;
        const std::vector<Row> rows = Table::open(path, Access::Exclusive).rows();
        auto& builder = builders.emplace_back(std::make_unique<TableBuilder>(path, Layout(fields)));
        for (const Row& row : rows)
            builder->append(row);
        builder->commitWith(swap);
    }
    return builders;
}

} // namespace

QString descriptorOf(const OldSchemeColumn& column)
{
    const bool text = column.type.trimmed() == "C";
    const QStringList words{column.type.trimmed(),
                            QString::number(column.length).left(3) + '.'
                                + (text ? QString("0") : QString::number(column.decimals).left(1)),
                            column.editable && column.number != 1 ? ".T." : ".F.",
                            column.excludedFromResult ? "Искл. итог" : QString(10, ' '),
                            "   ",
                            text ? QString::number(column.decimals).left(1) : QString("0"),
                            column.leftOutOfPrint ? ".T." : ".F."};
    return words.join(',');
}

StructureChange gzpstruc(Session& session, bool deepRepair)
{
    Desktop& desktop = session.desktop;
    const Rights rights = session.rights();
    if (!rights.changeStructure) {
        desktop.stop("Структуры не могут быть откорректированы. Обратитесь к администратору базы данных.",
                     accessDenied);
        return StructureChange::NotChanged;
    }
    requireNoOpenForms(session.blokirovka, notAvailable);
    const QString& data = session.folders.puth;
    if (!hasBase(data))
        throw Error("Не выбрана база данных.");
    if (!dirall(desktop, data) || !isContainerFree(session)) {
        desktop.stop(notAvailable, accessDenied);
        return StructureChange::NotChanged;
    }
    desktop.notice("База подготовлена для проверки");
    const QString packageName = nameFromCode(session.workplace.grptstru);
    bringPackage(session, packageName);

    const LockHold hold(session.blokirovka, Activity::Maintenance);
    const std::optional<QString> backup = writeBackup(session);
    if (!backup)
        return StructureChange::NotChanged;
    const QString package = resolvePath(data + packageName);
    if (!fileExists(package)) {
        desktop.noticeAndWait("Нет изменений. Нажмите Enter.");
        return StructureChange::NotChanged;
    }
    if (!askToGoOn(session, package))
        return StructureChange::NotChanged;

    desktop.notice("Выполняется установка новой структуры базы данных.");
    UnpackedBase base(desktop, package, data);
    const QStringList tables = filesIn(data, "*.dbf");
    QStringList damaged;
    if (deepRepair && rights.deepRepair)
        damaged = repairIndexes(data, tables) + missingListedTables(data);
    auto progress = desktop.progress("Корректировка структуры базы данных");
    for (qsizetype index = 0; index < tables.size(); ++index) {
        const QString& path = tables[index];
        progress->advance(index, tables.size());
        const QString target = resolvePath(base.folder() + fileNameOf(path));
        if (!damaged.contains(path)) {
            desktop.notice("Корректировка\n" + fileNameOf(path).toUpper(), 500);
            try {
                carryTable(data, path, target);
                continue;
            } catch (const FileError& error) {
                if (!isDamageOf(error, path))
                    throw;
                damaged.append(path);
            }
        }
        eraseTable(target); // a table that cannot be read keeps its own file
    }
    keepOwnFiles(data, base.folder());

    if (!dirall(desktop, data)) {
        desktop.stop("База данных не доступна для записи результатов корректировки.", "Задача снимается.");
        return StructureChange::ProgramMustEnd;
    }
    desktop.notice("Запись измененных файлов в текущую базу данных.");
    // The catalogues and the departments' schemes are made beside the new base and go in with it, as one change.
    FileSwap swap(data);
    const auto departmentSchemes = rebuildDepartmentSchemes(session, base.folder(), swap);
    prnaim(base.folder(), session.settings.vvvbud == 3 ? "муниципальн" : "государственн");
    base.install(UnpackedBase::Existing::Replace, swap);

    if (!damaged.isEmpty()) {
        QStringList names;
        for (const QString& path : std::as_const(damaged))
            names << QDir::toNativeSeparators(path).toUpper() + ',';
        desktop.inform("Файлы базы данных " + names.join(QString()) + " разрушены.");
    }
    desktop.noticeAndWait("Изменена база  " + data + "\nСтарое состояние в архиве\n" + *backup);
    return StructureChange::Changed;
}

} // namespace kelmgz::exchange
