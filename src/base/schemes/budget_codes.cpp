/*
 * Gathers the classification codes of a row, each from the row itself or from the scheme's
 * default, and compares them with the rows of a budget table; a separate expression object reads a
 * figure from such a row. A field for which no code is found sets no condition, so without codes
 * every budget row is selected.
 */
#include "base/schemes/budget_codes.h"

#include "base/schemes/table_layout.h"

namespace kelmgz {

namespace {

/// The field of the row that holds each code.
QMap<QString, QString> holdersOfCodes(const Scheme& scheme, const Row& row)
{
    QMap<QString, QString> holders;
    for (const SchemeColumn& column : scheme.columns()) {
        const auto named = std::ranges::find_if(classificationFields(), [&](const QString& field) {
            return column.caption.contains(serviceFieldCaption(field));
        });
        if (named != classificationFields().end() && row.has(textField(column.number)))
            holders[*named] = textField(column.number);
    }
    // After the columns, so that a classification field of the row replaces a column found by its
    // caption.
    for (const QString& field : classificationFields()) {
        if (row.has(field))
            holders[field] = field;
    }
    return holders;
}

/// How many leading characters name the group that the code stands for; 0 when it stands for itself.
int groupLength(const QString& field, const QString& code)
{
    // 0700 gives 2 and takes in 0701, while 0701 gives 0 and matches only itself.
    if (field == "rasd")
        return code.mid(2, 2) == "00" ? 2 : 0;
    // 200 gives 1 and takes in 2xx, 220 gives 2 and takes in 22x. The test for two zeros comes
    // first, since 200 also ends in one.
    if (field == "st")
        return code.mid(1, 2) == "00" ? 1 : code.mid(2, 1) == "0" ? 2 : 0;
    return 0;
}

} // namespace

BudgetCodes::BudgetCodes(const Scheme& scheme, const Row& row)
{
    const QMap<QString, QString> holders = holdersOfCodes(scheme, row);
    for (const QString& field : classificationFields()) {
        const QString own = holders.contains(field) ? row.text(holders[field]).trimmed() : QString();
        if (const QString code = own.isEmpty() ? scheme.text(field) : own; !code.isEmpty())
            m_codes.insert(field, code);
    }
}

bool BudgetCodes::selects(const Row& budgetRow) const
{
    for (const auto& [field, code] : m_codes.asKeyValueRange()) {
        // A missing field reads as empty and so never matches, because no stored code is empty.
        const QString theirs = budgetRow.has(field) ? budgetRow.text(field).trimmed() : QString();
        const int length = groupLength(field, code);
        if (length > 0 ? !theirs.startsWith(code.left(length)) : theirs != code)
            return false;
    }
    return true;
}

BudgetFieldExpression::BudgetFieldExpression(const QString& text)
    : m_text(text.trimmed())
{
}

Value BudgetFieldExpression::valueIn(const Row& budgetRow) const
{
    if (budgetRow.has(m_text))
        return budgetRow.value(m_text);
    // Kept for the later rows, so that the text is not parsed again for each of them.
    if (!m_expression)
        m_expression = std::make_shared<const Expression>(m_text);
    return m_expression->evaluate(fieldsOf(budgetRow));
}

const QStringList& classificationFields()
{
    static const QStringList fields{"rk", "rasd", "cst", "pvid", "cstv", "st"};
    return fields;
}

} // namespace kelmgz
