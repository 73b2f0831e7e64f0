// The upper tree of the workbench: departments with their groups and institutions.
#pragma once

#include "workbench/storage/stored_data.h"

namespace kelmgz::workbench {

/// One row of `qto`.
struct InstitutionNode {
    Selection scope;
    QString im;          ///< the bare name
    bool stored = false; ///< the institution has a service record
    int parent = -1;     ///< index in the list; -1 for a department

    QString key() const;
    QString text() const;
};

/// The registers that the institution tree and the item table are built from, opened once where both are built.
struct TreeRegisters {
    explicit TreeRegisters(const Session& session)
        : gspgu(session.open("gspgu"))
        , gsporg(session.open("gsporg"))
        , gspved(session.open("gspved"))
        , gspgru(session.open("gspgru"))
    {
    }

    Table gspgu;  ///< services and works
    Table gsporg; ///< institutions
    Table gspved; ///< departments
    Table gspgru; ///< groups of departments
};

/// `org_init`: the nodes in the order of the tree.
QList<InstitutionNode> org_init(const Session& session, const StoredData& stored, const TreeRegisters& registers);

/// The nodes that start expanded: a sole department, and below it the first node when there is a sole group.
QList<int> initiallyExpanded(const QList<InstitutionNode>& nodes);

} // namespace kelmgz::workbench
