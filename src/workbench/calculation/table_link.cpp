/*
 * Decides which saved versions of another table a link means and turns their cells into one value.
 * The versions are chosen once per table and service and then remembered, so links to different
 * rows and columns share the choice. Numbers are added up unless a single row is meant, and of
 * several texts the smallest is taken.
 */
#include "workbench/calculation/table_link.h"

#include "base/schemes/scheme.h"

namespace kelmgz::workbench {
namespace {

const QString conditionStart = "allt(kod_gu)==\"";

template <typename Test>
QList<VersionKey> those(QList<VersionKey> versions, Test keeps)
{
    versions.removeIf(std::not_fn(keeps));
    return versions;
}

} // namespace

QString serviceCondition(const QString& kod_gu)
{
    return conditionStart + kod_gu + '"';
}

QString serviceOfCondition(const QString& usltab)
{
    const QString text = usltab.trimmed();
    // The start itself ends in a quote, so without the size test that opening quote alone would
    // also pass as the closing one.
    return text.startsWith(conditionStart) && text.size() > conditionStart.size() && text.endsWith('"')
               ? text.mid(conditionStart.size()).chopped(1).trimmed()
               : QString();
}

TableLinkReader::TableLinkReader(LinkSources& sources, const TableContext& context, VersionRule rule, Value::Type type)
    : m_sources(sources)
    , m_context(context)
    , m_rule(rule)
    , m_type(type)
{
}

TableLinkReader::Source TableLinkReader::sourceOf(const QString& table, const QString& service) const
{
    using Version = const VersionKey&;
    const VersionKey& own = m_context.version;
    const bool isOwnTable = sameCode(table, own.kod_ku);
    // Only the WorkingDate rule demands the exact date; under the others, older versions are due
    // as well.
    const auto due = those(m_sources.versionsOf(table), [&](Version version) {
        return m_rule == VersionRule::WorkingDate ? version.dv == own.dv : version.dv <= own.dv;
    });
    const auto ofOtherService = [&](Version version) { return version.kod_gu != own.kod_gu; };

    auto candidates = those(due, [&](Version version) {
        return service.isEmpty() || version.kod_gu == service || version.kod_gu.isEmpty();
    });
    if (isOwnTable) {
        // A table that links to itself reads the versions of other services, not those of its own.
        candidates = those(candidates, ofOtherService);
    } else if (m_context.underService) {
        const auto ofOwnService = those(candidates, std::not_fn(ofOtherService));
        candidates = !ofOwnService.isEmpty()
                         ? ofOwnService
                         : those(candidates, [](Version version) { return version.kod_gu.isEmpty(); });
    }
    if (candidates.isEmpty())
        return {};

    const auto [earliest, latest] = std::ranges::minmax(candidates, {}, &VersionKey::dv);
    const QDate date = m_rule == VersionRule::First ? earliest.dv : latest.dv;
    const auto atDate = [&](Version version) { return version.dv == date; };
    const auto upToDate = [&](Version version) { return version.dv <= date; };
    // The candidates only fix the date here: every due version up to it is added, whatever its
    // service.
    if (m_rule == VersionRule::Sum && !own.kod_org.isEmpty())
        return {those(due, upToDate)};
    if (isOwnTable)
        return {those(those(due, ofOtherService), atDate)};
    // Suppose the candidates are of 10, 20 and 30 May and the rule is not First. A row without a
    // service then reads only 30 May, while a service's row adds up all three.
    if (!m_context.underService)
        return {service.isEmpty() ? those(candidates, atDate) : those(candidates, upToDate)};
    // Over several institutions no one row is meant: the cell keeps what was consolidated from their saved tables.
    return own.kod_org.isEmpty() ? Source() : Source{those(candidates, atDate), true};
}

std::optional<Value> TableLinkReader::valueOf(const CellLink& link, const QString& service)
{
    auto source = m_known.find({link.source, service});
    if (source == m_known.end())
        source = m_known.insert({link.source, service}, sourceOf(link.source, service));

    const bool isNumber = m_type == Value::Type::Number;
    const QString field = isNumber ? numberField(link.column) : textField(link.column);
    QList<Value> values;
    for (const VersionKey& version : source->versions)
        values << m_sources.valuesOf(version, link.row, field);
    // For a one-row link an empty value replaces what the cell held, whereas no value leaves the
    // cell as it is.
    if (values.isEmpty())
        return source->isOneRow ? std::optional(Value::empty(m_type)) : std::nullopt;
    // Values of 5 and 3 give 3 for a one-row link, but 8 where rows are added up.
    if (source->isOneRow || !isNumber)
        return std::ranges::min(values);
    Decimal sum;
    for (const Value& value : values)
        sum += value.number();
    return sum;
}

} // namespace kelmgz::workbench
