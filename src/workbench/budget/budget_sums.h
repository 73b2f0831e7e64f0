// The planned sums of the budget department's base, another program's database in the folder `vvvbot`.
#pragma once

#include "base/schemes/cell_link.h"
#include "base/session.h"

namespace kelmgz::workbench {

/// The plan tables of that base.
inline const QStringList planTables{"bd01", "bd02", "bd03"};

/// `qBD`: the sums of one institution, or of all.
class BudgetSums {
public:
    /// `bd_ras`. Nothing when the base is not set, not to be read or not there. Throws Error when it cannot be read.
    static std::optional<BudgetSums> read(const Session& session, const QString& kod_org);

    QList<QDate> dates() const;
    /// What a budget-base link gives in a row of a working table with the budget classification.
    Decimal sumFor(const Row& row, const CellLink& link, QDate rdv) const;

private:
    struct Entry {
        QString rk, rasd, cst, cstv, pvid, st; ///< the budget classification
        QString chet;                          ///< the account or plan variant
        QString vo;                            ///< the kind of operation
        QString vidbd;                         ///< its kind of budget data
        QDate dv;
        Decimal sumst;
    };
    std::vector<Entry> m_entries;
};

/// At the workbench's start: tells the user when the folder holds no base, and does without it for the rest of the run.
void probeBudgetBase(Session& session);

} // namespace kelmgz::workbench
