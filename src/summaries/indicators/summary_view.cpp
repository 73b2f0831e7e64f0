#include "summaries/indicators/summary_view.h"

#include "platform/values/dates.h"

#include <numeric>

namespace kelmgz::summaries {
namespace {

/// Bytes that sort the versions as the view does.
QByteArray orderOf(const TableVersion& version, ViewKind kind)
{
    const QStringList institution{version.kod_ved, version.kod_gru, version.kod_org, version.dv.toString(Qt::ISODate)};
    const QStringList parts = kind == ViewKind::Institutions
                                  ? institution + QStringList{version.kod_gu, version.kod_ku}
                                  : QStringList{version.kod_ku, version.kod_gu} + institution;
    return encode(parts.join('\1'));
}

bool isSameRow(const Entry& left, const Entry& right)
{
    return left.version == right.version && left.i_1 == right.i_1 && left.scst == right.scst;
}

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
    std::vector<std::vector<const Entry*>> ofVersion(list.versions.size());
    for (const Entry& entry : list.entries) {
        if (!filter || filter(entry))
            ofVersion[entry.version].push_back(&entry);
    }
    std::multimap<QByteArray, std::size_t> order;
    for (std::size_t version = 0; version < ofVersion.size(); ++version) {
        if (!ofVersion[version].empty())
            order.emplace(orderOf(list.versions[version], kind), version);
    }
    for (const auto& [bytes, version] : order)
        addLines(ofVersion[version]);
}

void SummaryView::addLines(std::vector<const Entry*>& ofVersion)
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

SummaryView::Level SummaryView::levelAt(int depth) const
{
    using enum Level;
    static constexpr Level byInstitution[] = {Department, Institution, Service, Table, Column, Row};
    static constexpr Level byIndicator[] = {Table, Column, Service, Department, Institution, Row};
    return (m_kind == ViewKind::Institutions ? byInstitution : byIndicator)[depth - 1];
}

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
