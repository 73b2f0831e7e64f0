// The planned sums of the budget department's base, another program's database in the folder `vvvbot`.
#pragma once

#include "base/schemes/cell_link.h"
#include "base/session.h"
#include "platform/files/file.h"

namespace kelmgz::workbench {

/// The plan tables of that base.
inline const QStringList planTables{"bd01", "bd02", "bd03"};

/// `qBD`: the sums of one institution, or of all.
class BudgetSums {
public:
    /// `bd_ras`: from `whole` while one look at each of the base's tables shows them as they were read, else from the
    /// base read anew into `whole`. Nothing, and `whole` let go of, when the base is not set, not to be read or not
    /// there. Throws Error when it cannot be read.
    static std::optional<BudgetSums> read(const Session& session, const QString& kod_org,
                                          std::optional<class BudgetBase>& whole);

    QList<QDate> dates() const;
    /// What a budget-base link gives in a row of a working table with the budget classification.
    Decimal sumFor(const Row& row, const CellLink& link, QDate rdv) const;

private:
    friend class BudgetBase;
    struct Entry {
        QString rk, rasd, cst, cstv, pvid, st; ///< the budget classification
        QString chet;                          ///< the account or plan variant
        QString vo;                            ///< the kind of operation
        QString vidbd;                         ///< its kind of budget data
        QString lich;                          ///< the personal account
        QDate dv;
        Decimal sumst;
    };
    std::vector<Entry> m_entries;
};

/// `qBDved`: the sums of the whole base as they were read, with what told each of its tables' state then.
class BudgetBase {
public:
    /// Reads the base in `folder`, a real path. Throws Error when it cannot be read.
    explicit BudgetBase(const QString& folder);
    const QString& folder() const { return m_folder; }
    /// One look at each table read: whether none has been written, replaced or removed since.
    bool isCurrent() const;
    /// The sums of one institution, or of all when `kod_org` is empty. The accounts are read at the first institution.
    BudgetSums sumsOf(const Session& session, const QString& kod_org);

private:
    using Entry = BudgetSums::Entry;
    struct Account {
        QString lich, inn;
    };
    void scan(const QString& name, const std::function<void(const Row&)>& visit);

    QString m_folder;
    /// The real path of each table read, with its state before it was read.
    QList<std::pair<QString, FileStamp>> m_read;
    std::optional<std::vector<Account>> m_accounts; ///< `bspl`
    BudgetSums m_sums;
};

/// At the workbench's start: tells the user when the folder holds no base, and does without it for the rest of the run.
void probeBudgetBase(Session& session);

} // namespace kelmgz::workbench
