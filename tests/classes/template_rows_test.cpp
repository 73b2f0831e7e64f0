/*
 * Checks that references between template rows keep pointing at the same rows while rows are
 * inserted, deleted, recalled and appended. Each test wires a small in-memory table, drives it
 * through one TemplateRows object and compares numbers and references after the steps. Methods
 * take and return record positions, which count deleted rows, whereas the row numbers in i_1 skip
 * them under running numbering.
 */
#include "classes/templates/template_rows.h"
#include "support/program/empty_base.h"

namespace kelmgz::test {

namespace {

using testing::ElementsAre;

/// Rows a to d add into the total t, the first with a minus; b also has a row operation on d.
Table wiredTemplate()
{
    Table table = Table::inMemory({Field::integer("i_1"), Field::character("c_2", 5), Field::integer("it1"),
                                   Field::integer("itd1"), Field::integer("scst")});
    appendRow(table, {{"i_1", 1}, {"c_2", "a"}, {"it1", -5}, {"scst", 1}});
    appendRow(table, {{"i_1", 2}, {"c_2", "b"}, {"it1", 5}, {"itd1", 4}, {"scst", 2}});
    // Code 9 is the largest although it is not in the last row, so the next code must come from a
    // maximum.
    appendRow(table, {{"i_1", 3}, {"c_2", "c"}, {"it1", 5}, {"scst", 9}});
    appendRow(table, {{"i_1", 4}, {"c_2", "d"}, {"it1", 5}, {"scst", 4}});
    appendRow(table, {{"i_1", 5}, {"c_2", "t"}, {"scst", 5}});
    return table;
}

QStringList wiring(const Table& table)
{
    return rowTexts(table, {"i_1", "c_2", "it1", "itd1"});
}

} // namespace

TEST(TemplateRowOperations, ReferencesFollowInsertionDeletionAndRecall)
{
    Table table = wiredTemplate();
    TemplateRows rows(table, "K1", RowNumbering::Running);

    // The rows from 3 on move up by one, so 5 becomes 6, -5 becomes -6 and the operation 4 becomes
    // 5. The new row's code is 9+1=10.
    EXPECT_EQ(rows.insertBefore(3, table.blankRow().set("c_2", "new")), 3);
    EXPECT_THAT(wiring(table), ElementsAre("1|a|-6|0", "2|b|6|5", "3|new|0|0", "4|c|6|0", "5|d|6|0", "6|t|0|0"));
    EXPECT_EQ(table.read(3).integer("scst"), 10);

    EXPECT_EQ(rows.markDeleted(5), 6); // the user goes on at the total, which followed
    EXPECT_THAT(wiring(table), ElementsAre("1|a|-5|0", "2|b|5|0", "3|new|0|0", "4|c|5|0", "*5|d|5|0", "5|t|0|0"));
    EXPECT_EQ(rows.markDeleted(4), 6); // past the row already deleted
    EXPECT_EQ(rows.recall(4), 4);
    EXPECT_EQ(rows.markDeleted(6), 6); // the last record has no follower

    // Recalling the total restores the references to it. With a row on top, d sits at record 6;
    // recalling it gives b its operation on 6 again and pushes the total to 7.
    rows.recall(6);
    rows.insertBefore(1, table.blankRow().set("c_2", "top"));
    rows.recall(6);
    EXPECT_THAT(wiring(table),
                ElementsAre("1|top|0|0", "2|a|-7|0", "3|b|7|6", "4|new|0|0", "5|c|7|0", "6|d|7|0", "7|t|0|0"));
}

TEST(TemplateRowOperations, ARowAddedAfterADeletedTotalDoesNotInheritItsReferences)
{
    Table table = wiredTemplate();
    TemplateRows rows(table, "K1", RowNumbering::Running);
    rows.markDeleted(5);
    // The new row takes number 5, just freed by the deleted total. The references were cleared to
    // 0 at deletion, so none of them lands on it.
    rows.append(table.blankRow().set("c_2", "new"));
    EXPECT_THAT(wiring(table), ElementsAre("1|a|0|0", "2|b|0|4", "3|c|0|0", "4|d|0|0", "*5|t|0|0", "5|new|0|0"));
}

TEST(TemplateRowOperations, FixedNumberingRenumbersNothing)
{
    Table table = wiredTemplate();
    const QStringList before = wiring(table);
    TemplateRows rows(table, "K1", RowNumbering::Fixed);
    EXPECT_EQ(rows.markDeleted(2), 3);
    EXPECT_EQ(wiring(table).mid(2), before.mid(2));
    rows.recall(2);
    EXPECT_EQ(wiring(table), before);
    // The second argument serves as the highest code in use, so the row gets 41 although the
    // table's own maximum is 9.
    EXPECT_EQ(table.read(rows.append(table.blankRow(), 40)).integer("scst"), 41);
}

} // namespace kelmgz::test
