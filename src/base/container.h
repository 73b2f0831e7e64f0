// The database container gz_data.dbc: a table that lists the tables of a base with their keys, fields and captions.
// Whatever a container does not tell, or tells in another program's notation, comes from the built-in schema.
#pragma once

#include "base/schema.h"

namespace kelmgz {

/// Data folders are real paths that end with a slash.
QString containerPath(const QString& dataFolder);

/// Whether the data folder holds a base, judged once whatever change of several files a cut left in the folder is
/// settled: such a change may have the container aside for a moment. A folder that this workstation may only read is
/// judged as it stands while its container is there. Throws FileError, with the change left waiting, when it can be
/// neither finished nor undone now.
bool hasBase(const QString& dataFolder);

/// Lays down the container, its empty tables, the free tables and the catalogues. Existing ones are replaced.
void createDatabase(const QString& dataFolder);

/// The key fields of a table of the data folder; empty when it has no known key. Reads one entry of the container, and
/// none while one look at the container shows it unchanged since its entry was read.
QStringList tableKey(const QString& dataFolder, const QString& table);

struct ContainerField {
    QString name;
    QString caption;
    QString properties; ///< as stored
};

struct ContainerTable {
    int id = 0;
    QString name;
    QString caption;
    QList<ContainerField> fields;
};

/// Every table of the database, with names in lower case. Throws when the container cannot be opened.
QList<ContainerTable> readContainer(const QString& dataFolder);

QString tableCaption(const QString& dataFolder, const QString& table);

/// The captions of a table's fields by their names in lower case; a field without one is missing. Reads the table's
/// entries of the container once, and then none while one look at the container shows it unchanged.
QHash<QString, QString> fieldCaptions(const QString& dataFolder, const QString& table);

} // namespace kelmgz
