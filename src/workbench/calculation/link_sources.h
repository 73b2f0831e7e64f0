// Where the linked cells of a working table get their values from, and for whom the table stands.
#pragma once

#include "base/schemes/cell_link.h"
#include "workbench/storage/stored_data.h"

namespace kelmgz::workbench {

enum class LinkMode {
    Fill,  ///< linked cells take the values of their sources
    Check, ///< linked cells that differ from their sources are marked
};

struct TableContext {
    VersionKey version;        ///< without an institution in the view over a group or a department
    bool underService = false; ///< the table hangs in the part of the services or of the works
    bool readsBudgetBase = true;
};

/// A service or work for which a table that is expanded per service repeats its rows.
struct ExpansionEntry {
    QString kod;
    QString im;
    bool isWork = false;
};

/// All that a calculation reads besides its own rows. It covers the institutions of the selection.
class LinkSources {
public:
    virtual ~LinkSources() = default;

    virtual bool hasScheme(const QString& kod_ku) = 0;
    /// The saved versions of a table.
    virtual const QList<VersionKey>& versionsOf(const QString& kod_ku) = 0;
    /// The values of a column in the saved rows with that number: `field` is `n_5` or `c_5`.
    virtual QList<Value> valuesOf(const VersionKey& version, int rowNumber, const QString& field) = 0;
    /// The services and works that have a record up to the working date, by code.
    virtual QList<ExpansionEntry> services() = 0;
    /// Nothing when the sums are not loaded.
    virtual std::optional<Decimal> budgetBaseSum(const Row& row, const CellLink& link) = 0;
    /// Nothing when the file, its field or its rows are missing.
    virtual std::optional<Value> budgetFileValue(const Row& row, const CellLink& link, Value::Type type) = 0;
};

/// `usltab` of the rows of one service in an expanded table. The text is only ever matched, never evaluated.
QString serviceCondition(const QString& kod_gu);
/// The code in such a text; empty for any other text.
QString serviceOfCondition(const QString& usltab);

} // namespace kelmgz::workbench
