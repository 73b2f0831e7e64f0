#include "exchange/maintenance/database_check.h"

#include "base/code_list.h"
#include "base/container.h"
#include "exchange/archive/backups.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/tables/table_files.h"

#include <QDir>
#include <QRegularExpression>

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

QSet<QString> registerCodes(const Table& table)
{
    QSet<QString> codes;
    // A row only marked deleted still counts: its data goes at the check after the one that removes it.
    table.scan([&](const Row& row) { codes.insert(row.text("kod").trimmed()); }, Deleted::Shown);
    return codes;
}

/// An institution and a service.
using ServiceKey = std::pair<QString, QString>;

QList<ForgottenService> findForgottenServices(const Table& gsporg, const Table& gz_gu, const Table& gu_tab)
{
    QHash<QString, CodeList> lists;
    gsporg.scan([&](const Row& row) { lists.insert(row.text("kod").trimmed(), CodeList(row.text("kod_gu"))); },
                Deleted::Shown);
    // Rows marked deleted count, as the check sees them: such a service is listed once the compacting removed them.
    std::set<ServiceKey> withRows;
    for (const Row& key : gu_tab.distinctKeys(2, {}, Deleted::Shown))
        withRows.insert({key.text("kod_org").trimmed(), key.text("kod_gu").trimmed()});

    std::map<ServiceKey, QDate> forgotten;
    gz_gu.scan([&](const Row& row) {
        const ServiceKey key{row.text("kod_org").trimmed(), row.text("kod_gu").trimmed()};
        const auto list = lists.constFind(key.first);
        if (key.second.isEmpty() || list == lists.cend() || list->contains(key.second) || withRows.contains(key))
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

/// Marks the rows of institutions that are not in the register. `byIndex` reads only the codes through the key.
void removeRowsOfGoneInstitutions(Table& table, const QSet<QString>& institutions, bool byIndex)
{
    Transaction transaction(table);
    if (byIndex) {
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

QString subfolder(const QString& folder, const QString& code)
{
    try {
        return resolveFolder(folder + nameFromCode(code));
    } catch (const Error&) {
        return {}; // a code that names no folder has none
    }
}

/// Removes a folder that holds no ordinary file; a hidden file or a subfolder keeps it. Otherwise its tables are to be
/// compacted. Returns whether it was removed.
bool tidyFolder(const QString& folder, QStringList& tables)
{
    if (folder.isEmpty() || !folderExists(folder))
        return false;
    if (QDir(folder).entryList(QDir::Files).isEmpty())
        return QDir().rmdir(folder);
    tables += filesIn(folder, "*.dbf");
    return false;
}

void tidyFolders(const QString& dataFolder, const Table& gspved, const Table& gsporg, const Table& gspgru,
                 QStringList& tables)
{
    const std::vector<Row> departments = gspved.rows({.deleted = Deleted::Shown});
    for (const Row& department : departments) {
        const QString code = department.text("kod").trimmed();
        if (code.isEmpty())
            continue;
        const QString folder = subfolder(dataFolder, code);
        for (const Row& institution : gsporg.rows({.filter =
                                                       [&](const Row& row) {
                                                           return row.text("kod_ved").trimmed() == code
                                                                  && !row.text("kod").trimmed().isEmpty();
                                                       },
                                      .deleted = Deleted::Shown}))
            tidyFolder(subfolder(folder, institution.text("kod")), tables);
        const std::vector<Row> groups =
            gspgru.rows({.filter = [&](const Row& row) { return row.text("kod_ved").trimmed() == code; },
                         .deleted = Deleted::Shown});
        qsizetype groupsLeft = qsizetype(groups.size());
        for (const Row& group : groups) {
            if (tidyFolder(subfolder(folder, group.text("kod")), tables))
                --groupsLeft;
        }
        if (folder.isEmpty() || !folderExists(folder))
            continue;
        tables += filesIn(folder, "*.dbf");
        if (groupsLeft == 0 && QDir(folder).entryList(QDir::Files).isEmpty())
            QDir().rmdir(folder);
    }
    if (!departments.empty())
        tidyFolder(resolveFolder(dataFolder + "basa"), tables);
}

bool isPlaceholder(const Row& row)
{
    return row.has("kod") && row.text("kod").remove(' ') == "*";
}

bool hasDeletedRows(const Table& table)
{
    return !table.select({.filter = [](const Row& row) { return row.isDeleted(); }, .deleted = Deleted::Shown}).empty();
}

/// Drops the rows marked deleted, and in a register the rows that were never filled in.
void compact(Table& table)
{
    if (table.name().startsWith("gsp") && table.layout().has("kod")) {
        Transaction transaction(table);
        for (const RecordNumber number : table.select({.filter = isPlaceholder}))
            table.markDeleted(number);
        transaction.commit();
    }
    if (hasDeletedRows(table))
        table.pack();
}

/// Import descriptions: a mapping whose description is gone is of no use.
void compactImportDescriptions(const QString& dataFolder)
{
    const QString setv = resolvePath(dataFolder + "nvers/xl_setv.dbf");
    const QString compv = resolvePath(dataFolder + "nvers/xl_compv.dbf");
    QSet<int> descriptions;
    if (fileExists(setv)) {
        Table table = Table::open(setv, Access::Exclusive);
        compact(table);
        table.scan([&](const Row& row) { descriptions.insert(row.integer("ident")); });
    }
    if (fileExists(compv)) {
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
        if (isInteractive() && !writeBackup())
            return;
        m_container = claimContainer(m_session);
        if (!m_container)
            return refuse();
        reorganise();
        report();
    }

private:
    bool isInteractive() const { return m_mode == CheckMode::Interactive; }

    bool isBaseFree()
    {
        const PackingLists lists = isInteractive() ? PackingLists{} : baseCopyLists(m_data);
        return dirall(m_session.desktop, m_data, lists) && claimContainer(m_session).has_value();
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
        QStringList tables = filesIn(m_data, "*.dbf");
        {
            Table gsporg = m_session.open("gsporg", Access::Exclusive);
            Table gz_gu = m_session.open("gz_gu", Access::Exclusive);
            Table gu_tab = m_session.open("gu_tab", Access::Exclusive);
            handleForgottenServices(gsporg, gz_gu, gu_tab);
            const QSet<QString> institutions = registerCodes(gsporg);
            removeRowsOfGoneInstitutions(gz_gu, institutions, false);
            removeRowsOfGoneInstitutions(gu_tab, institutions, true);
            tidyFolders(m_data, m_session.open("gspved", Access::Exclusive), gsporg,
                        m_session.open("gspgru", Access::Exclusive), tables);
        }
        for (qsizetype index = 0; index < tables.size(); ++index) {
            progress->advance(index, tables.size());
            compactTable(tables[index]);
        }
        try {
            compactImportDescriptions(m_data);
        } catch (const Error&) {
            m_outcome.failed = true;
        }
        m_container->pack();
        m_container.reset();
        readContainer(m_data); // throws when what is left cannot be understood
    }

    void handleForgottenServices(const Table& gsporg, Table& gz_gu, const Table& gu_tab)
    {
        const QList<ForgottenService> services = findForgottenServices(gsporg, gz_gu, gu_tab);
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
        std::optional<Table> table;
        try {
            table.emplace(Table::open(path, Access::Exclusive));
        } catch (const Error&) {
            // A table that cannot be opened, or read, keeps its file as it is.
            m_session.desktop.notice("Не удалось открыть таблицу\n" + shownPath(path), 500);
            m_outcome.unavailable.append(path);
            m_outcome.failed = true;
            return;
        }
        try {
            compact(*table);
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
