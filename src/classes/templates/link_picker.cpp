/*
 * Works out the next step of one link cell from what the cell holds now. `pickLink` makes a
 * `LinkPicker` for a single call: the constructor parses the cell, `nextStep` goes by the link's
 * kind and source to one of the choosers, and `run` writes the text it returns into a copy of the
 * row. Between double clicks the state is the cell text itself: `chooseSource` leaves a source
 * code there, and the next call reads it back as `m_link`. Without a choice nothing is returned,
 * and an unfit source or type throws, so the caller's row stays as it was.
 */
#include "classes/templates/link_picker.h"

#include "base/catalogue.h"
#include "base/schemes/budget_codes.h"
#include "base/schemes/cell_link.h"
#include "base/schemes/scheme_register.h"
#include "base/schemes/table_layout.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"

namespace kelmgz {

namespace {

using Kind = CellLink::Kind;

Error refusal(const QString& message)
{
    return Error(message, "Прерывание.");
}

// Holds back the fields that serve the template itself: link cells, total references (`it` covers
// `itd` as well), kept captions and marks.
bool isOffered(const QString& field)
{
    return !field.startsWith("t_") && !field.startsWith("it") && !field.startsWith("_z")
           && !QStringList{"calc_mark", "iskl_print", "iskl_exl"}.contains(field);
}

/// The fields under their names, or under the caption that the first row keeps for field X in the field _zX.
GridColumns columnsByName(const Table& source)
{
    // The blank row stands in when the table has no rows, so the caption fields can be looked up
    // either way.
    const Row first = source.first().value_or(source.blankRow());
    GridColumns columns;
    for (const QString& field : source.layout().names()) {
        const QString kept = first.has("_z" + field) ? first.text("_z" + field).trimmed() : field.toUpper();
        if (isOffered(field))
            columns << choiceColumn(field, field == "scst" ? serviceFieldCaption(field) : kept);
    }
    return columns;
}

// Captions come from the scheme's headers. A field without a column number has no header and is
// left out, except `scst`, which has a caption of its own.
GridColumns columnsByScheme(const Table& source, const Scheme& scheme)
{
    GridColumns columns;
    for (const QString& field : source.layout().names()) {
        if (field == "scst")
            columns << choiceColumn(field, serviceFieldCaption(field));
        else if (isOffered(field) && columnOfField(field) != 0)
            columns << choiceColumn(field, scheme.column(columnOfField(field)).header(), field[0] == 'i' ? 5 : 20);
    }
    return columns;
}

class LinkPicker {
public:
    LinkPicker(const TemplateOwner& owner, const Row& row, const QString& linkField, const Chooser& choose)
        : m_owner(owner)
        , m_scope(owner.scheme.scope())
        , m_dataFolder(owner.session.folders.puth)
        , m_row(row)
        , m_linkField(linkField)
        , m_link(CellLink::parse(row.text(linkField)))
        , m_choose(choose)
    {
    }

    std::optional<Row> run(BudgetLists& budget)
    {
        // An empty text is a result too and clears the cell; nothing means that the row is not to
        // change.
        const std::optional<QString> text = nextStep(budget);
        return text ? std::optional(m_row.set(m_linkField, *text)) : std::nullopt;
    }

private:
    std::optional<QString> nextStep(BudgetLists& budget)
    {
        if (m_link.kind == Kind::None)
            return chooseSource();
        // Both budget tests come before the source names, because they look at the form of the
        // link and not at one exact source.
        if (m_link.isBudgetBase() || isStrayBudgetBase())
            return chooseAmount(budget);
        if (m_link.source.toLower() == "gspedizm")
            return chooseUnitField();
        // The whole source is compared, so a text that merely begins with these letters does not
        // end up here.
        if (m_link.source == "БД")
            return chooseBudgetField();
        if (m_link.source == "УСЛ" || m_link.source == "РАБ")
            return chooseService();
        // What is left is taken for a table code, or for "РАСП", which stands for the template's
        // own table.
        return chooseCell();
    }

    std::optional<Choice> choose(ChoiceList list) const
    {
        // An empty list is not shown; it counts as leaving without a choice.
        return list.table.recordCount() > 0 ? m_choose(list) : std::nullopt;
    }

    /// The schemes of the finance body's own department see those of every department.
    bool seesDepartment(const SchemeScope& other) const
    {
        return other.kod_ved == m_scope.kod_ved || m_scope.kod_ved == m_owner.session.settings.vvvrkr.trimmed();
    }

    // Offers the schemes in view and then the fixed sources. The chosen `kod` becomes the cell
    // text as it stands, ready to be parsed at the next call.
    std::optional<QString> chooseSource() const
    {
        QList<QStringList> rows;
        m_owner.openRegister().scan([&](const Row& scheme) {
            const SchemeScope other = SchemeScope::of(scheme);
            // A missing group on either side fits. For a template of group 02, schemes of group 02
            // and those without a group pass, and one of group 03 does not.
            const bool inGroup =
                m_scope.kod_gru.isEmpty() || other.kod_gru.isEmpty() || other.kod_gru == m_scope.kod_gru;
            // A template without a department sees the whole register, and the group is not looked
            // at then.
            if (m_scope.kod_ved.isEmpty() || (seesDepartment(other) && inGroup))
                rows.append({scheme.text("kod"), scheme.text("im"), other.kod_ved, other.kod_gru, other.kod_org});
        });
        // Sorted by code, department, group and institution; the name at index 1 is left out of
        // the key. This comes before the fixed sources are added, so those stay at the end in
        // their own order.
        std::ranges::stable_sort(rows, {}, [](const QStringList& row) { return row.first(1) + row.mid(2); });

        rows.append({{"gspedizm", "Единица измерения"},
                     {"УСЛ", "Реестр услуг"},
                     {"РАБ", "Реестр работ"},
                     {"РАСП", "Для распределения"}});
        // Offered when the scheme names a budget file, since `chooseBudgetField` refuses without
        // one.
        if (!m_owner.scheme.text("bud_fil").isEmpty())
            rows << QStringList{"БД", "Внешние данные"};
        // Needs both the scheme's flag and a folder or name in the setting; blanks there count as
        // unset.
        if (m_owner.scheme.vkl_bd() && !m_owner.session.settings.vvvbot.trimmed().isEmpty()) {
            rows.append({{"БДУ,,", "Выбор за дату из базы данных учреждений"},
                         {"БДУк,,", "Контроль на дату с базой данных учреждений"},
                         {"вБДУ,,", "Записать в базу данных учреждений"}});
        }
        const QList<ChoiceColumn> columns{{"kod", "Код"},
                                          {"im", "Наименование"},
                                          {"kod_ved", "Ведомство"},
                                          {"kod_gru", "Группа"},
                                          {"kod_org", "Учреждение"}};
        const auto choice = choose(textList("vibtab", "Выбор таблицы...", columns, rows));
        return choice ? std::optional(choice->row.text("kod").trimmed()) : std::nullopt;
    }

    /// "БДУ" from the second character, as in a mistyped "вБДУ": offered the amounts to write, and emptied by a choice.
    bool isStrayBudgetBase() const
    {
        return !m_link.isBudgetBase() && m_row.text(m_linkField).trimmed().mid(1).startsWith("БДУ");
    }

    std::optional<QString> chooseAmount(BudgetLists& budget)
    {
        // Asked before a list is read, because reading a missing table throws an error of its own.
        if (!budget.isReachable())
            throw Error("Не доступна папка с бюджетными данными");
        const bool stray = isStrayBudgetBase();
        // A stray link gets the write-back list as well, although its kind is not `WriteBack`.
        const auto choice =
            choose(m_link.kind == Kind::WriteBack || stray ? budget.writableAmounts() : budget.readableAmounts());
        if (!choice)
            return std::nullopt;
        // The choice is dropped on purpose: the empty text clears the mistyped cell, and the next
        // double click starts again at `chooseSource`.
        if (stray)
            return QString();
        // Only these two parts change, so the rest of the parsed link is written back by `text()`.
        m_link.account = choice->row.text("chet");
        m_link.operation = choice->row.text("vo");
        return m_link.text();
    }

    // Lists the fields of the unit catalogue as rows, so what the user picks is a field name and
    // not a unit.
    std::optional<QString> chooseUnitField()
    {
        QList<QStringList> rows;
        for (const CatalogueField& field : catalogueFields(m_dataFolder, "gspedizm")) {
            if (field.oname != "klient")
                rows << QStringList{field.oname, field.caption()};
        }
        const auto choice =
            choose(textList("vibtab", "Выбор кода ...", {{"oname", "Код"}, {"im", "Показатель"}}, rows));
        if (!choice)
            return std::nullopt;
        m_link.kind = Kind::Unit;
        m_link.field = choice->row.text("oname");
        return m_link.text();
    }

    std::optional<QString> chooseBudgetField()
    {
        // Two refusals are told apart: the scheme names no budget file, or it names one that is
        // not there.
        const QString path = budgetFilePath(m_dataFolder, m_owner.scheme.text("bud_fil"));
        if (path.isEmpty())
            throw refusal("В описании нет ссылки на таблицу с бюджетными данными.");
        if (!fileExists(path))
            throw refusal("Таблица с бюджетными данными " + path + " не найдена.");
        const auto choice = chooseIn(path, columnsByName);
        if (!choice)
            return std::nullopt;
        // The type is checked before the codes are copied, so an unfit choice ends the step before
        // `m_row` is touched.
        requireSameType(*choice);
        // The codes go into `m_row`, the same copy that `run` then gives the link, so the caller
        // receives both in one row.
        copyCodes(choice->row);
        m_link.kind = Kind::BudgetFile;
        m_link.field = choice->field.toUpper();
        return m_link.text();
    }

    /// Into the text columns whose captions begin with the name of a code.
    void copyCodes(const Row& budgetRow)
    {
        // A column is matched by the start of its caption and skipped when the row has no text
        // field for it. A code that the budget table lacks empties the cell, so no code of an
        // earlier choice stays behind.
        for (const SchemeColumn& column : m_owner.scheme.columns()) {
            for (const QString& code : classificationFields()) {
                if (column.caption.startsWith(serviceFieldCaption(code)) && m_row.has(textField(column.number)))
                    m_row.set(textField(column.number), budgetRow.has(code) ? budgetRow.text(code) : QString());
            }
        }
    }

    std::optional<QString> chooseService()
    {
        // The fixed pair of columns also limits the link's field to `KOD` or `IM`, whichever cell
        // was chosen.
        const auto choice = chooseIn(m_owner.session.tablePath("gspgu"), [](const Table&) {
            return GridColumns{choiceColumn("kod", "Код"), choiceColumn("im", "Наименование", 70)};
        });
        if (!choice)
            return std::nullopt;
        requireSameType(*choice);
        // Looks at the field just before the link cell in the layout. With "*" there, the link is
        // made for "*" in place of the chosen row's code; the choice then settles the field alone.
        const bool everyOne = m_row.text(m_row.layout().indexOf(m_linkField) - 1).trimmed() == "*";
        m_link.kind = m_link.source == "УСЛ" ? Kind::Service : Kind::Work;
        m_link.field = choice->field.toUpper();
        m_link.code = everyOne ? "*" : choice->row.text("kod").trimmed();
        return m_link.text();
    }

    std::optional<QString> chooseCell()
    {
        // For "РАСП" the source is no table code, so the scheme's own code is used to find the
        // file.
        const bool ownTable = m_link.source == "РАСП";
        const QString code = ownTable ? m_owner.scheme.kod() : m_link.source;
        const std::vector<Row> schemes = schemesOf(code);
        // The folder comes from the first of the nearest schemes. When the code has none in view,
        // the template is looked for beside the open one.
        const QString folder =
            folderOf(schemes.empty() ? m_owner.path() : templatePath(m_dataFolder, schemes.front(), m_owner.kind));
        const QString path = m_owner.otherTemplate(folder, code);
        if (!fileExists(path))
            throw refusal("Схема " + path + " не создана.");

        // The layout is checked while the columns are made, so a table without row numbers is
        // refused before the window opens. Headers are used when exactly one scheme was found;
        // several may name the columns differently, so the field names are shown then.
        const auto choice = chooseIn(path, [&](const Table& source) {
            if (source.layout().field(0).name != "i_1")
                throw refusal("Первая колонка схемы " + path + " не содержит номера строк.");
            return schemes.size() == 1 ? columnsByScheme(source, Scheme(schemes.front())) : columnsByName(source);
        });
        if (!choice)
            return std::nullopt;
        m_link.kind = ownTable ? Kind::Distribution : Kind::Table;
        // The link keeps the number in `i_1`, not the record's position. That is why `followRows`
        // has to rewrite links after a renumbering.
        m_link.row = choice->row.integer("i_1");
        m_link.column = columnOfField(choice->field);
        // Rows 1 to 999 can be linked; 0 and 1000 are both refused.
        if (m_link.row <= 0 || m_link.row > 999)
            throw refusal("Номер строки не должен быть нулевым.");
        // The first two characters are the type prefix: choosing `n_7` asks for an `n_` field in
        // the link's own column. A field without a column number gives an empty prefix.
        requireField(m_link.column == 0 ? QString() : choice->field.left(2));
        return m_link.text();
    }

    /// The scheme rows of a table code that are nearest to the template's own scope.
    std::vector<Row> schemesOf(const QString& code) const
    {
        // From the nearest to the widest: the same scope; a visible department with the same
        // group; one without a group; and, for a template that has no group itself, one with
        // whatever group. For a template of group 02, a scheme of group 02 wins over one without a
        // group, and one of group 03 is not found.
        const std::function<bool(const SchemeScope&)> steps[]{
            [&](const SchemeScope& other) { return other == m_scope; },
            [&](const SchemeScope& other) { return seesDepartment(other) && other.kod_gru == m_scope.kod_gru; },
            [&](const SchemeScope& other) { return seesDepartment(other) && other.kod_gru.isEmpty(); },
            [&](const SchemeScope& other) { return seesDepartment(other) && m_scope.kod_gru.isEmpty(); }};
        const std::vector<Row> all = SchemeRegister(m_owner.openRegister(), code).rowsOf(code);
        std::vector<Row> found;
        // Later steps run only while nothing is found, so the result comes from a single step,
        // though it may hold several rows.
        for (const auto& fits : steps) {
            if (found.empty())
                std::ranges::copy_if(all, std::back_inserter(found), fits, &SchemeScope::of);
        }
        return found;
    }

    std::optional<Choice> chooseIn(const QString& path, const std::function<GridColumns(const Table&)>& columnsOf) const
    {
        Table source = Table::open(path, Access::ReadOnly);
        // A table without rows is refused with a message; `choose` alone would pass over it in
        // silence.
        if (!source.first())
            throw refusal(path + " не содержит записей.");
        // Worked out before the call: in the braced list the table is moved away before the member
        // after it is set.
        const GridColumns columns = columnsOf(source);
        return choose({"vibtab", "Выбор колонки и строки ...", std::move(source), columns});
    }

    void requireSameType(const Choice& choice) const
    {
        // Goes by the stored type, since fields of budget and service tables need not carry the
        // prefixes of a template. Neither number nor text gives an empty prefix.
        const Value::Type type = choice.row.layout().field(choice.field).valueType();
        requireField(type == Value::Type::Number ? "n_" : type == Value::Type::Text ? "c_" : "");
    }

    /// The link's own column must be of the kind that the prefix names.
    void requireField(const QString& prefix) const
    {
        // For the link cell of column 5, a number needs `n_5` in the row and a text needs `c_5`.
        if (!m_row.has(prefix + QString::number(columnOfField(m_linkField))))
            throw refusal("Не совпадают типы данных в колонках.");
    }

    // Held by reference, like the chooser, so the picker must not outlive the call that made it.
    const TemplateOwner& m_owner;
    SchemeScope m_scope;
    QString m_dataFolder;
    // A copy; the choosers may change it before the caller sees a result.
    Row m_row;
    QString m_linkField;
    // Parsed once from the cell, then filled in by the chooser whose turn it is and turned back
    // into text.
    CellLink m_link;
    const Chooser& m_choose;
};

} // namespace

std::optional<Row> pickLink(const TemplateOwner& owner, BudgetLists& budget, const Row& row, const QString& linkField,
                            const Chooser& choose)
{
    return LinkPicker(owner, row, linkField, choose).run(budget);
}

} // namespace kelmgz
