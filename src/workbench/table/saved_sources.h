// The sources of linked values in the base: saved tables, the scheme's budget data file, the budget department's sums.
#pragma once

#include "base/schemes/scheme_register.h"
#include "workbench/budget/budget_sums.h"
#include "workbench/calculation/link_sources.h"

namespace kelmgz::workbench {

/// Serves one calculation: it reads what is asked for once, and so must not be kept.
class SavedSources : public LinkSources {
public:
    struct Base {
        const Session& session;
        const StoredData& stored;
        const SchemeRegister& schemes;
        const std::optional<BudgetSums>& budget;
    };
    SavedSources(const Base& base, const Scheme& scheme, const Selection& selection, QDate rdv);

    bool hasScheme(const QString& kod_ku) override;
    const QList<VersionKey>& versionsOf(const QString& kod_ku) override;
    QList<Value> valuesOf(const VersionKey& version, int rowNumber, const QString& field) override;
    QList<ExpansionEntry> services() override;
    std::optional<Decimal> budgetBaseSum(const Row& row, const CellLink& link) override;
    std::optional<Value> budgetFileValue(const Row& row, const CellLink& link, Value::Type type) override;

private:
    /// The filled cells of the rows of a version, by row number: a saved row is mostly blanks.
    using Cells = QMultiHash<int, QHash<QString, Value>>;
    Cells readCells(const VersionKey& version) const;
    const std::vector<Row>& budgetFileRows();

    Base m_base;
    const Scheme& m_scheme;
    Selection m_selection;
    QDate m_rdv;
    std::optional<QStringList> m_institutions;
    /// Of every table in the selection, read at the first need: a calculation links to several tables.
    std::optional<QList<VersionKey>> m_selectedVersions;
    std::map<QString, QList<VersionKey>> m_versions;
    std::map<std::tuple<QString, QString, QDate, QString>, Cells> m_cells;
    std::optional<std::vector<Row>> m_budgetFile;
};

} // namespace kelmgz::workbench
