// The tree and its items as plain tables, for the views of developer mode.
#pragma once

#include "workbench/outline/outline_tree.h"

namespace kelmgz::workbench {

Table treeAsTable(const OutlineTree& tree);
/// Of one institution, or with an empty code of all.
Table itemsAsTable(const ItemTable& items, const QString& kod_org);

} // namespace kelmgz::workbench
