/*
 * Makes a scheme's template in memory and puts it on disk as the last step. `buildTemplate` reads
 * the rows of the old file first, lets `fill` take them over or gather rows from other templates,
 * turns to hand entry if there are still none, and then calls `store`. Old rows may be renumbered
 * on the way, for which the user is asked when templates of other schemes link to this one.
 */
#include "classes/templates/template_build.h"

#include "base/schemes/table_layout.h"
#include "classes/templates/row_references.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/tables/table_files.h"

namespace kelmgz {

namespace {

// True when some link cell of the template begins with the code, in either case. A template that
// does not exist has no links.
bool linksTo(const QString& path, const QString& code)
{
    const auto hasLink = [&](const Row& row) {
        return std::ranges::any_of(row.layout().names(), [&](const QString& field) {
            return field.startsWith("t_") && row.text(field).startsWith(code, Qt::CaseInsensitive);
        });
    };
    return fileExists(path) && Table::open(path, Access::ReadOnly).first(hasLink);
}

/// The codes of the schemes whose templates name rows of this one.
QStringList usersOf(const TemplateOwner& owner)
{
    QStringList users;
    const auto visit = [&](const Row& other) {
        const QString code = other.text("kod").trimmed();
        // The cheap tests come first, because `linksTo` opens a file. A code that cannot be a file
        // name is dropped before a path is made from it.
        if (code != owner.scheme.kod() && !users.contains(code) && tableCodeProblem(code).isEmpty()
            && linksTo(templatePath(owner.session.folders.puth, other), owner.scheme.kod()))
            users << code;
    };
    // Deleted scheme rows are visited too. For another kind of register the list stays empty, and
    // `mayRenumber` then agrees without asking.
    if (owner.kind == SchemeRegisterKind::Schemes)
        owner.openRegister().scan(visit, Deleted::Shown);
    return users;
}

bool mayRenumber(const TemplateOwner& owner)
{
    const QStringList users = usersOf(owner);
    return users.isEmpty()
           || owner.session.desktop.confirm("Схема " + owner.scheme.kod() + " используется при формировании\n\n"
                                                + users.join(", "),
                                            "Изменить № строк?");
}

void renumber(std::vector<Row>& rows, const QString& code)
{
    // Rows numbered 2 and 5 become 1 and 2, which maps 2 to 1 and 5 to 2. The loop adds 1 to 0, as
    // no row had the number 1: a reference to 1 is cleared, and one to 5 becomes 2.
    RowNumbers numbers = numberRows(rows);
    // A reference to a number that no row had must not pass to the row that gets this number now.
    for (int number = 1; number <= std::ssize(rows); ++number)
        numbers.insert(number, numbers.value(number));
    followRows(rows, code, numbers);
}

std::vector<Row> rowsOfPredecessor(const TemplateOwner& owner)
{
    const Table old = Table::open(owner.path(), Access::ReadOnly);
    const QString firstField = old.layout().field(0).name;
    // Sorted by the first field, so that a renumbering follows the old numbers and not the order
    // of the records.
    std::vector<Row> rows = old.rows(View{.filter = {}, .order = {{firstField}}});
    // Such templates keep their rows as they are, including those numbered 0.
    if (owner.scheme.svod_gor() || firstField != "i_1")
        return rows;
    // Rows without a number go before the renumbering, which would otherwise give them one. They
    // are dropped even if the user then declines it.
    std::erase_if(rows, [](const Row& row) { return row.integer("i_1") == 0; });
    // After a refusal the old numbers stay, and with them the links in other templates.
    if (mayRenumber(owner))
        renumber(rows, owner.scheme.kod());
    return rows;
}

void appendRows(Table& target, const std::vector<Row>& rows)
{
    for (const Row& row : rows)
        target.append(row);
}

void offerBaseTemplate(const TemplateOwner& owner, Table& target)
{
    const QString path = templateIn(owner.session.folders.puth + "basa/", owner.scheme.kod());
    if (fileExists(path)
        && owner.session.desktop.confirm("Записать данные базовой таблицы " + shownPath(path) + " в схему?"))
        appendRows(target, Table::open(path, Access::ReadOnly).rows());
}

// Asks until a file with a fitting name is chosen or the user gives up; giving up adds nothing and
// is no error.
void offerAnyTemplate(const TemplateOwner& owner, Table& target)
{
    Desktop& desktop = owner.session.desktop;
    if (!desktop.confirm("Выбрать таблицу для добавления данных?"))
        return;
    do {
        const QString path = desktop.chooseFile({"Выбор таблицы для добавления данных в созданную",
                                                 owner.session.folders.puth, "Добавить из Tab_* (*.DBF *.dbf)"});
        if (path.isEmpty())
            return;
        // TAB_ may stand anywhere in the file name, in either case.
        if (fileNameOf(path).contains("TAB_", Qt::CaseInsensitive))
            return appendRows(target, Table::open(path, Access::ReadOnly).rows());
    } while (desktop.confirm("Таблица не соответствует структуре.", "Повторить?"));
}

/// The field of column n in another template, whatever its type; empty when there is none.
QString fieldOfColumn(const Layout& layout, int column)
{
    // The first prefix that fits wins, text before date before number. `i_1` is passed over
    // because it holds the row number.
    for (const char* prefix : {"c_", "d_", "n_", "i_"}) {
        if (QString field = prefix + QString::number(column); layout.has(field) && field != "i_1")
            return field;
    }
    return {};
}

/// One row for each row number of the tables that link formulas name, with the largest of their values.
void appendLinkedColumns(const TemplateOwner& owner, Table& target)
{
    // Ordered by row number, so the merged rows are appended in ascending order.
    std::map<int, QMap<QString, Value>> merged;
    for (const SchemeColumn& column : owner.scheme.columns()) {
        const QString code = column.formula.linkedTable();
        if (column.formula.kind() != ColumnFormula::Kind::Link || !tableCodeProblem(code).isEmpty()
            || !fileExists(templateIn(owner.session.folders.puth, code)))
            continue;
        const Table source = Table::open(templateIn(owner.session.folders.puth, code), Access::ReadOnly);
        // The linked table is read at the same column number as the column that holds the formula.
        const QString field = fieldOfColumn(source.layout(), column.number);
        if (field.isEmpty())
            continue;
        source.scan([&](const Row& row) {
            // Rows of a table without `i_1` all meet under 0. If two rows numbered 3 hold 10 and
            // 25 in the same field, 25 is kept.
            Value& kept = merged[row.has("i_1") ? row.integer("i_1") : 0][field];
            kept = kept.isNull() ? row.value(field) : std::max(kept, row.value(field));
        });
    }
    for (auto& [number, values] : merged) {
        values.insert("i_1", number);
        Row row = target.blankRow();
        // A value whose field the new template lacks is left out, as when the source has `c_5` and
        // the target `n_5`.
        for (const auto& [field, value] : values.asKeyValueRange()) {
            if (row.has(field))
                row.set(field, value);
        }
        target.append(row);
    }
}

void fill(const TemplateOwner& owner, Table& target, const std::vector<Row>& oldRows)
{
    // Restoring the old rows ends the filling. The other sources are offered when there are no old
    // rows or the user declines them.
    if (!oldRows.empty()
        && owner.session.desktop.confirm("Восстановить данные " + shownPath(owner.path()) + " в новой структуре?"))
        return appendRows(target, oldRows);
    if (owner.kind == SchemeRegisterKind::Schemes)
        offerBaseTemplate(owner, target);
    else
        offerAnyTemplate(owner, target);
    // Comes after the offers and appends rows of its own; it does not merge them into those
    // already added.
    appendLinkedColumns(owner, target);
}

// A row whose `scst` is still 0 gets its row number there, the code by which the calculation
// groups rows. The file is written through the builder and takes its place at `commit`.
void store(const Table& rows, const QString& path)
{
    makeFolder(folderOf(path));
    TableBuilder builder(path, rows.layout());
    for (Row row : rows.rows()) {
        if (row.integer("scst") == 0 && row.has("i_1"))
            row.set("scst", row.value("i_1"));
        builder.append(row);
    }
    builder.commit();
}

// Tells the user and returns true when the file is open elsewhere; a file that does not exist is
// not in use.
bool refusedAsInUse(Desktop& desktop, const QString& path)
{
    const bool inUse = fileExists(path) && isInUse(path);
    if (inUse)
        desktop.stop("Таблица " + shownPath(path) + " используется. Замена не возможна.", "Прерывание.");
    return inUse;
}

} // namespace

bool buildTemplate(const TemplateOwner& owner, const std::function<void(Table&)>& addRowsByHand)
{
    Desktop& desktop = owner.session.desktop;
    owner.session.requireWriteRight();
    // Checked before the path is used, since the code becomes part of the file name.
    if (const QString problem = tableCodeProblem(owner.scheme.kod()); !problem.isEmpty())
        throw Error(problem);
    const QString path = owner.path();
    Table rows = Table::inMemory(rowTemplateLayout(owner.scheme), {}, fileNameOf(path));

    std::vector<Row> oldRows;
    if (fileExists(path)) {
        if (!desktop.confirm("Таблица " + shownPath(path) + " существует. Заменить?") || refusedAsInUse(desktop, path))
            return false;
        // Read into memory now, while the old file is still there to read.
        oldRows = rowsOfPredecessor(owner);
    }
    fill(owner, rows, oldRows);
    // Hand entry is the last resort, for a template that got no rows from the other sources.
    if (rows.recordCount() == 0 && addRowsByHand)
        addRowsByHand(rows);
    // Asked again because the questions and the hand entry take time, in which somebody may have
    // opened the file.
    if (refusedAsInUse(desktop, path))
        return false;
    store(rows, path);
    return true;
}

} // namespace kelmgz
