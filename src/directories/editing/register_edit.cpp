/*
 * Carries one edit of a register row from its first reading to acceptance or cancellation. store()
 * takes in what others changed, checks the key, asks its questions, and only then writes the row
 * and any template move in one transaction, its own or that of up_kod(). Three copies of rows
 * steer this: `m_stored` is the baseline that shows what the user and others changed, `m_start` is
 * what cancel() restores, and `m_startStored` tells whether that record is still as this edit left
 * it. They have to be kept in step after every write or fresh reading.
 */
#include "directories/editing/register_edit.h"

#include "base/schemes/scheme.h"
#include "classes/grid/row_changes.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/tables/table_files.h"

#include <QFileInfo>

namespace kelmgz::directories {

namespace {

// Shared by the early check in acceptsKey() and the repeated one inside the transaction of
// store().
constexpr auto codeTaken = "Код есть в классификаторе\nили сбой при замене кода.";

bool sameIgnoringCase(const QString& left, const QString& right)
{
    return left.compare(right, Qt::CaseInsensitive) == 0;
}

/// Whether tables that were calculated by the scheme may come out differently now.
bool isCorrected(const Row& before, const Row& after)
{
    // Spaces at the ends and letter case do not count as a change. Of the `u_` switches only
    // turning off counts: `u_3` going from true to false makes the scheme corrected, from false to
    // true does not.
    const auto differs = [&](const QString& field) {
        return !sameIgnoringCase(trimmedText(before, field), trimmedText(after, field));
    };
    for (int column = 1; column <= schemeColumnCount; ++column) {
        const QString editable = QString("u_%1").arg(column);
        if (differs(formulaField(column))
            || (before.has(editable) && before.logical(editable) && !after.logical(editable)))
            return true;
    }
    return differs("bud_fil");
}

/// Empty for a scheme whose codes name no file.
QString templateOrNone(const Session& session, const Register& reg, const Row& scheme)
{
    try {
        const QString path = templatePath(session.folders.puth, scheme, schemeRegisterKind(reg.name));
        // A path without a file gives the same empty answer as a code that names none, so callers
        // need only test isEmpty().
        return fileExists(path) ? path : QString();
    } catch (const Error&) {
        return {};
    }
}

} // namespace

void checkCodes(const Session& session, const Register& reg, const Row& row)
{
    // The key comes first, so even a row whose code is "*", which skips all the tests below, needs
    // a filled key.
    if (reg.hasEmptyKey(row))
        throw Error("Не заполнен код записи.");
    const QString code = trimmedText(row, "kod");
    if (code == "*")
        return;
    // Both calls are made only for the Error they throw on an unusable code; their results are
    // dropped.
    if (isSchemeRegister(reg.name))
        templatePath(session.folders.puth, row, schemeRegisterKind(reg.name));
    else if (hasCodeCascade(reg.name) && reg.name != "gspgu")
        nameFromCode(code);
    if (hasCodeCascade(reg.name) && code.contains(','))
        throw Error("Код «" + code + "» не может содержать запятую.");
}

// Compares keys with letter case, so "ab" and "AB" are two keys here; acceptsKey() adds a looser
// test for schemes. The row's own record is left out, or no stored row could keep its key.
bool fpkod(const Register& reg, const Row& row)
{
    const QString key = reg.keyText(row);
    return !reg.table.first(
        [&](const Row& other) { return other.recordNumber() != row.recordNumber() && reg.keyText(other) == key; },
        Deleted::Shown);
}

RegisterEdit::RegisterEdit(const Session& session, Register& reg, RecordNumber record)
    : m_session(session)
    , m_register(reg)
{
    // Checked before anything is read: without the right the constructor throws and no edit
    // exists. With `record` 0 all three rows stay empty, and store() must not be called until
    // continueOnAdded() has supplied one.
    session.requireWriteRight();
    if (record > 0)
        m_stored = m_start = m_startStored = reg.table.read(record);
}

bool RegisterEdit::store(Row& edited)
{
    // On a refusal `edited` already holds the merged row and `m_stored` the fresh one, so
    // confirming again goes through unless the row has changed once more.
    if (!takeInOthersChanges(edited))
        return false;
    const Row before = *m_stored;
    const QString oldCode = trimmedText(before, "kod");
    // A scheme code changed in letter case only is stored in capitals: "ab1" typed as "Ab1"
    // becomes "AB1". If it was "AB1" already, the typed change vanishes, and since this precedes
    // the key comparison, neither a key check nor a replacement follows.
    if (m_register.name == "gspku" && trimmedText(edited, "kod") != oldCode
        && sameIgnoringCase(trimmedText(edited, "kod"), oldCode))
        edited.set("kod", oldCode.toUpper());
    const bool keyChanged = m_register.keyText(edited) != m_register.keyText(before);
    if (keyChanged && !acceptsKey(edited))
        return false;

    const QString newCode = trimmedText(edited, "kod");
    const bool cascades = needsCascade(edited);
    // Declining ends the edit as done: the whole row returns to its stored state, other changed
    // fields included, and nothing is written.
    if (cascades
        && !m_session.desktop.confirm("Заменить код " + oldCode + " на " + newCode + "\nс учетом исходных данных?",
                                      "Выполнить замену?")) {
        edited = before;
        return true;
    }

    // The stamp and the flag go into a copy, so `edited` does not take them on if the write fails.
    Row row = edited;
    stampRow(row, m_session.stamp());
    // Measured from the row on which the edit started, not from the last store, so an earlier
    // store in the same edit does not hide a correction.
    if (m_register.name == "gspku" && row.has("korr_sxem") && m_start && m_start->recordNumber() == row.recordNumber())
        row.set("korr_sxem", isCorrected(*m_start, row));
    // May ask the user about overwriting, so it runs before a transaction is open; it also needs
    // `m_stored` as it was before the change.
    const QList<FileMove> moves = templateMove(row);
    // The key is tested again because another workstation may have taken it while the questions
    // were on the screen. Both branches below run this inside their transaction, so a throw undoes
    // the row and the moves together.
    const auto write = [&] {
        if (keyChanged && !fpkod(m_register, row))
            throw Error(codeTaken);
        m_register.table.updateIfUnchanged(before, row);
    };
    if (cascades) {
        if (showPlaces)
            showPlaces(codePlaces(m_session, m_register.name));
        up_kod(m_session, m_register, before, newCode, write, moves);
    } else {
        Transaction transaction(m_register.table);
        write();
        commitWithMoves(m_session, transaction, moves);
    }

    edited = row;
    noteStored(row);
    if (m_register.name == "gspku")
        nameTemplateAsCode(row);
    // Other tables and files have followed the key, so cancelling can no longer go back behind it.
    if (keyChanged && m_start && m_start->recordNumber() == row.recordNumber())
        m_start = row;
    return true;
}

void RegisterEdit::noteStored(const Row& row)
{
    m_stored = row;
    // After an add the edit stands on another record; the starting row's copy must then stay as it
    // is.
    if (m_startStored && m_startStored->recordNumber() == row.recordNumber())
        m_startStored = row;
}

/// When another workstation has changed the row meanwhile, lays what the user changed over its new state.
bool RegisterEdit::takeInOthersChanges(Row& edited)
{
    const Row fresh = m_register.table.read(m_stored->recordNumber());
    if (fresh.sameContent(*m_stored))
        return true;

    // If the user changed one field and a colleague another, the merged row has both changes.
    Row merged = fresh;
    applyChanges(*m_stored, edited, merged);
    edited = merged;
    noteStored(fresh);
    // Cancelling then goes back to the colleague's version instead of overwriting it with an older
    // one.
    if (m_start && m_start->recordNumber() == fresh.recordNumber())
        m_start = fresh;
    m_session.desktop.stop("Строка изменена на другой локальной станции и не записана.\n"
                           "Ваши изменения внесены в ее новый вид. Проверьте строку и подтвердите их еще раз.");
    return false;
}

bool RegisterEdit::acceptsKey(Row& edited) const
{
    checkCodes(m_session, m_register, edited);
    if (!fpkod(m_register, edited)) {
        m_session.desktop.stop(codeTaken);
        for (const QString& field : m_register.pole)
            edited.set(field, m_stored->value(field));
        return false;
    }
    // Templates are files, whose names do not tell capitals from small letters.
    const auto isNamesake = [&](const Row& other) {
        return other.recordNumber() != edited.recordNumber()
               && sameIgnoringCase(m_register.keyText(other), m_register.keyText(edited));
    };
    if (m_register.name != "gspku" || !m_register.table.first(isNamesake))
        return true;
    // The answer only decides whether the old code is put back; edit mode goes on either way.
    if (m_session.desktop.confirm("Схема есть в классификаторе.\nВернуть код схемы?", "Прерывание", Answer::Yes))
        edited.set("kod", m_stored->value("kod"));
    return false;
}

bool RegisterEdit::needsCascade(const Row& edited) const
{
    // A row just inserted has no references to carry, and a blank old code could not be searched
    // for. The comparison heeds letter case.
    const QString oldCode = trimmedText(*m_stored, "kod");
    return hasCodeCascade(m_register.name) && !m_isNewRow && !oldCode.isEmpty()
           && trimmedText(edited, "kod") != oldCode;
}

QList<FileMove> RegisterEdit::templateMove(const Row& edited) const
{
    // The source comes from the stored row and the target from the edited one. An empty list lets
    // the row be stored without a move.
    const QString source = m_register.name == "gspku" ? templateOrNone(m_session, m_register, *m_stored) : QString();
    if (source.isEmpty())
        return {};
    const QString target = templatePath(m_session.folders.puth, edited);
    if (samePath(source, target))
        return {};
    if (fileExists(target)
        && !m_session.desktop.confirm("Схема " + target + " существует.\nЗаменить на схему " + source, "Внимание!"))
        return {};
    return {{source, target, true}};
}

/// A file keeps its name when only the letter case of its scheme's code changed, as names are found in any case; but
/// it travels in packages and copies under the name it has. A template that a colleague held open at the change takes
/// its name at the next change of its scheme row.
void RegisterEdit::nameTemplateAsCode(const Row& scheme) const
{
    const QString path = templateOrNone(m_session, m_register, scheme);
    if (path.isEmpty())
        return;
    const QString name = "tab_" + nameFromCode(trimmedText(scheme, "kod"));
    try {
        // The memo goes before the table: if its renaming throws, the table keeps its old name
        // too, and the next store tries both again.
        for (const char* memos : {".fpt", ".dbt"}) {
            const QString memo = resolvePath(withExtension(path, memos));
            renameInLetterCase(memo, name + '.' + QFileInfo(memo).suffix());
        }
        renameInLetterCase(path, name + '.' + QFileInfo(path).suffix());
    } catch (const Error& error) {
        // Reported and not thrown on, since the row has already been committed.
        m_session.desktop.stop("Схема " + shownPath(path) + " не переименована в " + name + ".\n" + error.message());
    }
}

void RegisterEdit::toggleDeleted(Row& edited)
{
    if (edited.isDeleted()) {
        edited.setDeleted(false);
        return;
    }
    // The mark set below changes only `edited` and reaches the table with store(). The lock is
    // taken first because a template's file is erased here, and that must not begin for a record
    // that cannot be locked.
    const auto lock = m_register.table.tryLockRecord(edited.recordNumber());
    if (!lock)
        throw Error("Не удается блокировать запись для удаления.");
    if (isSchemeRegister(m_register.name) && !eraseTemplate(*m_stored))
        return;
    edited.setDeleted(true);
    m_session.desktop.notice("Запись будет удалена после проверки базы данных.");
}

// True lets the row be marked: there was no template, or it is gone. A refusal by the user gives
// false, a failed erasure throws.
bool RegisterEdit::eraseTemplate(const Row& scheme) const
{
    const QString path = templateOrNone(m_session, m_register, scheme);
    if (path.isEmpty())
        return true;
    const QString refusal = "Удаление записи невозможно без удаления схемы.";
    if (!m_session.desktop.confirm("Для записи создана схема " + shownPath(path) + ". Удалить схему?")) {
        m_session.desktop.stop(refusal);
        return false;
    }
    try {
        eraseTable(path);
    } catch (const Error& error) {
        throw Error(refusal + '\n' + error.message());
    }
    return true;
}

void RegisterEdit::continueOnAdded(const std::vector<RecordNumber>& inserted, const std::vector<RecordNumber>& recalled,
                                   RecordNumber last)
{
    m_added = inserted;
    m_added.insert(m_added.end(), recalled.begin(), recalled.end());
    // A recalled row may still be referred to from its earlier life, so only an inserted one skips
    // the replacement of codes: with 41 and 42 inserted, 17 recalled and `last` 17, this is false.
    m_isNewRow = std::ranges::count(inserted, last) > 0;
    noteStored(m_register.table.read(last));
}

void RegisterEdit::cancel()
{
    Table& table = m_register.table;
    Transaction transaction(table);
    for (const RecordNumber record : m_added)
        table.markDeleted(record);
    // What another workstation wrote since is not ours to undo.
    if (m_start && !m_start->sameContent(*m_startStored)
        && table.read(m_start->recordNumber()).sameContent(*m_startStored))
        table.update(*m_start);
    transaction.commit();

    if (!m_added.empty())
        m_session.desktop.notice("Для полного удаления записей выполните проверку таблиц и базы из меню СЕРВИС.");
    m_session.desktop.notice("Отменены изменения в строке.");
}

} // namespace kelmgz::directories
