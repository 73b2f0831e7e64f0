// A table scheme: one row of `gspku` or `gspbas`, with its columns parsed.
#pragma once

#include "base/schemes/column_descriptor.h"
#include "base/schemes/column_formula.h"
#include "base/schemes/template_path.h"

namespace kelmgz {

constexpr int schemeColumnCount = 28;

/// The fields of column n. A scheme keeps its caption in the text field and its descriptor in the link field.
QString textField(int column);
QString numberField(int column);
QString linkField(int column);
QString formulaField(int column);

/// The n of a field named by one letter, "_" and n, such as `c_5` or `i_1`; 0 for any other field, `c_kol` among them.
int columnOfField(const QString& field);

struct SchemeColumn {
    int number = 0;
    QString caption; ///< the column exists when this is not empty
    ColumnDescriptor descriptor;
    ColumnFormula formula;

    /// "5.  Сумма   (3*4)": the header over the column's cells.
    QString header() const;
    RowResult rowResult() const { return descriptor.rowResult(number); }
    Consolidation consolidation() const { return descriptor.consolidation(number); }
};

class Scheme {
public:
    /// No scheme: everything reads as empty or false.
    Scheme() = default;
    explicit Scheme(Row row);

    bool isNull() const { return m_row.layout().count() == 0; }
    const Row& row() const { return m_row; }

    /// Any field of the row, trimmed; empty, false or 0 when the row lacks it.
    QString text(const QString& field) const { return m_row.has(field) ? m_row.text(field).trimmed() : QString(); }
    bool flag(const QString& field) const { return m_row.has(field) && m_row.logical(field); }
    int integer(const QString& field) const { return m_row.has(field) ? m_row.integer(field) : 0; }

    QString kod() const { return text("kod"); }
    QString im() const { return text("im"); }
    SchemeScope scope() const { return SchemeScope::of(m_row); }
    /// The table is expanded into a block of rows per service.
    bool svod_gor() const { return flag("svod_gor"); }
    /// The table has the columns of the budget classification.
    bool vkl_bk() const { return flag("vkl_bk"); }
    /// The table is linked to the budget department's base.
    bool vkl_bd() const { return flag("vkl_bd"); }

    /// The columns that exist, by number.
    const QList<SchemeColumn>& columns() const { return m_columns; }
    /// A column that does not exist reads as empty.
    SchemeColumn column(int number) const;
    /// The columns whose formulas are computed, in the order of `p_formul`. When that is empty, all by number; else
    /// only those that it lists.
    QList<SchemeColumn> computedColumns() const;

private:
    Row m_row;
    QList<SchemeColumn> m_columns;
};

} // namespace kelmgz
