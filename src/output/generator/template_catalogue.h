// The catalogue `katal` of report templates, shared by everybody who runs the program from one folder.
#pragma once

#include "base/session.h"

namespace kelmgz::output {

/// The rows of one report key. A row has `imf` the key, `fnom` its number, `im` its title and `cshabl` the name of its
/// workbook.
/// The roots where an earlier installation's templates may lie: that of the program folder's volume, then the
/// system's.
QStringList catalogueSeedRoots(const QString& programFolder);

class TemplateCatalogue {
public:
    /// Makes the folder, the catalogue and a first row with the title, as far as they are missing. A folder made now
    /// takes the catalogue and the templates of an earlier installation, "kelm_05" or else "kelm", at the root of the
    /// program's volume or of the system's.
    TemplateCatalogue(const Session& session, const QString& key, const QString& title);
    /// The same, with the roots where an earlier installation is looked for.
    TemplateCatalogue(const Session& session, const QString& key, const QString& title, const QStringList& seedRoots);

    Table& table() { return m_katal; }
    const QString& key() const { return m_key; }
    View view() const;
    std::vector<Row> entries() const { return m_katal.rows(view()); }
    /// Where the workbooks lie.
    const QString& folder() const { return m_folder; }

private:
    QString m_folder;
    QString m_key; ///< `rimf`
    Table m_katal;
};

} // namespace kelmgz::output
