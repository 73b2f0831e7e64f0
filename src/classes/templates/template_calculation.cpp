#include "classes/templates/template_calculation.h"

#include "base/schemes/arithmetic.h"
#include "base/schemes/budget_codes.h"
#include "base/schemes/cell_link.h"
#include "base/schemes/scheme_register.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"

#include <map>

namespace kelmgz {

namespace {

struct Problem {
    QString text;
    QString title;
    bool operator==(const Problem&) const = default;
};

/// The formula over field names, for whoever debugs a scheme: "N_5 = N_3/N_4    N_3>0".
QString statementOf(const ColumnFormula& formula)
{
    QString statement = "N_" + QString::number(formula.column()) + " = ";
    for (FormulaToken token : formulaTokens(formula.text())) {
        if (token.kind == FormulaToken::Kind::Column)
            statement += "N_" + token.text;
        else if (token.kind == FormulaToken::Kind::Constant)
            statement += token.text.remove('<').remove('>');
        else if (token.text == "+" && statement.contains('{'))
            statement += " and ";
        else
            statement += token.kind == FormulaToken::Kind::Word ? ' ' + token.text + ' ' : token.text;
    }
    return statement.replace('{', "    ").remove('}');
}

/// Bases of the earlier layout keep two flags per column: `o_n` leaves it out of totals and `a_n` averages it. They
/// count when every scheme row of the code has them, and they take the place of the descriptor's word.
QList<TotalledColumn> summedColumns(const TemplateOwner& owner, const Layout& layout)
{
    const auto flagged = [&](const QString& field) {
        return owner.scheme.flag(field)
               && std::ranges::all_of(SchemeRegister(owner.openRegister()).rowsOf(owner.scheme.kod()),
                                      [&](const Row& row) { return row.logical(field); });
    };
    QList<TotalledColumn> columns = totalledColumns(owner.scheme, layout);
    for (int n = 1; n <= schemeColumnCount; ++n) {
        const QString number = QString::number(n);
        if (!owner.scheme.row().has("o_" + number) || !layout.has(numberField(n)))
            continue;
        columns.removeIf([&](const TotalledColumn& column) { return column.field == numberField(n); });
        if (!flagged("o_" + number))
            columns.append({numberField(n), flagged("a_" + number)});
    }
    return columns;
}

class Calculation {
public:
    Calculation(const TemplateOwner& owner, const Table& rowTemplate)
        : m_owner(owner)
        , m_path(rowTemplate.path())
        , m_layout(rowTemplate.layout())
        , m_summed(summedColumns(owner, m_layout))
    {
    }

    /// `rows` come in the order of their numbers.
    QList<Problem> run(std::span<Row> rows)
    {
        m_rows = rows;
        for (int column = 1; column <= schemeColumnCount; ++column) {
            if (m_layout.has(numberField(column)) && m_layout.has(linkField(column)))
                fillLinks(column);
        }
        const QList<ColumnFormula> applied = applyFormulas();
        if (m_layout.has("i_1"))
            wireTotals();
        repeatOverTotals(applied);
        return m_problems;
    }

private:
    void report(const QString& text, const QString& title)
    {
        if (!m_problems.contains(Problem{text, title}))
            m_problems.append({text, title});
    }

    void reportFormula(int column, const QString& text, int errorNumber)
    {
        report(" См. формулу расчета " + QString::number(column) + " = " + text,
               "Прерывание " + QString::number(errorNumber).rightJustified(10));
    }

    void fillLinks(int column)
    {
        // A link changes amounts only, never a row's code: the rows are grouped by code once.
        const RowsByCode rowsByCode = liveRowsByCode();
        for (Row& row : m_rows) {
            const QString text = row.text(linkField(column)).trimmed();
            try {
                const CellLink link = CellLink::parse(text);
                const auto value = row.isDeleted() ? std::nullopt : linkedValue(link, row);
                if (!value)
                    continue;
                row.set(numberField(column), *value);
                if (link.kind != CellLink::Kind::BudgetFile)
                    setInRowsOf(rowsByCode, row, numberField(column), *value);
            } catch (const FormulaError& error) {
                reportFormula(column, text, error.number());
            }
        }
    }

    using RowCode = std::pair<qint64, qint64>;
    using RowsByCode = std::map<RowCode, std::vector<Row*>>;

    RowsByCode liveRowsByCode()
    {
        RowsByCode grouped;
        for (Row& row : m_rows) {
            if (!row.isDeleted()) {
                if (const auto code = rowCodeOf(row))
                    grouped[*code].push_back(&row);
            }
        }
        return grouped;
    }

    /// A value taken from another template belongs to the row code, so every row of the code gets it: `scst` where
    /// the template numbers its rows for good, else the row number. A row that has not been given its `scst` yet goes
    /// by its number.
    void setInRowsOf(const RowsByCode& rowsByCode, const Row& holder, const QString& field, const Decimal& value)
    {
        const auto code = rowCodeOf(holder);
        if (!code)
            return;
        if (const auto rows = rowsByCode.find(*code); rows != rowsByCode.end()) {
            for (Row* row : rows->second)
                row->set(field, value);
        }
    }

    std::optional<RowCode> rowCodeOf(const Row& row) const
    {
        const bool byScst = m_layout.has("scst") && m_layout.field("scst").valueType() == Value::Type::Number;
        const qint64 scst = byScst ? row.integer("scst") : 0;
        if (scst != 0)
            return std::pair{scst, qint64(0)};
        if (m_layout.has("i_1"))
            return std::pair{qint64(0), row.integer("i_1")};
        return std::nullopt;
    }

    std::optional<Decimal> linkedValue(const CellLink& link, const Row& row)
    {
        switch (link.kind) {
        case CellLink::Kind::BudgetFile:
            return budgetSum(link, row);
        case CellLink::Kind::Table:
            return templateValue(link);
        case CellLink::Kind::Distribution:
            // Only a working table has amounts to distribute; here the code names no template.
            return valueOfMissingTemplate(link);
        default:
            return std::nullopt;
        }
    }

    /// What a link to a template that is not there gives: 0 where the open template has the column, else nothing.
    std::optional<Decimal> valueOfMissingTemplate(const CellLink& link) const
    {
        return m_layout.has(numberField(link.column)) ? std::optional(Decimal(0)) : std::nullopt;
    }

    std::optional<Decimal> budgetSum(const CellLink& link, const Row& row)
    {
        const QString path = budgetFilePath(m_owner.session.folders.puth, m_owner.scheme.text("bud_fil"));
        if (path.isEmpty() || !fileExists(path))
            return std::nullopt;
        const Table budget = Table::open(path, Access::ReadOnly);
        const BudgetFieldExpression expression(link.field);
        const BudgetCodes codes(m_owner.scheme, row);
        std::optional<Decimal> sum;
        budget.scan([&](const Row& budgetRow) {
            if (codes.selects(budgetRow))
                sum = sum.value_or(0) + amountIn(budgetRow, expression, link);
        });
        return sum;
    }

    /// A text, or a name that the budget data table lacks, is an error of the formula that the link stands for.
    static Decimal amountIn(const Row& budgetRow, const BudgetFieldExpression& expression, const CellLink& link)
    {
        Value value;
        try {
            value = expression.valueIn(budgetRow);
        } catch (const ExpressionError&) {
            throw FormulaError(FormulaError::MissingColumn, link.text());
        }
        if (value.type() != Value::Type::Number && !value.isNull())
            throw FormulaError(FormulaError::MissingColumn, link.text());
        return value.number();
    }

    std::optional<Decimal> templateValue(const CellLink& link)
    {
        // No template has a column 0, nor can a file name be made of every code.
        if (link.column <= 0)
            return std::nullopt;
        // A code that cannot be a file name names no template either.
        if (!tableCodeProblem(link.source).isEmpty())
            return valueOfMissingTemplate(link);
        const QString path = m_owner.otherTemplate(folderOf(m_path), link.source);
        if (samePath(path, m_path))
            return smallestValue(m_layout, m_rows, link);
        if (!fileExists(path))
            return valueOfMissingTemplate(link);
        const Table source = Table::open(path, Access::ReadOnly);
        return smallestValue(source.layout(), source.rows(), link);
    }

    static std::optional<Decimal> smallestValue(const Layout& layout, std::span<const Row> rows, const CellLink& link)
    {
        const QString field = numberField(link.column);
        if (!layout.has(field) || !layout.has("i_1"))
            return std::nullopt;
        std::optional<Decimal> smallest;
        for (const Row& row : rows) {
            if (!row.isDeleted() && row.integer("i_1") == link.row)
                smallest = std::min(row.number(field), smallest.value_or(row.number(field)));
        }
        return smallest.value_or(0);
    }

    QList<ColumnFormula> applyFormulas()
    {
        QList<ColumnFormula> applied;
        for (const SchemeColumn& column : m_owner.scheme.computedColumns()) {
            // The order may name a column that this template holds as text, or not at all.
            if (!m_layout.has(numberField(column.number)))
                continue;
            try {
                applyFormula(m_rows, column.formula, FormulaPass::First);
                applied << column.formula;
            } catch (const FormulaError& error) {
                zeroWithinCondition(m_rows, column.formula);
                reportFormula(column.number, column.formula.text(), error.number());
                if (fileExists(m_owner.session.folders.dfoxus1 + "kelmgz.prg"))
                    report(statementOf(column.formula), "Прерывание");
            }
        }
        return applied;
    }

    void wireTotals()
    {
        formTotals(m_rows, m_summed, TotalConstant::NotApplied);
        applyRowOperations(m_rows, m_summed);
        for (Row& row : m_rows) {
            if (row.isDeleted() || !row.logical("calc_mark"))
                continue;
            applyConstant(row, m_summed);
            if (!hasSoundTotalCondition(row))
                report("Недопустимое условие записи результата в строке " + row.textOrNumberAsText("i_1"),
                       "Прерывание");
        }
    }

    /// Ratios and prices are not summed: the total rows get theirs from the new totals.
    void repeatOverTotals(const QList<ColumnFormula>& formulas)
    {
        for (const ColumnFormula& formula : formulas) {
            if (std::ranges::count(m_summed, numberField(formula.column()), &TotalledColumn::field) > 0)
                continue;
            try {
                applyFormula(m_rows, formula, FormulaPass::Repeated);
            } catch (const FormulaError& error) {
                reportFormula(formula.column(), formula.text(), error.number());
            }
        }
    }

    const TemplateOwner& m_owner;
    QString m_path;
    Layout m_layout;
    QList<TotalledColumn> m_summed;
    std::span<Row> m_rows;
    QList<Problem> m_problems;
};

} // namespace

void calculateTemplate(const TemplateOwner& owner, Table& rowTemplate)
{
    Calculation calculation(owner, rowTemplate);
    Transaction transaction(rowTemplate);
    View view{.filter = {}, .order = {}, .deleted = Deleted::Shown};
    if (rowTemplate.layout().field(0).name == "i_1")
        view.order = {{"i_1"}};
    std::vector<Row> rows = rowTemplate.rows(view);
    const QList<Problem> problems = calculation.run(rows);
    for (RecordNumber record = 1; const Row& row : rows)
        rowTemplate.write(record++, row);
    transaction.commit();

    for (const Problem& problem : problems)
        owner.session.desktop.stop(problem.text, problem.title);
}

} // namespace kelmgz
