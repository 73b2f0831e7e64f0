/*
 * Turns the items of a selection into a flat, sorted list of tree nodes and derives dates,
 * additions and print templates from that list. TreeBuilder first gathers items by place, then
 * numbers them, adds the plain outline rows and finally gives each node a key made of its outline
 * code and its numbers. The key carries the structure: a node lies below another if its key begins
 * with the other's, and both the parent indexes and the functions at the end depend on this.
 */
#include "workbench/outline/outline_tree.h"

#include "platform/values/dates.h"

namespace kelmgz::workbench {
namespace {

/// "1" to "9", then "A", "B" and so on.
QString numberingCharacter(qsizetype number)
{
    // A number takes exactly one character, since a key has one character per level below its
    // prefix. 9 gives "9", 10 gives "A" and 35 gives "Z"; the characters rise with the numbers, so
    // sorting by key keeps the order.
    return QChar(static_cast<char16_t>(number < 10 ? '0' + number : 'A' + number - 10));
}

// Services and works are told apart by service code, the other parts by table code. The result
// refers into `version`, which has to outlive it.
const QString& codeInPart(const VersionKey& version, QChar part)
{
    return part::hasServices(part) ? version.kod_gu : version.kod_ku;
}

// Serves for one build: the maps and m_nodes fill up as the steps run and are not cleared. The
// items, stored data and request are held by reference and must outlive it.
class TreeBuilder {
public:
    TreeBuilder(const ItemTable& items, const StoredData& stored, const TreeRequest& request)
        : m_items(items)
        , m_outline(items.outline())
        , m_stored(stored)
        , m_request(request)
        , m_own(items.items().value(request.selection.kod_org))
    {
    }

    OutlineTree build()
    {
        // The steps depend on each other. The extra dates are copied from places already taken or
        // compared with them, the budget dates come last so that they cover the places added
        // before, and the outline rows need the services and parts that number() collects.
        takeItemsOfSelection();
        if (!m_request.selection.kod_org.isEmpty()) {
            if (m_request.addition)
                takeTodaysItems(*m_request.addition);
            else
                takeAppendicesAtEveryDate();
            takeBudgetDates();
        }
        number();
        addOutlineRows();
        return arranged();
    }

private:
    using Place = std::tuple<int, QDate, QString, QString>; ///< outline row, date, service, table

    QChar partOf(const Item& item) const { return m_outline.rows()[item.outlineRow].part(); }

    /// Merges the institutions: of several items in one place, a stored one counts.
    void take(const Item& item)
    {
        const VersionKey& version = item.version;
        const auto [taken, isNew] =
            m_taken.try_emplace({item.outlineRow, version.dv, version.kod_gu, version.kod_ku}, item);
        // Among items of equal standing the first one stays, and with it the department and group
        // by which its title is found.
        if (!isNew && item.stored && !taken->second.stored)
            taken->second = item;
    }

    void takeAt(Item item, QDate date)
    {
        // This has to come before the date is changed: an item stored on 1 January and taken at 1
        // March is not stored there.
        item.stored = item.stored && item.version.dv == date;
        item.version.dv = date;
        take(item);
    }

    void takeItemsOfSelection()
    {
        const Selection& selection = m_request.selection;
        // At the requested date an item is taken whether stored or not, at an earlier date only if
        // stored, and at a later date not at all.
        const auto takeIfDue = [&](const Item& item) {
            if (item.version.dv == m_request.rdv || (item.version.dv < m_request.rdv && item.stored))
                take(item);
        };
        if (!selection.kod_org.isEmpty()) {
            std::ranges::for_each(m_own, takeIfDue);
            return;
        }
        for (const QList<Item>& items : m_items.items()) {
            for (const Item& item : items) {
                // An empty department or group in the selection admits any. Items that no register
                // lists have neither, so they appear only when both are left open.
                if ((selection.kod_ved.isEmpty() || item.kod_ved == selection.kod_ved)
                    && (selection.kod_gru.isEmpty() || item.kod_gru == selection.kod_gru))
                    takeIfDue(item);
            }
        }
    }

    // If services stand at 1 January and 1 March but appendices only at 1 March, the appendices of
    // the institution are shown at 1 January too. The dates are collected first, because takeAt()
    // adds to the map that is being walked.
    void takeAppendicesAtEveryDate()
    {
        QSet<QDate> ofServices;
        QSet<QDate> ofAppendices;
        for (const auto& [place, item] : m_taken) {
            if (part::hasServices(partOf(item)))
                ofServices << item.version.dv;
            else if (partOf(item) == part::appendices)
                ofAppendices << item.version.dv;
        }
        for (const QDate date : ofServices - ofAppendices) {
            for (const Item& item : m_own) {
                if (partOf(item) == part::appendices)
                    takeAt(item, date);
            }
        }
    }

    // The items that the institution has at the current date serve as the pattern for the
    // requested one. In the parts with services a service code already present keeps out its
    // tables as well; elsewhere the table code decides. An addition without a part applies to all
    // parts.
    void takeTodaysItems(const DateAddition& addition)
    {
        for (const Item& item : m_own) {
            const QChar part = partOf(item);
            if (item.version.dv == QDate::currentDate() && addition.part.value_or(part) == part
                && !addition.presentCodes.contains(codeInPart(item.version, part)))
                takeAt(item, m_request.rdv);
        }
    }

    void takeBudgetDates()
    {
        const auto isLinkedToBudget = [&](const Item& item) {
            return std::ranges::any_of(m_items.schemes().rowsOf(item.version.kod_ku),
                                       [](const Row& scheme) { return scheme.logical("vkl_bd"); });
        };
        // The loops walk a copy, so a place added for one budget date is not a source for the
        // next. Dates after the requested one are passed over, and a place that is already shown
        // does not get the budget mark.
        for (const auto shown = m_taken; const QDate date : m_request.budgetDates) {
            for (const auto& [place, item] : shown) {
                const Place added{item.outlineRow, date, item.version.kod_gu, item.version.kod_ku};
                if (date <= m_request.rdv && !shown.contains(added) && isLinkedToBudget(item)) {
                    takeAt(item, date);
                    m_fromBudget.insert(added);
                }
            }
        }
    }

    OutlineNode nodeOf(const Place& place, const Item& item) const
    {
        OutlineNode node{.outline = m_outline.rows()[item.outlineRow],
                         .isItem = true,
                         .version = item.version,
                         .stored = item.stored,
                         .im_gu = m_items.service(item.version.kod_gu).im};
        if (node.isTable())
            node.title = m_items.titleOf(item);
        // The mark takes four characters, so the title is at most 254 long.
        if (m_fromBudget.contains(place))
            node.title.im_ku = "УРМ " + node.title.im_ku.left(250);
        return node;
    }

    void number()
    {
        // Tables are counted within their service over all dates, by date first: T1 on 1 January
        // gets 1, T1 and T2 on 1 February get 2 and 3. Tables without a service share the entry of
        // the empty code.
        std::map<QString, std::set<std::pair<QDate, Value>>> tablesOfService;
        for (const auto& [place, item] : m_taken) {
            const VersionKey& version = item.version;
            // Services are counted by code first, then by date. A on 1 January, A on 1 February
            // and B on 1 January get 1, 2 and 3, so one service has a number for each of its
            // dates.
            if (!version.kod_gu.isEmpty())
                m_servicesOfPart[partOf(item)].emplace(version.kod_gu, version.dv);
            if (!version.kod_ku.isEmpty())
                tablesOfService[version.kod_gu].emplace(version.dv, version.kod_ku);
        }
        // The number is the position in the full set, which is why a separate loop has to fill the
        // sets before the first node is made.
        const auto numberIn = [](const auto& set, const auto& element) {
            return numberingCharacter(std::distance(set.begin(), set.find(element)) + 1);
        };
        QList<VersionKey> stored;
        for (const auto& [place, item] : m_taken) {
            if (item.stored)
                stored << item.version;
        }
        // The approvals are asked for in one call and handed out in step with the loop below. Both
        // loops walk m_taken in the same order and pick the stored items, and there has to be one
        // approval for each key in that order.
        const std::vector<Approval> approvals = m_stored.approvalsOf(stored);
        auto approval = approvals.begin();
        for (const auto& [place, item] : m_taken) {
            OutlineNode node = nodeOf(place, item);
            if (item.stored)
                node.approval = *approval++;
            const VersionKey& version = item.version;
            if (!version.kod_gu.isEmpty())
                node.urgu = numberIn(m_servicesOfPart[node.part()], std::pair(Value(version.kod_gu), version.dv));
            if (node.isTable())
                node.urku = numberIn(tablesOfService[version.kod_gu], std::pair(version.dv, Value(version.kod_ku)));
            m_parts << node.part();
            m_nodes << node;
        }
    }

    // The general part is always shown, another part only if it has items. Rows down to the
    // service level appear once; deeper rows in the parts with services are repeated for each
    // service and date.
    void addOutlineRows()
    {
        for (const OutlineRow& row : m_outline.rows()) {
            const QChar part = row.part();
            if (part != part::general && !m_parts.contains(part))
                continue;
            if (!part::hasServices(part) || row.kodur.size() <= m_outline.serviceLevel(part)) {
                m_nodes << OutlineNode{.outline = row};
                continue;
            }
            const bool showsCategories =
                row.kodur.size() == m_outline.categoryLevel() && (row.imtab == "gspkp" || row.imcol == "opi_mem");
            // Counts through the same set as numberIn() does, so a repeated row gets the number of
            // the service it belongs under.
            for (qsizetype number = 0; const auto& [code, date] : m_servicesOfPart[part]) {
                m_nodes << OutlineNode{.outline = row,
                                       .version = {m_request.selection.kod_org, code.text(), date},
                                       .im_gu = m_items.service(code.text()).im,
                                       .kod_kp = showsCategories ? m_items.service(code.text()).kod_kp : QString(),
                                       .urgu = numberingCharacter(++number)};
            }
        }
    }

    OutlineTree arranged()
    {
        m_nodes.removeIf([](const OutlineNode& node) { return node.outline.vtabl; });
        for (OutlineNode& node : m_nodes) {
            // Without a service level the number stands right behind the part.
            const int level = std::max(1, m_outline.serviceLevel(node.part()));
            // The service number goes in right behind the service level and the table number at
            // the end. With the service level at 2, service number 3 in row "12" gives "123", the
            // repeated row "121" gives "1231", and table number 2 in that row gives "12312", each
            // behind keyPrefix.
            node.kod = keyPrefix + QString(node.outline.kodur).insert(level, node.urgu) + node.urku;
        }
        // A table's number can equal the code of an outline row beside it; what lies below belongs to that row.
        std::ranges::stable_sort(m_nodes, {},
                                 [](const OutlineNode& node) { return std::pair(node.kod, !node.isItem); });
        // Holds the chain of nodes above the current one. Sorting has put what lies below a node
        // after it, so one pass is enough: in the order 1, 12, 123, 13 the last key drops 123 and
        // 12 and finds 1 as its parent. Nodes with equal keys are not above each other, and a node
        // with nothing above it gets -1.
        QList<int> ancestors;
        for (int index = 0; index < m_nodes.size(); ++index) {
            const QString& key = m_nodes[index].kod;
            const auto isAbove = [&](int other) {
                return key != m_nodes[other].kod && key.startsWith(m_nodes[other].kod);
            };
            while (!ancestors.isEmpty() && !isAbove(ancestors.last()))
                ancestors.removeLast();
            m_nodes[index].parent = ancestors.isEmpty() ? -1 : ancestors.last();
            ancestors << index;
        }
        return m_nodes;
    }

    const ItemTable& m_items;
    const Outline& m_outline;
    const StoredData& m_stored;
    const TreeRequest& m_request;
    const QList<Item> m_own; ///< the items of the chosen institution

    // The key order, by outline row, then date, service and table, is the order in which number()
    // makes the nodes.
    std::map<Place, Item> m_taken;
    std::set<Place> m_fromBudget;
    std::map<QChar, std::set<std::pair<Value, QDate>>> m_servicesOfPart;
    QSet<QChar> m_parts;
    OutlineTree m_nodes;
};

// A caption begins with the character of its part, as in "1. Услуги", and addToDateList() finds
// captions by it. A part outside the names gives the character alone.
QString partCaption(QChar part)
{
    static const QStringList names{"", ". Услуги", ". Работы", ". Приложения", ". ПФХД", ". Для оф. сайта"};
    return part + names.value(part.digitValue());
}

} // namespace

QString OutlineNode::text() const
{
    const QString date = formatDate(version.dv);
    const QChar plus = stored ? '+' : ' ';
    if (!isTable())
        return isItem && !im_gu.isEmpty() ? date + plus + im_gu : outline.im;
    // A table under a service leaves the date out; without a service it shows its own. Trimming
    // removes the blank that stands for a missing plus at either end.
    const QString start = version.kod_gu.isEmpty() ? date : QString();
    if (title.iskl_kod)
        return (start + plus + (title.im_ku.isEmpty() ? date : title.im_ku)).trimmed();
    return (start + (title.kuform.isEmpty() ? version.kod_ku : title.kuform) + ' ' + plus + title.im_ku.left(244))
        .trimmed();
}

// Builds the codes first, the service with its approval and then the table, and puts one name
// behind them: that of the table, else of the service, else the outline text. A node without a
// service code in the parts with services gets no name.
QString OutlineNode::statusText() const
{
    QStringList codes;
    if (!version.kod_gu.isEmpty()) {
        codes << (part() == part::works ? "Код работы " : "Код услуги ") + version.kod_gu;
        if (approval.isApproved())
            codes.last() += " (№" + approval.npu + " от " + formatDate(approval.dpu) + ")";
    }
    if (isTable())
        codes << "Код таблицы " + version.kod_ku;
    const QString name = isTable()                   ? title.im_ku
                         : !version.kod_gu.isEmpty() ? im_gu
                         : part::hasServices(part()) ? QString()
                                                     : outline.im;
    return "     " + codes.join("; ") + ' ' + name;
}

OutlineTree tree_ras(const ItemTable& items, const StoredData& stored, const TreeRequest& request)
{
    return TreeBuilder(items, stored, request).build();
}

// Gives nothing if a table that is not yet stored already stands at the date within the scope of
// the open node. Otherwise it returns the codes present at that date, inside the scope or not, for
// takeTodaysItems() to leave out.
std::optional<DateAddition> additionFor(const OutlineTree& tree, const OutlineNode* open, QDate rdv)
{
    const auto isInScope = [&](const OutlineNode& node) {
        if (!open)
            return true;
        // The service is asked about first, so an open table that belongs to a service widens the
        // scope to that whole service.
        if (!open->version.kod_gu.isEmpty())
            return node.version.kod_gu == open->version.kod_gu;
        return open->isTable() ? node.version.kod_ku == open->version.kod_ku : node.kod.startsWith(open->kod);
    };
    DateAddition addition{.part = open ? std::optional(open->part()) : std::nullopt};
    for (const OutlineNode& node : tree) {
        if (node.version.dv != rdv)
            continue;
        if (node.isTable() && !node.stored && isInScope(node))
            return {};
        addition.presentCodes << codeInPart(node.version, node.part());
    }
    return addition;
}

QList<DateEntry> dateList(const OutlineTree& tree, QDate rdv)
{
    // Undated nodes, such as plain outline rows, count only when the tree has no date at all; then
    // each part present gets one entry at `rdv`. The set sorts by part, then by date, and removes
    // repeats.
    const bool hasDates = std::ranges::any_of(tree, [](const OutlineNode& node) { return node.version.dv.isValid(); });
    std::set<std::pair<QChar, QDate>> entries;
    for (const OutlineNode& node : tree) {
        if (!hasDates || node.version.dv.isValid())
            entries.emplace(node.part(), hasDates ? node.version.dv : rdv);
    }
    QList<DateEntry> list;
    for (const auto& [part, date] : entries)
        list << DateEntry{date, partCaption(part)};
    return list;
}

void addToDateList(QList<DateEntry>& list, const OutlineNode* open, QDate rdv)
{
    DateEntry entry{rdv};
    if (open) {
        // The caption is taken over from an entry of the same part; if there is none, the
        // character of the part has to do.
        const auto sibling =
            std::ranges::find_if(list, [&](const DateEntry& other) { return other.im.startsWith(open->part()); });
        entry.im = sibling == list.end() ? QString(open->part()) : sibling->im;
    }
    if (!open || !list.contains(entry))
        list << entry;
}

// Nodes with the same template and the same text give one entry, with the key of the first in tree
// order. The same template under another text, such as a service at a second date, gets its own.
QList<PrintTemplate> printTemplates(const OutlineTree& tree)
{
    QList<PrintTemplate> templates;
    for (const OutlineNode& node : tree) {
        const PrintTemplate entry{node.outline.sh_exl, node.text(), node.kod};
        const auto isSame = [&](const PrintTemplate& other) {
            return other.sh_exl == entry.sh_exl && other.im == entry.im;
        };
        if (!entry.sh_exl.isEmpty() && std::ranges::none_of(templates, isSame))
            templates << entry;
    }
    return templates;
}

// Looks first for an entry at or above the node, then for one below it, and takes the first in
// list order. A node without a template accepts any entry in the parts after works. With no match
// the result is 0, also for an empty list, so a caller has to check the list before using it as an
// index.
int templateOf(const QList<PrintTemplate>& templates, const OutlineNode& node)
{
    const bool takesAny = node.outline.sh_exl.isEmpty() && node.part() > part::works;
    for (const bool isAbove : {true, false}) {
        for (int index = 0; index < templates.size(); ++index) {
            const PrintTemplate& entry = templates[index];
            if ((isAbove ? node.kod.startsWith(entry.kod) : entry.kod.startsWith(node.kod))
                && (takesAny || sameCode(entry.sh_exl, node.outline.sh_exl)))
                return index;
        }
    }
    return 0;
}

} // namespace kelmgz::workbench
