/*
 * Keeps the table of known bases, whose containers are stored as paths relative to `tdr`.
 * ensureBaseList creates or converts the file, tidyBaseList removes empty rows and refreshes the
 * access marks, and addBase and findBase add and look up a container. The functions that change
 * the list take its path and open it themselves, because packing and widening need it free of
 * other handles. Joining is plain concatenation, so `tdr` has to end with a separator.
 */
#include "shell/base_list.h"

#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/tables/table_files.h"
#include "shell/path_fields.h"

namespace kelmgz::shell {

namespace {

const Layout& listLayout()
{
    static const Layout layout{Field::character("nputh", pathWidth), Field::character("ngod", 4),
                               Field::character("pri", 100),         Field::character("dost", 1),
                               Field::character("progrn", 15),       Field::character("oputh", pathWidth)};
    return layout;
}

// Gives "?" for a container that cannot be found and clears a "?" once it is back. A mark other
// than "?" is kept while the container exists.
QString accessMark(const Row& row, const QString& tdr)
{
    const QString container = containerOf(row, tdr);
    if (!isFullPath(container) || !fileExists(container))
        return unreachableMark;
    return row.text("dost") == unreachableMark ? QString() : row.text("dost");
}

/// Returns whether the list holds rows marked deleted.
bool markRows(Table planbas, const QString& tdr)
{
    // Walks over a separate vector of rows, so marking and modifying the table does not disturb
    // the loop. A read-only list gives an empty vector and stays unchanged.
    for (const Row& row : planbas.isReadOnly() ? std::vector<Row>() : planbas.rows()) {
        if (row.value("nputh").isEmpty())
            planbas.markDeleted(row.recordNumber());
        else if (const QString mark = accessMark(row, tdr); mark != row.text("dost"))
            planbas.modify(row.recordNumber(), [&](Row& stored) { stored.set("dost", mark); });
    }
    // Deleted rows are looked for as well, so those left by an earlier call that could not pack
    // count too.
    return planbas.first(&Row::isDeleted, Deleted::Shown).has_value();
}

} // namespace

void ensureBaseList(const QString& listPath, const QString& tdr)
{
    std::vector<Row> oldRows;
    if (fileExists(listPath)) {
        const Table old = Table::open(listPath, Access::ReadOnly);
        // The number of fields alone decides: a list with six is taken as current, whatever their
        // names and widths.
        if (old.layout().count() == listLayout().count())
            return;
        oldRows = old.rows();
    }
    // The old table has gone out of scope by now, so its handle does not stand in the way of
    // writing to the same path.
    TableBuilder builder(listPath, listLayout());
    for (const Row& oldRow : oldRows) {
        Row row = builder.blankRow().copyFrom(oldRow);
        if (row.value("oputh").isEmpty())
            row.set("oputh", pathForTable(tdr));
        builder.append(row);
    }
    builder.commit();
}

void tidyBaseList(const QString& listPath, const QString& tdr)
{
    if (!markRows(Table::open(listPath), tdr))
        return;
    try {
        // The table opened for marking was a temporary that ended with the condition above; still
        // open, it would block this exclusive access.
        Table::open(listPath, Access::Exclusive).pack();
    } catch (const FileError&) {
        // The deleted rows wait for a moment when the list is free.
    }
}

QString containerOf(const Row& row, const QString& tdr)
{
    return resolvePath(tdr + row.text("nputh").trimmed());
}

std::optional<Row> findBase(const Table& planbas, const QString& tdr, const QString& container)
{
    return planbas.first([&](const Row& row) { return samePath(tdr + row.text("nputh").trimmed(), container); });
}

void addBase(const QString& listPath, const QString& tdr, const QString& container, int year)
{
    Row row(listLayout());
    row.set("nputh", pathForTable(pathBelow(tdr, container).value()));
    row.set("ngod", QString::number(year)).set("oputh", pathForTable(tdr));
    // Has to run before the list is opened for appending, since it may widen the fields to fit the
    // new paths.
    makeRoomFor(listPath, row);
    Table::open(listPath).append(row);
}

} // namespace kelmgz::shell
