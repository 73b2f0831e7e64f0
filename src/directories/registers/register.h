// A register that is open in the directory browser.
#pragma once

#include "platform/tables/table.h"

namespace kelmgz::directories {

/// "gsperb" for every basic list, "gspervm" for every departmental list, else the name in lower case.
QString familyOf(const QString& table);
bool isSchemeRegister(const QString& table);

struct Register {
    QString name;     ///< in lower case
    QStringList pole; ///< the fields that tell its rows apart
    Table table;

    /// Equal for two rows exactly when their keys are.
    QString keyText(const Row& row) const;
    bool hasEmptyKey(const Row& row) const;
};

/// The fields of a key expression such as "kod_ved+kod".
QStringList keyFields(const QString& expression);

/// The rows in the order of the table's key, those marked deleted among them.
View inKeyOrder(const Table& table, RowFilter filter = {});

/// The text of a field without the blanks around it; empty when the row lacks the field.
QString trimmedText(const Row& row, const QString& field);

/// Writes the change stamp, if the row has a place for it.
void stampRow(Row& row, const QString& stamp);

/// Changes the rows that pass `wanted` in one transaction. Does not lock the table when there are none.
void changeRows(Table& table, const RowFilter& wanted, const std::function<void(Row&)>& change);

} // namespace kelmgz::directories
