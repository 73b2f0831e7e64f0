/*
 * Tests DBF tables by writing them through Table or TableBuilder, reading them back, and comparing
 * the results with what Python's dbfread and dbf libraries see in or put into the same files. The
 * Tables fixture gives a test its own temporary folder. Most of the small tests share one
 * six-field layout, while the heavier ones define layouts whose record width is chosen to meet a
 * certain read, cache or memory size. Later tests open several handles on one path, so the
 * lifetime of a Table, Transaction or lock object matters: leaving its scope closes, undoes or
 * releases it. Several tests damage, cut or rewrite files behind an open handle and then demand
 * either the right rows or an error that names the file.
 */
#include "platform/files/file_system.h"
#include "platform/tables/table_files.h"
#include "support/basics.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QtEndian>

namespace kelmgz::test {
namespace {

using testing::ElementsAre;

// Widths matter to the tests below: kod holds 6 characters, and summa holds 10 including the point
// and sign, so its largest value is 9999999.99.
const Layout people{Field::character("kod", 6), Field::numeric("summa", 10, 2),
                    Field::integer("i"),        Field::logical("ok"),
                    Field::date("dv"),          Field::memo("note")};

// Leaves i, ok and dv blank and gives the number of the new record, which callers pass straight to
// markDeleted or read. Without a note the memo is set to an empty text.
RecordNumber add(Table& table, const QString& kod, const Decimal& summa = {}, const QString& note = {})
{
    return table.append(table.blankRow().set("kod", kod).set("summa", summa).set("note", note));
}

// Catches FileError alone; another exception leaves the function and fails the test by itself.
// When nothing is thrown, ADD_FAILURE has already failed the test, and the Failed returned after
// it only gives the function a value, so a caller expecting Failed would still not pass.
FileError::Kind kindOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const FileError& error) {
        return error.kind();
    }
    ADD_FAILURE() << "no failure";
    return FileError::Kind::Failed;
}

struct Tables : testing::Test {
    TemporaryFolder folder;
    // Must stay below folder: members are initialised in the order of declaration, and this one
    // asks folder for its path.
    QString path = folder.path("people.dbf");
};

} // namespace

TEST_F(Tables, AnIndependentReaderSeesValuesMemosAndDeletionMarks)
{
    Table table = Table::create(path, people);
    // 15 characters repeated 100 times, 1,500 in all, to replace a memo of six. The trailing space
    // is part of the text and has to come back too.
    const QString longNote = QString("Длинный текст. ").repeated(100);
    // The field is declared as kod and set as KOD, so names are matched without regard to case.
    // The sum has one decimal too many and is rounded half away from zero: -1234.565 is read back
    // as -1234.57.
    table.append(table.blankRow()
                     .set("KOD", "Ёж")
                     .set("summa", "-1234.565"_dec)
                     .set("i", -7)
                     .set("ok", true)
                     .set("dv", QDate(2026, 12, 31))
                     .set("note", "старое"));
    // Record 2 is marked and not removed: it is missing from the live rows read below but still
    // appears, memo included, in the reader's list of deleted ones.
    table.markDeleted(add(table, "gone", 1, "memo"));
    table.append(table.blankRow());
    table.modify(1, [&](Row& row) { row.set("note", longNote); });

    // The second row is the blank one. Its sum, logical value and date read as empty, but the
    // integer field has no empty state and reads as 0.
    EXPECT_THAT(readWithDbfread(path, people.names()),
                ElementsAre("Ёж|-1234.57|-7|True|2026-12-31|" + longNote, "||0|||"));
    EXPECT_EQ(runPython("import sys, dbfread\nt = dbfread.DBF(sys.argv[1])\n"
                        "print(t.header.dbversion, t.encoding, [(r['KOD'], r['NOTE']) for r in t.deleted])",
                        {path}),
              "48 cp1251 [('gone', 'memo')]\n");
}

TEST_F(Tables, ReadsAndWritesTablesOfAnotherProgram)
{
    // The script joins its argument and the file name directly, so folder.path() without a name
    // has to end with a separator. The first table brings field types that our own layouts here
    // don't use, among them nullable fields; the second brings an older format and another code
    // page.
    runPython(R"(
import sys, dbf, datetime, decimal
t = dbf.Table(sys.argv[1] + 'new.dbf', 'name C(10) null; n N(5,1) null; f F(8,2); b B; y Y; t T; m M',
              dbf_type='vfp', codepage='cp1251', memo_size=4)
t.open(dbf.READ_WRITE)
t.append(('Имя', dbf.Null, 1.25, 0.1, decimal.Decimal('12.3456'), datetime.datetime(2026, 1, 2, 3, 4, 5), 'Текст' * 50))
t.close()
t = dbf.Table(sys.argv[1] + 'old.dbf', 'name C(10); m M', dbf_type='db3', codepage='cp866')
t.open(dbf.READ_WRITE)
t.append(('Имя', 'Текст' * 200))
t.close())",
              {folder.path()});
    // The script wrote new.dbf; opening it in capitals shows that the case of the name does not
    // matter.
    Table modern = Table::open(folder.path("NEW.DBF"));
    // The null comes back as an empty Value and not as 0, and the 0.1 stored as a binary double
    // comes back as exactly the decimal 0.1.
    EXPECT_THAT(modern.read(1).values(modern.layout().names()),
                ElementsAre("Имя", Value(), "1.25"_dec, "0.1"_dec, "12.3456"_dec, QDateTime({2026, 1, 2}, {3, 4, 5}),
                            QString("Текст").repeated(50)));
    Table old = Table::open(folder.path("old.dbf"));
    EXPECT_THAT(old.read(1).values({"name", "m"}), ElementsAre("Имя", QString("Текст").repeated(200)));

    // The first 8 bytes of a DBF header hold the format byte, the date of the last change and the
    // record count, which a write may alter. What follows describes the table and its fields and
    // must survive our writes byte for byte.
    const QByteArray header = folder.read("new.dbf").mid(8, 300);
    // n was null until now, so the write has to clear the null mark as well as store the number;
    // otherwise the read below would still give an empty Value.
    modern.modify(1, [](Row& row) { row.set("n", "2.5"_dec).set("m", "Другой"); });
    old.append(old.blankRow().set("name", "Второе").set("m", "Ещё"));
    EXPECT_EQ(folder.read("new.dbf").mid(8, 300), header);
    EXPECT_EQ(modern.read(1).value("n"), Value("2.5"_dec));
    EXPECT_THAT(readWithDbfread(modern.path(), {"n", "m", "y"}), ElementsAre("2.5|Другой|12.3456"));
    EXPECT_EQ(readWithDbfread(old.path(), {"name", "m"}).value(1), "Второе|Ещё");
}

TEST_F(Tables, AFileCopyKeepsEveryByteAndTheMemoFileOfItsFormat)
{
    // Tables of another program, with their own header bytes and memo files, over older copies of ours.
    runPython(R"(
import sys, dbf
for name, kind in (('fox', 'vfp'), ('old', 'db3')):
    t = dbf.Table(sys.argv[1] + name + '.dbf', 'name C(10); m M', dbf_type=kind, codepage='cp1251')
    t.open(dbf.READ_WRITE)
    t.append(('Имя', 'Текст ' + name))
    t.close())",
              {folder.path()});
    makeFolder(folder.path("copies"));
    for (const QString name : {"fox", "old"}) {
        // Each older table closes at the end of its round, which leaves the target free for
        // copying. It also leaves a memo file with the extension fpt beside old.dbf, one that the
        // copied table, with its dbt file, must not keep.
        Table older = Table::create(folder.path("copies/" + name + ".dbf"), people);
        add(older, "1", {}, "прежний");
    }
    copyTableFiles(folder.path("fox.dbf"), folder.path("copies/fox.dbf"));
    copyTableFiles(folder.path("old.dbf"), folder.path("copies/old.dbf"));

    EXPECT_EQ(folder.read("copies/fox.dbf"), folder.read("fox.dbf"));
    EXPECT_EQ(folder.read("copies/fox.fpt"), folder.read("fox.fpt"));
    EXPECT_EQ(folder.read("copies/old.dbf"), folder.read("old.dbf"));
    EXPECT_EQ(folder.read("copies/old.dbt"), folder.read("old.dbt"));
    EXPECT_FALSE(fileExists(folder.path("copies/old.fpt")));
    // The copy also takes over the time of the last change, not just the bytes.
    EXPECT_EQ(QFileInfo(folder.path("copies/fox.dbf")).lastModified(),
              QFileInfo(folder.path("fox.dbf")).lastModified());
    EXPECT_THAT(readWithDbfread(folder.path("copies/old.dbf"), {"name", "m"}), ElementsAre("Имя|Текст old"));
    EXPECT_EQ(Table::open(folder.path("copies/fox.dbf")).read(1).text("m"), "Текст fox");

    // A table without memos leaves none behind; the target must be free.
    Table plain = Table::create(folder.path("plain.dbf"), {Field::character("kod", 3)});
    // The source is still open in plain here, and that does not hinder the copy; only an open
    // target does, as the last check shows.
    copyTableFiles(plain.path(), folder.path("copies/fox.dbf"));
    EXPECT_FALSE(fileExists(folder.path("copies/fox.fpt")));
    const Table busy = Table::open(folder.path("copies/old.dbf"));
    EXPECT_EQ(kindOf([&] { copyTableFiles(folder.path("fox.dbf"), busy.path()); }), FileError::Kind::InUse);
}

TEST_F(Tables, HoldsTheWidestRecords)
{
    // 255 fields of 254 bytes and the deletion mark make 64,771 bytes, close to the 65,535 that
    // the 16-bit record length of a DBF header can express.
    Fields fields;
    for (int n = 1; n <= 255; ++n)
        fields << Field::character(QString("c_%1").arg(n), 254);
    Table table = Table::create(path, fields);
    // Fills the last field alone, so an error in adding up the offsets of the 254 fields before it
    // would show.
    table.append(table.blankRow().set("c_255", QString(254, u'я')));
    EXPECT_THAT(readWithDbfread(path, {"c_255"}), ElementsAre(QString(254, u'я')));
}

TEST_F(Tables, NeverCutsAValueSilently)
{
    // A row made from a layout alone, with no table or file behind it: the checks belong to the
    // setting of a value and not to the writing of a record.
    Row row(people);
    // The value fits as it stands only until it is rounded to two decimals: 10000000.00 takes 11
    // characters of the 10. The message must quote the value as it was given.
    EXPECT_THAT(errorOf([&] { row.set("summa", "9999999.995"_dec); }), HasText("9999999.995"));
    EXPECT_THROW(row.set("kod", "1234567"), Error);
    // Above 2,147,483,647, the largest value of a signed 32-bit integer field.
    EXPECT_THROW(row.set("i", 3'000'000'000), Error);
    // set does not convert between types: a text is refused by a numeric field even if it spells a
    // number. copyFrom, further down, does convert.
    EXPECT_THROW(row.set("summa", "12"), Error);
    // Trailing spaces do not count towards the width, so nine characters pass as six. setCut is
    // the one call here that shortens a text on request, from eight letters to six.
    EXPECT_EQ(row.set("kod", "123456   ").setCut("kod", "abcdefgh").text("kod"), "abcdef");
    // A refused text leaves the field as it was; a pair of surrogates takes one byte, a "?".
    EXPECT_THROW(row.set("kod", "1234567"), Error);
    EXPECT_EQ(row.text("kod"), "abcdef");
    // Five characters and the one "?" fill the field exactly; in the next check six characters and
    // the "?" make seven and are refused.
    EXPECT_EQ(row.set("kod", QString("я2345") + QChar(0xD83D) + QChar(0xDE00)).text("kod"), "я2345?");
    EXPECT_THROW(row.set("kod", QString("123456") + QChar(0xD83D) + QChar(0xDE00)), Error);

    // The types of kod and summa are swapped against those of row. Fields are matched by name and
    // converted: the number 12 becomes the text "12" and " 1.5" becomes 1.5. The field extra has
    // no counterpart in row and causes no error, while a text that is no number does.
    Row other({Field::numeric("kod", 3), Field::character("summa", 9), Field::character("extra", 1)});
    row.copyFrom(other.set("kod", 12).set("summa", " 1.5"));
    EXPECT_THAT(row.values({"kod", "summa"}), ElementsAre("12", "1.5"_dec));
    EXPECT_THROW(row.copyFrom(other.set("summa", "много")), Error);
}

TEST_F(Tables, AReadByAnotherTypeNamesTheTableTheFieldAndBothTypes)
{
    Table table = Table::create(path, people);
    add(table, "01", "12.5"_dec);
    const Row row = table.read(1);
    // Pairs of a read by the wrong type and the part of the message that names both types. A memo
    // counts as text, and integer() reports the same type name as number().
    const std::vector<std::pair<std::function<void()>, QString>> reads{
        {[&] { row.text("summa"); }, "имеет тип \"число\", а прочитано как \"текст\""},
        {[&] { row.number("kod"); }, "имеет тип \"текст\", а прочитано как \"число\""},
        {[&] { row.integer("dv"); }, "имеет тип \"дата\", а прочитано как \"число\""},
        {[&] { row.date("ok"); }, "имеет тип \"логическое\", а прочитано как \"дата\""},
        {[&] { row.logical("note"); }, "имеет тип \"текст\", а прочитано как \"логическое\""},
    };
    for (const auto& [read, types] : reads) {
        const QString message = errorOf(read);
        EXPECT_THAT(message, HasText(types));
        EXPECT_THAT(message, HasText(QDir::toNativeSeparators(path)));
    }
    EXPECT_THAT(errorOf([&] { row.text("summa"); }), HasText("Поле summa таблицы"));
    // A Value on its own belongs to no field or table, so its message names the two types only.
    EXPECT_THAT(errorOf([] { Value("12").number(); }), HasText("Значение типа \"текст\" прочитано как \"число\""));
    // What the field holds reads as it is, and where a base keeps a code either way it is read by a name that says so.
    EXPECT_EQ(row.number("summa"), "12.5"_dec);
    EXPECT_EQ(row.textOrNumberAsText("summa"), "12.5");
    EXPECT_EQ(row.textOrNumberAsText("kod"), "01");
    // Null reads as the empty value of the type asked for; a date and time gives its day as a date.
    EXPECT_EQ(Value().number(), 0);
    EXPECT_EQ(Value().text(), "");
    EXPECT_EQ(Value(QDateTime(QDate(2026, 3, 5), QTime(10, 0))).date(), QDate(2026, 3, 5));
}

TEST_F(Tables, ViewsAndKeysBehaveAlikeInFilesAndInMemory)
{
    // The same steps run on a table in a file and on one in memory, with equal keys, and must give
    // the same record numbers.
    Table tables[] = {Table::create(path, people, {"kod", "summa"}), Table::inMemory(people, {"kod", "summa"})};
    for (Table& table : tables) {
        add(table, "b", 10);
        add(table, "ab", 1);
        add(table, "a", 9);
        add(table, "a", -20);
        table.markDeleted(add(table, "a", 0));
        // Records 3 and 4 have the code "a" and come in the order of the key's second field, -20
        // before 9. "ab" is not found: the key may leave out trailing fields, but a field that is
        // given is compared whole.
        EXPECT_THAT(table.seek({"a"}), ElementsAre(4, 3));
        EXPECT_THAT(table.seek({"a"}, Deleted::Shown), ElementsAre(4, 5, 3));
        // The value sought is not rounded to the field's two decimals, or 9.001 would find the
        // record with 9.
        EXPECT_FALSE(table.find({"a", "9.001"_dec}));
        // Eight characters for a field of six: cut to the width, the text would become "a" with
        // spaces and match wrongly.
        EXPECT_FALSE(table.find({"a      b"}));
        // Out of key order, with one key given twice and one that matches nothing. The answers
        // must come in the order of the questions, one for each.
        const std::vector<Key> prefixes{{"b"}, {"a"}, {"a", 0}, {"zz"}, {"a", 9}, {"b"}};
        const auto foundEach = [&](const std::vector<Key>& each, Deleted deleted) {
            std::vector<RecordNumber> numbers;
            // 0 stands for a key without a record, since record numbers start at 1.
            for (const std::optional<Row>& row : table.findEach(each, deleted))
                numbers.push_back(row ? row->recordNumber() : 0);
            return numbers;
        };
        EXPECT_THAT(foundEach(prefixes, Deleted::Hidden), ElementsAre(1, 4, 0, 0, 3, 1));
        // Only the answer to {"a", 0} differs: record 5 is marked deleted. For {"a"} the first
        // match in key order stays record 4.
        EXPECT_THAT(foundEach(prefixes, Deleted::Shown), ElementsAre(1, 4, 5, 0, 3, 1));
        EXPECT_EQ(table.findEach(prefixes)[4]->number("summa"), 9);
        EXPECT_TRUE(table.findEach({}).empty());
        // Takes the first fieldCount fields of the key and gives their different values in key
        // order, limited to those that begin with prefix.
        const auto distinct = [&](int fieldCount, const Key& prefix) {
            QList<Key> keys;
            for (const Row& row : table.distinctKeys(fieldCount, prefix)) {
                // A key row holds its key fields alone, whatever else the table's records carry.
                EXPECT_EQ(row.layout().names(), table.key().first(fieldCount));
                keys << row.values(table.key().first(fieldCount));
            }
            return keys;
        };
        EXPECT_THAT(distinct(1, {}), ElementsAre(Key{"a"}, Key{"ab"}, Key{"b"}));
        // The value 0 is absent since the only record that has it is deleted.
        EXPECT_THAT(distinct(2, {"a"}), ElementsAre(Key{"a", -20}, Key{"a", 9}));
        const auto positive = [](const Row& row) { return row.number("summa") > 0; };
        // The true beside the field name asks for descending order: sums 10, 9 and 1 are records
        // 1, 3 and 2.
        EXPECT_THAT(table.select({positive, {{"summa", true}}}), ElementsAre(1, 3, 2));

        Transaction outer(table);
        table.recall(5);
        {
            // A transaction within a transaction. Searches inside it see its own changes: record 5
            // has moved to "z" and the new record 6 stands last among "a" with 100. Leaving the
            // scope without a commit undoes these two changes but keeps the recall made by the
            // outer one.
            Transaction abandoned(table);
            table.modify(5, [](Row& row) { row.set("kod", "z"); });
            add(table, "a", 100);
            EXPECT_THAT(table.seek({"a"}), ElementsAre(4, 3, 6));
            EXPECT_THAT(foundEach({{"z"}, {"a", 100}, {"a", 0}}, Deleted::Hidden), ElementsAre(5, 6, 0));
        }
        outer.commit();
        // Record 5 is back under "a" with 0, between -20 and 9, and the sixth record is gone.
        EXPECT_THAT(table.seek({"a"}), ElementsAre(4, 5, 3));
        EXPECT_EQ(table.recordCount(), 5);
    }
}

TEST_F(Tables, RowsFarApartAndNearEachOtherAreReadRight)
{
    // 257 bytes a record: 510 records fill 128 KB, the widest gap read through.
    const Layout wide{Field::character("kod", 6), Field::character("filler", 250)};
    Table table = Table::create(path, wide, {"kod"});
    Transaction transaction(table);
    // The filler holds the negated number, so a result such as "1599-1599" proves that both fields
    // come from the record asked for.
    for (int number = 1; number <= 1600; ++number)
        table.append(table.blankRow().set("kod", QString::number(number)).set("filler", QString::number(-number)));
    transaction.commit();
    QStringList kods;
    // Between records 100 and 611 lie exactly 510 others, 131,070 bytes, just within the 131,072
    // of the limit. The keys come unsorted, 100 twice, and 1601 has no record.
    for (const std::optional<Row>& row :
         table.findEach({{"1599"}, {"100"}, {"2"}, {"1"}, {"611"}, {"1120"}, {"100"}, {"1601"}}))
        kods << (row ? row->text("kod") + row->text("filler") : "-");
    EXPECT_THAT(kods, ElementsAre("1599-1599", "100-100", "2-2", "1-1", "611-611", "1120-1120", "100-100", "-"));
}

TEST_F(Tables, AMemoComesWholeWhateverItsLength)
{
    // A read of 4 KB takes the memo's header of 8 bytes and 4088 bytes of text.
    Table table = Table::create(path, people);
    // One character takes one byte here: 4088 fills the first read exactly and 4089 needs one byte
    // more. The short memo after the long one shows that nothing is left over from the read
    // before.
    const QList<int> lengths{1, 4087, 4088, 4089, 10'000, 3};
    for (const int length : lengths)
        add(table, "m", 0, QString("ж").repeated(length));
    const Table reader = Table::open(path, Access::ReadOnly);
    for (int index = 0; index < lengths.size(); ++index)
        EXPECT_EQ(reader.read(index + 1).text("note").size(), lengths[index]) << lengths[index];
}

TEST_F(Tables, AScanGetsEveryMemoWholeWhereverItLiesAndHoweverLong)
{
    // The memos of a block of records come in reads of their neighbours: lengths around a read of 4 KB, gaps wider
    // than those that one read spans, a memo longer than a whole read, and memos rewritten out of the rows' order.
    const Layout notes{Field::character("kod", 6), Field::memo("a"), Field::memo("b")};
    Table table = Table::create(path, notes);
    const QList<int> lengths{1, 4087, 4088, 4089, 0, 10'000, 40'000, 3, 300'000, 2, 5000, 1};
    // A letter chosen by the row, then the field's digit once, so a memo taken from a wrong row or
    // field is noticed. The digit makes the text one longer than length: 4087 gives 4088
    // characters. For length 0 the comparison yields 0 repeats and the memo is empty.
    const auto memo = [](int row, int field, int length) {
        return QString(QChar(u'а' + row % 32)).repeated(length) + QString::number(field).repeated(length > 0);
    };
    {
        Transaction transaction(table);
        for (int row = 0; row < lengths.size(); ++row)
            table.append(table.blankRow().set("a", memo(row, 1, lengths[row])).set("b", memo(row, 2, row)));
        transaction.commit();
    }
    QStringList expected;
    for (int row = 0; row < lengths.size(); ++row)
        expected << memo(row, 1, lengths[row]) + "|" + memo(row, 2, row);
    // These memos grow from at most 10 characters to 701, in an order that is not that of the
    // rows.
    for (const int row : {9, 1, 6}) {
        table.modify(row + 1, [&](Row& stored) { stored.set("b", memo(row, 2, 700)); });
        expected[row] = memo(row, 1, lengths[row]) + "|" + memo(row, 2, 700);
    }
    // Both ways of going through the table are compared: scan, which hands rows to a callback, and
    // rows, which returns them.
    const Table reader = Table::open(path, Access::ReadOnly);
    QStringList scanned;
    reader.scan([&](const Row& row) { scanned << row.text("a") + "|" + row.text("b"); });
    EXPECT_EQ(scanned, expected);
    QStringList copied;
    for (const Row& row : reader.rows())
        copied << row.text("a") + "|" + row.text("b");
    EXPECT_EQ(copied, expected);
}

TEST_F(Tables, AScanOfManyReadsGetsEveryRowInOrderStopsWhereToldAndMeetsAFileCutShort)
{
    // Records of 3,991 bytes, 262 to a read of 1 MB: 1,000 of them take four reads of a scan, the last one short.
    Fields fields{Field::numeric("n", 6)};
    for (int column = 0; column < 16; ++column)
        fields << Field::character(QString("f%1").arg(column), 249);
    {
        Table table = Table::create(path, Layout(fields));
        Transaction transaction(table);
        for (int number = 1; number <= 1000; ++number)
            table.append(table.blankRow().set("n", number).set("f15", QString("строка %1").arg(number)));
        transaction.commit();
    }
    // Uses first with a filter that notes each row it is shown, so the list tells how far the
    // reading went. An empty until never stops it. The text in f15, the last field, is compared
    // with the count of rows so far, so a row skipped or given twice fails at once.
    const auto scanned = [&](const RowFilter& until) {
        QList<int> numbers;
        Table::open(path, Access::ReadOnly).first([&](const Row& row) {
            numbers << static_cast<int>(row.number("n").toInteger());
            EXPECT_EQ(row.text("f15"), QString("строка %1").arg(numbers.size()));
            return until && until(row);
        });
        return numbers;
    };
    QList<int> all(1000);
    std::iota(all.begin(), all.end(), 1);
    EXPECT_EQ(scanned({}), all);
    // A stop in the third read, and one on the last row of the first.
    for (const int last : {600, 262})
        EXPECT_EQ(scanned([&](const Row& row) { return row.number("n") == last; }), all.mid(0, last));
    // Cut by another program within the third read, after the table was opened and its header read.
    const Table reader = Table::open(path, Access::ReadOnly);
    ASSERT_EQ(reader.recordCount(), 1000);
    const QByteArray whole = folder.read("people.dbf");
    // Bytes 8 and 9 of a DBF file hold the size of its header, low byte first; the records start
    // there.
    const int headerSize = qFromLittleEndian<quint16>(whole.constData() + 8);
    // The 1 is the end mark after the last record. This check also confirms the 3,991 bytes a
    // record on which the sizes of this test rest.
    ASSERT_EQ(whole.size(), headerSize + 1000 * 3991 + 1);
    ASSERT_TRUE(QFile::resize(path, headerSize + 600 * 3991));
    int rowsBeforeTheCut = 0;
    EXPECT_THAT(errorOf([&] { reader.scan([&](const Row&) { ++rowsBeforeTheCut; }); }), HasText("people.dbf"));
    // Rows that lie whole before the cut may be handed over before the error; how many is left
    // open, but none may come from beyond it.
    EXPECT_LE(rowsBeforeTheCut, 600);
}

TEST_F(Tables, ABuilderLeavesTheIndexCacheOfItsRowsUnlessTheTableWasWrittenSince)
{
    // 400 records of 257 bytes: large enough for a cache of its own.
    const Layout wide{Field::character("kod", 6), Field::character("filler", 250)};
    // Runs between after the builder's commit and before leaveIndex, the moment at which somebody
    // else can change the finished table.
    const auto build = [&](const std::function<void()>& between) {
        TableBuilder builder(path, wide);
        builder.keepIndex({"KOD"});
        for (int number = 1; number <= 400; ++number) {
            Row row = builder.blankRow().set("kod", QString::number(number % 50));
            // Every key belongs to eight records; "7" belongs to 7, 57, 107 and so on to 357.
            // Record 57 is deleted, so the search below gives seven.
            row.setDeleted(number == 57);
            builder.append(row);
        }
        builder.commit();
        between();
        builder.leaveIndex();
    };
    build([] {});
    const QByteArray cache = folder.read("people.kix");
    ASSERT_FALSE(cache.isEmpty());
    EXPECT_THAT(Table::open(path, Access::Shared, {"kod"}).seek({"7"}), ElementsAre(7, 107, 157, 207, 257, 307, 357));
    // Used as it was: a cache built anew would differ in every checksum.
    EXPECT_EQ(folder.read("people.kix"), cache);

    // The builder knows 400 rows, but the table has 401 by the time of leaveIndex. A cache left
    // now would hide the last one, and the cache of the first build must not remain either.
    build([&] { Table::open(path).append(Row(wide).set("kod", "7")); });
    EXPECT_FALSE(fileExists(folder.path("people.kix")));
    EXPECT_THAT(Table::open(path, Access::Shared, {"kod"}).seek({"7"}),
                ElementsAre(7, 107, 157, 207, 257, 307, 357, 401));
}

TEST_F(Tables, TheIndexCacheStaysRightThroughWritesForeignChangesAndDamage)
{
    const Layout wide{Field::character("kod", 6), Field::character("filler", 200)};
    // The first two handles search by kod and share a cache file; the third has no key and stands
    // for a writer that pays no heed to the order.
    Table handles[] = {Table::create(path, wide, {"kod"}), Table::open(path, Access::Shared, {"kod"}),
                       Table::open(path)};
    // A fixed seed gives the same sequence of changes in each run, so a failing round can be
    // repeated.
    QRandomGenerator random(1);
    const auto someKey = [&] { return QString::number(random.bounded(40)); };
    for (int round = 0; round < 60; ++round) {
        // Rounds 9, 19 and so on write through the handle without a key, the others through the
        // two keyed ones in turn.
        Table& writer = handles[round % 10 == 9 ? 2 : round % 2];
        Transaction transaction(writer);
        for (int i = 0; i < 70; ++i) {
            writer.append(writer.blankRow().set("kod", someKey()));
            // bounded leaves out its upper limit, so adding 1 gives a number from 1 to the record
            // count, the record just appended included. About one change in four deletes the
            // record and the others make it live again.
            writer.modify(1 + random.bounded(writer.recordCount()),
                          [&](Row& row) { row.set("kod", someKey()).setDeleted(random.bounded(4) == 0); });
        }
        transaction.commit();
        // Rounds 15, 35 and 55 change every 101st byte of the cache from offset 60 on. The
        // searches right after must still give the right records.
        if (round % 20 == 15) {
            QByteArray cache = folder.read("people.kix");
            for (qsizetype at = 60; at < cache.size(); at += 101)
                cache[at] = static_cast<char>(cache[at] + 1);
            folder.write("people.kix", cache);
        }
        const QString kod = someKey();
        // Worked out by a filter on the rows and not by the key, so it does not depend on the
        // cache under test. Both keyed handles must agree with it, also the one that did not
        // write.
        const auto expected = writer.select({[&](const Row& row) { return row.text("kod") == kod; }});
        ASSERT_EQ(handles[0].seek({kod}), expected) << round;
        ASSERT_EQ(handles[1].seek({kod}), expected) << round;
    }
    // The dbf library counts from 0, so t[6] is record 7. It is undeleted because the random
    // changes may have left it deleted, and a search would then pass over it.
    runPython("import sys, dbf\nwith dbf.Table(sys.argv[1]) as t: dbf.write(t[6], kod='чужой'); dbf.undelete(t[6])",
              {path});
    EXPECT_THAT(handles[0].seek({"чужой"}), ElementsAre(7));
}

/// Record n of a table of groups: group "g" and n modulo 7, code n in six digits, so that a group's codes sort as its
/// record numbers do. The filler makes even a few thousand records a table large enough for a cache of its own.
const Layout groups{Field::character("grp", 3), Field::character("kod", 12), Field::character("filler", 40)};

// Codes sort like record numbers only while they have six digits, so count must stay below a
// million. leaveIndex comes after commit, and the cache it leaves is what the tests below read and
// damage.
void buildGroups(const QString& path, int count)
{
    TableBuilder builder(path, groups);
    builder.keepIndex({"grp", "kod"});
    for (int n = 1; n <= count; ++n)
        builder.append(builder.blankRow()
                           .set("grp", QString("g%1").arg(n % 7))
                           .set("kod", QString("%1").arg(n, 6, 10, QChar('0'))));
    builder.commit();
    builder.leaveIndex();
}

/// The records from `first` to `last` that are `first` modulo 7.
std::vector<RecordNumber> everySeventh(RecordNumber first, RecordNumber last)
{
    std::vector<RecordNumber> numbers;
    for (RecordNumber n = first; n <= last; n += 7)
        numbers.push_back(n);
    return numbers;
}

/// Overwrites, in place, all of an index cache but its header and the start of its first page: damage that only a read
/// of its pages finds. Gives what it wrote there.
QByteArray garblePages(const QString& cache)
{
    QFile file(cache);
    EXPECT_TRUE(file.open(QIODevice::ReadWrite));
    // As long as the rest of the file, so the size stays the same. The file is closed on return,
    // so the caller finds these bytes on disk.
    const QByteArray junk(file.size() - 100, 'Z');
    file.seek(100);
    file.write(junk);
    return junk;
}

TEST_F(Tables, AnIndexCacheIsReadOnceForAllTheSearchesOfAnUnchangedTableAndDamageInWhatItReadsLaterIsFound)
{
    // 20 bytes an entry: 3,000 records make a cache of 60 KB, read whole; 70,000 one of 1.4 MB, read around the search.
    for (const int count : {3000, 70'000}) {
        SCOPED_TRACE(count);
        buildGroups(path, count);
        // The last record whose number is 6 modulo 7: for 3,000 it is 3000 - 2994 % 7 = 2995, for
        // 70,000 it is 69,999.
        const RecordNumber lastOfG6 = count - (count - 6) % 7;
        const std::vector<std::pair<Key, std::vector<RecordNumber>>> cases{
            {{"g3"}, everySeventh(3, count)}, // in the large cache more pages than one read around the search brings
            {{"g4"}, everySeventh(4, count)}, {{"g3", "000010"}, {10}}, {{"g4", "000004"}, {4}}, {{"g2", "000003"}, {}},
        };
        const Table table = Table::open(path, Access::Shared, {"grp", "kod"});
        for (const auto& [key, expected] : cases)
            EXPECT_EQ(table.seek(key), expected) << key.size() << qPrintable(key.first().text());
        const QString cache = folder.path("people.kix");
        // The same searches are repeated after the damage. Right answers and an unchanged file
        // together show that they came from what the handle keeps in memory.
        const QByteArray junk = garblePages(cache);
        for (const auto& [key, expected] : cases)
            EXPECT_EQ(table.seek(key), expected) << key.size() << qPrintable(key.first().text());
        EXPECT_EQ(folder.read("people.kix").mid(100), junk);

        // Before the first entry, the first, the last and after it: in the small cache read before, in the large one in
        // pages that no search has come to yet.
        EXPECT_THAT(table.seek({"a"}), ElementsAre());
        EXPECT_THAT(table.seek({"g0", "000007"}), ElementsAre(7));
        EXPECT_THAT(table.seek({"g6", QString("%1").arg(lastOfG6, 6, 10, QChar('0'))}), ElementsAre(lastOfG6));
        EXPECT_THAT(table.seek({"g9"}), ElementsAre());
        // The small cache was in memory whole, so the damage is never met and the file stays junk.
        // In the large one the new searches read damaged pages, notice it and still answer
        // rightly, and the file no longer holds the junk.
        EXPECT_EQ(folder.read("people.kix").mid(100) == junk, count == 3000);
    }
}

TEST_F(Tables, AnIndexCacheKeepsWhatItReadThroughTheCommitsOfItsOwnHandleAndNotThroughAColleagues)
{
    buildGroups(path, 3000);
    Table mine = Table::open(path, Access::Shared, {"grp", "kod"});
    const Table colleague = Table::open(path, Access::Shared, {"grp", "kod"});
    // Both handles search once before the damage, so that each has pages in memory.
    ASSERT_EQ(mine.seek({"g3"}), everySeventh(3, 3000));
    ASSERT_EQ(colleague.seek({"g3"}), everySeventh(3, 3000));
    const QString cache = folder.path("people.kix");

    // A few entries change: they go to the cache's tail, and its pages stay as they were.
    QByteArray junk = garblePages(cache);
    {
        Transaction transaction(mine);
        // Records 10 and 17 both belong to g3: one moves to g5 and one is deleted. The new record
        // 3001 gets the lowest code in g3.
        mine.modify(10, [](Row& row) { row.set("grp", "g5"); });
        mine.markDeleted(17);
        mine.append(mine.blankRow().set("grp", "g3").set("kod", "000000"));
        transaction.commit();
    }
    // 3001 sorts first by its code "000000", then comes 3; 10 and 17 have left, so the run goes on
    // from 24.
    std::vector<RecordNumber> expected{3001, 3};
    for (const RecordNumber n : everySeventh(24, 3000))
        expected.push_back(n);
    EXPECT_EQ(mine.seek({"g3"}), expected);
    EXPECT_THAT(mine.seek({"g5", "000010"}), ElementsAre(10));
    // The comparison stops at the old length, as the new entries are added behind it.
    EXPECT_EQ(folder.read("people.kix").mid(100, junk.size()), junk);
    // The commit was not the colleague's own, so its pages in memory no longer hold; it has to
    // give the new answer although the pages on disk are junk.
    EXPECT_EQ(colleague.seek({"g3"}), expected);

    // Enough change to write the cache anew, with pages that its writer keeps in memory.
    {
        Transaction transaction(mine);
        // Takes in record 17 again, which is deleted already; marking it twice does no harm.
        for (RecordNumber n = 1; n <= 600; ++n)
            mine.markDeleted(n);
        transaction.commit();
    }
    junk = garblePages(cache);
    expected = {3001};
    // 605 is the first number above 600 that is 3 modulo 7.
    for (const RecordNumber n : everySeventh(605, 3000))
        expected.push_back(n);
    EXPECT_EQ(mine.seek({"g3"}), expected);
    EXPECT_THAT(mine.seek({"g5", "000010"}), ElementsAre());
    EXPECT_THAT(mine.seek({"g5", "000010"}, Deleted::Shown), ElementsAre(10));
    EXPECT_EQ(folder.read("people.kix").mid(100), junk);
    EXPECT_EQ(colleague.seek({"g3"}), expected);
    // Record 17 kept its group when it was deleted, unlike record 10, which is found under g5
    // above.
    EXPECT_THAT(colleague.seek({"g3", "000017"}, Deleted::Shown), ElementsAre(17));
}

TEST_F(Tables, ATransactionLargerThanTheMemoryItKeepsCommitsAndUndoesWhole)
{
    // About 1,300 bytes a record: 16,000 records are more than a transaction keeps in memory before it sets rows aside.
    const Layout wide{Field::character("kod", 6), Field::memo("note"),        Field::character("a", 250),
                      Field::character("b", 250), Field::character("c", 250), Field::character("d", 250),
                      Field::character("e", 250)};
    constexpr int stored = 14'000;
    {
        TableBuilder builder(path, wide);
        for (int n = 1; n <= stored; ++n)
            builder.append(builder.blankRow().set("kod", QString::number(n)).set("a", "old").set("note", "memo"));
        builder.commit();
    }
    Table writer = Table::open(path, Access::Shared, {"kod"});
    const Table colleague = Table::open(path, Access::Shared, {"kod"});
    // What a row looks like after the change: every one has a new text, every third a new memo, and 2,000 are added.
    const auto changeAll = [&] {
        for (int n = 1; n <= stored; ++n) {
            writer.modify(n, [&](Row& row) {
                row.set("a", "new " + QString::number(n));
                if (n % 3 == 0)
                    row.set("note", "memo " + QString::number(n));
            });
        }
        for (int n = stored + 1; n <= stored + 2'000; ++n)
            writer.append(writer.blankRow().set("kod", QString::number(n)).set("a", "added").set("note", "fresh"));
    };
    // Searches by key and joins the text and the memo, so one string checks the index, the record
    // and the memo together; "-" means no such record.
    const auto look = [](const Table& table, const QString& kod) {
        const auto row = table.find({kod});
        return row ? row->text("a") + "|" + row->text("note") : QString("-");
    };
    {
        // Never committed. The writer sees its own changes, even those near the end of a long
        // series, while the colleague still reads the old state. The end of the scope must undo
        // them all, rows set aside included.
        Transaction abandoned(writer);
        changeAll();
        EXPECT_EQ(look(writer, "13998"), "new 13998|memo 13998");
        EXPECT_EQ(look(colleague, "13998"), "old|memo");
    }
    EXPECT_EQ(writer.recordCount(), stored);
    EXPECT_EQ(look(writer, "13998"), "old|memo");

    Transaction transaction(writer);
    changeAll();
    EXPECT_EQ(writer.read(1).text("a"), "new 1");
    EXPECT_EQ(look(writer, "15000"), "added|fresh");
    EXPECT_EQ(look(colleague, "15000"), "-");
    transaction.commit();
    // 1 and 13999 are not divisible by 3 and keep the old memo beside the new text; 13998 is and
    // has both new; 16000 is the last record added.
    for (const Table* table : std::initializer_list<const Table*>{&writer, &colleague}) {
        EXPECT_EQ(table->recordCount(), stored + 2'000);
        EXPECT_EQ(look(*table, "1"), "new 1|memo");
        EXPECT_EQ(look(*table, "13998"), "new 13998|memo 13998");
        EXPECT_EQ(look(*table, "13999"), "new 13999|memo");
        EXPECT_EQ(look(*table, "16000"), "added|fresh");
    }
    // The list counts from 0, so 13,997 is record 13998; no record is deleted, so nothing shifts
    // the positions.
    EXPECT_EQ(readWithDbfread(path, {"kod", "a", "note"}).at(13'997), "13998|new 13998|memo 13998");
}

TEST_F(Tables, OtherHandlesMeetLocksAndConflicts)
{
    using Kind = FileError::Kind;
    Table mine = Table::create(path, people);
    std::optional<Table> theirs = Table::open(path);
    const Row original = mine.read(add(mine, "a", 1, "note"));
    add(mine, "b");

    const quint64 revision = mine.revision();
    theirs->modify(1, [](Row& row) { row.set("note", "theirs"); });
    EXPECT_NE(mine.revision(), revision);
    // The two changes touch different fields, note and summa, yet the update is refused: the
    // record as a whole has to be as it was read.
    EXPECT_EQ(kindOf([&] { mine.updateIfUnchanged(original, Row(original).set("summa", 2)); }), Kind::Changed);
    {
        // Held until the end of the scope. The handle's own record lock does not keep it from
        // locking the file, but either request by another handle fails. Record 2 is not locked and
        // can be written meanwhile.
        const auto lock = theirs->tryLockRecord(1);
        EXPECT_TRUE(theirs->tryLockFile());
        EXPECT_FALSE(mine.tryLockRecord(1));
        EXPECT_FALSE(mine.tryLockFile());
        EXPECT_EQ(kindOf([&] { mine.markDeleted(1); }), Kind::InUse);
        mine.markDeleted(2);
    }
    mine.markDeleted(1);

    EXPECT_EQ(kindOf([&] { Table::open(path, Access::ReadOnly).recall(1); }), Kind::ReadOnly);
    // mine and theirs are both still open, which rules out exclusive use, replacing, erasing and
    // overwriting of the file. The count at the end shows that none of the refused calls touched
    // it.
    EXPECT_EQ(kindOf([&] { Table::open(path, Access::Exclusive); }), Kind::InUse);
    EXPECT_EQ(kindOf([&] { Table::create(path, people); }), Kind::InUse);
    EXPECT_EQ(kindOf([&] { eraseTable(path); }), Kind::InUse);
    EXPECT_EQ(kindOf([&] { writeFile(path, "x"); }), Kind::InUse);
    EXPECT_EQ(mine.recordCount(), 2);
}

TEST_F(Tables, AChangeIsRefusedWholeByALockOnARecordItWritesOnly)
{
    // The change writes records 2, 3 and 5 and adds a sixth: a colleague's lock on any of them, or on the file,
    // refuses it all; his lock on a record between or beside them does not.
    struct Case {
        RecordNumber locked; ///< 0: the file
        bool refused;
    };
    // Record 6 does not exist yet when it is locked; the lock still refuses the change, which
    // would append under that number.
    for (const auto& [locked, refused] : {Case{0, true}, Case{2, true}, Case{3, true}, Case{5, true}, Case{6, true},
                                          Case{1, false}, Case{4, false}, Case{7, false}}) {
        SCOPED_TRACE(locked);
        // Creates the table over the one of the round before, whose handles and lock ended with
        // that round.
        Table mine = Table::create(path, people);
        for (const char* kod : {"a", "b", "c", "d", "e"})
            add(mine, kod);
        Table theirs = Table::open(path);
        const auto lock = locked == 0 ? theirs.tryLockFile() : theirs.tryLockRecord(locked);
        ASSERT_TRUE(lock);
        // On a refusal commit throws and the transaction ends uncommitted, so neither the free
        // records among 2, 3 and 5 nor the new one may show in the file.
        const auto change = [&] {
            Transaction transaction(mine);
            for (const RecordNumber number : {2, 3, 5})
                mine.modify(number, [](Row& row) { row.set("i", 1); });
            add(mine, "f");
            transaction.commit();
        };
        if (refused)
            EXPECT_EQ(kindOf(change), FileError::Kind::InUse);
        else
            change();
        const QStringList expected = refused ? QStringList{"a|0", "b|0", "c|0", "d|0", "e|0"}
                                             : QStringList{"a|0", "b|1", "c|1", "d|0", "e|1", "f|0"};
        EXPECT_EQ(readWithDbfread(path, {"kod", "i"}), expected);
    }
}

TEST_F(Tables, AnotherHandlesChangeIsSeenWhereTheFileSystemKeepsOnlyWholeSeconds)
{
    // On such a share two commits within a second leave the file the same size and time: only the header tells.
    const auto stampWholeSecond = [&] {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::fromSecsSinceEpoch(1'700'000'000), QFileDevice::FileModificationTime));
    };
    Table writer = Table::create(path, people, {"kod"});
    add(writer, "a");
    const Table reader = Table::open(path, Access::ReadOnly, {"kod"});
    stampWholeSecond();
    // Makes the reader build its view of the old state; without it there would be nothing outdated
    // to hold on to.
    ASSERT_TRUE(reader.find({"a"}));
    const quint64 revision = reader.revision();

    writer.modify(1, [](Row& row) { row.set("kod", "b"); });
    stampWholeSecond();
    EXPECT_NE(reader.revision(), revision);
    EXPECT_FALSE(reader.find({"a"}));
    ASSERT_TRUE(reader.find({"b"}));
}

TEST_F(Tables, TheRowsOfAFilteredViewAreTheOnesThatItsFilterPassed)
{
    Table table = Table::create(path, people);
    for (const char* kod : {"a", "b", "c"})
        add(table, kod);
    // Another program writes over the second record's code while the filter looks at the rows.
    const auto overwriteB = [&] {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // A live record begins with a space as its deletion mark, then come "b" and five spaces
        // that fill kod. The write goes to at + 1 to leave the mark alone.
        const qsizetype at = file.readAll().indexOf(" b     ");
        ASSERT_GT(at, 0);
        file.seek(at + 1);
        file.write("x");
    };
    // The file changes after the filter has seen the row and before it is returned. The result
    // must hold the "b" that passed, not a second reading of the record, which would give "x".
    const std::vector<Row> rows = table.rows([&](const Row& row) {
        if (row.text("kod") != "b")
            return false;
        overwriteB();
        return true;
    });
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows.front().text("kod"), "b");
    EXPECT_EQ(table.read(2).text("kod"), "x");
}

TEST_F(Tables, PackAndRestructureKeepTheLiveRows)
{
    // The handle that creates the table closes at the end of this statement, which the exclusive
    // opening on the next line needs.
    Table::create(path, people);
    Table table = Table::open(path, Access::Exclusive, {"kod"});
    table.markDeleted(add(table, "a", 1, QString(5000, 'x')));
    add(table, "b", "2.25"_dec, "kept");
    table.pack();
    // The 5,000 characters belonged to the deleted record, so a small memo file shows that pack
    // drops unused memos as well as rows. The live record moves from number 2 to 1, and the key
    // follows it.
    EXPECT_LT(folder.read("people.fpt").size(), 1000);
    EXPECT_THAT(table.seek({"b"}), ElementsAre(1));
    EXPECT_THROW(Table::open(path), FileError);

    // The code "b" is no number. The refusal must leave the table as it was, since the next
    // restructure works on the same data.
    EXPECT_THROW(table.restructure({Field::numeric("kod", 3)}), Error);
    // Reorders and widens fields, leaves out i, ok and dv, and adds new, which is blank in the row
    // that is kept.
    table.restructure(
        {Field::memo("note"), Field::character("kod", 20), Field::numeric("summa", 14, 4), Field::date("new")});
    EXPECT_THAT(readWithDbfread(path, {"kod", "summa", "note", "new"}), ElementsAre("b|2.25|kept|"));
    table.zap();
    EXPECT_EQ(table.recordCount(), 0);
    // Neither pack, restructure nor zap may leave a working file behind.
    EXPECT_THAT(filesIn(folder.path()), ElementsAre(path, folder.path("people.fpt")));
}

TEST_F(Tables, DamageGivesAnErrorThatNamesTheFileAndNeverInventsRows)
{
    {
        Table table = Table::create(path, people);
        add(table, "a", 1, "first");
        add(table, "b", 2, "second");
    }
    // Opens the table anew and reads the values of every row, memos included. Damage may go
    // unnoticed or raise an error, but the error must name one of the table's files and no more
    // than the two stored rows may come back. Gives true if there was no error.
    const auto readAll = [&] {
        std::size_t count = 0;
        const QString error = errorOf([&] {
            for (const Row& row : Table::open(path, Access::ReadOnly).rows())
                count += !row.values(row.layout().names()).isEmpty();
        });
        EXPECT_TRUE(error.isEmpty() || error.contains("people.")) << qPrintable(error);
        EXPECT_LE(count, 2);
        return error.isEmpty();
    };
    for (const QString name : {"people.dbf", "people.fpt"}) {
        const QByteArray good = folder.read(name);
        for (int at = 0; at < good.size(); ++at) {
            // Works on a copy of good, so just one byte is wrong at a time. Whether this raises an
            // error depends on the byte, so the result is not compared.
            folder.write(name, QByteArray(good).replace(at, 1, "\xF7"));
            readAll();
            folder.write(name, good.left(at));
            // A file cut short must raise an error unless only its tail is lost: the one-byte end
            // mark of the dbf, or the last 50 bytes of the fpt. The last memo takes 8 bytes of
            // header and 6 of text, and 50 more of filling make 64.
            const bool onlyPaddingLost = at >= good.size() - (name == "people.dbf" ? 1 : 50);
            EXPECT_EQ(readAll(), onlyPaddingLost) << qPrintable(name) << at;
        }
        // Puts the file right again, so that the next round damages the other one alone.
        folder.write(name, good);
    }
}

} // namespace kelmgz::test
