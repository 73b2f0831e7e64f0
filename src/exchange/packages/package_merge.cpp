#include "exchange/packages/package_merge.h"

#include "base/container.h"
#include "base/schemes/template_path.h"
#include "exchange/archive/packing.h"
#include "exchange/packages/data_register.h"
#include "exchange/packages/package_members.h"
#include "exchange/packages/package_templates.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/swaps/file_swap.h"
#include "platform/tables/table_files.h"

#include <set>

namespace kelmgz::exchange {
namespace {

/// The fields without which a member cannot be merged.
const QHash<QString, QStringList> requiredFields{
    {"gz_gu", {"kod_org", "kod_gu", "dv"}},
    {"gu_tab", {"kod_org", "kod_gu", "dv", "kod_ku"}},
    {"gspku", {"kod", "kod_ved", "kod_gru", "kod_org"}},
    {"gsporg", {"kod", "kod_ved", "kod_gru"}},
    {"gspgru", {"kod", "kod_ved"}},
    {"gspved", {"kod"}},
    {"gsp12", {"vkl", "ur1", "ur2", "ur3", "ur4", "dv", "kod_org", "kod_ku", "kod_gu"}},
};

Error damaged(const QString& file, const QString& detail)
{
    return Error("Пакет не принят: файл " + fileNameOf(file) + "\n" + detail, "Прерывание");
}

/// Checks the fields that a member must have.
Table checkedMember(const QString& path, Table member)
{
    const QString target = member.name() == "gsp12" ? "gsp12" : targetOf(member.name());
    for (const QString& field : requiredFields.value(target)) {
        if (!member.layout().has(field))
            throw damaged(path, "Нет поля " + field + ".");
    }
    return member;
}

/// Opens a member, read-only, and checks the fields it must have.
Table openMember(const QString& path)
{
    Table member = [&] {
        try {
            return Table::open(path, Access::ReadOnly);
        } catch (const Error& error) {
            throw damaged(path, error.message());
        }
    }();
    return checkedMember(path, std::move(member));
}

/// Opens the members of a package, which lie in one folder, together, and checks each one's fields.
std::vector<Table> openMembers(const QStringList& files)
{
    std::vector<Table> members;
    try {
        members = Table::openTogether(files, Access::ReadOnly);
    } catch (const Error&) {
        for (const QString& file : files)
            openMember(file); // names the member that cannot be opened
        throw;
    }
    for (std::size_t index = 0; index < members.size(); ++index)
        members[index] = checkedMember(files[qsizetype(index)], std::move(members[index]));
    return members;
}

QStringList memberFiles(const QString& folder)
{
    QStringList members;
    for (const QString& file : filesIn(folder, "*.dbf")) {
        if (fileNameOf(file).compare(registerFile, Qt::CaseInsensitive) != 0)
            members << file;
    }
    return members;
}

/// Every code of a scheme row of the package in `folder` that becomes a part of a path must be a plain name: the path
/// is composed, which refuses any other, without a look at the disk.
void checkPathCodes(const QString& folder, const Row& scheme)
{
    if (const QString problem = tableCodeProblem(textOf(scheme, "kod")); !problem.isEmpty())
        throw Error(problem);
    composedScopeFolder(folder, SchemeScope::of(scheme));
    templateName(scheme.text("kod"));
}

void checkPathCodes(const QString& folder)
{
    for (const QString& file : memberFiles(folder)) {
        const Table member = openMember(file);
        if (targetOf(member.name()) != "gspku")
            continue;
        member.scan([&](const Row& row) {
            try {
                checkPathCodes(folder, row);
            } catch (const Error& error) {
                throw damaged(file, error.message());
            }
        });
    }
}

Table loadRegister(const QString& path)
{
    const Table list = openMember(path);
    Table q12 = Table::inMemory(registerLayout(), {}, "q12");
    const RowCopier copier(list.layout(), q12.layout());
    try {
        list.scan([&](const Row& row) {
            Row line = q12.blankRow();
            copier.copy(row, line);
            q12.append(line.set("priz", QString()));
        });
    } catch (const Error& error) {
        throw damaged(path, error.message());
    }
    return q12;
}

using DataKey = std::tuple<QString, QString, QDate, QString>; // institution, service, date, table code

DataKey dataKeyOf(const Row& row, bool withTable)
{
    return {textOf(row, "kod_org"), textOf(row, "kod_gu"), row.date("dv"), withTable ? textOf(row, "kod_ku") : ""};
}

/// What the ticks of the register choose.
struct Choice {
    bool everything = false;
    std::set<DataKey> records, tables, keptRecords, keptTables;
    QSet<QString> institutions, departments, groups;
    std::set<std::pair<QString, QString>> schemes; // table code, department

    static Choice of(const Table& q12, bool databaseMode)
    {
        Choice choice{databaseMode};
        q12.scan([&](const Row& row) {
            const bool held = textOf(row, "priz") == "1";
            if (!row.logical("vkl")) {
                if (held && !textOf(row, "kod_gu").isEmpty())
                    choice.keptRecords.insert(dataKeyOf(row, false));
                if (held && isTableRow(row))
                    choice.keptTables.insert(dataKeyOf(row, true));
                return;
            }
            if (!textOf(row, "kod_gu").isEmpty())
                choice.records.insert(dataKeyOf(row, false));
            if (isTableRow(row)) {
                choice.tables.insert(dataKeyOf(row, true));
                choice.schemes.emplace(textOf(row, "kod_ku").toUpper(), textOf(row, "kod_ved"));
            }
            choice.institutions << textOf(row, "kod_org");
            choice.departments << textOf(row, "kod_ved");
            choice.groups << textOf(row, "kod_gru");
        });
        return choice;
    }

    bool takes(const QString& target, const Row& row) const
    {
        if (target == "gz_gu")
            return everything ? !keptRecords.contains(dataKeyOf(row, false)) : records.contains(dataKeyOf(row, false));
        if (target == "gu_tab")
            return everything ? !keptTables.contains(dataKeyOf(row, true)) : tables.contains(dataKeyOf(row, true));
        if (everything)
            return true;
        if (target == "gsporg")
            return institutions.contains(textOf(row, "kod"));
        if (target == "gspved")
            return departments.contains(textOf(row, "kod"));
        if (target == "gspgru")
            return groups.contains(textOf(row, "kod"));
        if (target == "gspku")
            return schemes.contains({textOf(row, "kod").toUpper(), textOf(row, "kod_ved")});
        return true;
    }
};

void recode(const QString& target, Row& row, const MergeOptions& options)
{
    if (!options.recode)
        return;
    if (target == "gspgru")
        row.set("kod_ved", options.department).set("kod", options.group);
    else if (target == "gspved")
        row.set("kod", options.department);
    else if (QStringList{"gsporg", "gspgu", "gspku", "gspnpa"}.contains(target)) {
        if (row.has("kod_ved"))
            row.set("kod_ved", options.department);
        if (row.has("kod_gru"))
            row.set("kod_gru", options.group);
    }
}

/// The register `target`, open for the merge by the fields that its rows are found by.
Table openRegister(const Session& session, const QString& target)
{
    QStringList key = target == "gsporg" ? QStringList{"kod"} : tableKey(session.folders.puth, target);
    if (key.isEmpty() && target == "imft")
        key = {"tname", "oname"};
    if (key.isEmpty())
        key = {"kod"};
    Table table = session.openFile(session.tablePath(target), key);
    for (const QString& field : std::as_const(key)) {
        if (!table.layout().has(field))
            throw Error("Таблица " + target + " не имеет поля " + field + ".");
    }
    return table;
}

/// The target of a member, open for the whole merge; nothing when the base lacks the table.
std::optional<Table> openTarget(const Session& session, const QString& target)
{
    if (session.folders.puth.isEmpty())
        return std::nullopt;
    try {
        return mergeKindOf(target) == MergeKind::Data ? session.open(target) : openRegister(session, target);
    } catch (const FileError& error) {
        if (error.kind() != FileError::Kind::Missing)
            throw;
    }
    return std::nullopt;
}

using RowSink = std::function<void(const Row&)>;

void mergeRegister(Table& target, const std::vector<Row>& rows)
{
    if (rows.empty())
        return;
    const RowCopier copier(rows.front().layout(), target.layout(),
                           [](const Field& field) { return field.type != FieldType::Memo; });
    // The rows of the keys are found in one read of the index; a key that was not there is looked for again once a
    // row has been added, as the package may carry it twice.
    std::vector<Key> keys;
    keys.reserve(rows.size());
    for (const Row& row : rows)
        keys.push_back(target.keyOf(row));
    const std::vector<std::optional<Row>> found = target.findEach(keys, Deleted::Shown);
    bool added = false;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const Row& row = rows[index];
        const auto existing = found[index] || !added ? found[index] : target.find(keys[index], Deleted::Shown);
        added = added || !existing;
        Row stored = existing ? *existing : target.blankRow();
        copier.copy(row, stored);
        stored.setDeleted(false);
        // A row that the package leaves as it is is not written: a register that it does not change stays out of the
        // commit, and colleagues need not read it again.
        if (!existing)
            target.append(stored);
        else if (!stored.sameContent(*existing))
            target.update(stored);
    }
}

/// What the package's rows replace in a data table: the rows of the same keys, or of the same institutions under
/// "Полная замена".
struct Replaced {
    bool withTable = false; ///< `gu_tab`, whose keys have the table code
    bool everythingOfInstitution = false;
    std::set<DataKey> keys;
    QSet<QString> institutions;

    Replaced(const QString& table, const MergeOptions& options)
        : withTable(table == "gu_tab")
        , everythingOfInstitution(options.fullReplace)
    {
    }

    /// Adds a row that the package brings.
    void add(const Row& row)
    {
        keys.insert(dataKeyOf(row, withTable));
        institutions << textOf(row, "kod_org");
    }

    bool contains(const Row& row) const
    {
        return everythingOfInstitution ? institutions.contains(textOf(row, "kod_org"))
                                       : keys.contains(dataKeyOf(row, withTable));
    }

    /// The record numbers in the target, read through its key.
    std::set<RecordNumber> in(const Table& target) const
    {
        std::set<RecordNumber> numbers;
        // The index is read once for all the keys.
        const auto seekAll = [&](const std::vector<Key>& prefixes) {
            for (const std::vector<RecordNumber>& found : target.seekEach(prefixes))
                numbers.insert(found.begin(), found.end());
            return numbers;
        };
        if (everythingOfInstitution) {
            std::vector<Key> prefixes;
            for (const QString& institution : institutions)
                prefixes.push_back({institution});
            return seekAll(prefixes);
        }
        // Where the key goes down to the table code, it alone tells the rows; else those of each service record are
        // read, once.
        const QStringList wholeKey =
            withTable ? QStringList{"kod_org", "kod_gu", "dv", "kod_ku"} : QStringList{"kod_org", "kod_gu", "dv"};
        if (target.key().mid(0, wholeKey.size()) == wholeKey) {
            std::vector<Key> prefixes;
            for (const auto& [org, service, dv, table] : keys)
                prefixes.push_back(withTable ? Key{org, service, dv, table} : Key{org, service, dv});
            return seekAll(prefixes);
        }
        std::set<DataKey> records;
        for (const auto& [org, service, dv, table] : keys)
            records.insert({org, service, dv, QString()});
        for (const auto& [org, service, dv, table] : records) {
            for (const Row& row : target.findAll({org, service, dv})) {
                if (contains(row))
                    numbers.insert(row.recordNumber());
            }
        }
        return numbers;
    }
};

/// One member of the package with the rows that the merge takes from it.
struct Taken {
    QString file;
    Table member; ///< open for the merge, which reads a data member's rows again at each pass
    QString target;
    bool isData() const { return mergeKindOf(target) == MergeKind::Data; }
    /// The target, open from the check of the rows to the merge. A data table's handle is let go for its rewrite, which
    /// nobody may hold it for.
    std::optional<Table> table;
    std::vector<Row> rows;
    std::vector<Row> originals;       ///< of the scheme rows, before re-coding: they tell where their templates lie
    std::optional<Replaced> replaced; ///< of a data member, gathered as the check reads its rows
};

/// A package row as the base stores it: received at the working date, with this workstation's stamp.
Row received(const Row& package, Row row, const MergeOptions& options, const QString& stamp)
{
    row.copyFrom(package);
    row.setDeleted(false);
    if (options.readMode || (package.has("peredan") && !package.date("peredan").isNull()))
        row.set("postupil", options.rdv);
    if (row.has("klient"))
        row.setCut("klient", stamp);
    return row;
}

/// Replaces the base's rows by the package's, inside the caller's transaction. The package's rows take the places of
/// the replaced rows and of the rows marked deleted, in physical order, and then the end. Places left over are marked
/// deleted. `rows` hands over the rows taken, as often as it is called: a package may be larger than the memory.
void mergeData(const Session& session, Table& target, const Replaced& replacedRows,
               const std::function<void(const RowSink&)>& rows, const MergeOptions& options)
{
    const std::set<RecordNumber> replaced = replacedRows.in(target);
    std::set<RecordNumber> places = replaced;
    if (!replaced.empty()) {
        // The rows marked deleted, as the index tells them, without a read of the whole table.
        std::vector<RecordNumber> every = target.seek({}, Deleted::Shown);
        std::vector<RecordNumber> live = target.seek({});
        std::ranges::sort(every);
        std::ranges::sort(live);
        std::ranges::set_difference(every, live, std::inserter(places, places.end()));
    }
    auto place = places.begin();
    const QString stamp = session.stamp();
    rows([&](const Row& package) {
        const Row row = received(package, target.blankRow(), options, stamp);
        if (place == places.end())
            target.append(row);
        else
            target.write(*place++, row);
    });
    for (; place != places.end(); ++place) {
        if (replaced.contains(*place))
            target.markDeleted(*place);
    }
}

/// The same merge for a table that nobody else has open: the table is written anew beside its place, without the
/// replaced rows and the rows marked deleted, with the package's rows at its end. That needs no memory for the rows.
/// Nothing, with the table as it was, when somebody has it open; the caller swaps the result in.
std::unique_ptr<TableBuilder> rebuildData(const Session& session, const QString& path, const Replaced& replaced,
                                          const std::function<void(const RowSink&)>& rows, const MergeOptions& options)
{
    std::unique_ptr<TableBuilder> builder;
    try {
        const Table old = Table::open(path, Access::Exclusive);
        builder = std::make_unique<TableBuilder>(path, Layout(old.layout().fields()));
        builder->keepIndex(tableKey(session.folders.puth, fileNameOf(withExtension(path, ""))));
        // Whatever another workstation writes before the swap would be lost with the old table.
        builder->requireUnchanged(File(resolvePath(path), File::Mode::Read).stamp());
        old.scan([&](const Row& row) {
            if (!replaced.contains(row))
                builder->append(row);
        });
    } catch (const FileError& error) {
        if (error.kind() == FileError::Kind::InUse)
            return nullptr;
        throw;
    }
    const QString stamp = session.stamp();
    rows([&](const Row& package) { builder->append(received(package, builder->blankRow(), options, stamp)); });
    return builder;
}

/// Hands the rebuilt table to the swap. False, with the table as it was, when somebody has it open or has written it
/// since it was read.
bool swapIn(TableBuilder& builder, FileSwap& swap)
{
    try {
        builder.commitWith(swap);
    } catch (const FileError& error) {
        if (error.kind() == FileError::Kind::InUse || error.kind() == FileError::Kind::Changed)
            return false;
        throw;
    }
    return true;
}

} // namespace

UnpackedPackage unpackPackage(const Session& session, const QString& archive)
{
    UnpackedPackage package{session.folders.dfoxus + "IMP/"};
    removeFolder(package.folder);
    makeFolder(package.folder);
    try {
        ext_zip(session.desktop, archive, package.folder);
        openMembers(memberFiles(package.folder));
        checkPathCodes(package.folder);
        const QString list = package.folder + registerFile;
        if (fileExists(resolvePath(list))) {
            package.q12 = loadRegister(resolvePath(list));
            if (const auto first = package.q12->first())
                package.passedOn = first->date("peredan");
        }
    } catch (...) {
        removeFolder(package.folder);
        makeFolder(package.folder);
        throw;
    }
    return package;
}

bool markHeld(const Session& session, Table& q12)
{
    const Table gz_gu = session.open("gz_gu", Access::ReadOnly);
    const Table gu_tab = session.open("gu_tab", Access::ReadOnly);
    bool any = false;
    Transaction transaction(q12);
    for (Row& row : q12.rows()) {
        const Key key{textOf(row, "kod_org"), textOf(row, "kod_gu"), row.date("dv")};
        bool held = false;
        if (!textOf(row, "kod_org").isEmpty() && !textOf(row, "kod_gu").isEmpty())
            held = gz_gu.find(key).has_value();
        if (!held && isTableRow(row)) {
            for (const Row& stored : gu_tab.findAll(key))
                held = held || textOf(stored, "kod_ku") == textOf(row, "kod_ku");
        }
        q12.update(row.set("priz", held ? "1" : ""));
        any = any || held;
    }
    transaction.commit();
    return any;
}

void untickHeld(Table& q12)
{
    Transaction transaction(q12);
    for (Row& row : q12.rows([](const Row& row) { return textOf(row, "priz") == "1"; }))
        q12.update(row.set("vkl", false));
    transaction.commit();
}

namespace {

/// `vvvtip` of an institution's workplace.
constexpr int institutionStatus = 1;

/// An institution's workplace never changes its departments and groups. Of those of a package it takes only the ones
/// that its base lacks, so that what it received has its place in the workbench's tree.
void keepOnlyMissing(Taken& taken)
{
    const auto keyOf = [&](const Row& row) {
        return taken.target == "gspgru" ? textOf(row, "kod_ved") + '|' + textOf(row, "kod") : textOf(row, "kod");
    };
    QSet<QString> present;
    taken.table->scan([&](const Row& row) { present.insert(keyOf(row)); }, Deleted::Shown);
    std::erase_if(taken.rows, [&](const Row& row) { return present.contains(keyOf(row)); });
}

/// Reads and checks every member that the choice takes from, before the first write. A member that no package may
/// merge, or whose table the base lacks, goes into `skipped`.
std::vector<Taken> readMembers(const Session& session, const QString& folder, const QStringList& files,
                               const Choice& choice, const MergeOptions& options, QStringList& skipped)
{
    std::vector<Taken> members;
    std::vector<Table> opened = openMembers(files);
    for (std::size_t index = 0; index < opened.size(); ++index) {
        const QString& file = files[qsizetype(index)];
        Table member = std::move(opened[index]);
        const QString target = targetOf(member.name());
        if (target.isEmpty())
            continue;
        if (mergeKindOf(target) == MergeKind::None) {
            skipped << target;
            continue;
        }
        std::optional<Table> table = openTarget(session, target);
        if (!table) {
            skipped << target;
            continue;
        }
        Taken taken{file, std::move(member), target, std::move(table)};
        // A data row is read again inside the transaction; here it only has to fit the target's fields.
        std::optional<Row> blank;
        if (taken.isData()) {
            blank = taken.table->blankRow();
            taken.replaced.emplace(target, options);
        }
        try {
            taken.member.scan([&](const Row& row) {
                if (target == "gspku")
                    checkPathCodes(folder, row);
                if (!choice.takes(target, row))
                    return;
                if (blank) {
                    Row checked = *blank;
                    checked.copyFrom(row);
                    taken.replaced->add(row);
                    return;
                }
                Row copy = row;
                if (target == "gspku")
                    taken.originals.push_back(row);
                recode(target, copy, options);
                taken.rows.push_back(copy);
            });
        } catch (const Error& error) {
            throw damaged(file, error.message());
        }
        if (session.settings.vvvtip == institutionStatus && (target == "gspved" || target == "gspgru"))
            keepOnlyMissing(taken);
        if (!taken.isData()) {
            for (const QString& field : taken.table->key()) {
                if (!taken.rows.empty() && !taken.rows.front().has(field))
                    throw damaged(file, "Нет поля " + field + ".");
            }
        }
        members.push_back(std::move(taken));
    }
    return members;
}

/// The rows of a data member that the choice takes, read again from its file at each call.
std::function<void(const RowSink&)> rowsOf(const Choice& choice, const Taken& member)
{
    return [&choice, &member](const RowSink& visit) {
        member.member.scan([&](const Row& row) {
            if (choice.takes(member.target, row))
                visit(row);
        });
    };
}

/// A register row that another workstation holds, or a register that it holds whole, refuses the merge before its work
/// begins, as the transaction would at its end: the rows that the package replaces and the place of those it adds are
/// tried each and let go at once.
void requireRegisterRowsFree(const std::vector<Taken*>& changed)
{
    for (const Taken* member : changed) {
        if (member->isData() || member->rows.empty())
            continue;
        const Table& target = *member->table;
        if (target.isReadOnly())
            continue; // the transaction tells why it cannot write
        std::vector<Key> keys;
        keys.reserve(member->rows.size());
        for (const Row& row : member->rows)
            keys.push_back(target.keyOf(row));
        std::set<RecordNumber> tried;
        for (const std::vector<RecordNumber>& existing : target.seekEach(keys, Deleted::Shown))
            tried.insert(existing.empty() ? target.recordCount() + 1 : existing.front());
        target.requireUnlocked({tried.begin(), tried.end()});
    }
}

/// Merges the members into their tables in one transaction, which commits with the swap.
void mergeTogether(const Session& session, const std::vector<Taken*>& together, const Choice& choice,
                   const MergeOptions& options, FileSwap& swap)
{
    std::vector<Table> targets;
    targets.reserve(together.size());
    for (Taken* member : together) {
        targets.push_back(member->table ? std::move(*member->table) : session.open(member->target));
    }
    std::vector<Table*> handles;
    handles.reserve(targets.size());
    for (Table& table : targets)
        handles.push_back(&table);
    Transaction transaction(handles);
    for (std::size_t index = 0; index < together.size(); ++index) {
        const Taken& member = *together[index];
        if (member.isData())
            mergeData(session, targets[index], *member.replaced, rowsOf(choice, member), options);
        else
            mergeRegister(targets[index], member.rows);
    }
    // A package that brings every file as the base has it already changes no file: its rows need no record of a
    // change of several files.
    if (swap.isEmpty())
        transaction.commit();
    else
        transaction.commit(swap);
}

} // namespace

MergeResult mergePackage(const Session& session, const QString& folder, const Table& q12, const MergeOptions& options)
{
    session.requireWriteRight();
    recoverTables(session.folders.puth); // a change of several files that a cut left, before anything is read
    if (!folderExists(folder))
        throw Error("Не удалось извлечь данные в папку\n" + shownPath(folder), "Прерывание");
    const QStringList files = memberFiles(folder);
    if (files.isEmpty())
        throw Error("Нет данных\n" + shownPath(folder), "Прерывание");
    const Choice choice = Choice::of(q12, options.databaseMode);

    MergeResult result;
    // Every code of the scheme rows that becomes a part of a path is checked as the rows are read, before any write.
    std::vector<Taken> members = readMembers(session, folder, files, choice, options, result.skipped);
    // A data table that nobody else has open is written anew after the registers; the others, and a data table that
    // somebody holds when it is to be written anew, change in one transaction.
    std::vector<Taken*> rebuilt;
    std::vector<Taken*> changed;
    for (Taken& member : members)
        (member.isData() ? rebuilt : changed).push_back(&member);
    const auto progress = session.desktop.progress("Запись данных");
    // Everything goes into the base as one change: the row templates and workbooks are copied beside their places,
    // and the data tables written anew beside theirs, before anything of the base changes; the swap that puts them
    // in place commits together with the transaction of the registers and of the tables that others have open.
    // After any cut the whole package is in the base, or none of it.
    FileSwap swap(session.folders.puth);
    // A row template that a colleague has open refuses the merge: it is claimed first, before the long work.
    for (const Taken& member : members) {
        if (member.target == "gspku")
            placeTemplates(session, folder, member.originals, options, swap);
    }
    requireRegisterRowsFree(changed);
    std::vector<std::unique_ptr<TableBuilder>> builders;
    qint64 done = 0;
    for (Taken* member : rebuilt) {
        progress->setText("Запись таблицы " + member->target);
        progress->advance(++done, qint64(rebuilt.size()) + 1);
        // A table that a colleague has open changes in place, through the handle that the check of its rows opened.
        if (member->table->isOpenElsewhere()) {
            changed.push_back(member);
            continue;
        }
        member->table.reset(); // our own handle would keep the rewrite out
        auto builder = rebuildData(session, session.tablePath(member->target), *member->replaced,
                                   rowsOf(choice, *member), options);
        if (builder && swapIn(*builder, swap))
            builders.push_back(std::move(builder));
        else
            changed.push_back(member);
    }
    progress->setText("Запись справочников");
    mergeTogether(session, changed, choice, options, swap);
    for (const auto& builder : builders)
        builder->leaveIndex();
    for (const Taken& member : members)
        result.merged << member.target;
    return result;
}

} // namespace kelmgz::exchange
