// The lists that a row template takes from the budget department's base, and the cells that are filled from them.
#pragma once

#include "classes/templates/choice.h"

namespace kelmgz {

/// Reads the plan tables once, when a list first needs them. A missing or damaged table throws.
class BudgetLists {
public:
    /// `folder` is the stored path of the base.
    explicit BudgetLists(const QString& folder);

    bool isReachable() const;

    /// The codes for one of the classification, account and operation fields.
    ChoiceList codesFor(const QString& field);
    /// The accounts (`chet`) and the kinds of budget data (`vo`) that a reading link can name.
    ChoiceList readableAmounts();
    /// The accounts and the operation kinds that a write-back link can name.
    ChoiceList writableAmounts() const;

private:
    using Texts = QList<QStringList>;

    Texts read(const QString& table, const QStringList& fields, const RowFilter& filter = {}) const;
    const Texts& planRows();
    Texts combinations();
    Texts operationKinds() const;

    QString m_folder;
    std::optional<Texts> m_planRows; ///< the seven codes, the account and the operation kind
};

/// `mytextbd`: the row with the chosen codes; nothing when none was chosen. An account or an operation kind is added
/// to the cell's list, or, when the list holds it already, becomes the list alone. Throws Error when a code does not
/// fit.
std::optional<Row> pickBudgetCode(BudgetLists& lists, Row row, const QString& field, const Chooser& choose);

} // namespace kelmgz
