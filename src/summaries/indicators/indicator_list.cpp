#include "summaries/indicators/indicator_list.h"

#include "base/schemes/scheme_register.h"
#include "workbench/storage/stored_data.h"

namespace kelmgz::summaries {
namespace {

using workbench::textOf;

bool breaksDown(QString name)
{
    return name.remove(' ').toLower().contains("втомчисле");
}

class Collector {
public:
    Collector(const Session& session, const Layout& layout, BreakdownRows breakdown)
        : m_schemes(session.open("gspku"))
        , m_layout(layout)
        , m_breakdown(breakdown)
    {
        session.open("gspgu").scan(
            [&](const Row& row) { m_serviceNames.insert(textOf(row, "kod"), textOf(row, "im")); });
        session.open("gsporg").scan([&](const Row& row) {
            m_institutions.insert(
                textOf(row, "kod"),
                {{textOf(row, "kod_ved"), textOf(row, "kod_gru"), textOf(row, "kod")}, textOf(row, "korg")});
        });
        for (const char* field : {"kod_org", "kod_gu", "dv", "kod_ku"})
            m_keyFields.push_back(layout.indexOf(field));
    }

    void take(const Row& row)
    {
        const Source& source = sourceOf(row);
        Entry entry{.version = source.version, .name = -1};
        for (const auto& [column, field] : source.columns) {
            entry.npok = row.number(field);
            if (entry.npok.isZero())
                continue;
            if (entry.name < 0) {
                entry.name = nameOf(row);
                entry.i_1 = row.integer(m_number);
                entry.scst = row.integer(m_code);
            }
            if (m_leftOut[entry.name])
                return;
            entry.numcol = column;
            while (entry.npok != entry.npok.rounded(m_list.decimals))
                ++m_list.decimals;
            m_list.entries.push_back(entry);
        }
    }

    IndicatorList finish()
    {
        m_list.institutions = QStringList(m_withRows.begin(), m_withRows.end());
        m_list.institutions.sort();
        return std::move(m_list);
    }

private:
    struct Institution {
        SchemeScope scope;
        QString name;
    };
    /// A saved table and those of its fields that give entries.
    struct Source {
        int version = 0;
        std::vector<std::pair<int, int>> columns;
    };
    struct Description {
        QString group;
        QString name;
        QMap<int, QString> captions;
    };

    const Source& sourceOf(const Row& row)
    {
        QByteArray key;
        for (const int field : m_keyFields)
            key += row.bytes(field);
        const auto known = m_sources.constFind(key);
        return known != m_sources.constEnd() ? *known : *m_sources.insert(key, newSource(row));
    }

    Source newSource(const Row& row)
    {
        const QString kod_org = textOf(row, "kod_org");
        if (kod_org.isEmpty() || !row.date("dv").isValid())
            return {};
        m_withRows << kod_org;
        const Institution institution = m_institutions.value(kod_org, {{{}, {}, kod_org}});
        const QString kod_gu = textOf(row, "kod_gu");
        const QString kod_ku = textOf(row, "kod_ku");
        const Description& scheme = describe(kod_ku, institution.scope);
        const QString& group = institution.scope.kod_gru;
        m_list.versions.push_back({institution.scope.kod_ved, scheme.group.isEmpty() ? "_" : group, group, scheme.group,
                                   kod_org, institution.name, row.date("dv"), kod_gu.isEmpty() ? " МЗ" : kod_gu,
                                   m_serviceNames.value(kod_gu), kod_ku, scheme.name, scheme.captions});
        Source source{static_cast<int>(m_list.versions.size()) - 1};
        for (const int column : scheme.captions.keys()) {
            if (const int field = m_layout.find(numberField(column)); field >= 0)
                source.columns.emplace_back(column, field);
        }
        return source;
    }

    /// Without captions when no scheme of the institution's own department describes the table.
    const Description& describe(const QString& kod_ku, SchemeScope scope)
    {
        if (std::ranges::none_of(m_schemes.rowsOf(kod_ku),
                                 [&](const Row& row) { return textOf(row, "kod_org") == scope.kod_org; }))
            scope.kod_org.clear();
        const auto [description, isNew] =
            m_descriptions.try_emplace({kod_ku, scope.kod_ved, scope.kod_gru, scope.kod_org});
        if (!isNew)
            return description->second;
        const ResolvedScheme found = m_schemes.resolve(kod_ku, scope, {});
        const QString group = found.scheme.isNull() ? QString() : found.scheme.scope().kod_gru;
        if (found.origin > ResolvedScheme::Origin::Department
            || (scope.kod_org.isEmpty() && !group.isEmpty() && group != scope.kod_gru))
            return description->second;
        description->second = {group, found.scheme.im()};
        for (const SchemeColumn& column : found.scheme.columns()) {
            if (column.number >= 3)
                description->second.captions.insert(column.number, column.caption.trimmed());
        }
        return description->second;
    }

    int nameOf(const Row& row)
    {
        const QString name = row.text(m_name).trimmed();
        const auto known = m_names.constFind(name);
        if (known != m_names.constEnd())
            return *known;
        m_list.rowNames << name;
        m_leftOut.push_back(m_breakdown == BreakdownRows::LeftOut && breaksDown(name));
        return m_names[name] = static_cast<int>(m_list.rowNames.size()) - 1;
    }

    const SchemeRegister m_schemes;
    const Layout m_layout;
    const BreakdownRows m_breakdown;
    const int m_number = m_layout.indexOf("i_1");
    const int m_code = m_layout.indexOf("scst");
    const int m_name = m_layout.indexOf("c_2");
    std::vector<int> m_keyFields;
    QHash<QString, QString> m_serviceNames;
    QHash<QString, Institution> m_institutions;
    std::map<QStringList, Description> m_descriptions;
    QHash<QByteArray, Source> m_sources;
    QHash<QString, int> m_names;
    std::vector<bool> m_leftOut;
    QSet<QString> m_withRows;
    IndicatorList m_list;
};

} // namespace

IndicatorList IndicatorList::collect(const Session& session, BreakdownRows breakdown)
{
    const Table gu_tab = session.open("gu_tab", Access::ReadOnly);
    const int total = gu_tab.recordCount();
    const auto progress = session.desktop.progress("Подготовка параметров...", Stoppable::ByEscape);
    Collector collector(session, gu_tab.layout(), breakdown);
    gu_tab.scan([&](const Row& row) {
        collector.take(row);
        progress->advance(row.recordNumber(), total);
    });
    return collector.finish();
}

bool IndicatorList::hasDepartmentLevel() const
{
    std::vector<bool> seen(versions.size());
    QSet<QStringList> combinations;
    for (const Entry& entry : entries) {
        if (seen[entry.version])
            continue;
        seen[entry.version] = true;
        const TableVersion& version = versionOf(entry);
        combinations << QStringList{version.kod_ved, version.schemeGroup, version.kod_gru};
    }
    return combinations.size() > 1;
}

} // namespace kelmgz::summaries
