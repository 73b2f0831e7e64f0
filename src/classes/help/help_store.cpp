/*
 * Opens the store anew for each request and finds rows by `link`. Every key passes through
 * helpKey() before it is searched or written, so differently typed forms meet in one row. Lookups
 * that may write do so within a transaction, from the search to the commit.
 */
#include "classes/help/help_store.h"

#include "platform/files/file_system.h"
#include "platform/files/paths.h"

namespace kelmgz {

namespace {

HelpEntry entryOf(const Row& row)
{
    return {row.recordNumber(), row.text("link").trimmed(), row.bytes("info"), row.text("header").trimmed()};
}

Table openStore(const QString& store)
{
    return Table::open(store, Access::Shared, {"link"});
}

} // namespace

QString helpStorePath(const Session& session)
{
    return resolvePath(session.folders.dfoxus1 + "forminfo.dbf");
}

QString helpKey(const QString& key)
{
    return key.trimmed().toUpper();
}

Layout helpStoreLayout()
{
    return {Field::character("link", 20), Field::memo("info"), Field::character("header", 100)};
}

std::optional<HelpEntry> findOrAddHelp(const QString& store, const QString& key)
{
    if (!fileExists(store))
        return std::nullopt;
    Table table = openStore(store);
    const QString link = helpKey(key);
    Transaction transaction(table); // two workstations asking at once add one row
    // A row that exists is returned without a commit, as nothing was written.
    if (const auto row = table.find({link}))
        return entryOf(*row);
    const RecordNumber record = table.append(table.blankRow().setCut("link", link));
    transaction.commit();
    // Read back from the table, so that the entry carries the number of its new record.
    return entryOf(table.read(record));
}

std::optional<HelpEntry> findHelp(const QString& store, const QString& key)
{
    if (!fileExists(store))
        return std::nullopt;
    const std::optional<Row> row = openStore(store).find({helpKey(key)});
    return row ? std::optional(entryOf(*row)) : std::nullopt;
}

bool saveHelp(const QString& store, const QString& key, const QByteArray& info, const QString& header)
{
    if (!fileExists(store))
        return false;
    Table table = openStore(store);
    Transaction transaction(table);
    std::optional<Row> row = table.find({helpKey(key)});
    if (!row)
        return false;
    // The help text goes in as raw bytes, just as entryOf() takes it out; the title is cut to fit
    // its field.
    table.update(row->setMemoBytes("info", info).setCut("header", header));
    transaction.commit();
    return true;
}

} // namespace kelmgz
