// The indicator list: every non-zero number of every saved table, with the names that describe it. A large base has
// millions, so an entry holds only its own figures and points at what it shares with others.
#pragma once

#include "base/session.h"

namespace kelmgz::summaries {

enum class BreakdownRows {
    LeftOut, ///< rows whose name holds "в том числе" only split another row up
    Kept,
};

/// What all the numbers of one saved table have in common.
struct TableVersion {
    QString kod_ved;
    QString kod_gru;  ///< as shown: the institution's group, or "_" when the scheme is not a group's
    QString ownGroup; ///< the institution's group in any case
    QString schemeGroup;
    QString kod_org;
    QString org;
    QDate dv;
    QString kod_gu; ///< " МЗ" for a table without a service
    QString imgu;
    QString kod_ku;
    QString imku;
    QMap<int, QString> captions; ///< of the columns from the third on
    /// Places of the department, the shown group, the institution, the date, the service and the table among the
    /// values that the list holds of each, so that versions sort without comparing texts.
    std::array<int, 6> ranks{};
};

struct Entry {
    Decimal npok;
    int version = 0; ///< index in IndicatorList::versions
    int name = 0;    ///< index in IndicatorList::rowNames
    int i_1 = 0;
    int scst = 0;
    int numcol = 0;
};

struct IndicatorList {
    /// Reads `gu_tab` once, showing progress.
    static IndicatorList collect(const Session& session, BreakdownRows breakdown);

    std::vector<TableVersion> versions;
    QStringList rowNames;
    std::vector<Entry> entries;
    QStringList institutions; ///< all that have saved rows, with or without numbers
    int decimals = 2;         ///< as many as show every number whole

    const TableVersion& versionOf(const Entry& entry) const { return versions[entry.version]; }
    /// Whether the trees have a level for departments and groups.
    bool hasDepartmentLevel() const { return departmentLevel; }
    bool departmentLevel = false;
};

} // namespace kelmgz::summaries
