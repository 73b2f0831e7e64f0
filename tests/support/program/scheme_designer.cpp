/*
 * Adds the designer's two-step actions to the grid helpers and throws when a step cannot be done.
 */
#include "support/program/scheme_designer.h"

#include <QListWidget>
#include <QTreeWidget>

namespace kelmgz::test {

void enter(formgrid& grid, int row, const QString& field, const QString& text)
{
    typeInCell(grid, row, field, text);
    // Committing here makes a refused value fail at once, with its field named.
    if (!grid.commitEntry())
        throw std::runtime_error("the entry of " + field.toStdString() + " was refused");
}

void clickSign(QWidget& designer, int operand, const QString& listName, const QString& sign)
{
    // The operand is clicked before the sign, so that it is the current one.
    clickCell(find<QTreeWidget>(designer, "cformul"), operand, 1);
    auto& list = find<QListWidget>(designer, listName);
    // An exact match keeps "<" from finding "<=".
    const QList<QListWidgetItem*> found = list.findItems(sign, Qt::MatchExactly);
    if (found.isEmpty())
        throw std::runtime_error("no sign " + sign.toStdString() + " in " + listName.toStdString());
    clickCell(list, list.row(found.first()), 0);
}

} // namespace kelmgz::test
