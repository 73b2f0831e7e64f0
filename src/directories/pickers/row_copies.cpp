/*
 * Copies whole rows into a register: schemes from the other scheme register, or a service from the
 * basic list into a departmental one. Both ways go through copyExcept, which overwrites the target
 * row but restores the fields that must stay its own. Copying schemes may add several rows and
 * stops at the first conflict, while taking a service changes just the row passed in.
 */
#include "directories/pickers/row_copies.h"

#include "base/schemes/template_path.h"
#include "platform/values/dates.h"

namespace kelmgz::directories {

namespace {

/// Like Row::copyFrom, but the fields named in `kept` stay as they are.
void copyExcept(const Row& source, const QStringList& kept, Row& target)
{
    // The old values are saved first because copyFrom overwrites them.
    const Row before = target;
    target.copyFrom(source);
    for (const QString& field : kept) {
        if (target.has(field))
            target.set(field, before.value(field));
    }
    // The target ends up undeleted whatever mark it or the source carried.
    target.setDeleted(false);
}

// A scheme counts as present only when code, department and group all agree; the same code under
// another department is a different scheme.
bool holdsScheme(const Table& schemes, const QString& code, const SchemeScope& scope)
{
    return schemes
        .first([&](const Row& row) {
            const SchemeScope own = SchemeScope::of(row);
            return trimmedText(row, "kod") == code && own.kod_ved == scope.kod_ved && own.kod_gru == scope.kod_gru;
        })
        .has_value();
}

std::vector<Row> copySet(const SchemeCopy& copy, const Row& chosen)
{
    if (!chosen.has("umol") || !chosen.logical("umol"))
        return {chosen};
    // The chosen scheme passes through this filter too, so it is left out if the target already
    // has it, and the set may even be empty.
    const auto isWanted = [&](const Row& scheme) {
        return scheme.logical("umol")
               && !holdsScheme(copy.target.table, trimmedText(scheme, "kod"), SchemeScope::of(copy.origin));
    };
    return copy.source.rows({.filter = isWanted, .order = {{"kod"}}});
}

QString conflictOf(const SchemeCopy& copy, Row& scheme)
{
    // A missing department is filled in from `rved` only while the register has no records; after
    // that the user has to choose one.
    if (copy.target.name == "gspku" && scheme.value("kod_ved").isEmpty()) {
        if (copy.target.table.recordCount() > 0 || copy.rved.isEmpty())
            return "Выберите ведомство или ведомство и группу.";
        scheme.set("kod_ved", copy.rved);
    }
    if (holdsScheme(copy.target.table, trimmedText(scheme, "kod"), SchemeScope::of(scheme)))
        return "Схема уже существует. Измените код.";
    return {};
}

} // namespace

QString copySchemes(const SchemeCopy& copy, const Row& chosen, Table& qe, RecordNumber record)
{
    Row row = qe.read(record);
    bool isFirst = true;
    for (const Row& scheme : copySet(copy, chosen)) {
        // `row` is reused from round to round, so the appended rows inherit the kept fields of the
        // first, including a department set by conflictOf.
        copyExcept(scheme, {"klient", "kod_ved", "kod_gru", "umol"}, row);
        QString conflict = conflictOf(copy, row);
        // The row is stored before the conflict is reported, so the user finds it among the new
        // rows and can correct it. Rows copied earlier stay.
        if (std::exchange(isFirst, false))
            qe.update(row);
        else
            qe.append(row);
        if (!conflict.isEmpty())
            return conflict;
    }
    return {};
}

QString basicListOf(const QString& departmentalList)
{
    return "gsperb" + departmentalList.mid(familyOf(departmentalList).size());
}

void takeFromBasicList(const Session& session, const Row& basic, ListedTexts texts, Row& row)
{
    QStringList kept;
    for (const char* field : {"c_18_mem", "c_19_mem", "npa_mem", "npa"}) {
        if (texts == ListedTexts::KeepOwn && !trimmedText(row, field).isEmpty())
            kept.append(field);
    }
    copyExcept(basic, kept, row);
    // Must follow copyExcept, which would overwrite these fields. Texts that are not kept come
    // from `c_22_mem`, cut to the field's width.
    for (const char* field : {"npa_mem", "npa"}) {
        if (row.has(field) && !kept.contains(field))
            row.setCut(field, trimmedText(basic, "c_22_mem"));
    }
    const QDateTime now = QDateTime::currentDateTime();
    stampRow(row, session.workplace.machine + formatDate(now.date()) + ' ' + now.toString("HH:mm"));
}

} // namespace kelmgz::directories
