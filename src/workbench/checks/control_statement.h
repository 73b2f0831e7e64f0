// The control statement: the figures of a table beside those reported on form 0503737 in another program.
#pragma once

#include "workbench/table/working_table.h"

namespace kelmgz::workbench {

/// The kinds of the form: the first takes all organisations, the others those with that `plat_mark`.
inline const QStringList reportKinds{"Всего", "ПДД", "ГМЗ", "СИЦ"};

struct ReportingOrganisation {
    QString inn;
    QString org;
};

struct StatementRequest {
    QStringList numbers; ///< taxpayer numbers
    QString kind;
    QDate date;
    QStringList fields; ///< of the working table, in the order of its grid
};

struct Statement {
    /// The taken fields of the working table, `st`, the line number `strnum`, `calc_mark` and the amounts `bo4` to
    /// `bo10`.
    Table rows;
    QList<std::pair<QString, QString>> columns; ///< the taken fields with their captions
};

/// The fields of the amounts with their captions.
const QList<std::pair<QString, QString>>& reportedAmounts();

/// The other program's folder; it is only read.
class ReportingFolder {
public:
    static bool isUsable(const QString& folder);
    /// Throws Error when it is not.
    explicit ReportingFolder(const QString& folder);

    /// One for each taxpayer number, or only that of `inn`.
    QList<ReportingOrganisation> organisations(const QString& inn) const;
    Statement statement(WorkingTable& table, const StatementRequest& request) const;

private:
    struct Line {
        QString str_kod;
        QList<Decimal> amounts;
    };
    /// By line number, of the latest month reported up to the date.
    std::map<int, Line> lines(const StatementRequest& request) const;

    QString m_folder;
};

} // namespace kelmgz::workbench
