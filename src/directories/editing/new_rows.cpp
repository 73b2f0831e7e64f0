/*
 * Builds the in-memory buffer in which new rows are typed and moves finished rows from it into the
 * register. startNewRows() fills the buffer with a blank row, a row carried over from the current
 * one, or a copied outline part. takeNewRows() cleans and checks the rows before its transaction
 * opens, then appends or recalls them inside it. Rows that collide with a live key stay in the
 * buffer, so it can be called again with the same `added`, which goes on growing.
 */
#include "directories/editing/new_rows.h"

#include "directories/editing/register_edit.h"

#include <QRegularExpression>

namespace kelmgz::directories {

namespace {

// The highest `ur1` plus one is offered only while it has one digit: with parts up to 4 the copy
// may become 5, but after 9 the next would be 10, so nothing is asked and the copy keeps its old
// number.
void copyOutlinePart(const Session& session, const Table& outline, const QString& part, Table& qe)
{
    int lastPart = 0;
    outline.scan([&](const Row& node) { lastPart = std::max(lastPart, node.text("ur1").toInt()); });
    const QString next = QString::number(lastPart + 1);
    const bool renumbers =
        next.size() == 1
        && session.desktop.confirm("Присвоить заданию следующий порядковый номер " + next + ".", "Формирование");
    for (Row node : outline.rows([&](const Row& node) { return node.text("ur1") == part; }))
        qe.append(renumbers ? node.set("ur1", next) : node);
}

/// Of the rows with that key in any letter case, a live one before a deleted one.
QHash<QString, RecordNumber> recordsByKey(const Register& reg)
{
    QHash<QString, RecordNumber> records;
    reg.table.scan(
        [&](const Row& row) {
            // The hash creates a missing entry as 0, which here means that no record is known for
            // the key yet.
            RecordNumber& record = records[reg.keyText(row).toUpper()];
            if (record == 0 || !row.isDeleted())
                record = row.recordNumber();
        },
        Deleted::Shown);
    return records;
}

/// The rows that count, in key order, as they are to be stored.
std::vector<Row> completedRows(const Session& session, const Register& reg, const Table& qe)
{
    static const QRegularExpression separators("[ ,.]");
    View byKey;
    for (const QString& field : reg.pole)
        byKey.order.append({field});
    std::vector<Row> rows = qe.rows(byKey);
    for (Row& row : rows) {
        // Spaces, commas and dots go, so a typed "12.3, 4" is stored as "1234".
        if (isSchemeRegister(reg.name))
            row.set("kod", row.text("kod").remove(separators));
        if (row.has("otdel") && row.layout().count() > 4 && row.value("otdel").isEmpty())
            row.set("otdel", session.workplace.grotdel);
        stampRow(row, session.stamp());
    }
    // Tested last, on the codes as they will be stored: a scheme code of nothing but dots is empty
    // by now.
    std::erase_if(rows, [&](const Row& row) { return reg.hasEmptyKey(row); });
    return rows;
}

// The first scheme that fails refuses the whole add, before anything is written. A deleted
// namesake is no obstacle, since takeNewRows() recalls it.
bool acceptsSchemes(const Session& session, const Register& gspku, const std::vector<Row>& schemes)
{
    const QHash<QString, RecordNumber> known = recordsByKey(gspku);
    for (const Row& scheme : schemes) {
        QString reasons;
        if (scheme.value("kod_ved").isEmpty())
            reasons += "Не указано ведомство.\n";
        const RecordNumber namesake = known.value(gspku.keyText(scheme).toUpper());
        if (namesake > 0 && !gspku.table.read(namesake).isDeleted())
            reasons += "Схема уже существует.\n";
        if (!reasons.isEmpty()) {
            session.desktop.warn("Схема " + trimmedText(scheme, "kod") + " не будет добавлена.\n" + reasons,
                                 "Внимание!");
            return false;
        }
    }
    return true;
}

} // namespace

void Carry::toggle(const QString& field)
{
    if (!field.isEmpty() && !pf12.removeOne(field))
        pf12.append(field);
}

Row Carry::from(const Row& row) const
{
    Row copy = row;
    copy.setDeleted(false);
    for (const Field& field : row.layout().fields()) {
        // The count of shown scheme columns is a setting of the whole table that every row repeats.
        if (!everything && field.type != FieldType::Logical && field.name != "c_kol" && !pf12.contains(field.name))
            copy.set(field.name, {});
    }
    return copy;
}

Table startNewRows(const Session& session, const Register& reg, const std::optional<Row>& current, const Carry& carry)
{
    Table qe = Table::inMemory(reg.table.layout(), {}, reg.name);
    const bool hasModel = current && !current->isDeleted();
    if (reg.name == "gspfgz" && hasModel && current->value("ur2").isEmpty()
        && session.desktop.confirm("Перенести все строки задания " + current->text("ur1") + ".", "Формирование")) {
        copyOutlinePart(session, reg.table, current->text("ur1"), qe);
        return qe;
    }
    Row row = hasModel ? carry.from(*current) : qe.blankRow();
    if (isSchemeRegister(reg.name))
        row.set("c_1", "№").set("t_1", "№");
    qe.append(row);
    return qe;
}

bool takeNewRows(const Session& session, Register& reg, Table& qe, AddedRows& added)
{
    const std::vector<Row> rows = completedRows(session, reg, qe);
    if (reg.name == "gspku" && !acceptsSchemes(session, reg, rows))
        return false;
    for (const Row& row : rows)
        checkCodes(session, reg, row);

    // Collected in a copy, so that `added` is untouched if a write or the commit throws.
    AddedRows now = added;
    std::vector<RecordNumber> taken;
    QStringList notices;
    Transaction transaction(reg.table);
    QHash<QString, RecordNumber> known = recordsByKey(reg);
    for (const Row& row : rows) {
        // A reference into the hash: the number of an appended row is noted there at once, so of
        // "a1" and "A1" in one buffer the second finds the first live and stays behind.
        RecordNumber& record = known[reg.keyText(row).toUpper()];
        if (record == 0) {
            record = reg.table.append(row);
            now.inserted.push_back(record);
            notices << "Строка " + reg.keyText(row).simplified() + " добавлена."
                           + QString::number(record).rightJustified(8);
        } else {
            notices << "Прерывание.\nСтрока есть в классификаторе.";
            if (!reg.table.read(record).isDeleted())
                continue;
            reg.table.recall(record);
            now.recalled.push_back(record);
        }
        now.last = record;
        // The row's number within the buffer, not the register's `record`.
        taken.push_back(row.recordNumber());
    }
    transaction.commit();

    added = now;
    for (const RecordNumber record : taken)
        qe.markDeleted(record);
    // A refusal comes last, so that it is the notice left on the screen.
    std::stable_partition(notices.begin(), notices.end(),
                          [](const QString& notice) { return notice.startsWith("Строка "); });
    for (const QString& notice : notices)
        session.desktop.notice(notice);
    // Counts only rows that had a key, so blank lines do not hold the buffer open: three keyed
    // rows with one refused give 2 == 3, false; none at all give 0 == 0, true.
    return taken.size() == rows.size();
}

} // namespace kelmgz::directories
