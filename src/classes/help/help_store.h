// The help store forminfo.dbf of the program folder: one help text, in rich text, and one title per key.
#pragma once

#include "base/session.h"

namespace kelmgz {

/// One row of the store.
struct HelpEntry {
    RecordNumber record = 0;
    QString link;    ///< the key, in capitals
    QByteArray info; ///< the help text as RTF
    QString header;  ///< the title of the panel
};

/// `fforminfo`.
QString helpStorePath(const Session& session);

/// Keys are one in any letter case and without surrounding blanks.
QString helpKey(const QString& key);

/// The row of the key; a key asked for the first time gets an empty row at once. Nothing without a store.
std::optional<HelpEntry> findOrAddHelp(const QString& store, const QString& key);

/// The row of the key, without adding one. Nothing without a store or a row.
std::optional<HelpEntry> findHelp(const QString& store, const QString& key);

/// Stores a text and a title under the key; false when the store has no row of that key.
bool saveHelp(const QString& store, const QString& key, const QByteArray& info, const QString& header);

/// The layout of the store, for the build that writes it.
Layout helpStoreLayout();

} // namespace kelmgz
