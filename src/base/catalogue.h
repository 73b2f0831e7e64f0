// The catalogues of a base: `imft` lists the fields of the database and `imff` its tables, each with its caption and
// with the user's screen and print settings.
#pragma once

#include "base/container.h"
#include "platform/tables/row.h"

namespace kelmgz {

/// One row of `imft`.
struct CatalogueField {
    QString tname;          ///< the table, in lower case
    QString oname;          ///< the field, in lower case
    QString im;             ///< the caption; a leading "#" marks a read-only column
    bool disp_iskl = false; ///< left out of the register's view

    bool isReadOnly() const { return im.startsWith('#'); }
    QString caption() const { return isReadOnly() ? im.mid(1) : im; }
};

/// The fields of all tables, or of one, in the catalogue's order. None when the base has no catalogue. The catalogue is
/// read once and then kept while one look at it shows it unchanged.
QList<CatalogueField> catalogueFields(const QString& dataFolder, const QString& table = {});

/// The captions of `imff` by table name in lower case. None when the base has no catalogue.
QMap<QString, QString> catalogueTables(const QString& dataFolder);

/// Rebuilds both catalogues from the container and keeps the user's settings. `stem` is "муниципальн" or
/// "государственн", for the names of the kinds of table schemes.
void prnaim(const QString& dataFolder, const QString& stem);

} // namespace kelmgz
