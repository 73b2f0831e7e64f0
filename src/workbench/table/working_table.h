// `qtab_` plus a table code: the copy of an indicator table that the user sees and edits.
#pragma once

#include "base/schemes/scheme.h"
#include "workbench/storage/stored_data.h"

namespace kelmgz::workbench {

class WorkingTable {
public:
    /// Empty. `templatePath` is `tab_sxem`, the row template of the scheme.
    WorkingTable(Scheme scheme, QString templatePath, VersionKey version);

    /// Takes the saved rows of its version.
    void load(const StoredData& stored);
    /// Takes the saved rows of several versions, folded into one table that cannot be saved.
    void consolidate(const StoredData& stored, const QList<VersionKey>& versions);
    /// The same for the year-to-date view: `latest` comes after the earlier versions, and rows go by their codes.
    void accumulate(const StoredData& stored, const QList<VersionKey>& earlier, const std::vector<Row>& latest);
    /// Keeps the rows and the values of the columns that the changed scheme still has.
    void changeScheme(Scheme scheme, QString templatePath);

    const Scheme& scheme() const { return m_scheme; }
    const QString& templatePath() const { return m_templatePath; }
    /// The live rows of the template as it is now; nothing when its file is gone.
    std::optional<std::vector<Row>> templateRows() const;

    const VersionKey& version() const { return m_version; }
    /// The same object for the life of the working table, though its layout may change.
    Table& table() { return m_table; }
    const Layout& layout() const { return m_table.layout(); }
    /// Rows marked deleted count.
    bool isEmpty() const { return m_table.recordCount() == 0; }
    std::vector<Row> liveRows() const { return m_table.rows(); }
    /// Rows of another layout are taken by field name.
    void replaceRows(const std::vector<Row>& rows);
    /// Widens the text columns as far as these rows need, so that a scheme made narrower loses no saved text.
    void makeRoomFor(const std::vector<Row>& rows);

    /// The rows as they were stored when they were read or last saved.
    const std::vector<Row>& storedRows() const { return m_storedRows; }
    void acceptStored(const VersionKey& version, std::vector<Row> rows);
    /// Whether the scheme was changed after these rows were saved.
    bool isOlderThanScheme() const;
    const QSet<int>& consolidatedColumns() const { return m_consolidatedColumns; }

    bool hasLinks = false; ///< as the last recalculation found

private:
    void fold(const StoredData& stored, const QList<VersionKey>& versions, const std::vector<Row>& more,
              const QString& identity);

    /// The template's rows as last read, with the stamp of its file as their opening found it.
    struct KeptTemplate {
        QString path; ///< real
        FileStamp stamp;
        std::vector<Row> rows;
    };

    Scheme m_scheme;
    QString m_templatePath;
    mutable std::optional<KeptTemplate> m_keptTemplate;
    VersionKey m_version;
    Table m_table;
    std::vector<Row> m_storedRows;
    QSet<int> m_consolidatedColumns;
};

} // namespace kelmgz::workbench
