// What the stressed workstations do besides saving a table: approving and cancelling an assignment of the gymnasium,
// and merging exchange packages of an institution from outside. Each runs the rules that the windows call, in their
// order; the checks read the stored tables.
#pragma once

#include "base/session.h"
#include "operation_log.h"

namespace kelmgz::test {

/// A whole number that the environment sets for the run, such as KELMGZ_STRESS_SECONDS.
int setting(const char* name, int fallback);

/// Exchange packages of the same institution, service and table that differ in every row: package k names itself in
/// the institution's name, the service's name and the text of each of its k + 1 table rows.
struct OutsidePackages {
    static constexpr int count = 4;
    /// Writes them into the folder with the base's own tables and archive.
    OutsidePackages(const Session& session, const QString& folder);

    QString archive(int k) const { return m_folder + QString("package%1.zip").arg(k); }
    static int rowsOf(int k) { return k + 1; }

    /// The package whose rows the base holds, or 0 when it holds none; -1, with what is wrong, when the rows of the
    /// institution do not all come whole from one package.
    static int heldBy(const Session& session, QString& wrong);

private:
    QString m_folder;
};

/// Unpacks and merges the package as the exchange form does when every row stays ticked. `workFolder` is the
/// workstation's own.
void mergeOutsidePackage(Session& session, const QString& archive, const QString& workFolder);

/// The document of the gymnasium that the stations approve: its first service at the working date.
struct ApprovedDocument {
    QString kod;
    QDate dv;

    static ApprovedDocument first(Session& session);
    /// Approves it under a new act when it is open, else cancels the act it has, as the panel does. Logs the act.
    void approveOrCancel(Session& session, const QString& log, const QString& npu) const;
    /// The act that the service record and every table row hold alike; empty when none; -, with what is wrong, when
    /// they differ.
    QByteArray storedAct(const Session& session, QString& wrong) const;
};

} // namespace kelmgz::test
