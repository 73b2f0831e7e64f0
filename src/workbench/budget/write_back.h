// `bd_zap`: writes the cells with write-back links into the plan tables of the budget department's base, as documents
// of the kind "ПК ГМЗ". A later write-back of the same table, date and institution replaces them.
#pragma once

#include "base/schemes/scheme.h"
#include "workbench/storage/stored_data.h"

namespace kelmgz::workbench {

class WriteBack {
public:
    /// Works the documents out and opens the plan tables that they go to. Throws Error when the base cannot be reached,
    /// or when such a table has the other program's index beside it, which we could not keep right.
    WriteBack(const Session& session, const Scheme& scheme, const std::vector<Row>& rows, const VersionKey& version,
              const QString& kod_ved);

    /// As part of the save's transaction, so that both bases change or neither.
    void write(Transaction& transaction);
    /// After the commit.
    void report(Desktop& desktop) const;

private:
    struct Target {
        Table table;
        std::vector<Row> documents; ///< none when all its amounts are 0: the previous ones still go
    };
    bool isPrevious(const Row& row) const;
    void replace(Target& target);

    VersionKey m_version;
    QSet<QString> m_accounts;
    std::map<QString, Target> m_targets;
    bool m_refused = false;
};

} // namespace kelmgz::workbench
