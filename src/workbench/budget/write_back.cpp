/*
 * Turns the cells with write-back links into budget documents and puts them in place of those
 * written before. The constructor does the work that can fail early: it reads the directories,
 * finds the account and plan table for each amount and lays the documents out by target table.
 * `write` then brings these tables into the caller's transaction and replaces the rows, unless an
 * earlier document has its `postupil` filled in. `report` tells the user the outcome from
 * `m_refused` and `m_targets`, so it has to follow `write`.
 */
#include "workbench/budget/write_back.h"

#include "base/schemes/cell_link.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/values/dates.h"
#include "workbench/budget/budget_sums.h"
#include "workbench/calculation/value_columns.h"

namespace kelmgz::workbench {
namespace {

// Also the mark by which `isPrevious` knows our own documents again. With another text here, those
// already written would no longer be found and replaced.
const QString documentKind = "ПК ГМЗ";

/// By field name; the plan table takes those that it has.
using Document = QMap<QString, Value>;

QString orElse(const QString& code, const QString& fallback)
{
    return code.isEmpty() ? fallback : code;
}

/// The directories of the base, as far as they concern one institution.
class Directories {
public:
    // An institution without a number gets no accounts at all, rather than those whose own `inn`
    // is blank. Without accounts no document finds a target, and nothing is written.
    Directories(const QString& folder, const QString& inn)
        : accounts(read(folder, "bspl", [&](const Row& row) { return !inn.isEmpty() && textOf(row, "inn") == inn; }))
        , m_operations(read(folder, "bsp9"))
        , m_variants(read(folder, "bchet"))
    {
    }

    // The pointers handed out lead into the vectors of this object and are valid only as long as
    // it lives. Null means that the code is not in the directory.
    const Row* operation(const QString& vo) const { return find(m_operations, "vo", vo); }
    const Row* variant(const QString& chet) const { return find(m_variants, "chet", chet); }

    /// The second letter of an account is the third character behind the "=" of its operation's pattern.
    const Row* accountFor(const Row& operation) const
    {
        // A pattern "1=23Б4" yields "Б", which fits an account such as "0Б15". The first fitting
        // account in the order of the table is taken.
        const QString letter = operation.text("shablich").section('=', 1).mid(2, 1);
        const auto found =
            std::ranges::find_if(accounts, [&](const Row& row) { return textOf(row, "lich").mid(1, 1) == letter; });
        return found == accounts.end() ? nullptr : &*found;
    }

    const std::vector<Row> accounts;

private:
    static std::vector<Row> read(const QString& folder, const QString& name, const RowFilter& filter = {})
    {
        return Table::open(folder + name + ".dbf", Access::ReadOnly).rows(filter);
    }

    static const Row* find(const std::vector<Row>& rows, const QString& field, const QString& code)
    {
        const auto found = std::ranges::find_if(rows, [&](const Row& row) { return textOf(row, field) == code; });
        return found == rows.end() ? nullptr : &*found;
    }

    const std::vector<Row> m_operations;
    const std::vector<Row> m_variants;
};

/// A code of the row with the blanks that fill its field, as the document number takes it; empty when it is blank.
QString storedField(const Row& row, const QString& field)
{
    // The padding keeps the parts behind it in place: in a field of width 3, "12" becomes "12 ",
    // so the `vo` in the document number still begins at the same position.
    return textOf(row, field).isEmpty() ? QString() : row.text(field).leftJustified(row.layout().field(field).width);
}

/// `department` is the code as its register stores it.
Document documentOf(const Row& row, const CellLink& link, const Decimal& amount, const VersionKey& version,
                    const QString& department)
{
    const QDate date = version.dv;
    // The row's own code goes before the first three characters of the department. If both are
    // empty, "000" remains, by which the constructor knows to take the code of the account.
    const QString rk = orElse(storedField(row, "rk"), orElse(department.left(3), "000"));
    const QString vo = link.operation.trimmed().left(2);
    Document document{{"chet", link.account.trimmed().left(20)},
                      {"vo", vo},
                      {"dv", date},
                      {"dd", date},
                      {"dd0", date},
                      {"edizm", 1},
                      {"rk", rk},
                      {"rasd", orElse(textOf(row, "rasd"), "0000")},
                      {"cst", "0000000000"},
                      {"cstv", orElse(textOf(row, "cstv"), "000")},
                      {"pvid", textOf(row, "pvid")},
                      {"dopkod", textOf(row, "dopkod")},
                      {"st", textOf(row, "st")},
                      {"nd0", documentKind},
                      {"dop", version.kod_ku.toUpper()},
                      {"nd", date.toString(u"MMdd") + rk + vo}};
    // The whole amount goes into the quarter of the date and zeros into the others: May gives (5 +
    // 2) / 3 = 2, December (12 + 2) / 3 = 4. With `edizm` 1, `BudgetBase` reads the same amount
    // back.
    for (int quarter = 1; quarter <= 4; ++quarter)
        document[QString("sum%1").arg(quarter)] = quarter == (date.month() + 2) / 3 ? amount : Decimal();
    return document;
}

Table openPlan(const QString& folder, const QString& name)
{
    // Called from the constructor, so the refusal comes before any row of the base has been
    // touched.
    if (fileExists(folder + name + ".cdx")) {
        throw Error(
            "Запись в базу данных учреждений невозможна: таблица " + folder + name
            + ".dbf имеет индекс другой программы, который был бы испорчен.\nВыключите <БДУ> и повторите запись.");
    }
    return Table::open(folder + name + ".dbf");
}

Row laidOut(const Document& document, const Table& plan, const QString& stamp)
{
    Row row = plan.blankRow();
    for (const auto& [field, value] : document.asKeyValueRange()) {
        if (!row.has(field))
            continue;
        // The ten zeros are the same whatever the width of `cst` in this plan table, so they go in
        // by `setCut`, as the stamp does.
        if (field == "cst")
            row.setCut(field, value.text());
        else
            row.set(field, value);
    }
    return row.has("klient") ? row.setCut("klient", stamp) : row;
}

} // namespace

WriteBack::WriteBack(const Session& session, const Scheme& scheme, const std::vector<Row>& rows,
                     const VersionKey& version, const QString& kod_ved)
    : m_version(version)
{
    const QString folder = resolveFolder(session.settings.vvvbot);
    const auto institution = session.open("gsporg").find({version.kod_org});
    const QString inn = institution ? textOf(*institution, "inn") : QString();
    const Directories directories(folder, inn);
    // All accounts of the institution, not just those that get a document now, so that
    // `isPrevious` also finds documents on accounts that have since dropped out.
    for (const Row& account : directories.accounts)
        m_accounts << textOf(account, "lich");
    const QString department = storedCode(session, "gspved", kod_ved);
    const QString stamp = "ГМЗ " + session.workplace.machine + formatDate(QDate::currentDate()).left(6)
                          + formatTime(QTime::currentTime()).left(5);

    const auto add = [&](Document document, bool isZero) {
        const Row* operation = directories.operation(document["vo"].text());
        const Row* account = operation ? directories.accountFor(*operation) : nullptr;
        // The position of the letter picks the table: "О" gives `bd01`, "У" `bd02` and "А" `bd03`.
        // Another letter gives index -1, for which `value` returns an empty name, and the document
        // is left out.
        const QString name =
            operation ? planTables.value(QStringList{"О", "У", "А"}.indexOf(textOf(*operation, "plan").left(1))) : "";
        if (!account || name.isEmpty())
            return;
        // Opened at the first document for the table, even one with a zero amount: only tables in
        // `m_targets` are visited by `write`, and so only there are earlier documents removed.
        if (!m_targets.contains(name))
            m_targets.emplace(name, Target{openPlan(folder, name)});
        document["inn"] = inn;
        document["lich"] = textOf(*account, "lich");
        if (document["rk"] == Value("000"))
            document["rk"] = orElse(textOf(*account, "rk"), "000");
        if (const Row* variant = directories.variant(document["chet"].text()))
            document["nomb"] = textOf(*variant, "nomb");
        if (Target& target = m_targets.at(name); !isZero)
            target.documents.push_back(laidOut(document, target.table, stamp));
    };
    // The columns are worked out from the layout of the first row, so an empty table must be
    // caught before `front()` is called.
    for (const ValueColumn& column :
         rows.empty() ? QList<ValueColumn>() : valueColumns(scheme, rows.front().layout())) {
        for (const Row& row : rows) {
            const CellLink link = CellLink::parse(row.text(column.link));
            if (column.isNumber() && link.kind == CellLink::Kind::WriteBack && !textOf(row, "st").isEmpty())
                add(documentOf(row, link, row.number(column.value), version, department),
                    row.number(column.value).isZero());
        }
    }
}

bool WriteBack::isPrevious(const Row& row) const
{
    return row.date("dv") == m_version.dv && sameCode(textOf(row, "dop"), m_version.kod_ku)
           && textOf(row, "nd0") == documentKind && m_accounts.contains(textOf(row, "lich"));
}

void WriteBack::write(Transaction& transaction)
{
    for (auto& [name, target] : m_targets) {
        // The table joins the transaction before its first change, so that the deletions and new
        // rows are covered by it.
        transaction.include(target.table);
        replace(target);
    }
}

void WriteBack::replace(Target& target)
{
    Table& plan = target.table;
    const std::vector<Row> previous = plan.rows([this](const Row& row) { return isPrevious(row); });
    std::vector<RecordNumber> reusable;
    if (!previous.empty()) {
        // One earlier document with `postupil` filled in is enough to refuse. The return comes
        // before the first deletion, so this table keeps its rows as they are.
        m_refused |= std::ranges::any_of(previous, [](const Row& row) { return !row.value("postupil").isEmpty(); });
        if (m_refused)
            return;
        for (const Row& row : previous)
            plan.markDeleted(row.recordNumber());
        // Selected after the marking, so that the rows just deleted are among them, together with
        // any deleted earlier. Their places are used again, which keeps the table from growing
        // with each repeated save.
        reusable = plan.select({.filter = &Row::isDeleted, .deleted = Deleted::Shown});
    }
    // With three deleted rows and five documents, three are overwritten and two appended; with two
    // documents, the third row stays deleted.
    for (std::size_t index = 0; index < target.documents.size(); ++index) {
        if (index < reusable.size())
            plan.write(reusable[index], target.documents[index]);
        else
            plan.append(target.documents[index]);
    }
}

void WriteBack::report(Desktop& desktop) const
{
    // The refusal is asked first because `m_targets` is filled then as well. A write-back of
    // nothing but zeros counts as done, since its tables were opened.
    if (m_refused)
        desktop.stop("Данные переданы и записаны в ОКЛиМ.");
    else if (m_targets.empty())
        desktop.warn(
            "В базу данных учреждений ничего не записано: не найдены лицевой счет учреждения или вид операции.",
            "Внимание!");
    else
        desktop.notice("Выполнена запись в базу данных учреждений");
}

} // namespace kelmgz::workbench
