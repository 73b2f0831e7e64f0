/*
 * Turns the shared indicator list into a flat sequence of lines in one of two orders, and reads a
 * tree out of that sequence without storing one. The constructor filters the entries, groups them
 * by version, sorts the versions by rank and lets addLines order the numbers within each. A node
 * is a depth and a range of lines: children splits the range where shareNode finds neighbours that
 * differ, so sorting and shareNode must agree on the levels.
 */
#include "summaries/indicators/summary_view.h"

#include "platform/values/dates.h"

#include <numeric>

namespace kelmgz::summaries {
namespace {

/// Whether one version comes before another in the view.
bool precedes(const TableVersion& left, const TableVersion& right, ViewKind kind)
{
    // The ranks are of department, group, institution, date, service, table.
    static constexpr std::array byInstitution{0, 1, 2, 3, 4, 5};
    static constexpr std::array byIndicator{5, 4, 0, 1, 2, 3};
    for (const int part : kind == ViewKind::Institutions ? byInstitution : byIndicator) {
        if (left.ranks[part] != right.ranks[part])
            return left.ranks[part] < right.ranks[part];
    }
    // Versions with equal ranks come neither before nor after each other, as the sort requires,
    // and stay in the order of the list.
    return false;
}

bool isSameRow(const Entry& left, const Entry& right)
{
    return left.version == right.version && left.i_1 == right.i_1 && left.scst == right.scst;
}

// The first eleven fields must keep this order, five codes, five names and numcol, because lines
// fills them by position; it sets the rest by name.
Layout lineLayout(int decimals)
{
    Fields fields;
    for (const char* code : {"kod_ved", "kod_gru", "kod_org", "kod_gu", "kod_ku"})
        fields << Field::character(code, 20);
    for (const char* name : {"org", "imgu", "imku", "imcol", "imstr"})
        fields << Field::character(name, 254);
    return fields << Field::character("numcol", 2) << Field::numeric("npok", 16 + decimals, decimals)
                  << Field::integer("i_1") << Field::integer("scst") << Field::date("dv");
}

} // namespace

SummaryView::SummaryView(const IndicatorList& list, ViewKind kind, const EntryFilter& filter)
    : m_list(list)
    , m_kind(kind)
    , m_hasDepartmentLevel(list.hasDepartmentLevel())
{
    // The entries grouped by version in one array, as a counting sort puts them.
    std::vector<std::size_t> starts(list.versions.size() + 1);
    // Counts go one slot late, so that the running sum turns them into starts: counts of 2, 0 and
    // 3 give 0, 2, 2, 5, and the second version is empty because its start equals the next. The
    // filter runs again in the second pass and must give each entry the same answer, or the slots
    // would not match the counts.
    for (const Entry& entry : list.entries) {
        if (!filter || filter(entry))
            ++starts[entry.version + 1];
    }
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    std::vector<const Entry*> byVersion(starts.back());
    std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
    for (const Entry& entry : list.entries) {
        if (!filter || filter(entry))
            byVersion[next[entry.version]++] = &entry;
    }
    std::vector<int> order;
    for (int version = 0; version < static_cast<int>(list.versions.size()); ++version) {
        if (starts[version] != starts[version + 1])
            order.push_back(version);
    }
    std::ranges::stable_sort(
        order, [&](int left, int right) { return precedes(list.versions[left], list.versions[right], kind); });
    m_lines.reserve(byVersion.size());
    for (const int version : order)
        addLines(std::span(byVersion).subspan(starts[version], starts[version + 1] - starts[version]));
}

void SummaryView::addLines(std::span<const Entry*> ofVersion)
{
    const auto place = [byColumn = m_kind == ViewKind::Institutions](const Entry* entry) {
        return std::tuple(byColumn ? entry->numcol : 0, entry->i_1, entry->scst);
    };
    std::ranges::stable_sort(ofVersion, {}, place);
    auto cellStart = ofVersion.begin();
    for (auto entry = ofVersion.begin(); entry != ofVersion.end(); ++entry) {
        if (place(*entry) != place(*cellStart))
            cellStart = entry;
        const auto isIdentical = [&](const Entry* other) {
            return other->name == (*entry)->name && other->npok == (*entry)->npok;
        };
        if (std::none_of(cellStart, entry, isIdentical))
            m_lines.push_back(*entry);
    }
}

// Accepts depths from 1 to rowDepth; the root has no level, so callers deal with depth 0
// themselves.
SummaryView::Level SummaryView::levelAt(int depth) const
{
    using enum Level;
    static constexpr Level byInstitution[] = {Department, Institution, Service, Table, Column, Row};
    static constexpr Level byIndicator[] = {Table, Column, Service, Department, Institution, Row};
    return (m_kind == ViewKind::Institutions ? byInstitution : byIndicator)[depth - 1];
}

// Compares a single level and takes for granted that both lines lie under the same parent. Column
// and Row come before the version shortcut because lines of one version can still differ in them.
bool SummaryView::shareNode(Level level, const Entry& left, const Entry& right) const
{
    if (level == Level::Column)
        return m_kind == ViewKind::Indicators || left.numcol == right.numcol;
    if (level == Level::Row)
        return m_kind == ViewKind::Indicators && isSameRow(left, right);
    if (left.version == right.version)
        return true;
    const TableVersion& a = m_list.versionOf(left);
    const TableVersion& b = m_list.versionOf(right);
    if (level == Level::Department)
        return a.kod_ved == b.kod_ved && a.kod_gru == b.kod_gru;
    if (level == Level::Institution)
        return a.kod_org == b.kod_org && a.dv == b.dv;
    return level == Level::Service ? a.kod_gu == b.kod_gu : a.kod_ku == b.kod_ku;
}

std::vector<SummaryNode> SummaryView::children(const SummaryNode& node) const
{
    if (node.depth == rowDepth)
        return {};
    // A department level that is not shown is passed over, not renumbered: the root of the
    // institution view then has children of depth 2, and a service of the indicator view, at depth
    // 3, has children of depth 5.
    const int depth = node.depth + (levelAt(node.depth + 1) == Level::Department && !m_hasDepartmentLevel ? 2 : 1);
    std::vector<SummaryNode> nodes;
    for (int line = node.first; line < node.end; ++line) {
        if (nodes.empty() || !shareNode(levelAt(depth), *m_lines[line - 1], *m_lines[line]))
            nodes.push_back({depth, line});
        nodes.back().end = line + 1;
    }
    return nodes;
}

QString SummaryView::text(const SummaryNode& node) const
{
    if (node.depth == 0)
        return m_kind == ViewKind::Institutions ? "УЧРЕЖДЕНИЯ" : "ПОКАЗАТЕЛИ";
    // The first line speaks for the whole node, so any node but the root must hold at least one
    // line.
    const Entry& entry = *m_lines[node.first];
    const TableVersion& version = m_list.versionOf(entry);
    switch (levelAt(node.depth)) {
    case Level::Department:
        return version.kod_ved.leftJustified(10) + version.kod_gru.leftJustified(10);
    case Level::Institution:
        return version.kod_org.leftJustified(12) + formatDate(version.dv) + version.org;
    case Level::Service:
        return version.kod_gu.leftJustified(10) + version.imgu;
    case Level::Table:
        return version.kod_ku.leftJustified(10) + version.imku;
    case Level::Column:
        return m_kind == ViewKind::Institutions ? version.captions.value(entry.numcol) : QString();
    case Level::Row:
        break;
    }
    return QString("%1.").arg(entry.i_1, 3) + m_list.rowNames[entry.name];
}

Table SummaryView::lines(const SummaryNode& node) const
{
    const bool byColumn = m_kind == ViewKind::Institutions;
    // Record numbers start at 1, so record 1 is the node's first line. The start is copied, and
    // the node need not outlive the table.
    const auto fill = [this, byColumn, first = node.first](RecordNumber number, Row& row) {
        const Entry& entry = *m_lines[first + number - 1];
        const TableVersion& version = m_list.versionOf(entry);
        const QString numcol = byColumn ? QString::number(entry.numcol).rightJustified(2, '0') : "_";
        // In the order of the layout.
        for (int field = 0; const QString& text : {version.kod_ved, version.kod_gru, version.kod_org, version.kod_gu,
                                                   version.kod_ku, version.org, version.imgu, version.imku,
                                                   byColumn ? version.captions.value(entry.numcol) : QString(),
                                                   m_list.rowNames[entry.name], numcol})
            row.setCut(field++, text);
        row.set("npok", entry.npok).set("i_1", entry.i_1).set("scst", entry.scst).set("dv", version.dv);
    };
    return Table::computed(lineLayout(m_list.decimals), node.end - node.first, fill, byColumn ? "q01" : "q02");
}

QStringList SummaryView::fixedFields(int depth) const
{
    struct Rule {
        QStringList fields;
        std::pair<int, int> byInstitution; ///< the first and the last depth
        std::pair<int, int> byIndicator;
    };
    // Both ends of a range count. At depth 3 of the institution view the first three rules apply,
    // which gives kod_ved, kod_gru, kod_org, org, kod_gu and imgu.
    static const Rule rules[] = {
        {{"kod_ved", "kod_gru"}, {0, 6}, {3, 6}},
        {{"kod_org", "org"}, {2, 6}, {5, 6}},
        {{"kod_gu", "imgu"}, {3, 6}, {3, 6}},
        {{"kod_ku", "imku"}, {4, 6}, {0, 6}},
        {{"imcol"}, {5, 6}, {2, 5}},
    };
    QStringList fields;
    for (const Rule& rule : rules) {
        const auto [from, to] = m_kind == ViewKind::Institutions ? rule.byInstitution : rule.byIndicator;
        if (depth >= from && depth <= to)
            fields << rule.fields;
    }
    return fields;
}

} // namespace kelmgz::summaries
