/*
 * Replaces a code of a register in every table that refers to it, together with the folder named
 * after it. up_kod() works out the folder move, codePlaces() finds the fields from the field
 * catalogue, and a Cascade decides row by row which references belong to the changed entry. That
 * decision is needed because the same code can occur in several scopes. The Cascade must be built
 * while the old codes are still stored; the row and all references are then changed in one
 * transaction, committed together with the file moves.
 */
#include "directories/editing/code_cascade.h"

#include "base/catalogue.h"
#include "base/code_list.h"
#include "base/schemes/template_path.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/swaps/file_swap.h"
#include "platform/tables/table_files.h"

#include <QSet>

#include <map>

namespace kelmgz::directories {

namespace {

/// The scope that a row of a register stands for: its own code takes the place of the reference to it.
SchemeScope scopeOf(const QString& table, const Row& row)
{
    SchemeScope scope = SchemeScope::of(row);
    // A row of "gspgru" with kod 12 and kod_ved 3 stands for group 12 of department 3.
    if (table == "gspved")
        scope.kod_ved = trimmedText(row, "kod");
    else if (table == "gspgru")
        scope.kod_gru = trimmedText(row, "kod");
    else if (table == "gsporg")
        scope.kod_org = trimmedText(row, "kod");
    return scope;
}

// Ranks a scope by its narrowest filled code: institution 3, group 2, department 1, and 0 for a
// scope that holds for all.
int narrowness(const SchemeScope& scope)
{
    return !scope.kod_org.isEmpty() ? 3 : !scope.kod_gru.isEmpty() ? 2 : !scope.kod_ved.isEmpty() ? 1 : 0;
}

// An empty wanted code sets no limit.
bool isAllOr(const QString& wanted, const QString& code)
{
    return wanted.isEmpty() || wanted == code;
}

// An institution's code decides alone. Otherwise department and group must both fit: a scheme for
// department 3 with no group covers group 12 of department 3, but nothing in department 4.
bool covers(const SchemeScope& scheme, const SchemeScope& owner)
{
    if (!scheme.kod_org.isEmpty())
        return scheme.kod_org == owner.kod_org;
    return isAllOr(scheme.kod_ved, owner.kod_ved) && isAllOr(scheme.kod_gru, owner.kod_gru);
}

/// Decides for each place which rows take the new code.
class Cascade {
public:
    Cascade(const Session& session, const Register& reg, const Row& before, QString newCode)
        : m_register(reg.name)
        , m_old(trimmedText(before, "kod"))
        , m_new(std::move(newCode))
        , m_scope(SchemeScope::of(before))
    {
        // The rivals must be known before the institutions are scanned, because
        // considerInstitution() leaves out those that a rival governs.
        if (m_register == "gspku")
            findRivalSchemes(reg.table, before);
        if ((m_register == "gspku" || m_register == "gspgu") && session.hasTable("gsporg"))
            session.open("gsporg").scan([this](const Row& institution) { considerInstitution(institution); });
    }

    void replaceIn(Table& table, const CodePlace& place) const
    {
        // Scheme codes stand in lists everywhere but in "gu_tab", and service codes only in
        // "gsporg"; other places hold one code, which is compared and replaced as a whole.
        const bool isList =
            m_register == "gspku" ? place.table != "gu_tab" : m_register == "gspgu" && place.table == "gsporg";
        const RowFilter holdsCode = [&](const Row& row) {
            const QString text = row.text(place.field);
            return (isList ? CodeList(text).contains(m_old) : text.trimmed() == m_old) && isInScope(place.table, row);
        };
        // The records are collected before the first update, as an update can change the key that
        // is being searched. candidates() may also return rows without the code, so each one is
        // tested again after reading.
        for (const RecordNumber record : candidates(table, place, holdsCode)) {
            Row row = table.read(record);
            if (!holdsCode(row))
                continue;
            CodeList codes(row.text(place.field));
            codes.replace(m_old, m_new);
            table.update(row.set(place.field, isList ? codes.text() : m_new));
        }
    }

private:
    /// A narrower scheme of the old code keeps that code, and so must everything that it governs.
    void findRivalSchemes(const Table& schemes, const Row& before)
    {
        // A scheme for a group (2) has rivals among schemes of the same code for a group or an
        // institution (3), but not among those for a department (1).
        schemes.scan([&](const Row& other) {
            const SchemeScope scope = SchemeScope::of(other);
            if (other.recordNumber() != before.recordNumber() && trimmedText(other, "kod") == m_old
                && narrowness(scope) >= narrowness(m_scope))
                m_rivals.append(scope);
        });
    }

    bool keepsOldScheme(const SchemeScope& owner) const
    {
        return std::ranges::any_of(m_rivals, [&](const SchemeScope& rival) { return covers(rival, owner); });
    }

    void considerInstitution(const Row& row)
    {
        const SchemeScope own = scopeOf("gsporg", row);
        // An institution without a department of its own fits a scope of any department, while its
        // group must match whenever the scope names one.
        const bool inScope = !m_scope.kod_org.isEmpty()
                                 ? own.kod_org == m_scope.kod_org
                                 : (own.kod_ved.isEmpty() || isAllOr(m_scope.kod_ved, own.kod_ved))
                                       && isAllOr(m_scope.kod_gru, own.kod_gru);
        if (!inScope || keepsOldScheme(own))
            return;
        m_institutions.insert(own.kod_org);
        // The services of the affected institutions are gathered too; isInScope() uses them where
        // a row is tied to a service.
        const CodeList services(trimmedText(row, "kod_gu"));
        for (const QString& service : services.codes())
            m_services.insert(service);
    }

    bool isBoundToInstitutions(const QString& table) const
    {
        return (m_register == "gspku" || m_register == "gspgu") && (table == "gu_tab" || table == "gz_gu");
    }

    // The cases run from special to general, and their order matters: each return settles its
    // tables before the wider rules below are reached.
    bool isInScope(const QString& table, const Row& row) const
    {
        const SchemeScope own = scopeOf(table, row);
        // A group's code is told apart by its department: renaming group 12 of department 3 must
        // leave group 12 of department 4 alone. Rows without a department field cannot be told
        // apart and all match.
        if (m_register == "gspgru")
            return !row.has("kod_ved") || own.kod_ved == m_scope.kod_ved;
        if (isBoundToInstitutions(table)) {
            const bool needsService = m_register == "gspku" && table == "gz_gu";
            return m_institutions.contains(own.kod_org)
                   && (!needsService || m_services.contains(trimmedText(row, "kod_gu")));
        }
        // A service takes the new scheme code if at least one affected institution provides it.
        if (m_register == "gspku" && table == "gspgu")
            return m_services.contains(trimmedText(row, "kod"));
        // For the remaining registers the code alone identifies the entry, so every row that holds
        // it changes.
        if (m_register != "gspku" && !(m_register == "gspgu" && table == "gsporg"))
            return true;

        // A table without a department or group field is not narrowed by it. In "gspved" and
        // "gspgru" the row's own code serves instead, as scopeOf() has put it into the scope.
        const bool hasDepartment = row.has("kod_ved") || table == "gspved";
        const bool hasGroup = row.has("kod_gru") || table == "gspgru";
        return (!hasDepartment || isAllOr(m_scope.kod_ved, own.kod_ved))
               && (!hasGroup || isAllOr(m_scope.kod_gru, own.kod_gru)) && !keepsOldScheme(own);
    }

    /// Through the index where the key begins with the institution: `gu_tab` is by far the largest table.
    std::vector<RecordNumber> candidates(const Table& table, const CodePlace& place, const RowFilter& holdsCode) const
    {
        // Deleted rows are included in all three ways of searching, so they take the new code as
        // well.
        if (table.key().value(0) == place.field && m_register == "gsporg")
            return table.seek({m_old}, Deleted::Shown);
        if (table.key().value(0) != "kod_org" || !isBoundToInstitutions(place.table))
            return table.select({.filter = holdsCode, .deleted = Deleted::Shown});
        std::vector<RecordNumber> records;
        for (const QString& institution : m_institutions)
            std::ranges::copy(table.seek({institution}, Deleted::Shown), std::back_inserter(records));
        return records;
    }

    QString m_register;
    QString m_old;
    QString m_new;
    SchemeScope m_scope;
    QList<SchemeScope> m_rivals;
    QSet<QString> m_institutions;
    QSet<QString> m_services;
};

std::optional<FileMove> folderMove(const Session& session, const Register& reg, const Row& before,
                                   const QString& newCode)
{
    const SchemeScope oldScope = scopeOf(reg.name, before);
    const bool hasFolder = QStringList{"gspved", "gspgru", "gsporg"}.contains(reg.name) && !oldScope.kod_ved.isEmpty();
    if (!hasFolder)
        return std::nullopt;
    QString source;
    try {
        // The closing separator is cut off so that folderOf() gives the parent: a/3/12 with a new
        // name 15 becomes a/3/15.
        source = scopeFolder(session.folders.puth, oldScope).chopped(1);
    } catch (const Error&) {
        return std::nullopt; // a placeholder such as "*" never had a folder
    }
    const QString target = resolvePath(folderOf(source) + nameFromCode(newCode));
    // There is nothing to move if the folder was not made yet, or if both codes lead to the same
    // path.
    if (!folderExists(source) || samePath(source, target))
        return std::nullopt;
    // An existing target is refused, since the move would mix two entries' files. This happens
    // before any table is touched.
    if (folderExists(target) || fileExists(target))
        throw Error("Папка " + target + " уже существует.");
    return FileMove{source, target};
}

void replaceEverywhere(const Session& session, Register& reg, const Row& before, const QString& newCode,
                       const std::function<void()>& storeRow, const QList<FileMove>& moves)
{
    const QList<CodePlace> places = codePlaces(session, reg.name);
    std::map<QString, Table> others;
    // The register's table is already open and is used as it stands. The others are opened once
    // each, even with several places, and the map keeps their addresses stable for the pointers in
    // this list.
    std::vector<Table*> tables{&reg.table};
    for (const CodePlace& place : places) {
        if (place.table != reg.name && !others.contains(place.table))
            tables.push_back(&others.emplace(place.table, session.open(place.table)).first->second);
    }

    // Built before storeRow(), because it compares the stored codes with the old one.
    const Cascade cascade(session, reg, before, newCode);
    const auto progress = session.desktop.progress("Замена кода");
    Transaction transaction(tables);
    storeRow();
    qint64 done = 0;
    for (const CodePlace& place : places) {
        progress->setText(("Замена: " + place.caption).left(240));
        progress->advance(done++, places.size());
        Table& table = place.table == reg.name ? reg.table : others.at(place.table);
        // The catalogue can name a field that the table itself does not have; such a place is
        // skipped.
        if (table.layout().has(place.field))
            cascade.replaceIn(table, place);
    }
    commitWithMoves(session, transaction, moves);
}

} // namespace

bool hasCodeCascade(const QString& registerName)
{
    return QStringList{"gspved", "gspgru", "gsporg", "gspgu", "gspku"}.contains(registerName);
}

QList<CodePlace> codePlaces(const Session& session, const QString& registerName)
{
    const QList<CatalogueField> fields = catalogueFields(session.folders.puth);
    // Without the catalogue no place would be found, and the code would change in the register
    // alone.
    if (fields.isEmpty())
        throw Error("Нет каталога полей imft. Выполните корректировку структуры базы данных.");
    const QMap<QString, QString> captions = catalogueTables(session.folders.puth);
    // The field is named after the register without its first three letters: "gspgru" gives
    // "kod_gru".
    const QString codeField = "kod_" + registerName.mid(3);
    const QStringList untouched{"gspbas", "protokol", "gspsu"};

    QList<CodePlace> places;
    for (const CatalogueField& field : fields) {
        // Schemes can be referred to by several fields of one table, so any name that begins with
        // "kod_ku" counts; the other registers need the exact name.
        const bool holdsCode = registerName == "gspku" ? field.oname.startsWith(codeField) : field.oname == codeField;
        if (holdsCode && !untouched.contains(field.tname) && session.hasTable(nameFromCode(field.tname)))
            places.append({field.tname, field.oname, captions.value(field.tname, field.tname)});
    }
    return places;
}

// The moves are gathered in one swap and handed to the commit, so that tables and files change
// together. A table's target folder is made first.
void commitWithMoves(const Session& session, Transaction& transaction, const QList<FileMove>& moves)
{
    FileSwap swap(session.folders.puth);
    for (const FileMove& move : moves) {
        if (move.isTable) {
            makeFolder(folderOf(move.target));
            moveTable(move.source, move.target, swap);
        } else {
            swap.relocate(move.source, move.target);
        }
    }
    transaction.commit(swap);
}

// The folder move is worked out first, so a taken target stops the change before the tables are
// opened. An Error is passed on with a line telling the user that no table was changed.
void up_kod(const Session& session, Register& reg, const Row& before, const QString& newCode,
            const std::function<void()>& storeRow, QList<FileMove> moves)
{
    try {
        if (const auto move = folderMove(session, reg, before, newCode))
            moves.append(*move);
        replaceEverywhere(session, reg, before, newCode, storeRow, moves);
    } catch (const Error& error) {
        throw Error(error.message() + "\nКод не заменен ни в одной таблице.");
    }
}

} // namespace kelmgz::directories
