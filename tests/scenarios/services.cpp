/*
 * Opens the indicator summary over the year's saved tables and walks down its tree, from the
 * institution through the service and the scheme to a single column. The grid beside the tree
 * first shows all the numbers and then those of the chosen column.
 */
#include "year_of_work.h"

namespace kelmgz::test {

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

QString today()
{
    return QDate::currentDate().toString("dd/MM/yyyy");
}

} // namespace

void YearOfWork::seeTheValuesInTheIndicatorSummary()
{
    run().click("fgz_svod");
    QWidget& summary = find(*run().workspace.mainWindow().centralWidget(), "fgz_svod");
    formgrid& values = gridOf(summary, "Grid1");
    // Every number of the saved tables, column by column: the plan's, then the estimate's.
    EXPECT_THAT(columnTexts(values, "npok"),
                ElementsAre("231.15", "100.00", "331.15", "240.00", "110.50", "350.50", "471.15", "210.50", "681.65",
                            "3.00", "2.00", "5.00", "10.05", "100.50", "110.55", "30.15", "201.00", "231.15"));
    EXPECT_THAT(descend(summary, "tree1", {}), ElementsAre(HasText(institution + "  " + today() + "Школа № 1")));
    EXPECT_THAT(descend(summary, "tree1", {0}), ElementsAre(HasText("МЗ"), HasText(service)));
    EXPECT_THAT(descend(summary, "tree1", {0, 0}), ElementsAre(HasText(plan + "      Поступления")));
    EXPECT_THAT(descend(summary, "tree1", {0, 1}), ElementsAre(HasText(scheme + "      Смета расходов")));
    EXPECT_THAT(descend(summary, "tree1", {0, 1, 0}), ElementsAre("Количество", "Цена", "Сумма"));
    // The path takes the first institution, its second branch, that branch's first scheme and the
    // third column, "Сумма". It is walked for its effect on the grid, which drops from 18 numbers
    // to 3: 3 * 10.05 = 30.15, 2 * 100.50 = 201.00 and their total 231.15.
    descend(summary, "tree1", {0, 1, 0, 2});
    EXPECT_THAT(columnTexts(values, "npok"), ElementsAre("30.15", "201.00", "231.15"));
    summary.parentWidget()->close();
    settle();
    EXPECT_THAT(run().desktop.takeMessages(), IsEmpty());
}

} // namespace kelmgz::test
