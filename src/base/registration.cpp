/*
 * Keeps the lists of who works with a base and settles under which code and department the session
 * runs. admpr06() first tidies the tables of the data folder, then looks the user up in the
 * registration journal, and only then enters the workplace and today's user, because the journal
 * may replace the code and department in session.workplace. The functions share that workplace:
 * adopt() overwrites it, while userRow() and setWorkplace() copy it into rows. ofUser() decides
 * for the journal and for today's users alike which row belongs to the user.
 */
#include "base/registration.h"

#include "platform/files/file_system.h"
#include "platform/tables/table_files.h"
#include "platform/values/dates.h"

namespace kelmgz {

namespace {

// Three fields, six for each of the groups o, u and f, and three closing ones make 24. The groups
// differ only in the width of the _vo field: 16 for f, 2 for the others.
Layout workplacesLayout()
{
    Fields fields{Field::character("otdel", 40), Field::character("parol", 15), Field::character("mrk", 20)};
    for (const QString group : {"o", "u", "f"}) {
        fields += {Field::character(group + "_ch", 20),
                   Field::character(group + "_b", 3),
                   Field::character(group + "_vo", group == "f" ? 16 : 2),
                   Field::character(group + "_nd", 6),
                   Field::date(group + "_dv"),
                   Field::character(group + "_d", 1)};
    }
    return fields + Fields{Field::character("a_d", 1), Field::character("v_d", 1), Field::character("k_d", 1)};
}

// The layout serves only to create the table. One that exists keeps its own, so its widths may
// differ from those given here.
Table openOrCreate(const QString& path, const Layout& layout)
{
    return fileExists(path) ? Table::open(path) : Table::create(path, layout);
}

Table openRegistrations(const Session& session)
{
    return openOrCreate(session.folders.registr_journ(), {Field::character("klient", 45), Field::character("parol", 15),
                                                          Field::character("dat", 10), Field::character("otdel", 40)});
}

QString trimmed(const Row& row, const char* field)
{
    return row.text(field).trimmed();
}

// The user name is taken from the session when the filter is made, so a later change of r_sys0
// does not reach a filter in use.
RowFilter ofUser(const Session& session)
{
    return [user = session.workplace.r_sys0](const Row& row) {
        // Names are stored cut to the field, so the user's name is cut to the same width before
        // comparing: with a width of 45, a name of 50 characters is matched by its first 45. The
        // width comes from the row's own table.
        const QString storedAs = user.left(row.layout().field("klient").width);
        return trimmed(row, "klient").compare(storedAs, Qt::CaseInsensitive) == 0;
    };
}

Row& setWorkplace(Row& row, const Session& session)
{
    return row.set("parol", session.workplace.grparol).set("otdel", session.workplace.grotdel);
}

Row userRow(const Table& table, const Session& session)
{
    Row row = table.blankRow();
    row.setCut("klient", session.workplace.r_sys0).set("dat", formatDate(QDate::currentDate()));
    return setWorkplace(row, session);
}

void deleteRows(Table& table, const RowFilter& filter)
{
    // The records are collected before any is marked, so the table is not changed during the
    // search. When nothing matches, no transaction is started.
    const std::vector<RecordNumber> records = table.select({.filter = filter});
    if (records.empty())
        return;
    Transaction transaction(table);
    for (const RecordNumber record : records)
        table.markDeleted(record);
    transaction.commit();
}

void tidyCodes(const Session& session)
{
    // Asked before the table is opened, since openOrCreate() makes a missing one and the answer
    // would then be the same in both cases.
    const bool isNew = !session.hasTable("parol");
    Table parol = openOrCreate(session.tablePath("parol"), {Field::character("parol", 15), Field::character("pri", 50),
                                                            Field::character("pril", 20)});
    deleteRows(parol, [](const Row& row) { return trimmed(row, "parol").isEmpty(); });
    // The three standard codes go only into a new table; one that exists keeps its codes as they
    // are.
    if (!isNew)
        return;
    const InstallationSettings& roles = session.installation;
    Transaction transaction(parol);
    parol.append(parol.blankRow().set("parol", roles.dataEntryCode).set("pri", "Ввод информации"));
    parol.append(parol.blankRow().set("parol", roles.readOnlyCode).set("pri", "Режим чтения"));
    parol.append(parol.blankRow().set("parol", roles.fullRightsCode).set("pri", "Администратор базы"));
    transaction.commit();
}

/// Adds the workplace's department when it is new. Gives all names, each followed by a comma; nothing when the base
/// has no table of departments.
std::optional<QString> tidyDepartments(Session& session)
{
    if (!session.hasTable("otdel"))
        return {};
    Table otdel = Table::open(session.tablePath("otdel"));
    const QString own = session.workplace.grotdel.trimmed();
    try {
        if (!own.isEmpty() && !otdel.first([&](const Row& row) { return trimmed(row, "otdel") == own; }))
            otdel.append(otdel.blankRow().set("otdel", own).setCut("klient", session.stamp()));
    } catch (const Error&) {
        // A department that could not be added is not kept in the session. With an empty one
        // ensureWorkplace() adds nothing, unless the journal supplies another department in
        // between.
        session.workplace.grotdel.clear();
    }
    QString names;
    otdel.scan([&](const Row& row) { names += trimmed(row, "otdel") + ','; });
    return names;
}

/// Returns the workplaces, left open for the registration that follows.
Table tidyTables(Session& session)
{
    tidyCodes(session);
    // Departments are tidied before the workplaces, so that a workplace in the session's own new
    // department is not dropped below as unknown.
    const std::optional<QString> departments = tidyDepartments(session);
    Table rabmest = openOrCreate(session.tablePath("rabmest"), workplacesLayout());
    deleteRows(rabmest, [&](const Row& row) {
        const QString department = trimmed(row, "otdel");
        // Without a table of departments only the rows that lack a department or a code are
        // dropped.
        return department.isEmpty() || trimmed(row, "parol").isEmpty()
               || (departments && !departments->contains(department + ','));
    });
    // Only made when missing: the day's users are entered later.
    if (!session.hasTable("current"))
        TableBuilder(session.tablePath("current"),
                     {Field::character("klient", 45), Field::character("otdel", 40), Field::character("parol", 15),
                      Field::character("dat", 10), Field::character("tim_begin", 16), Field::character("mesage", 80)})
            .commit();
    return rabmest;
}

// Leaves the workplace untouched and gives false when the user has no row in the journal.
bool adopt(Session& session, const Table& registr)
{
    const std::optional<Row> row = registr.first(ofUser(session));
    if (row) {
        session.workplace.grparol = trimmed(*row, "parol");
        session.workplace.grotdel = trimmed(*row, "otdel");
    }
    return row.has_value();
}

/// False when the journal is there but fails.
bool registerUser(Session& session)
{
    // Must be known before the opening, which may create the journal. A failure without a journal
    // lets the work go on unregistered; a failure with one is shown to the user and stops
    // admpr06().
    const bool journalExists = fileExists(session.folders.registr_journ());
    try {
        Table registr = openRegistrations(session);
        if (!adopt(session, registr))
            registr.append(userRow(registr, session));
    } catch (const Error& error) {
        if (!journalExists)
            return true; // the admin folder is out of reach
        session.desktop.inform("Регистрация превана. \n" + error.message(), "Ошибка 1");
        return false;
    }
    return true;
}

} // namespace

void admpr06(Session& session)
{
    // Declared outside the guarded call so that the opened table outlives it. It stays empty when
    // the tidying does not reach its end.
    std::optional<Table> rabmest;
    guarded(session.desktop, [&] { rabmest = tidyTables(session); });
    if (!registerUser(session))
        return;
    try {
        // After a failed tidying the table may still be there, so it is opened once more by
        // itself.
        if (!rabmest)
            rabmest = Table::open(session.tablePath("rabmest"));
        ensureWorkplace(session, *rabmest);
        enterTodaysUser(session);
    } catch (const Error&) {
        // Both lists only inform the administrator; the user can work without being in them.
    }
}

void adoptRegistration(Session& session)
{
    try {
        // Opened read-only and not through openRegistrations(), so a missing journal is not
        // created here.
        adopt(session, Table::open(session.folders.registr_journ(), Access::ReadOnly));
    } catch (const FileError&) {
        // The registration proper reports a journal that fails.
    }
}

void updateRegistration(const Session& session)
{
    // Creates a missing journal, and errors go on to the caller, unlike in the two functions that
    // adopt a registration.
    Table registr = openRegistrations(session);
    std::optional<Row> row = registr.first(ofUser(session));
    if (!row) {
        registr.append(userRow(registr, session));
        return;
    }
    const Rights chosen = session.rights();
    const Rights registered = Rights::of(row->text("parol"), session.installation);
    // A read-only registration is lifted only by an administrator, in the access form: the run's code may be left
    // over from before the administrator's change. The other way is always taken, so that the next start gives no
    // right that the chosen workplace lacks, also in the default department.
    if (!registered.write && chosen.write)
        return;
    // For example, a user registered as read-only who chooses another read-only workplace outside
    // the default department is moved, while one who stays within the default department keeps the
    // registered row.
    const bool movesOn = !chosen.fullRightsCode && session.workplace.grotdel.trimmed() != otdel_s;
    if (movesOn || (registered.write && !chosen.write))
        registr.update(setWorkplace(*row, session));
}

void ensureWorkplace(const Session& session, Table& rabmest)
{
    const QString code = session.workplace.grparol.trimmed();
    const QString department = session.workplace.grotdel.trimmed();
    // Code and department must match together, so one code may stand in several departments.
    // Letter case counts here, unlike in the comparison of user names.
    const auto isOwn = [&](const Row& row) {
        return trimmed(row, "parol") == code && trimmed(row, "otdel") == department;
    };
    if (!code.isEmpty() && !department.isEmpty() && !rabmest.first(isOwn))
        rabmest.append(rabmest.blankRow().set("otdel", department).set("parol", code));
}

void enterTodaysUser(const Session& session)
{
    if (!session.hasTable("current"))
        return;
    Table current = Table::open(session.tablePath("current"));
    const RowFilter isOwn = ofUser(session);
    const QString today = formatDate(QDate::currentDate());
    Transaction transaction(current);
    // The user's own row goes even when it is from today, so a second start on the same day leaves
    // one row with the later start time.
    deleteRows(current, [&](const Row& row) { return isOwn(row) || trimmed(row, "dat") != today; });
    current.append(userRow(current, session).set("tim_begin", formatTime(QTime::currentTime())));
    transaction.commit();
}

} // namespace kelmgz
