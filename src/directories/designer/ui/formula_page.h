// The designer's page "Формулы расчета": the operand list, the operators and conditions, and the order of evaluation.
#pragma once

#include "base/session.h"
#include "directories/designer/formula_composer.h"
#include "platform/desktop/ui/controls.h"

#include <QWidget>

class QLabel;
class QLayout;
class QLineEdit;
class QListWidget;
class QTreeWidget;

namespace kelmgz::directories {

// The widgets are children of the page, so the plain pointers below do not own them.
class FormulaPage : public QWidget {
    Q_OBJECT

public:
    // The save handler runs only after the order has passed checkOrder().
    FormulaPage(Session& session, const Scheme& scheme, const Handler& save);

    /// Starts anew; what was composed and not saved is dropped.
    void load(const Scheme& scheme);
    // True for a scheme without operands; the designer then opens on its other page.
    bool isEmpty() const { return m_composer.operands().isEmpty(); }
    // Set by an added formula or a typed order; an expression still being composed does not count.
    bool isChanged() const { return m_changed; }
    void writeTo(Row& scheme) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLayout* makeLists();
    QLayout* makeBoxes(const Handler& save);
    // Takes the method that a chosen sign is handed to, together with the current operand row.
    QListWidget* makeSignList(const QString& name, const QStringList& signs,
                              void (FormulaPage::*apply)(const QString&));
    QLineEdit* makeBox(const QString& name);

    int currentRow() const;
    void applyOperator(const QString& sign);
    void applyComparison(const QString& comparison);
    void addFormula();
    void formOrder();
    bool checkOrder();
    void showComposer();
    void showConstantBox();

    Session& m_session;
    FormulaComposer m_composer;
    bool m_changed = false;
    // True while the message about a bad order is open, so that it is not shown twice.
    bool m_checkingOrder = false;
    QTreeWidget* m_operands = nullptr;
    QLabel* m_result = nullptr;
    QLineEdit* m_expression = nullptr;
    QLineEdit* m_condition = nullptr;
    QLabel* m_constantLabel = nullptr;
    QLineEdit* m_constant = nullptr;
    QLabel* m_orderLabel = nullptr;
    QLineEdit* m_order = nullptr;
};

} // namespace kelmgz::directories
