// The data check "МДК": services and tables of the saved data that the registers no longer describe, and their removal.
#pragma once

#include "workbench/workbench.h"

namespace kelmgz::workbench {

/// `qmdk`, for the present selection: the control text `im`, `kod_ku`, `kod_gu`, `kod_org`, the institution's name
/// `org` and the kind `pr`.
Table findOrphans(const Workbench& bench);

/// Removes saved data for an entry of that list. What goes depends on the column on which the user stands.
class OrphanRemoval {
public:
    /// Nothing for a column that names no removal, or in which the entry has no code.
    static std::optional<OrphanRemoval> of(const Row& entry, const QString& field);

    QString question() const;
    /// Changes the base as one transaction, and takes the handled entries out of the list.
    void run(Workbench& bench, Table& qmdk) const;

private:
    enum class By { Table, Service, Institution };
    bool covers(const QString& kod_org, const QString& kod_gu, const QString& kod_ku) const;
    void removeService(Workbench& bench, Table& gsporg, const QStringList& institutions) const;

    By m_by = By::Table;
    VersionKey m_entry;
};

} // namespace kelmgz::workbench
