/*
 * Lets a user redesign a table's structure and then edit its raw rows. The structure is turned
 * into an in-memory table with one row per field, edited like any other table, and turned back
 * into a layout when the view closes. Restructuring needs exclusive access, which is given up
 * again before the rows are opened for editing.
 */
#include "directories/registers/ui/maintenance_view.h"

#include "base/session.h"
#include "classes/ui/table_view.h"

namespace kelmgz::directories {

namespace {

const QList<std::pair<FieldType, QString>> fieldTypes{
    {FieldType::Character, "символьный"}, {FieldType::Numeric, "числовой"}, {FieldType::Integer, "целый"},
    {FieldType::Logical, "логический"},   {FieldType::Date, "дата"},        {FieldType::Memo, "длинный текст"},
};

// The type is kept as the character value of its FieldType, the same letter that the type list
// offers and describedField() casts back. Editing this copy leaves the real table alone until
// applyStructure() runs.
Table describe(const Layout& layout)
{
    Table fields = Table::inMemory({Field::character("name", 10), Field::character("type", 1),
                                    Field::numeric("width", 3), Field::numeric("decimals", 2)});
    for (const Field& field : layout.fields()) {
        fields.append(fields.blankRow()
                          .set("name", field.name)
                          .set("type", QString(static_cast<char>(field.type)))
                          .set("width", field.width)
                          .set("decimals", field.decimals));
    }
    return fields;
}

// The inverse of describe(). An empty type counts as character. Integer, logical, date and memo
// fields ignore the width and decimals typed for them; a numeric field takes both from the row.
Field describedField(const Row& row)
{
    const QString name = row.text("name").trimmed();
    const QString letter = row.text("type");
    switch (const auto type = letter.isEmpty() ? FieldType::Character : static_cast<FieldType>(letter[0].toLatin1())) {
    case FieldType::Character:
        return Field::character(name, row.integer("width"));
    case FieldType::Integer:
        return Field::integer(name);
    case FieldType::Logical:
        return Field::logical(name);
    case FieldType::Date:
        return Field::date(name);
    case FieldType::Memo:
        return Field::memo(name);
    default:
        return {name, type, row.integer("width"), row.integer("decimals")};
    }
}

/// False when the user thinks better of it.
bool applyStructure(Desktop& desktop, const Table& description, Table& table)
{
    Fields fields;
    description.scan([&](const Row& row) { fields.append(describedField(row)); });
    const Layout layout(fields);
    // An unchanged structure counts as applied, so the view closes without a question and the
    // table is not rewritten.
    if (layout.fields() == table.layout().fields())
        return true;
    // Fields are matched by name alone, so a renamed field is listed as lost: turning "kod" into
    // "code" warns about "kod".
    QStringList dropped = table.layout().names();
    dropped.removeIf([&](const QString& name) { return layout.has(name); });
    const QString warning = dropped.isEmpty() ? "" : "\nБудут потеряны данные полей: " + dropped.join(", ") + '.';
    if (!desktop.confirm("Изменить структуру таблицы " + table.name() + '?' + warning, "Структура таблицы"))
        return false;
    table.restructure(layout);
    return true;
}

void designStructure(Session& session, Workspace& workspace, Table& table)
{
    QList<ListItem> types;
    for (const auto& [type, name] : fieldTypes)
        types.append({QString(static_cast<char>(type)), QString("%1 - %2").arg(static_cast<char>(type)).arg(name)});
    Table description = describe(table.layout());
    TableView view(session, workspace, description,
                   {.name = "structure",
                    .title = "Структура таблицы " + table.name() + ". Записать -Ctrl-W. Отказаться -Esc.",
                    .columns = {{.field = "name", .caption = "Поле"},
                                {.field = "type",
                                 .caption = "Тип",
                                 .kind = CellKind::List,
                                 .items = [types](const Row&) { return types; }},
                                {.field = "width", .caption = "Ширина"},
                                {.field = "decimals", .caption = "Десятичных знаков"}},
                    .view = {.deleted = Deleted::Shown}});
    view.offerChanges();
    view.offer(Tool::Save, [&] { view.finish(ViewExit::Accepted); });
    // Abandoning skips applyStructure(). On any other exit a refused confirmation returns false,
    // which keeps the view open with the edited description intact.
    view.mayClose = [&](ViewExit exit) {
        return exit == ViewExit::Abandoned || applyStructure(session.desktop, description, table);
    };
    view.run();
}

// Nothing is returned only when the file is in use elsewhere; every other file error goes on to
// the caller.
std::optional<Table> openAlone(const Session& session, const QString& name)
{
    try {
        return session.openFile(session.tablePath(name), {}, Access::Exclusive);
    } catch (const FileError& error) {
        if (error.kind() != FileError::Kind::InUse)
            throw;
        return std::nullopt;
    }
}

} // namespace

void maintainTable(Session& session, Workspace& workspace, const QString& name)
{
    // The exclusive table lives only as long as this if statement. It has to be closed before the
    // same file is opened again below.
    if (std::optional<Table> table = openAlone(session, name))
        designStructure(session, workspace, *table);
    Table table = session.openFile(session.tablePath(name));
    editRawTable(session, workspace, table, "Правка");
}

} // namespace kelmgz::directories
