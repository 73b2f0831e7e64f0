/*
 * Turns the ticked lines of the register q12 into a zip package in the exchange folder and marks
 * what was sent. exportPackage sorts the lines into keys with Chosen, writes the members through a
 * Package into a work folder, packs that folder and copies the archive out. The base and q12
 * receive their date in peredan last, after the copy has been checked, so an earlier failure
 * leaves the marks as they were. cancelExport clears the marks of the ticked lines and removes the
 * work files. Re-coding and re-dating touch the package's copies of the rows, not the base.
 */
#include "exchange/packages/package_export.h"

#include "base/code_list.h"
#include "base/schemes/template_path.h"
#include "exchange/archive/packing.h"
#include "exchange/packages/data_register.h"
#include "exchange/packages/package_members.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/tables/table_files.h"

#include <map>
#include <set>

namespace kelmgz::exchange {
namespace {

/// Registers that the package carries by their own rules; the others go whole in database mode.
const QStringList chosenRegisters{"GSPGU", "GSPKU", "GSPORG", "GSPGRU", "GSPVED", "GSPNPA"};

// Filled in database mode only; otherwise both codes are empty and apply() changes nothing.
struct Recoding {
    QString department;
    QString group;

    bool isActive() const { return !department.isEmpty() || !group.isEmpty(); }
    /// Department and group of a register row after re-coding.
    void apply(Row& row) const
    {
        if (!isActive())
            return;
        if (!department.isEmpty() && row.has("kod_ved"))
            row.set("kod_ved", department);
        // The group is written even when the new one is empty, because the old group belongs to
        // the old department. With new department "07" and no group, a row of department "05" and
        // group "12" becomes "07" with no group; with new group "3" alone it stays in "05" and
        // gets group "3".
        if (row.has("kod_gru"))
            row.set("kod_gru", group);
    }
};

using RecordKey = std::tuple<QString, QString, QDate>; // institution, service, version date

/// The rows of the package side of one export.
struct Package {
    // Session and options are held by reference, so a Package must not outlive the call that made
    // it.
    const Session& session;
    const ExportOptions& options;
    QString folder;
    Recoding recoding;

    /// Hands over the rows of `gz_gu` or `gu_tab` for the register's keys, dated for the package, one at a time.
    /// Returns how many there were.
    int dataRows(const QString& table, const std::set<RecordKey>& keys, const std::set<QString>& tablesOf,
                 bool withTableCode, const std::function<void(const Row&)>& take) const
    {
        int count = 0;
        const Table source = session.open(table, Access::ReadOnly);
        for (const auto& [org, service, dv] : keys) {
            // The key finds all tables of a service version, ticked or not, so table rows are
            // narrowed down by code as well. The text compared must be built exactly as in
            // Chosen::of, for example "015|7|2024-01-01|T1", and before redate() changes dv.
            for (Row row : source.findAll({org, service, dv})) {
                if (withTableCode
                    && !tablesOf.contains(org + '|' + service + '|' + dv.toString(Qt::ISODate) + '|'
                                          + textOf(row, "kod_ku")))
                    continue;
                row.set("peredan", options.rdv);
                // The order of these steps matters: redate() may replace the date just set, and
                // outside read mode the field is emptied last, whatever was put there. With rdv 10
                // January and transfer 1 February, dv becomes 1 February, and peredan is 1
                // February in read mode or empty without it.
                redate(row);
                if (!options.readMode)
                    row.set("peredan", QDate());
                take(row);
                ++count;
            }
        }
        return count;
    }

    void redate(Row& row) const
    {
        // Without a valid transfer date, or with one equal to rdv, the row keeps its version date.
        if (options.transfer.isValid() && options.transfer != options.rdv)
            row.set("dv", options.transfer).set("peredan", options.transfer);
    }

    QString member(const QString& table) const { return folder + memberName(table) + ".dbf"; }
};

// The columns that the outline flags in nsi, in lower case for comparison with field names. An
// outline table without that field gives an empty set.
QSet<QString> registerColumns(const Session& session)
{
    QSet<QString> names;
    session.open("gspfgz", Access::ReadOnly).scan([&](const Row& row) {
        if (row.has("nsi") && row.logical("nsi"))
            names << textOf(row, "imcol").toLower();
    });
    return names;
}

QString consumerDescriptions(const Table& gspkp, const QString& list)
{
    QStringList texts;
    // Codes that gspkp does not have are passed over, and an empty list gives an empty text.
    for (const QString& code : QStringList(CodeList(list).codes())) {
        if (const auto category = gspkp.find({code}))
            texts << category->text("opi_mem");
    }
    return texts.join('\n');
}

std::vector<Row> serviceRegister(const Session& session, const std::set<QString>& services, const Recoding& recoding,
                                 Layout& layout)
{
    const Table gspgu = session.open("gspgu", Access::ReadOnly);
    const Table gspkp = session.open("gspkp", Access::ReadOnly);
    Fields fields = gspgu.layout().fields();
    // The consumer descriptions travel inside the service row, so the member gets a memo field for
    // them when the register has none. The widened layout goes back through the parameter, since
    // writeMember needs it too.
    if (!gspgu.layout().has("opi_mem"))
        fields << Field::memo("opi_mem");
    layout = Layout(fields);
    std::vector<Row> rows;
    for (const QString& service : services) {
        const auto found = gspgu.find({service});
        // A service that the register no longer has is left out; its records still go into the
        // package.
        if (!found)
            continue;
        Row row(layout);
        row.copyFrom(*found);
        row.set("opi_mem", consumerDescriptions(gspkp, found->text("kod_kp")));
        recoding.apply(row);
        rows.push_back(row);
    }
    return rows;
}

// Brings the exported records up to the present service register: columns flagged in the outline,
// table-code lists and act lists are overwritten with the service's values. A column is copied
// when both sides have it with the same type. A record whose service was not found keeps its own
// values.
void refreshRegisterColumns(const Session& session, std::vector<Row>& records, const std::vector<Row>& services)
{
    if (records.empty() || services.empty())
        return;
    const QSet<QString> fromOutline = registerColumns(session);
    const Layout& target = records.front().layout();
    const Layout& source = services.front().layout();
    QStringList columns;
    for (const Field& field : target.fields()) {
        const bool named =
            fromOutline.contains(field.name) || field.name.contains("kod_ku") || field.name.contains("_npa");
        if (named && source.has(field.name) && source.field(field.name).type == field.type)
            columns << field.name;
    }
    // Holds pointers into services, which must not change while the map is in use.
    QHash<QString, const Row*> byCode;
    for (const Row& service : services)
        byCode.insert(textOf(service, "kod"), &service);
    for (Row& record : records) {
        if (const Row* service = byCode.value(textOf(record, "kod_gu"))) {
            for (const QString& column : std::as_const(columns))
                record.set(column, service->value(column));
        }
    }
}

/// The legal acts that the act lists of the service records name, each once per department: under the institution's
/// department, else under this base's department, else among the acts without a department.
std::vector<Row> actRows(const Session& session, const std::vector<Row>& records, const Recoding& recoding)
{
    const Table gsporg = session.open("gsporg", Access::ReadOnly);
    // The department is the institution's code in the base, before re-coding, because the searches
    // below compare it with stored rows. An institution missing from gsporg adds no acts.
    std::set<std::pair<QString, QString>> pairs; // department, act
    for (const Row& record : records) {
        const auto institution = gsporg.find({textOf(record, "kod_org")});
        if (!institution)
            continue;
        for (const Field& field : record.layout().fields()) {
            if (!field.name.contains("_npa"))
                continue;
            for (const QString& act : QStringList(CodeList(record.text(field.name)).codes()))
                pairs.emplace(textOf(*institution, "kod_ved"), act);
        }
    }
    std::vector<Row> acts;
    if (pairs.empty())
        return acts;
    const std::vector<Row> all = session.open("gspnpa", Access::ReadOnly).rows();
    // Drops an act for every department that is still waiting for it.
    const auto settle = [&](const QString& act) {
        std::erase_if(pairs, [&](const auto& pair) { return pair.second == act; });
    };
    // Under the institution's own department.
    for (auto pair = pairs.begin(); pair != pairs.end();) {
        const auto found = std::ranges::find_if(all, [&](const Row& row) {
            return textOf(row, "kod") == pair->second && textOf(row, "kod_ved") == pair->first;
        });
        if (found != all.end())
            acts.push_back(*found);
        // A pair that was found leaves the set, and what remains goes on to the next search. If
        // departments "01" and "02" both name act "5" and "01" alone has it, "01" is settled here
        // and "02" is looked for further on.
        pair = found != all.end() ? pairs.erase(pair) : std::next(pair);
    }
    // Under this base's department, once for every department that named it.
    const QString ownDepartment = session.settings.vvvrkr.trimmed();
    // A snapshot of the codes, as settle() shrinks the set of pairs during the loop.
    std::set<QString> remaining;
    for (const auto& [department, act] : pairs)
        remaining.insert(act);
    for (const Row& row : all) {
        if (!ownDepartment.isEmpty() && textOf(row, "kod_ved") == ownDepartment
            && remaining.contains(textOf(row, "kod"))) {
            acts.push_back(row);
            settle(textOf(row, "kod"));
        }
    }
    // Among the acts without a department: each act once, under the first department (in code order) that named it.
    std::set<QString> placed;
    for (const auto& [department, code] : pairs) {
        if (!placed.insert(code).second)
            continue;
        const QString& act = code; // a lambda may not capture a structured binding in every compiler we build with
        const auto found = std::ranges::find_if(
            all, [&](const Row& row) { return textOf(row, "kod") == act && textOf(row, "kod_ved").isEmpty(); });
        if (found == all.end())
            continue;
        // The copy gets the department that named the act, so it does not arrive without one. An
        // act found in none of the three searches is left out.
        Row copy = *found;
        acts.push_back(copy.set("kod_ved", department));
    }
    for (Row& act : acts) {
        // One leading question mark is taken off the text; any further ones stay.
        if (QString pri = act.text("pri"); pri.startsWith('?'))
            act.set("pri", pri.mid(1));
        // Re-coding comes last, since the searches above match by the codes of the base.
        recoding.apply(act);
    }
    return acts;
}

void writeMember(const QString& path, const Layout& layout, const std::vector<Row>& rows)
{
    // The rows may have another layout than the member, so each is copied into a blank row of the
    // member's own. With no rows the member is still written, empty.
    TableBuilder builder(path, Layout(layout.fields()));
    for (const Row& row : rows) {
        Row copy = builder.blankRow();
        copy.copyFrom(row);
        builder.append(copy);
    }
    builder.commit();
}

void copyFurtherRegisters(const Session& session, const QString& folder)
{
    for (const QString& file : filesIn(session.folders.puth, "*.dbf")) {
        const QString name = fileNameOf(withExtension(file, "")).toUpper();
        // Takes every GSP table except those that later steps write row by row, plus IMFT and
        // IMFF. The member name is the table name with "1" added, so GSPKP goes out as GSPKP1.DBF.
        if (!(name.startsWith("GSP") || name == "IMFT" || name == "IMFF") || chosenRegisters.contains(name))
            continue;
        copyTable(file, folder + name + "1.DBF", Deleted::Hidden);
    }
}

void checkNewCodes(const Session& session, const Recoding& recoding)
{
    // Empty codes are not checked. The new department must be in the register, because
    // writeOrganisations later takes its row from there by the new code.
    if (!recoding.department.isEmpty() && !session.open("gspved", Access::ReadOnly).find({recoding.department}))
        throw Error("Нет кода ведомства в 1.НСИ\n<Органы исполнительной власти (ГРБС)>", "Прерывание");
    if (!recoding.group.isEmpty() && !session.open("gspgru", Access::ReadOnly).first([&](const Row& row) {
            return textOf(row, "kod") == recoding.group;
        }))
        throw Error("Нет кода группы для ведомства в 1.НСИ\n<вспомогательные классификаторы>  <код группы>",
                    "Прерывание");
}

/// The scheme rows of the ticked tables at the institution's, the group's and the department's scope, and their row
/// templates, placed by the codes they carry after re-coding.
std::vector<Row> schemeRows(const Package& package, const std::vector<Row>& ticked, Layout& layout)
{
    const Table gspku = package.session.open("gspku", Access::ReadOnly);
    layout = gspku.layout();
    const std::vector<Row> all = gspku.rows();
    std::vector<Row> schemes;
    // Several institutions can use one scheme; its record number lets it into the package once.
    std::set<RecordNumber> taken;
    for (const Row& line : ticked) {
        if (!isTableRow(line))
            continue;
        const QString code = textOf(line, "kod_ku").toUpper();
        const SchemeScope own{textOf(line, "kod_ved"), textOf(line, "kod_gru"), textOf(line, "kod_org")};
        // For a line of department "01", group "2", institution "015", the schemes of the whole
        // department, of group "2" and of institution "015" are all taken, but not those of group
        // "3" or institution "016". A scheme that names an institution is judged by it, whatever
        // group it carries.
        const auto inScope = [&](const SchemeScope& scope) {
            if (scope.kod_ved != own.kod_ved)
                return false;
            if (!scope.kod_org.isEmpty())
                return scope.kod_org == own.kod_org;
            return scope.kod_gru.isEmpty() || scope.kod_gru == own.kod_gru;
        };
        for (const Row& scheme : all) {
            if (textOf(scheme, "kod").toUpper() == code && inScope(SchemeScope::of(scheme))
                && taken.insert(scheme.recordNumber()).second)
                schemes.push_back(scheme);
        }
    }
    for (Row& scheme : schemes) {
        // The source path must be taken before re-coding, while the scheme still has the codes its
        // template is stored under; the target path follows from the new codes.
        const QString source = templatePath(package.session.folders.puth, scheme);
        package.recoding.apply(scheme);
        // A scheme without a template still goes out as a row.
        if (!fileExists(source))
            continue;
        const QString target = templatePath(package.folder, scheme);
        makeFolder(folderOf(target));
        copyTableFiles(source, target);
    }
    return schemes;
}

void copyWorkbooks(const Session& session, const std::vector<Row>& departments, const QString& folder)
{
    for (const Row& department : departments) {
        // The folder is found by the department's code. The codes here are those of the base,
        // because workbooks are copied outside database mode only, where nothing is re-coded.
        const QString departmentFolder = session.folders.puth + nameFromCode(textOf(department, "kod")) + '/';
        if (!folderExists(departmentFolder))
            continue;
        for (const QString& mask : approvedWorkbooks) {
            for (const QString& file : filesIn(departmentFolder, mask))
                copyFile(file, folder + fileNameOf(file));
        }
    }
}

/// Sets the date passed on of the base rows that the package carries. The rows of one institution change together;
/// a large package would not fit in one transaction's memory, and a mark tells no more than that the package left.
void markPassedOn(const Session& session, const std::vector<Row>& ticked, QDate mark)
{
    // By institution, then by service record: whether the record itself is passed on, and which of its tables.
    std::map<QString, std::map<std::pair<QString, QDate>, std::pair<bool, QSet<QString>>>> passed;
    for (const Row& line : ticked) {
        if (textOf(line, "kod_org").isEmpty())
            continue;
        auto& [record, tables] = passed[textOf(line, "kod_org")][{textOf(line, "kod_gu"), line.date("dv")}];
        // A table line with a service marks that service's record too, even if the service line
        // itself is not ticked. Without a service only the table rows are marked.
        record = record || !textOf(line, "kod_gu").isEmpty();
        if (isTableRow(line))
            tables << textOf(line, "kod_ku");
    }
    Table gz_gu = session.open("gz_gu");
    Table gu_tab = session.open("gu_tab");
    for (const auto& [institution, records] : passed) {
        // Each institution is committed by itself, so a failure part way leaves the earlier
        // institutions with the new mark.
        Transaction transaction(gz_gu, gu_tab);
        for (const auto& [service, what] : records) {
            const Key key{institution, service.first, service.second};
            if (what.first) {
                for (Row row : gz_gu.findAll(key))
                    gz_gu.update(row.set("peredan", mark));
            }
            if (what.second.isEmpty())
                continue;
            for (Row row : gu_tab.findAll(key)) {
                if (what.second.contains(textOf(row, "kod_ku")))
                    gu_tab.update(row.set("peredan", mark));
            }
        }
        transaction.commit();
    }
}

void markRegister(Table& q12, QDate mark)
{
    // All ticked rows change together, part and service rows included.
    Transaction transaction(q12);
    for (Row& row : q12.rows([](const Row& row) { return row.logical("vkl"); }))
        q12.update(row.set("peredan", mark));
    transaction.commit();
}

std::vector<Row> tickedRows(const Table& q12)
{
    return q12.rows([](const Row& row) { return row.logical("vkl"); });
}

} // namespace

QDate transferDate(bool assignmentOnly, bool onDate, QDate rdv, QDate transfer)
{
    // The transfer date applies only to an assignment passed on by itself, in on-date mode and
    // with a valid date; in every other case the answer is rdv, which redate() treats as no
    // change.
    return assignmentOnly && onDate && transfer.isValid() ? transfer : rdv;
}

bool passedOnAt(const Table& q12, QDate rdv)
{
    return q12.first([&](const Row& row) { return row.logical("vkl") && row.date("peredan") == rdv; }).has_value();
}

QString packageName(const QString& grinn)
{
    // Skips the first two characters and takes up to eight: "0123456789" gives "23456789.zip".
    return grinn.mid(2, 8).trimmed() + ".zip";
}

namespace {

QString packageFolder(const Session& session)
{
    return session.folders.dfoxus + "EXPORT/";
}

QString workArchive(const Session& session)
{
    // Lies beside the package folder, not in it, so the archive cannot become part of its own
    // contents.
    return session.folders.dfoxus + packageName(session.workplace.grinn);
}

void emptyPackageFolder(const Session& session)
{
    // Members left from an earlier run would otherwise be packed with the new ones.
    removeFolder(packageFolder(session));
    makeFolder(packageFolder(session));
}

} // namespace

void cancelExport(const Session& session, Table& q12, QDate)
{
    session.requireWriteRight();
    // The ticks say whose marks are taken back, so they must be as they were at the export. A null
    // date clears the mark, whatever date it held.
    markPassedOn(session, tickedRows(q12), QDate());
    markRegister(q12, QDate());
    // The package of the marks just taken back must not be sent on by hand later.
    emptyPackageFolder(session);
    removeFile(workArchive(session));
}

namespace {

/// What the ticked lines of the register take into the package.
struct Chosen {
    // records holds keys with a service, tables holds those of table lines and may have an empty
    // service. tableCodes adds the table code to the key, for the check in dataRows.
    std::set<RecordKey> records, tables;
    std::set<QString> tableCodes, services, institutions;

    static Chosen of(const std::vector<Row>& ticked)
    {
        Chosen chosen;
        for (const Row& line : ticked) {
            const RecordKey key{textOf(line, "kod_org"), textOf(line, "kod_gu"), line.date("dv")};
            // Part rows have no institution and choose nothing by themselves.
            if (std::get<0>(key).isEmpty())
                continue;
            chosen.institutions.insert(std::get<0>(key));
            if (!std::get<1>(key).isEmpty())
                chosen.records.insert(key), chosen.services.insert(std::get<1>(key));
            if (isTableRow(line)) {
                chosen.tables.insert(key);
                chosen.tableCodes.insert(std::get<0>(key) + '|' + std::get<1>(key) + '|'
                                         + std::get<2>(key).toString(Qt::ISODate) + '|' + textOf(line, "kod_ku"));
            }
        }
        return chosen;
    }
};

/// The service records, with the services and the legal acts that they name.
void writeRecords(Package& package, const Chosen& chosen)
{
    const Session& session = package.session;
    std::vector<Row> records;
    package.dataRows("gz_gu", chosen.records, {}, false, [&](const Row& row) { records.push_back(row); });
    // Ticked services may have no stored record; then an empty gz_gu member is written, without
    // services or acts.
    if (!records.empty()) {
        Layout serviceLayout;
        const std::vector<Row> serviceRows = serviceRegister(session, chosen.services, package.recoding, serviceLayout);
        writeMember(package.member("gspgu"), serviceLayout, serviceRows);
        refreshRegisterColumns(session, records, serviceRows);
        // The acts are gathered after the refresh, so they match the act lists that the records
        // carry in the package.
        const std::vector<Row> acts = actRows(session, records, package.recoding);
        if (!acts.empty())
            writeMember(package.member("gspnpa"), session.open("gspnpa", Access::ReadOnly).layout(), acts);
    }
    writeMember(package.member("gz_gu"), session.open("gz_gu", Access::ReadOnly).layout(), records);
}

/// The table rows, with the schemes of the tables.
void writeTables(Package& package, const std::vector<Row>& ticked, const Chosen& chosen)
{
    const Session& session = package.session;
    TableBuilder gu_tab1(package.member("gu_tab"), session.open("gu_tab", Access::ReadOnly).layout().fields());
    // Rows go straight into the member as they are read, so a large set of tables is not held in
    // memory.
    const int count = package.dataRows("gu_tab", chosen.tables, chosen.tableCodes, true, [&](const Row& row) {
        Row copy = gu_tab1.blankRow();
        copy.copyFrom(row);
        gu_tab1.append(copy);
    });
    gu_tab1.commit();
    // Without any table row the schemes stay out, and the gu_tab member is empty.
    if (count > 0) {
        Layout schemeLayout;
        const std::vector<Row> schemes = schemeRows(package, ticked, schemeLayout);
        writeMember(package.member("gspku"), schemeLayout, schemes);
    }
}

/// The institutions with their groups and departments; returns the rows of the departments.
std::vector<Row> writeOrganisations(Package& package, const std::set<QString>& institutions)
{
    const Session& session = package.session;
    const Table gsporg = session.open("gsporg", Access::ReadOnly);
    std::vector<Row> organisations;
    std::set<std::pair<QString, QString>> groups;
    std::set<QString> departments;
    for (const QString& code : institutions) {
        if (auto row = gsporg.find({code})) {
            package.recoding.apply(*row);
            // Collected after re-coding, so the package brings the group and department rows of
            // the new codes. If "05" becomes "07", the gspved member holds "07".
            groups.emplace(textOf(*row, "kod_ved"), textOf(*row, "kod_gru"));
            departments.insert(textOf(*row, "kod_ved"));
            organisations.push_back(*row);
        }
    }
    writeMember(package.member("gsporg"), gsporg.layout(), organisations);
    const Table gspgru = session.open("gspgru", Access::ReadOnly);
    writeMember(package.member("gspgru"), gspgru.layout(), gspgru.rows([&](const Row& row) {
        return groups.contains({textOf(row, "kod_ved"), textOf(row, "kod")});
    }));
    const Table gspved = session.open("gspved", Access::ReadOnly);
    std::vector<Row> departmentRows =
        gspved.rows([&](const Row& row) { return departments.contains(textOf(row, "kod")); });
    writeMember(package.member("gspved"), gspved.layout(), departmentRows);
    return departmentRows;
}

} // namespace

QString exportPackage(const Session& session, Table& q12, const ExportOptions& options, const QString& exchangeFolder)
{
    session.requireWriteRight();
    const std::vector<Row> ticked = tickedRows(q12);
    if (ticked.empty())
        throw Error("Нет подготовленных данных.", "Прерывание");
    Package package{session, options, packageFolder(session)};
    if (options.databaseMode)
        package.recoding = {options.newDepartment.trimmed(), options.newGroup.trimmed()};
    // Checked before the work folder is emptied, so a wrong code leaves the previous package as it
    // was.
    checkNewCodes(session, package.recoding);

    auto progress = session.desktop.progress("Экспорт данных");
    progress->setText("Подготовка пакета " + packageName(session.workplace.grinn));
    emptyPackageFolder(session);
    if (options.databaseMode)
        copyFurtherRegisters(session, package.folder);

    const Chosen chosen = Chosen::of(ticked);
    if (!chosen.records.empty())
        writeRecords(package, chosen);
    if (!chosen.tables.empty())
        writeTables(package, ticked, chosen);
    const std::vector<Row> departmentRows = writeOrganisations(package, chosen.institutions);
    if (!options.databaseMode)
        copyWorkbooks(session, departmentRows, package.folder);

    // The list of records is re-dated on a copy. The rows in ticked must keep their version dates,
    // because markPassedOn finds the base rows by them.
    std::vector<Row> listed = ticked;
    for (Row& line : listed) {
        line.set("peredan", options.rdv);
        package.redate(line);
    }
    writeMember(package.folder + registerFile, q12.layout(), listed);

    const QString archive = workArchive(session);
    // An archive left from an earlier export must not mix with this one or pass for it.
    removeFile(archive);
    progress.reset(); // the archiver shows its own
    add_zip(session.desktop, package.folder, archive);
    // Tested after packing, so when the exchange folder cannot be reached the finished archive
    // remains in the work folder and nothing is marked.
    if (exchangeFolder.isEmpty() || !folderExists(exchangeFolder))
        throw Error("Не доступна папка экспорта\n" + shownPath(exchangeFolder), "Прерывание");
    QString copy = resolveFolder(exchangeFolder) + fileNameOf(archive);
    // The exchange folder may be the work folder itself; the archive is then already in place and
    // must not be copied onto itself.
    if (!samePath(copy, archive))
        copyFile(archive, copy);
    // Comparing sizes catches a copy cut short, for instance by a full disk, before anything is
    // marked as passed on.
    if (!fileExists(copy) || QFileInfo(copy).size() != QFileInfo(archive).size())
        throw Error("Не доступна папка экспорта\n" + shownPath(exchangeFolder), "Прерывание");

    // The marks carry rdv even when the package's rows were re-dated to the transfer date;
    // passedOnAt looks for this date in q12.
    markPassedOn(session, ticked, options.rdv);
    markRegister(q12, options.rdv);
    return copy;
}

} // namespace kelmgz::exchange
