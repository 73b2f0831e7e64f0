#include "exchange/maintenance/database_check.h"

#include "base/code_list.h"
#include "base/container.h"
#include "exchange/archive/backups.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/tables/table_files.h"

#include <QDir>
#include <QRegularExpression>

#include <array>
#include <deque>

namespace kelmgz::exchange {

namespace {

const char* const busyBase = "Проверка таблиц не выполнена. База данных занята.";
const char* const accessDenied = "Нарушение права доступа.";

/// Names of the work in progress, left behind when a run of the program was cut short.
void eraseLeftovers(const QString& folder)
{
    for (const QString& path : filesIn(folder, "&*"))
        QFile::remove(path);
}

/// While it lives nobody else can open the base; it goes when the check ends, whichever way.
std::optional<Table> claimContainer(const Session& session)
{
    try {
        return Table::open(session.folders.basebdg(), Access::Exclusive);
    } catch (const FileError& error) {
        if (error.kind() != FileError::Kind::InUse)
            throw;
        return std::nullopt;
    }
}

/// What the check needs of the institutions register, read once. A row only marked deleted still counts: its data goes
/// at the check after the one that removes it.
struct InstitutionsRegister {
    QSet<QString> codes;
    QHash<QString, CodeList> services;       ///< by institution
    QHash<QString, QStringList> departments; ///< the institutions of each department, in the register's order

    explicit InstitutionsRegister(const Table& gsporg)
    {
        gsporg.scan(
            [&](const Row& row) {
                const QString code = row.text("kod").trimmed();
                codes.insert(code);
                services.insert(code, CodeList(row.text("kod_gu")));
                if (!code.isEmpty())
                    departments[row.text("kod_ved").trimmed()].append(code);
            },
            Deleted::Shown);
    }
};

/// An institution and a service.
using ServiceKey = std::pair<QString, QString>;

QList<ForgottenService> findForgottenServices(const InstitutionsRegister& institutions, const Table& gz_gu,
                                              const Table& gu_tab)
{
    // Rows marked deleted count, as the check sees them: such a service is listed once the compacting removed them.
    std::set<ServiceKey> withRows;
    for (const Row& key : gu_tab.distinctKeys(2, {}, Deleted::Shown))
        withRows.insert({key.text("kod_org").trimmed(), key.text("kod_gu").trimmed()});

    std::map<ServiceKey, QDate> forgotten;
    gz_gu.scan([&](const Row& row) {
        const ServiceKey key{row.text("kod_org").trimmed(), row.text("kod_gu").trimmed()};
        const auto list = institutions.services.constFind(key.first);
        if (key.second.isEmpty() || list == institutions.services.cend() || list->contains(key.second)
            || withRows.contains(key))
            return;
        const QDate date = row.date("dv");
        auto [place, added] = forgotten.try_emplace(key, date);
        if (!added && date.isValid() && (!place->second.isValid() || date < place->second))
            place->second = date;
    });
    QList<ForgottenService> services;
    for (const auto& [key, date] : forgotten)
        services.append({key.first, key.second, date});
    return services;
}

void removeForgottenServices(Table& gz_gu, const QList<ForgottenService>& services)
{
    std::set<ServiceKey> keys;
    for (const ForgottenService& service : services)
        keys.insert({service.kod_org, service.kod_gu});
    Transaction transaction(gz_gu);
    for (const RecordNumber number : gz_gu.select({.filter = [&](const Row& row) {
             return keys.contains({row.text("kod_org").trimmed(), row.text("kod_gu").trimmed()});
         }}))
        gz_gu.markDeleted(number);
    transaction.commit();
}

/// Marks the rows of institutions that are not in the register. A table whose key begins with the institution is read
/// only through its index, for the codes, and the rows of a gone institution.
void removeRowsOfGoneInstitutions(Table& table, const QSet<QString>& institutions)
{
    Transaction transaction(table);
    if (!table.key().isEmpty() && table.key().first().compare("kod_org", Qt::CaseInsensitive) == 0) {
        const QString institution = table.key().first();
        for (const Row& key : table.distinctKeys(1)) {
            if (!institutions.contains(key.text(institution).trimmed())) {
                for (const RecordNumber number : table.seek({key.value(institution)}))
                    table.markDeleted(number);
            }
        }
    } else {
        for (const RecordNumber number : table.select(
                 {.filter = [&](const Row& row) { return !institutions.contains(row.text("kod_org").trimmed()); }}))
            table.markDeleted(number);
    }
    transaction.commit();
}

/// One listing of a folder: its subfolders by name in any letter case, and its files. A department folder is listed
/// once for all the institutions and groups of the register, so that a code without a folder costs no look of its
/// own: the check's cost goes with the folders and tables that there are, not with the register.
class FolderContents {
public:
    /// `folder` is a real folder with its slash; an empty one holds nothing.
    explicit FolderContents(const QString& folder)
        : m_folder(folder)
    {
        if (folder.isEmpty())
            return;
        const QFileInfoList entries = QDir(folder).entryInfoList(
            QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& entry : entries) {
            const QString name = entry.fileName();
            if (entry.isDir()) {
                m_subfolders.insert(name.toLower(), folder + name + '/');
                continue;
            }
            // Hidden files do not keep a folder, as they do not in a listing of its ordinary files.
            m_holdsOrdinaryFile = m_holdsOrdinaryFile || !name.startsWith('.');
            if (name.endsWith(".dbf", Qt::CaseInsensitive))
                m_tables << folder + name;
        }
    }

    const QString& path() const { return m_folder; }
    /// The real folder named by a code, or empty when the code names none.
    QString subfolder(const QString& code) const
    {
        try {
            return m_subfolders.value(nameFromCode(code).toLower());
        } catch (const Error&) {
            return {}; // a code that names no folder has none
        }
    }
    bool holdsOrdinaryFile() const { return m_holdsOrdinaryFile; }
    const QStringList& tables() const { return m_tables; }

private:
    QString m_folder;
    QHash<QString, QString> m_subfolders;
    bool m_holdsOrdinaryFile = false;
    QStringList m_tables;
};

/// What the check does to the folders of departments, groups and institutions, found by one listing of each before it
/// changes anything: the tables that it packs there, and the folders that hold no ordinary file, which it removes in
/// this order (a hidden file or a subfolder keeps a folder all the same).
struct FolderPlan {
    struct Department {
        QString folder; ///< empty when it has none, or when another code named it first
        bool holdsOrdinaryFile = false;
        QStringList emptyFolders; ///< of its institutions
        QStringList emptyGroups;  ///< folders of its groups
        qsizetype groups = 0;     ///< a group without a folder keeps the department's folder
    };
    std::vector<Department> departments;
    QStringList emptyFolders; ///< "basa"
    QStringList tables;
};

/// Plans a folder named by a code: its removal when it holds no ordinary file, else the packing of its tables. A
/// folder that two codes name is seen to once.
void planFolder(const QString& folder, FolderPlan& plan, QStringList& emptied, QSet<QString>& seen)
{
    if (folder.isEmpty() || seen.contains(folder))
        return;
    seen.insert(folder);
    const FolderContents contents(folder);
    if (!contents.holdsOrdinaryFile())
        emptied << folder;
    else
        plan.tables += contents.tables();
}

FolderPlan planFolders(const FolderContents& dataFolder, const Table& gspved, const InstitutionsRegister& institutions,
                       const Table& gspgru)
{
    QHash<QString, QStringList> groupsOf;
    gspgru.scan([&](const Row& row) { groupsOf[row.text("kod_ved").trimmed()].append(row.text("kod")); },
                Deleted::Shown);
    QStringList departments;
    gspved.scan([&](const Row& row) { departments.append(row.text("kod").trimmed()); }, Deleted::Shown);
    FolderPlan plan;
    QSet<QString> seen;
    for (const QString& code : std::as_const(departments)) {
        if (code.isEmpty())
            continue;
        const FolderContents department(dataFolder.subfolder(code));
        FolderPlan::Department step;
        for (const QString& institution : institutions.departments.value(code))
            planFolder(department.subfolder(institution), plan, step.emptyFolders, seen);
        const QStringList groups = groupsOf.value(code);
        step.groups = groups.size();
        for (const QString& group : groups)
            planFolder(department.subfolder(group), plan, step.emptyGroups, seen);
        if (!department.path().isEmpty() && !seen.contains(department.path())) {
            seen.insert(department.path());
            plan.tables += department.tables();
            step.folder = department.path();
            step.holdsOrdinaryFile = department.holdsOrdinaryFile();
        }
        plan.departments.push_back(std::move(step));
    }
    if (!departments.isEmpty())
        planFolder(dataFolder.subfolder("basa"), plan, plan.emptyFolders, seen);
    return plan;
}

/// A department's folder goes when it holds no ordinary file and each of its groups' folders went.
void removeEmptyFolders(const FolderPlan& plan)
{
    for (const FolderPlan::Department& department : plan.departments) {
        for (const QString& folder : department.emptyFolders)
            QDir().rmdir(folder);
        qsizetype groupsLeft = department.groups;
        for (const QString& group : department.emptyGroups) {
            if (QDir().rmdir(group))
                --groupsLeft;
        }
        if (!department.folder.isEmpty() && groupsLeft == 0 && !department.holdsOrdinaryFile)
            QDir().rmdir(department.folder);
    }
    for (const QString& folder : plan.emptyFolders)
        QDir().rmdir(folder);
}

bool isPlaceholder(const Row& row)
{
    return row.has("kod") && row.text("kod").remove(' ') == "*";
}

/// A table with a key tells it by its index, which marks the deleted rows too: of a large table nothing else is read.
bool hasDeletedRows(const Table& table)
{
    if (!table.key().isEmpty()) {
        try {
            return table.seek({}, Deleted::Shown).size() != table.seek({}).size();
        } catch (const Error&) {
            // Its fields do not hold its key: its rows tell.
        }
    }
    return !table.select({.filter = [](const Row& row) { return row.isDeleted(); }, .deleted = Deleted::Shown}).empty();
}

/// The table of the register `name` among the listed paths: the one spelled as the base names it, else one in other
/// letters, as the resolver finds it; empty when there is none.
QString listedTable(const QStringList& paths, const QString& name)
{
    const QString fileName = name + ".dbf";
    QString inOtherLetters;
    for (const QString& path : paths) {
        if (fileNameOf(path) == fileName)
            return path;
        if (inOtherLetters.isEmpty() && fileNameOf(path).compare(fileName, Qt::CaseInsensitive) == 0)
            inOtherLetters = path;
    }
    return inOtherLetters;
}

/// Drops the rows marked deleted, and in a register the rows that were never filled in first: one read of the register
/// finds both.
void compact(Table& table)
{
    if (!table.name().startsWith("gsp") || !table.layout().has("kod")) {
        if (hasDeletedRows(table))
            table.pack();
        return;
    }
    bool anyDeleted = false;
    const std::vector<RecordNumber> placeholders = table.select({.filter =
                                                                     [&](const Row& row) {
                                                                         anyDeleted = anyDeleted || row.isDeleted();
                                                                         return !row.isDeleted() && isPlaceholder(row);
                                                                     },
                                                                 .deleted = Deleted::Shown});
    if (!placeholders.empty()) {
        Transaction transaction(table);
        for (const RecordNumber number : placeholders)
            table.markDeleted(number);
        transaction.commit();
    }
    if (anyDeleted || !placeholders.empty())
        table.pack();
}

/// Import descriptions: a mapping whose description is gone is of no use. `folder` is the real folder "nvers", empty
/// when the base has none; one listing of it finds its tables in any letter case.
void compactImportDescriptions(const QString& folder)
{
    const QStringList tables = FolderContents(folder).tables();
    const QString setv = listedTable(tables, "xl_setv");
    const QString compv = listedTable(tables, "xl_compv");
    QSet<int> descriptions;
    if (!setv.isEmpty()) {
        Table table = Table::open(setv, Access::Exclusive);
        compact(table);
        table.scan([&](const Row& row) { descriptions.insert(row.integer("ident")); });
    }
    if (!compv.isEmpty()) {
        Table table = Table::open(compv, Access::Exclusive);
        Transaction transaction(table);
        for (const RecordNumber number :
             table.select({.filter = [&](const Row& row) { return !descriptions.contains(row.integer("set_id")); }}))
            table.markDeleted(number);
        transaction.commit();
        compact(table);
    }
}

struct CheckOutcome {
    QStringList unavailable;
    bool failed = false;
};

class DatabaseCheck {
public:
    DatabaseCheck(const Session& session, CheckMode mode, const ForgottenServicesView& showServices)
        : m_session(session)
        , m_mode(mode)
        , m_showServices(showServices)
        , m_data(session.folders.puth)
    {
    }

    void run()
    {
        if (!isBaseFree())
            return refuse();
        m_session.desktop.notice("База подготовлена для проверки");
        if (isInteractive()
            && m_session.desktop.show({.text = "ВЫПОЛНИТЬ ПРОВЕРКУ И РЕОРГАНИЗАЦИЮ ТАБЛИЦ?",
                                       .title = "Внимание!",
                                       .icon = Message::Icon::Question,
                                       .buttons = {Answer::Yes, Answer::No},
                                       .preset = Answer::Yes})
                   != Answer::Yes)
            return;
        if (isInteractive()) {
            m_container.reset(); // the backup tests every file, the container too
            if (!writeBackup())
                return;
            m_container = claimContainer(m_session);
            if (m_container && !holdTables())
                return refuse();
        }
        if (!m_container)
            return refuse();
        reorganise();
        report();
    }

private:
    bool isInteractive() const { return m_mode == CheckMode::Interactive; }

    bool isBaseFree()
    {
        if (isInteractive()) {
            if (!dirall(m_session.desktop, m_data))
                return false;
            m_container = claimContainer(m_session);
            return m_container.has_value();
        }
        // The tables that the check packs are held from here on, which proves each free with the one opening that
        // its packing needs: the test of the other files leaves them out.
        m_container = claimContainer(m_session);
        return m_container && holdTables()
               && dirall(m_session.desktop, m_data, baseCopyLists(m_data),
                         [&](const QString& path) { return m_held.contains(path.toLower()); });
    }

    /// Opens every table that the check packs, exclusively, before anything is changed, and keeps it until the end:
    /// false, with the file named, when one is open elsewhere. A table that cannot be opened otherwise is told of in
    /// its turn.
    bool holdTables()
    {
        try {
            auto progress = m_session.desktop.progress("Проверка базы данных");
            const FolderContents dataFolder(m_data);
            m_tables = dataFolder.tables();
            m_importFolder = dataFolder.subfolder("nvers");
            progress->advance(0, 2);
            holdAll(m_tables, true);
            const InstitutionsRegister& institutions = m_institutions.emplace(keptTable("gsporg"));
            m_plan = planFolders(dataFolder, keptTable("gspved"), institutions, keptTable("gspgru"));
            m_tables += m_plan.tables;
            progress->advance(1, 2);
            holdAll(m_plan.tables, false);
        } catch (const FileError& error) {
            if (error.kind() != FileError::Kind::InUse)
                throw;
            m_kept.clear();
            m_held.clear();
            tellFileInUse(m_session.desktop, error.path());
            return false;
        }
        for (const Table& table : m_kept)
            markHeld(table.path());
        markHeld(m_container->path());
        return true;
    }

    /// Holds the tables at these paths that are not held yet, all at once, and where `withRegisters` the registers
    /// that the check reads first, with their keys. A register that cannot be held so is opened by its name, which
    /// tells why.
    void holdAll(const QStringList& paths, bool withRegisters)
    {
        std::vector<std::pair<QString, QStringList>> tables;
        const auto isHeld = [&](const QString& path) {
            return std::ranges::any_of(m_kept, [&](const Table& open) { return samePath(open.path(), path); })
                   || std::ranges::any_of(tables, [&](const auto& table) { return samePath(table.first, path); });
        };
        const std::array registers{"gsporg", "gz_gu", "gu_tab", "gspved", "gspgru"};
        if (withRegisters) {
            for (const char* name : registers) {
                // Only the data tables are read by their keys; the registers are read whole.
                const bool keyed = qstrcmp(name, "gz_gu") == 0 || qstrcmp(name, "gu_tab") == 0;
                if (const QString path = listedTable(paths, name); !path.isEmpty())
                    tables.emplace_back(path, keyed ? tableKey(m_data, name) : QStringList());
            }
        }
        for (const QString& path : paths) {
            if (!isHeld(path))
                tables.emplace_back(path, QStringList());
        }
        for (std::optional<Table>& table : Table::openExclusively(tables)) {
            if (table)
                m_kept.push_back(std::move(*table));
        }
        if (withRegisters) {
            for (const char* name : registers) {
                if (std::ranges::none_of(m_kept, [&](const Table& open) { return open.name() == name; }))
                    keepOpen(name);
            }
        }
    }

    /// A held table's memo file is held with it: nobody opens one without its table.
    void markHeld(const QString& table)
    {
        for (const char* extension : {".dbf", ".dbc", ".fpt", ".dbt", ".dct"})
            m_held.insert(withExtension(table, extension).toLower());
    }

    void refuse() const
    {
        if (isInteractive())
            m_session.desktop.show(
                {.text = busyBase, .title = accessDenied, .icon = Message::Icon::Stop, .buttons = {Answer::Ok}});
    }

    /// Nothing is removed for good without a copy to go back to.
    bool writeBackup() const
    {
        if (writeDatedBackup(m_session, "fp", "Проверка не выполнена.", accessDenied))
            return true;
        refuse();
        return false;
    }

    void reorganise()
    {
        auto progress = m_session.desktop.progress("Проверка базы данных");
        // The tables stay open, exclusively, until the end; each is compacted in its turn.
        Table& gz_gu = keptTable("gz_gu");
        Table& gu_tab = keptTable("gu_tab");
        handleForgottenServices(*m_institutions, gz_gu, gu_tab);
        removeRowsOfGoneInstitutions(gz_gu, m_institutions->codes);
        removeRowsOfGoneInstitutions(gu_tab, m_institutions->codes);
        removeEmptyFolders(m_plan);
        for (qsizetype index = 0; index < m_tables.size(); ++index) {
            progress->advance(index, m_tables.size());
            compactTable(m_tables[index]);
        }
        m_kept.clear();
        try {
            compactImportDescriptions(m_importFolder);
        } catch (const Error&) {
            m_outcome.failed = true;
        }
        if (hasDeletedRows(*m_container))
            m_container->pack();
        m_container.reset();
        readContainer(m_data); // throws when what is left cannot be understood
    }

    Table& keepOpen(const QString& name) { return m_kept.emplace_back(m_session.open(name, Access::Exclusive)); }
    Table& keptTable(const QString& name)
    {
        return *std::ranges::find_if(m_kept, [&](const Table& open) { return open.name() == name; });
    }

    void handleForgottenServices(const InstitutionsRegister& institutions, Table& gz_gu, const Table& gu_tab)
    {
        const QList<ForgottenService> services = findForgottenServices(institutions, gz_gu, gu_tab);
        if (services.isEmpty() || !m_showServices)
            return;
        const QString title =
            isInteractive()
                ? "Esc -не удалять.  Будут удалены не внесенные в реестр учреждений услуги."
                : "Есть данные для услуг, нет внесенных в реестр учреждений. Для их удаления выполните проверку БД.";
        if (m_showServices(services, title) && isInteractive())
            removeForgottenServices(gz_gu, services);
    }

    void compactTable(const QString& path)
    {
        if (isInteractive())
            m_session.desktop.notice("Проверка\n" + shownPath(path).toUpper(), 500);
        const auto kept = std::ranges::find_if(m_kept, [&](const Table& open) { return samePath(open.path(), path); });
        std::optional<Table> table;
        try {
            if (kept == m_kept.end())
                table.emplace(Table::open(path, Access::Exclusive));
        } catch (const Error&) {
            // A table that cannot be opened, or read, keeps its file as it is.
            m_session.desktop.notice("Не удалось открыть таблицу\n" + shownPath(path), 500);
            m_outcome.unavailable.append(path);
            m_outcome.failed = true;
            return;
        }
        try {
            compact(table ? *table : *kept);
        } catch (const Error&) {
            m_outcome.failed = true;
        }
    }

    void report() const
    {
        if (!isInteractive())
            return;
        m_session.desktop.noticeAndWait("Реорганизация базы и  таблиц завершена.Нажмите любую клавишу.");
        if (!m_outcome.unavailable.isEmpty())
            m_session.desktop.show({.text = m_outcome.unavailable.join('\n'),
                                    .title = "Для проверки недоступны файлы",
                                    .icon = Message::Icon::Warning,
                                    .buttons = {Answer::Ok}});
        else if (!m_outcome.failed)
            m_session.desktop.notice("Проверка успешно завершена.", 3000);
    }

    const Session& m_session;
    CheckMode m_mode;
    const ForgottenServicesView& m_showServices;
    QString m_data;
    std::optional<Table> m_container;
    std::deque<Table> m_kept; ///< opened before the compacting, by reference from where they are used
    QSet<QString> m_held;     ///< the files of the tables kept, in lower case
    std::optional<InstitutionsRegister> m_institutions;
    FolderPlan m_plan;
    QStringList m_tables;   ///< that the check packs, in their order
    QString m_importFolder; ///< "nvers", as the data folder's listing found it
    CheckOutcome m_outcome;
};

int dayNumber(QDate date)
{
    return date.month() * 100 + date.day();
}

/// The dated documents of the work folder carry the month and day of their making, MMDD, in their name.
std::optional<int> documentDay(const QString& name)
{
    static const QRegularExpression dated(R"(^[dp][^.]*\.(\d\d)(\d\d)\.[^.]*$)",
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = dated.match(name);
    const int month = match.captured(1).toInt();
    const int day = match.captured(2).toInt();
    if (!match.hasMatch() || !QDate(2000, month, day).isValid())
        return std::nullopt;
    return month * 100 + day;
}

const QRegularExpression& scratchFileName()
{
    static const QRegularExpression pattern = [] {
        QStringList parts{R"(&[^.]{1,8}(\.[^.]*)?)", R"(.*~.(\.[^.]*)?)"};
        for (const char* mask :
             {"*.frt", "*.arj", "*.frx", "*.tbk", "*.bak", "q*.dbf", "q*.fpt", "a*.dbf", "a*.fpt", "d*.dbf", "d*.fpt",
              "*.idx", "*.txt", "*.cdx", "u*.dbf", "u*.fpt", "*.xls", "*.xlt", "*.htm"})
            parts << QRegularExpression::wildcardToRegularExpression(mask,
                                                                     QRegularExpression::UnanchoredWildcardConversion);
        return QRegularExpression("^(" + parts.join(")$|^(") + ")$", QRegularExpression::CaseInsensitiveOption);
    }();
    return pattern;
}

} // namespace

void requireNoOpenForms(const LockLevel& locks, const QString& refusal)
{
    for (const Activity activity :
         {Activity::Workbench, Activity::SummaryForm, Activity::ExchangeForm, Activity::DocumentImport}) {
        if (locks.isOpen(activity))
            throw Error(refusal + "\nЗакройте окна, работающие с базой данных.", accessDenied);
    }
}

void gzreorgd(Session& session, CheckMode mode, const ForgottenServicesView& showServices)
{
    if (!session.rights().write) {
        if (mode == CheckMode::Silent)
            return;
        session.requireWriteRight();
    }
    requireNoOpenForms(session.blokirovka, "Проверка таблиц не выполнена.");
    if (!hasBase(session.folders.puth))
        throw Error("Не выбрана база данных.");
    const LockHold hold(session.blokirovka, Activity::Maintenance);
    eraseLeftovers(session.folders.puth);
    DatabaseCheck(session, mode, showServices).run();
}

void chistka(const Session& session, QDate today)
{
    const QString& work = session.folders.dfoxus;
    // The last three days are spared also at the turn of the year, when the documents of 1 January are not old yet.
    const QDate lastOld = today.addDays(-3);
    const QList<int> spared{dayNumber(today), dayNumber(today.addDays(-1)), dayNumber(today.addDays(-2))};
    for (const QString& path : filesIn(work + "dok/")) {
        const std::optional<int> day = documentDay(fileNameOf(path));
        if (day && *day >= 101 && *day <= dayNumber(lastOld) && !spared.contains(*day))
            QFile::remove(path);
    }
    session.desktop.notice("Чистка временных файлов.");
    for (const QString& path : filesIn(work)) {
        if (fileNameOf(path).contains(scratchFileName()))
            QFile::remove(path);
    }
    session.desktop.noticeAndWait("Чистка временных файлов выполнена.");
}

} // namespace kelmgz::exchange
