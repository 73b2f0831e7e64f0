// The structure of a base as data/schema/ describes it: tables, their keys, their fields and all captions.
#pragma once

#include "platform/tables/layout.h"

namespace kelmgz {

enum class TablePlace {
    Database, ///< in the data folder and listed in the container
    Free,     ///< in the data folder, beside the database
    AdminFolder,
};

struct TableSchema {
    QString name;
    QString caption;
    TablePlace place = TablePlace::Database;
    QStringList key;
    Fields fields;
    QStringList fieldCaptions; ///< in the order of the fields

    /// Empty for an unknown field.
    QString captionOf(const QString& field) const;
};

/// An entry of a list over which tables are repeated.
struct SchemaListItem {
    QString code;
    QString name;
};

class Schema {
public:
    /// Reads the notation of docs/formats.md; throws Error for a line that breaks it.
    static Schema parse(const QString& text);

    const QList<TableSchema>& tables() const { return m_tables; }
    /// Null for an unknown table. Letter case is ignored.
    const TableSchema* find(const QString& table) const;
    /// Throws Error for an unknown table.
    const TableSchema& table(const QString& table) const;
    QList<SchemaListItem> list(const QString& name) const { return m_lists.value(name); }

private:
    class Parser;

    QList<TableSchema> m_tables;
    QHash<QString, QList<SchemaListItem>> m_lists;
};

/// The structure that this version of the program lays down.
const Schema& builtInSchema();

/// The spheres of activity: the letter that ends the names of a sphere's two lists, and its name.
QList<SchemaListItem> spheres();

/// The text of an embedded file of data/.
QString embeddedText(const QString& path);
/// The texts of all files of an embedded folder such as ":/schema", in the order of their names.
QStringList embeddedTexts(const QString& folder);

} // namespace kelmgz
