// How the pickers of a row template ask the user to choose a cell of a list.
#pragma once

#include "classes/grid/grid_column.h"
#include "platform/tables/table.h"

namespace kelmgz {

struct ChoiceList {
    QString name; ///< of the window: "vibtab", or "viborizbd" for the budget department's base
    QString title;
    Table table;
    GridColumns columns;
};

struct Choice {
    Row row;
    QString field;
};

/// Shows the list; nothing when the user left it without choosing.
using Chooser = std::function<std::optional<Choice>(ChoiceList& list)>;

struct ChoiceColumn {
    QString field;
    QString caption;
};

/// A list of texts in memory, in the given order.
ChoiceList textList(const QString& name, const QString& title, const QList<ChoiceColumn>& columns,
                    const QList<QStringList>& rows);

GridColumn choiceColumn(const QString& field, const QString& caption, int characters = 30);

} // namespace kelmgz
