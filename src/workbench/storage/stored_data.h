// The saved assignments: the service records `gz_gu` and the rows of all indicator tables `gu_tab`.
#pragma once

#include "base/schemes/template_path.h"
#include "base/session.h"

namespace kelmgz::workbench {

/// What the user has chosen in the institution tree (`rved`, `rgru`, `rnrs`); an empty code means all.
using Selection = SchemeScope;

/// One version of one table; without a table code, of a service record.
struct VersionKey {
    QString kod_org;
    QString kod_gu; ///< empty for a table that belongs to no service
    QDate dv;
    QString kod_ku;

    VersionKey record() const { return {kod_org, kod_gu, dv}; }
    bool operator==(const VersionKey&) const = default;
};

/// How far a stored version has come.
struct Approval {
    QString npu;    ///< number of the approving act
    QDate dpu;      ///< its date
    QDate gotov;    ///< when the approval was entered
    QDate peredan;  ///< when it was sent to another workplace
    QDate postupil; ///< when it was received from one

    static Approval of(const Row& row);
    static const QStringList& fields();

    bool isApproved() const { return !npu.isEmpty(); }
    bool isSent() const { return peredan.isValid(); }
    bool isReceived() const { return postupil.isValid(); }
};

/// Table codes ignore letter case.
bool sameCode(const QString& left, const QString& right);

/// The trimmed text of a field that older bases may lack.
QString textOf(const Row& row, const QString& field);

/// A code (`kod`) as its register stores it, with the blanks that fill the field: a rule that counts character
/// positions of a code counts them there. A code the register lacks is filled to the width of the field; an empty one
/// stays empty.
QString storedCode(const Session& session, const QString& table, const QString& code);

/// The codes of the institutions that a selection covers, in code order; nothing when it covers all.
std::optional<QStringList> institutionsOf(const Session& session, const Selection& selection);

/// Everything here goes through the indexes, so its cost does not grow with the base.
class StoredData {
public:
    explicit StoredData(const Session& session);
    /// The rows alone, for the base of another year.
    static Table openRows(const QString& path);

    Table gu_tab;
    Table gz_gu;

    /// The stored table versions and service records of one institution, or of all.
    QList<VersionKey> tableVersions(const std::optional<QString>& kod_org = {}) const;
    QList<VersionKey> recordVersions(const std::optional<QString>& kod_org = {}) const;
    /// The versions of one table in the institutions of a selection, by institution, service and date.
    QList<VersionKey> versionsOf(const QString& kod_ku, const std::optional<QStringList>& institutions) const;
    /// The versions of every table in the institutions of a selection, by institution, service, date and table.
    QList<VersionKey> versionsAmong(const std::optional<QStringList>& institutions) const;

    std::optional<Row> serviceRecord(const VersionKey& version) const;
    /// In the order of `i_1` and `scst`.
    std::vector<Row> rowsOf(const VersionKey& version) const;
    /// Of a table, or without a table code of a service record; empty when that is not stored.
    Approval approvalOf(const VersionKey& version) const;
    /// approvalOf() of each version, with the indexes and the rows read once for all of them.
    std::vector<Approval> approvalsOf(const QList<VersionKey>& versions) const;

private:
    /// The versions of every institution, read again whenever anybody has changed `gu_tab`.
    const QList<VersionKey>& everyTableVersion() const;

    mutable std::optional<std::pair<quint64, QList<VersionKey>>> m_everyVersion;
};

/// The live rows of a version in any year's `gu_tab`.
std::vector<Row> rowsOfVersion(const Table& gu_tab, const VersionKey& version, Deleted deleted = Deleted::Hidden);

} // namespace kelmgz::workbench
