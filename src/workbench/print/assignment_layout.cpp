/*
 * Turns the workbench's tree and stored rows into a PrintLayout, a flat list of lines: texts,
 * tables, blanks and signatures. LayoutBuilder chooses the nodes, numbers the services that share
 * a part, walks the nodes in order and adds the signatures last. The order matters, since a
 * service node sets the service, record and category from which the value rows after it take their
 * text. Tables go through printedRows, which gathers stored rows, and printTable, which picks
 * columns, folds rows and builds the header. Refusing a question throws Cancelled, so no partial
 * layout is returned.
 */
#include "workbench/print/assignment_layout.h"

#include "base/schemes/scheme_register.h"
#include "base/schemes/table_layout.h"
#include "platform/expression/expression.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/values/dates.h"
#include "workbench/calculation/consolidation.h"

namespace kelmgz::workbench {
namespace {

/// Text lines span the whole sheet; its columns are narrow, so that tables can share them out finely.
constexpr int smallestSheet = 36;
constexpr QStringView partHeading = u"ЧАСТЬ";

const QStringList monthsGenitive{"января", "февраля", "марта",    "апреля",  "мая",    "июня",
                                 "июля",   "августа", "сентября", "октября", "ноября", "декабря"};

// A field missing from the row reads as empty text; flagOf and numberOf likewise give false and 0.
// Callers can thus ask for optional fields without checking the layout first.
QString fieldText(const Row& row, const QString& field)
{
    return row.has(field) ? row.text(field).trimmed() : QString();
}

bool flagOf(const Row& row, const QString& field)
{
    return row.has(field) && row.logical(field);
}

int numberOf(const Row& row, const QString& field)
{
    return row.has(field) ? row.integer(field) : 0;
}

// Only the first character of "centr" counts: 3 centres, 2 sets right, and anything else, an empty
// or missing field included, sets left.
LineAlignment alignmentOf(const Row& outline)
{
    const QString centr = fieldText(outline, "centr");
    return centr.startsWith('3')   ? LineAlignment::Centre
           : centr.startsWith('2') ? LineAlignment::Right
                                   : LineAlignment::Left;
}

/// The codes of a list such as "01,02," compared as whole items.
QStringList listItems(const QString& list)
{
    QStringList items;
    // SkipEmptyParts drops the blank after a closing separator: "01, 02;" gives "01" and "02", and
    // an empty list gives no items.
    for (const QString& item : list.split(QRegularExpression("[,;\\s]+"), Qt::SkipEmptyParts))
        items << item.trimmed();
    return items;
}

/// The two-row header: neighbours whose captions begin with the same words stand under that phrase, each with the
/// rest of its caption below. A last common word of one or two letters, such as a preposition, does not count.
void splitCaptions(PrintTable& table)
{
    QList<PrintColumn>& columns = table.columns;
    for (PrintColumn& column : columns)
        column.top = column.caption;
    for (qsizetype i = 0; i + 1 < columns.size(); ++i) {
        // Equal captions are not joined: all their words would go into the phrase and leave
        // nothing to stand below it.
        if (columns[i].caption == columns[i + 1].caption)
            continue;
        // The left side is compared by top, which after an earlier join holds only the shared
        // phrase. A third column can therefore join only on words of that phrase.
        const QStringList left = columns[i].top.split(' ', Qt::SkipEmptyParts);
        const QStringList right = columns[i + 1].caption.split(' ', Qt::SkipEmptyParts);
        qsizetype common = 0;
        while (common < left.size() && common < right.size() && left[common] == right[common])
            ++common;
        // "План на год" and "План на квартал" share two words; "на" is dropped, so "План" stands
        // above, "на год" and "на квартал" below.
        if (common > 0 && left[common - 1].size() < 3)
            --common;
        if (common == 0)
            continue;
        const QString phrase = right.first(common).join(' ');
        // A rest already found in the pass before, when this column was the right one, is kept.
        if (columns[i].sub.isEmpty())
            columns[i].sub = columns[i].caption.split(' ', Qt::SkipEmptyParts).sliced(common).join(' ');
        columns[i].top = phrase;
        columns[i + 1].top = phrase;
        columns[i + 1].sub = right.sliced(common).join(' ');
        table.twoRowHeader = true;
    }
}

// Good for one layout: build moves m_layout out at the end. The request and the question function
// are held by reference and must outlive the builder.
class LayoutBuilder {
public:
    LayoutBuilder(const Workbench& bench, const PrintRequest& request,
                  const std::function<bool(const QString&, const QString&)>& ask)
        : m_bench(bench)
        , m_session(bench.session())
        , m_request(request)
        , m_ask(ask)
    {
        // The settings are read before any node is walked, because dateLine and hasSignatures
        // depend on the date text and the signers in them.
        m_layout.settings = printSettings(m_session, request.shablon, bench.selection().kod_org);
        m_layout.institution = m_session.open("gsporg").find({bench.selection().kod_org});
        m_layout.department = m_session.open("gspved").find({bench.selection().kod_ved});
    }

    PrintLayout build()
    {
        const QList<int> nodes = chosenNodes();
        // Sections are numbered over the whole choice beforehand: a service gets a section line
        // only when its part has another service, which may come later in the walk.
        markSections(nodes);
        for (const int index : nodes)
            walk(m_bench.tree()[index]);
        addSignatures();
        return std::move(m_layout);
    }

private:
    bool isWhole() const { return m_request.templateKey == keyPrefix + part::general; }

    // Undated nodes pass. Dated ones need the working date, an earlier one in the year-to-date
    // view, or an approval equal to the requested one in all three fields, which lets in nodes
    // approved together at other dates.
    bool datePasses(const OutlineNode& node) const
    {
        if (!node.version.dv.isValid())
            return true;
        if (node.version.dv == m_bench.rdv() || (m_request.yearToDate && node.version.dv < m_bench.rdv()))
            return true;
        const auto& approval = m_request.approval;
        return approval && node.approval.npu == approval->npu && node.approval.dpu == approval->dpu
               && node.approval.gotov == approval->gotov;
    }

    bool isServiceName(const OutlineNode& node) const
    {
        return node.isItem && node.outline.listsServices() && !node.version.kod_gu.isEmpty();
    }

    /// In key order; in the year-to-date view only the latest date of each service and table.
    QList<int> chosenNodes()
    {
        const OutlineTree& tree = m_bench.tree();
        // The stored workbook of an approval is the whole assignment, whatever node is open.
        const QString filter = m_bench.node() && !m_request.approval ? m_bench.node()->version.kod_gu : QString();
        QList<int> chosen;
        QMap<QString, int> latest; ///< by outline code, service and table
        for (int index = 0; index < tree.size(); ++index) {
            const OutlineNode& node = tree[index];
            if ((!isWhole() && !node.kod.startsWith(m_request.templateKey)) || !datePasses(node))
                continue;
            // Nodes without a service code pass the filter, so the general rows still print around
            // the one chosen service.
            if (!filter.isEmpty() && !node.version.kod_gu.isEmpty() && node.version.kod_gu != filter)
                continue;
            if (isWhole() && flagOf(node.outline.row, "iskl_print"))
                continue;
            // The rows of the service level print under each service, never on their own.
            if (node.outline.listsServices() && node.version.kod_gu.isEmpty())
                continue;
            // A table that is not stored is left out, while a service that is not stored is kept.
            if (node.isTable() && !node.stored)
                continue;
            // isItem keeps a service or table apart from an outline row with the same codes, so
            // that neither displaces the other in the year-to-date view.
            const QString identity = node.outline.kodur + '|' + node.version.kod_gu + '|' + node.version.kod_ku + '|'
                                     + QString::number(node.isItem);
            if (m_request.yearToDate && latest.contains(identity)) {
                // A later date takes over: of nodes dated 15.01 and 01.03, the January one is
                // removed and the March one appended at its own place in the tree's order. On
                // equal dates the first node stays.
                const int earlier = latest[identity];
                if (tree[earlier].version.dv >= node.version.dv)
                    continue;
                chosen.removeOne(earlier);
            }
            latest[identity] = index;
            chosen << index;
        }
        return isWhole() ? withPartHeadings(chosen) : chosen;
    }

    /// A document of services alone, or of works alone, has no part headings.
    QList<int> withPartHeadings(QList<int> chosen)
    {
        QSet<QChar> parts;
        bool hasHeadings = false;
        for (const int index : std::as_const(chosen)) {
            const OutlineNode& node = m_bench.tree()[index];
            if (isServiceName(node))
                parts << node.part();
            hasHeadings = hasHeadings || node.outline.im.trimmed().startsWith(partHeading);
        }
        // The question is put when no part heading was chosen though the services come from
        // several parts or there are none. A refusal cancels the whole print. With one part
        // nothing is asked, since its headings are removed below anyway.
        if (parts.size() != 1 && !hasHeadings
            && !m_ask("В НСИ -> 1.Схема задания... Для строки ЧАСТЬ\nотмените режим <Исключить из меню>",
                      "Продолжить?"))
            throw Cancelled();
        if (parts.size() == 1)
            chosen.removeIf([&](int index) {
                const OutlineNode& node = m_bench.tree()[index];
                // Only outline rows are removed; a service or table that hangs on such a row
                // stays.
                return !node.isItem && node.outline.im.trimmed().startsWith(partHeading);
            });
        return chosen;
    }

    // Section lines are keyed by the index in the tree and counted from 1 anew in each part. A
    // part with a single service gets none.
    void markSections(const QList<int>& nodes)
    {
        QMap<QChar, QList<int>> byPart;
        for (const int index : nodes) {
            if (isServiceName(m_bench.tree()[index]))
                byPart[m_bench.tree()[index].part()] << index;
        }
        for (const QList<int>& services : std::as_const(byPart)) {
            for (qsizetype place = 0; services.size() > 1 && place < services.size(); ++place)
                m_sections[services[place]] = sectionText(static_cast<int>(place) + 1);
        }
    }

    void add(PrintLine line) { m_layout.lines << std::move(line); }

    // Size, weight and alignment come from the outline row only for a heading; otherwise the line
    // keeps the defaults of PrintLine.
    void addText(const QString& text, const Row& outline, bool asHeading)
    {
        PrintLine line{.text = text};
        if (asHeading) {
            line.size = numberOf(outline, "rasm_ch");
            line.bold = flagOf(outline, "gir_ch");
            line.alignment = alignmentOf(outline);
        }
        add(line);
    }

    void walk(const OutlineNode& node)
    {
        // The index is the distance from the start of the tree's data, so node must be a reference
        // into m_bench.tree() itself. A copy would give a meaningless index and miss its section
        // line.
        const auto index = static_cast<int>(&node - m_bench.tree().data());
        const Row& outline = node.outline.row;
        if (const QString cells = fieldText(outline, "imsxem"); !cells.isEmpty()) {
            // A row with "imsxem" prints nothing itself: its table fills m_layout.texts. The code
            // is remembered in upper case, so further rows naming the same table do not read it
            // again.
            if (!m_textTables.contains(cells.toUpper()))
                readTextTable(cells);
            return;
        }
        if (const int appendix = numberOf(outline, "prilogenie"); appendix > 0)
            addAppendix(appendix);
        if (isServiceName(node)) {
            takeService(node);
            if (m_sections.contains(index)) {
                add({.text = m_sections[index], .alignment = LineAlignment::Centre});
                if (!m_commonHeading.isEmpty())
                    add({.text = m_commonHeading, .size = m_commonHeadingSize, .bold = true});
            }
            add({.text = node.im_gu.isEmpty() ? node.outline.im : node.im_gu, .bold = true});
            return;
        }
        const QString text = node.isTable() ? tableTitle(node) : node.outline.im.trimmed();
        const bool leftOut = node.isTable() ? isLeftOutByEveryScheme(node) : flagOf(outline, "iskl_zag");
        if (!leftOut && !text.isEmpty()) {
            addText(text, outline, true);
            if (node.outline.listsServices()) {
                // Kept for the services that get a section line: they repeat this text under it,
                // in the same size but always bold.
                m_commonHeading = text;
                m_commonHeadingSize = numberOf(outline, "rasm_ch");
            }
        }
        // Fixed text, value and table exclude one another in this order, so a row with "const"
        // does not look at its imcol. Fixed text prints even when the heading above is left out,
        // and a blank line follows it.
        const QString fixed = fieldText(outline, "const");
        if (!fixed.isEmpty()) {
            addText(fixed, outline, true);
            if (node.outline.kodur.startsWith("06") && datesTheYear(fixed))
                add({.text = dateLine(), .alignment = LineAlignment::Left});
            add({.kind = PrintLine::Kind::Empty});
        } else if (!node.outline.imcol.isEmpty()) {
            // leftOut goes along so that the value takes the heading's size, weight and alignment
            // when the heading itself was left out.
            addValue(node, leftOut);
        } else if (node.isTable()) {
            addTable(node);
        }
    }

    /// The texts of "basa\\tab_prilogenie.dbf", with the appendix number in place of "#p".
    void addAppendix(int number)
    {
        const QString path = resolvePath(m_session.folders.puth + "basa\\tab_prilogenie.dbf");
        // The appendix texts are optional: without the file nothing is added and the print goes
        // on.
        if (!fileExists(path))
            return;
        Table texts = Table::open(path, Access::ReadOnly);
        texts.scan([&](const Row& row) {
            // For appendix 2, "#p" and "#P" both become 2. "#dmg" turns into 12 underscores and
            // "#n" into 6, these two in lower case only.
            QString text = fieldText(row, "c_2");
            text.replace("#p", QString::number(number), Qt::CaseInsensitive)
                .replace("#dmg", QString(12, '_'))
                .replace("#n", QString(6, '_'));
            add({.text = text, .appendix = true});
        });
    }

    /// The institution's rows of the table up to the working date, one per date and row number.
    void readTextTable(const QString& code)
    {
        m_textTables << code.toUpper();
        // The map orders the rows by date and then by row number, so in readTextCells a later date
        // overwrites an earlier one: with slot 3 set in January and in March, March's text stays.
        // For an equal date and number the row read last is kept.
        std::map<std::pair<QDate, int>, Row> rows;
        for (const VersionKey& version : m_bench.stored().tableVersions(m_bench.selection().kod_org)) {
            if (sameCode(version.kod_ku, code) && version.dv <= m_bench.rdv()) {
                for (const Row& row : m_bench.stored().rowsOf(version))
                    rows.insert_or_assign({version.dv, row.integer("i_1")}, row);
            }
        }
        std::vector<Row> ordered;
        ordered.reserve(rows.size());
        for (auto& [key, row] : rows)
            ordered.push_back(std::move(row));
        readTextCells(ordered, m_layout.texts);
    }

    QString tableTitle(const OutlineNode& node) const
    {
        return node.title.im_ku.isEmpty() ? node.outline.im.trimmed() : node.title.im_ku.trimmed();
    }

    /// The date of drawing up follows a text such as "Задание на 2026 год составлено по состоянию на".
    bool datesTheYear(const QString& fixedText) const
    {
        return fixedText.contains("на " + QString::number(m_session.workplace.grgod) + " г");
    }

    /// A signed assignment carries one date: that of its signatures when it has them, else the working date.
    QString dateLine() const
    {
        // A date text in the settings wins over both the request's today and the working date.
        if (!m_layout.settings.dateText.isEmpty())
            return "  " + m_layout.settings.dateText;
        if (hasSignatures())
            return "  " + longDate(m_request.today);
        return longDate(m_bench.rdv());
    }

    bool hasSignatures() const { return !m_layout.settings.signers.isEmpty(); }

    // Replaces the service, its stored record and its category together, even when nothing is
    // found, so that no value of the previous service carries over to the rows of this one.
    void takeService(const OutlineNode& node)
    {
        m_service = opened(m_services, "gspgu").find({node.version.kod_gu});
        m_record = m_bench.stored().serviceRecord(node.version.record());
        // A stored record that has "kod_kp" decides, even when the field is empty. The register is
        // asked only when there is no such record or field.
        const QString kod_kp = m_record && m_record->has("kod_kp") ? fieldText(*m_record, "kod_kp")
                                                                   : (m_service ? fieldText(*m_service, "kod_kp") : "");
        m_category.reset();
        const QStringList categories = listItems(kod_kp);
        // Of several categories the first alone counts: "01,02," gives "01".
        if (!categories.isEmpty())
            m_category = opened(m_categories, "gspkp").find({categories.first()});
    }

    // Finds the row that holds the node's column. The rows for gspkp, gsporg and gspved are
    // returned without a look at the field, so addValue must check it. For the rest, nsi puts the
    // service register before the stored record; otherwise the record comes first.
    std::optional<Row> sourceOf(const OutlineNode& node) const
    {
        const QString& field = node.outline.imcol;
        if (node.outline.imtab == "gspkp")
            return m_category;
        if (node.outline.imtab == "gsporg")
            return m_layout.institution;
        if (node.outline.imtab == "gspved")
            return m_layout.department;
        if (node.outline.nsi && m_service && m_service->has(field))
            return m_service;
        if (m_record && m_record->has(field))
            return m_record;
        if (m_service && m_service->has(field))
            return m_service;
        return {};
    }

    void addValue(const OutlineNode& node, bool headingLeftOut)
    {
        const auto source = sourceOf(node);
        if (!source || !source->has(node.outline.imcol))
            return;
        const QString value = source->text(node.outline.imcol).trimmed();
        // A column with "npa" in its name holds a list of act codes, which addActs turns into one
        // line per act; an empty list adds none.
        if (node.outline.imcol.contains("npa", Qt::CaseInsensitive)) {
            addActs(node, value, headingLeftOut);
        } else if (!value.isEmpty()) {
            QString text = value;
            text.remove('\r');
            addText(text, node.outline.row, headingLeftOut);
        }
    }

    // For item 3, "1)" gives "3) " and the letter kinds give "в) ". Otherwise the outline code
    // without its first two characters leads: "0621" gives "2.1.3. " and "065" gives "5.3. ".
    static QString numbering(const OutlineRow& outline, int item)
    {
        const QString kind = fieldText(outline.row, "vid_nomer");
        if (kind == "1)")
            return QString::number(item) + ") ";
        if (kind.compare("a)", Qt::CaseInsensitive) == 0 || kind == "а)")
            return QString(QChar(u'а' + item - 1)) + ") ";
        const QString code = outline.kodur.mid(2);
        const QString number = code.size() > 1 ? code.front() + QString('.') + code.mid(1) + '.' : code + '.';
        return number + QString::number(item) + ". ";
    }

    void addActs(const OutlineNode& node, const QString& list, bool headingLeftOut)
    {
        const QStringList codes = listItems(list);
        std::vector<Row> acts;
        // Acts print in the order of m_bench.acts(), not of the list, and a code with no act there
        // is passed over.
        for (const Row& act : m_bench.acts()) {
            if (codes.contains(fieldText(act, "kod")))
                acts.push_back(act);
        }
        for (size_t i = 0; i < acts.size(); ++i) {
            const Row& act = acts[i];
            QString text = " ";
            if (acts.size() > 1)
                text += numbering(node.outline, static_cast<int>(i) + 1) + fieldText(act, "tnpa");
            text += ' ';
            if (!fieldText(act, "nnpa").isEmpty())
                text += "№ " + fieldText(act, "nnpa") + " от " + act.date("dnpa").toString("dd.MM.yyyy") + ' ';
            // The name and its continuation are one text: a name that fills its field runs straight on.
            const QString name = fieldText(act, "im");
            text += name;
            if (!act.has("im") || name.size() < act.layout().field("im").width)
                text += ' ';
            text += fieldText(act, "im1");
            if (i + 1 < acts.size())
                text += ';';
            text.remove('\r');
            // The cell shows the line without the blanks around it.
            addText(text.trimmed(), node.outline.row, headingLeftOut);
        }
    }

    /// A table's heading is left out only when every scheme of its code, whoever it is made for, says so.
    bool isLeftOutByEveryScheme(const OutlineNode& node) const
    {
        const std::vector<Row> schemes = schemeRegister().rowsOf(node.version.kod_ku);
        // all_of is true for an empty list, so the first test is needed to keep the heading of a
        // code that has no schemes.
        return !schemes.empty()
               && std::ranges::all_of(schemes, [](const Row& row) { return Scheme(row).flag("iskl_prin"); });
    }

    // The result can be a null scheme; addTable tests for that before it uses the scheme's row.
    Scheme schemeOf(const OutlineNode& node) const
    {
        return schemeRegister().resolve(node.version.kod_ku, m_bench.selection(), m_session.settings).scheme;
    }

    /// The schemes as the register is now, read once for the whole print: a scheme may have changed since the
    /// workbench read it.
    const SchemeRegister& schemeRegister() const
    {
        if (!m_schemes)
            m_schemes.emplace(Table::open(m_session.folders.puth + "gspku.dbf", Access::ReadOnly));
        return *m_schemes;
    }

    /// The row template of a scheme row. The folder of each scope is looked up once for the whole print: the
    /// schemes of a department mostly keep their templates in one.
    QString rowTemplateOf(const Row& scheme) const
    {
        const SchemeScope scope = SchemeScope::of(scheme);
        const QString key = scope.kod_ved + '|' + scope.kod_gru + '|' + scope.kod_org;
        auto folder = m_templateFolders.find(key);
        if (folder == m_templateFolders.end())
            folder = m_templateFolders.insert(key, scopeFolder(m_session.folders.puth, scope));
        return templateIn(*folder, scheme.text("kod"));
    }

    /// A register that the print finds rows in, opened at its first use and kept until the print is laid out.
    const Table& opened(std::optional<Table>& table, const QString& name) const
    {
        if (!table)
            table = m_session.open(name);
        return *table;
    }

    void addTable(const OutlineNode& node)
    {
        const Scheme scheme = schemeOf(node);
        if (scheme.flag("iskl_ptab"))
            return;
        if (!scheme.isNull()) {
            const QString rowTemplate = rowTemplateOf(scheme.row());
            // A scheme whose row template file is absent prints no table; the message tells the
            // user which file it was.
            if (!fileExists(rowTemplate)) {
                m_session.desktop.stop("Схема " + rowTemplate + " не создана.", "Прерывание.");
                return;
            }
        }
        std::vector<Row> rows = printedRows(m_bench, node.version, scheme, m_request.yearToDate);
        // With "0.00" on every row prints, a blank one too.
        if (!m_bench.showsZeroRows)
            std::erase_if(rows, [&](const Row& row) { return !hasEditableValue(row, scheme); });
        PrintTable table = printTable(scheme, rows);
        // Tested before the rows, so that a table with no column to print is passed over without a
        // question.
        if (table.columns.isEmpty())
            return;
        if (table.rows.empty()) {
            // A table without rows is put to the user if its scheme has a name, and a refusal
            // abandons the whole print. On consent, or without a name, just this table is missing.
            if (!scheme.im().isEmpty() && !m_ask(scheme.im() + "\n\nТаблица не создана.", "Продолжить?"))
                throw Cancelled();
            return;
        }
        add({.kind = PrintLine::Kind::Table, .table = std::move(table)});
    }

    static bool hasEditableValue(const Row& row, const Scheme& scheme)
    {
        for (const SchemeColumn& column : scheme.columns()) {
            // A row filled only in columns without vkl_iz counts as blank. The others are tried
            // both as a text field and as a number field, whichever the row has.
            if (!column.descriptor.vkl_iz)
                continue;
            for (const QString& field : {textField(column.number), numberField(column.number)}) {
                if (row.has(field) && !row.value(field).isEmpty())
                    return true;
            }
        }
        return false;
    }

    void addSignatures()
    {
        if (!hasSignatures())
            return;
        add({.kind = PrintLine::Kind::Empty});
        // This line only marks the place; the signers themselves are in the layout's settings.
        add({.kind = PrintLine::Kind::Signatures});
    }

    const Workbench& m_bench;
    const Session& m_session;
    const PrintRequest& m_request;
    const std::function<bool(const QString&, const QString&)>& m_ask;
    PrintLayout m_layout;
    // Filled at first use from const methods, hence mutable.
    mutable std::optional<SchemeRegister> m_schemes;
    mutable QHash<QString, QString> m_templateFolders; ///< by scheme scope
    std::optional<Table> m_services;                   ///< `gspgu`
    std::optional<Table> m_categories;                 ///< `gspkp`
    // This and the next two are the current service, its stored record and its first category, set
    // by takeService and empty until the walk meets a service.
    std::optional<Row> m_service;
    std::optional<Row> m_record;
    std::optional<Row> m_category;
    // The section line by index in the tree, complete before the walk begins.
    QMap<int, QString> m_sections;
    QString m_commonHeading;
    int m_commonHeadingSize = 0;
    QSet<QString> m_textTables;
};

} // namespace

PrintLayout assignmentLayout(const Workbench& bench, const PrintRequest& request,
                             const std::function<bool(const QString&, const QString&)>& ask)
{
    return LayoutBuilder(bench, request, ask).build();
}

// The widest table's sum of spans, but not under smallestSheet: spans adding up to 20 give 36,
// spans adding up to 41 give 41.
int PrintLayout::columnCount() const
{
    int widest = smallestSheet;
    for (const PrintLine& line : lines) {
        int width = 0;
        for (const PrintColumn& column : line.table.columns)
            width += column.span;
        widest = std::max(widest, width);
    }
    return widest;
}

// The columns come from the scheme alone, so they are known even without rows; addTable relies on
// this to tell a table without columns from one without rows.
PrintTable printTable(const Scheme& scheme, const std::vector<Row>& rows)
{
    PrintTable table{.gridMode = scheme.integer("grid_lin")};
    const Layout fields = workingTableLayout(scheme);
    for (const Field& field : fields.fields()) {
        const int number = columnOfField(field.name);
        const bool isValue = field.name == "i_1" || field.name.startsWith("c_") || field.name.startsWith("n_");
        const SchemeColumn column = scheme.column(number == 1 ? 1 : number);
        // A column without a caption is not printed, just like one with iskl_exl.
        if (!isValue || number == 0 || column.caption.isEmpty() || column.descriptor.iskl_exl)
            continue;
        const bool numeric = field.type == FieldType::Numeric || field.type == FieldType::Integer;
        const bool text = field.name.startsWith("c_") && !numeric;
        // A text column spans kol_exl sheet columns, held to 1 to 9: 0 gives 1 and 12 gives 9.
        // Other columns span one. Text is grouped by a non-zero kol_exl or by grid mode 1 or 2.
        table.columns << PrintColumn{
            .field = field.name,
            .caption = column.caption.simplified(),
            .span = text ? std::clamp(column.descriptor.kol_exl, 1, 9) : 1,
            .grouped = text && (column.descriptor.kol_exl != 0 || table.gridMode == 1 || table.gridMode == 2),
            .numeric = numeric,
            .decimals = field.decimals};
    }
    if (table.columns.isEmpty())
        return table;
    for (const Row& row : rows) {
        QList<Value> values;
        // A field the row lacks gives an empty value, so that a row has as many cells as there are
        // columns; foldContinuations reaches cells by column index and needs this.
        for (const PrintColumn& column : std::as_const(table.columns))
            values << (row.has(column.field) ? row.value(column.field) : Value());
        table.rows.push_back(values);
    }
    if (table.gridMode == 2 && std::ranges::any_of(table.columns, &PrintColumn::grouped))
        foldContinuations(table);
    splitCaptions(table);
    return table;
}

// Joins continuation rows, those with a blank key column, to the row above that owns them. The key
// is the first column, or the second when i_1 stands first. Text columns to the right of it are
// joined line by line, and at the end only rows marked as starts are kept.
void foldContinuations(PrintTable& table)
{
    constexpr qsizetype longestJoined = 300;
    int key = 0;
    if (key < table.columns.size() && table.columns[key].field == "i_1")
        ++key;
    if (key >= table.columns.size() || table.rows.empty())
        return;
    std::vector<bool> starts;
    // The first row is a start even with a blank key, so the rows after it have an owner to join.
    for (const QList<Value>& row : table.rows)
        starts.push_back(starts.empty() || !row.value(key).toText().trimmed().isEmpty());
    for (qsizetype column = key + 1; column < table.columns.size(); ++column) {
        if (table.columns[column].numeric || !table.columns[column].field.startsWith("c_"))
            continue;
        size_t owner = 0;
        for (size_t row = 0; row < table.rows.size(); ++row) {
            Value& cell = table.rows[row][column];
            const QString text = cell.toText().trimmed();
            if (starts[row]) {
                owner = row;
                continue;
            }
            if (text.isEmpty())
                continue;
            Value& joined = table.rows[owner][column];
            const QString before = joined.toText().trimmed();
            // One character is counted for the line break: 250 and 49 make 300 and are joined, 250
            // and 50 make 301 and are not.
            if (before.size() + 1 + text.size() > longestJoined) {
                // This row starts a printed row of its own, for this column and those after it.
                starts[row] = true;
                owner = row;
                continue;
            }
            joined = Value(before.isEmpty() ? text : before + '\n' + text);
            // Emptied so that the text does not print twice if a later column turns this row into
            // a start.
            cell = Value(QString());
        }
    }
    std::vector<QList<Value>> kept;
    for (size_t row = 0; row < table.rows.size(); ++row) {
        if (starts[row])
            kept.push_back(std::move(table.rows[row]));
    }
    table.rows = std::move(kept);
}

// Reads cells such as "TEXT3=expression" into texts by slot number. A slot that comes again is
// overwritten, so the caller's row order decides which text stays.
void readTextCells(const std::vector<Row>& rows, QMap<int, QString>& texts)
{
    static const QRegularExpression assignment(R"(^TEXT(\d{1,2})=(.*)$)",
                                               QRegularExpression::DotMatchesEverythingOption);
    const auto isCell = [](const Row& row, const QString& field) {
        return row.has(field) && row.text(field).trimmed().toUpper().startsWith("TEXT");
    };
    QString column;
    // One column serves all rows: the first text column from number 2 on in which some row begins
    // with TEXT.
    for (int number = 2; number <= schemeColumnCount && column.isEmpty(); ++number) {
        const QString field = textField(number);
        if (std::ranges::any_of(rows, [&](const Row& row) { return isCell(row, field); }))
            column = field;
    }
    if (column.isEmpty())
        return;
    for (const Row& row : rows) {
        // Upper case lets "text3=" match too, and it applies to the expression as well. Slot 0
        // stands for no match, so "TEXT0=" is passed over with it.
        const auto match = assignment.match(row.text(column).trimmed().toUpper());
        const int slot = match.hasMatch() ? match.captured(1).toInt() : 0;
        if (slot == 0)
            continue;
        try {
            texts[slot] = Expression(match.captured(2)).evaluate(fieldsOf(row)).toText().trimmed();
        } catch (const ExpressionError&) {
            // A failing expression empties its slot, even one that an earlier row had filled, and
            // the remaining rows are still read.
            texts[slot] = QString();
        }
    }
}

// Positions count from 1: 9 gives "9", 10 gives "A", 35 gives "Z", and from 36 on the plain number
// is used. A position of 0 would index before the string.
QString sectionText(int position)
{
    static const QString characters = "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    return "РАЗДЕЛ  " + (position <= characters.size() ? QString(characters[position - 1]) : QString::number(position));
}

// 5 March 2026 gives "«5» марта 2026 г.". For an invalid date the month is 0, and value() then
// returns an empty name where an index would be out of range.
QString longDate(QDate date)
{
    return "«" + QString::number(date.day()) + "» " + monthsGenitive.value(date.month() - 1) + ' '
           + QString::number(date.year()) + " г.";
}

// Rows with iskl_print are dropped in both views. Year to date, the rows of several dates are
// merged by "i_1"; otherwise those of the one version are returned as stored.
std::vector<Row> printedRows(const Workbench& bench, const VersionKey& version, const Scheme& scheme, bool yearToDate)
{
    std::vector<Row> rows;
    if (!yearToDate) {
        for (const Row& row : bench.stored().rowsOf(version)) {
            if (!flagOf(row, "iskl_print"))
                rows.push_back(row);
        }
        return rows;
    }
    QList<VersionKey> versions;
    // chosenNodes keeps just the latest node of a table, so its earlier dates are gathered again
    // here, for the same institution and service.
    for (const VersionKey& stored : bench.stored().tableVersions(version.kod_org)) {
        if (stored.kod_gu == version.kod_gu && sameCode(stored.kod_ku, version.kod_ku) && stored.dv <= bench.rdv())
            versions << stored;
    }
    // The consolidator receives the rows from the oldest date to the newest.
    std::ranges::sort(versions, {}, &VersionKey::dv);
    std::optional<Consolidator> consolidator;
    for (const VersionKey& stored : versions) {
        for (const Row& row : bench.stored().rowsOf(stored)) {
            if (flagOf(row, "iskl_print"))
                continue;
            // Created at the first row that prints, because it needs a row's layout. If there is
            // none, the empty list is returned.
            if (!consolidator)
                consolidator.emplace(scheme, row.layout(), "i_1");
            consolidator->add(row);
        }
    }
    return consolidator ? consolidator->rows() : rows;
}

} // namespace kelmgz::workbench
