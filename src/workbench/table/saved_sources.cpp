/*
 * Answers a calculation's questions about linked values from saved tables, the budget data file
 * named in `bud_fil` and the optional budget sums. Saved cells are reached in two steps:
 * `versionsOf` lists a table's versions within the selection, and `valuesOf` reads the cells of
 * one version. Versions, cells and budget file rows are cached at the first need, so changes made
 * to them later are not seen.
 */
#include "workbench/table/saved_sources.h"

#include "base/schemes/budget_codes.h"
#include "platform/files/file_system.h"

namespace kelmgz::workbench {

// The scheme and the parts of the base are held by reference and must outlive this object; the
// selection is copied.
SavedSources::SavedSources(const Base& base, const Scheme& scheme, const Selection& selection, QDate rdv)
    : m_base(base)
    , m_scheme(scheme)
    , m_selection(selection)
    , m_rdv(rdv)
    , m_institutions(institutionsOf(base.session, selection))
{
}

bool SavedSources::hasScheme(const QString& kod_ku)
{
    // The register may be older than a scheme that a colleague has made and filled since.
    return m_base.schemes.has(kod_ku) || !versionsOf(kod_ku).isEmpty();
}

const QList<VersionKey>& SavedSources::versionsOf(const QString& kod_ku)
{
    // The upper-case key lets `ab1` and `AB1` share an entry. Map nodes do not move, so the
    // returned reference survives later calls for other codes.
    const auto [versions, isNew] = m_versions.try_emplace(kod_ku.toUpper());
    if (isNew) {
        if (!m_selectedVersions)
            m_selectedVersions = m_base.stored.versionsAmong(m_institutions);
        for (const VersionKey& version : *m_selectedVersions) {
            if (sameCode(version.kod_ku, kod_ku))
                versions->second << version;
        }
    }
    return versions->second;
}

SavedSources::Cells SavedSources::readCells(const VersionKey& version) const
{
    const Layout& layout = m_base.stored.gu_tab.layout();
    std::vector<int> valueFields;
    for (int index = 0; index < layout.count(); ++index) {
        if (layout.field(index).name.startsWith(u"n_") || layout.field(index).name.startsWith(u"c_"))
            valueFields.push_back(index);
    }
    Cells cells;
    for (const Row& row : m_base.stored.rowsOf(version)) {
        QHash<QString, Value> filled;
        for (const int index : valueFields) {
            // Blank cells are left out here; `valuesOf` puts a typed empty value back in their
            // place.
            if (Value value = row.value(index); !value.isEmpty())
                filled.emplace(layout.field(index).name, std::move(value));
        }
        cells.insert(row.integer("i_1"), filled);
    }
    return cells;
}

// Gives one value per saved row of this number: two such rows, one of them blank in the field,
// give a value and an empty value. An unknown field or an unsaved row number gives an empty list.
QList<Value> SavedSources::valuesOf(const VersionKey& version, int rowNumber, const QString& field)
{
    const Layout& layout = m_base.stored.gu_tab.layout();
    if (!layout.has(field))
        return {};
    const auto [cells, isNew] = m_cells.try_emplace({version.kod_org, version.kod_gu, version.dv, version.kod_ku});
    if (isNew)
        cells->second = readCells(version);
    QList<Value> values;
    for (const auto& row : cells->second.values(rowNumber))
        values << row.value(field, Value::empty(layout.field(field).valueType()));
    return values;
}

QList<ExpansionEntry> SavedSources::services()
{
    const bool isOneInstitution = !m_selection.kod_org.isEmpty();
    // The set merges a service's records from several dates and institutions and puts the codes in
    // order.
    std::set<Value> codes;
    for (const VersionKey& record :
         m_base.stored.recordVersions(isOneInstitution ? std::optional(m_selection.kod_org) : std::nullopt)) {
        if (record.dv <= m_rdv && (!m_institutions || m_institutions->contains(record.kod_org)))
            codes.insert(record.kod_gu);
    }
    const Table gspgu = m_base.session.open("gspgu");
    QList<ExpansionEntry> entries;
    for (const Value& code : codes) {
        const auto service = gspgu.find({code});
        // A service that `gspgu` lacks gets an empty kind and so is left out.
        const QString kind = service ? textOf(*service, "kod_gz") : QString();
        if (kind == "1" || kind == "2")
            entries << ExpansionEntry{code.text(), textOf(*service, "im"), kind == "2"};
    }
    return entries;
}

std::optional<Decimal> SavedSources::budgetBaseSum(const Row& row, const CellLink& link)
{
    return m_base.budget ? std::optional(m_base.budget->sumFor(row, link, m_rdv)) : std::nullopt;
}

const std::vector<Row>& SavedSources::budgetFileRows()
{
    if (m_budgetFile)
        return *m_budgetFile;
    const QString path = budgetFilePath(m_base.session.folders.puth, m_scheme.text("bud_fil"));
    // A missing file is remembered as an empty list, so it is looked for once.
    if (!fileExists(path))
        return m_budgetFile.emplace();
    const QString& code = m_selection.kod_org;
    return m_budgetFile.emplace(Table::open(path, Access::ReadOnly).rows([&](const Row& row) {
        return code.isEmpty() || textOf(row, "lich") == code || textOf(row, "inn") == code;
    }));
}

// Numbers are summed over the selected rows: 100, a blank and 50 give 150. For another type the
// first selected row decides. No selected row gives nothing, and a failed expression or a wrong
// type in a later row discards the sum so far.
std::optional<Value> SavedSources::budgetFileValue(const Row& row, const CellLink& link, Value::Type type)
{
    const BudgetCodes codes(m_scheme, row);
    const BudgetFieldExpression expression(link.field);
    std::optional<Value> result;
    for (const Row& source : budgetFileRows()) {
        if (!codes.selects(source))
            continue;
        Value value;
        try {
            value = expression.valueIn(source);
        } catch (const ExpressionError&) {
            return {};
        }
        // A blank amount of the file counts as 0; a value of another type gives nothing.
        if (value.isNull() && type == Value::Type::Number)
            value = Decimal();
        if (value.type() != type)
            return {};
        if (type != Value::Type::Number)
            return value;
        result = result.value_or(Value(0)).number() + value.number();
    }
    return result;
}

} // namespace kelmgz::workbench
