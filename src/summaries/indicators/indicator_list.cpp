/*
 * Reads the table gu_tab once and turns its nonzero numbers into entries that point by index to a
 * saved table and to a row name. IndicatorList::collect() feeds the rows to a Collector through
 * take() and receives the list from finish(). The Collector works out each saved table,
 * description and row name once and keeps it in caches, several of them keyed by the raw bytes of
 * the record, so that most rows need no decoding of text. Some cached values point into other
 * caches, which limits the containers that can be used for them.
 */
#include "summaries/indicators/indicator_list.h"

#include "base/schemes/scheme_register.h"
#include "platform/tables/field_format.h"
#include "platform/tables/row_access.h"
#include "workbench/storage/stored_data.h"

#include <cstring>

namespace kelmgz::summaries {
namespace {

using workbench::textOf;

// Spaces and case are ignored and the words may stand anywhere: "В том  числе:" becomes
// "втомчисле:" and matches.
bool breaksDown(QString name)
{
    return name.remove(' ').toLower().contains("втомчисле");
}

/// Present when there is more than one department, or one department with more than one combination of groups.
bool departmentLevelOf(const IndicatorList& list)
{
    std::vector<bool> seen(list.versions.size());
    QSet<QStringList> combinations;
    for (const Entry& entry : list.entries) {
        // Only versions that have entries count, each of them once.
        if (seen[entry.version])
            continue;
        seen[entry.version] = true;
        const TableVersion& version = list.versionOf(entry);
        combinations << QStringList{version.kod_ved, version.schemeGroup, version.kod_gru};
    }
    // One test covers both cases, because the department is part of the combination: two
    // departments always give two combinations.
    return combinations.size() > 1;
}

/// The place of each of `count` values among the distinct ones, in their order; `valueAt` gives them by index.
/// Neighbours often hold the same value.
template <typename ValueAt>
std::vector<int> ranksOf(std::size_t count, const ValueAt& valueAt)
{
    using Value = std::decay_t<decltype(valueAt(0))>;
    // Comparing with the neighbour saves a hash lookup for each repeated value.
    const auto repeats = [&](std::size_t index) { return index > 0 && valueAt(index) == valueAt(index - 1); };
    QHash<Value, int> distinct;
    for (std::size_t index = 0; index < count; ++index) {
        if (!repeats(index))
            distinct.insert(valueAt(index), 0);
    }
    QList<Value> sorted = distinct.keys();
    std::ranges::sort(sorted);
    // The values "b", "b", "a" give the distinct places a = 0 and b = 1, and so the ranks 1, 1, 0.
    for (int place = 0; const Value& value : sorted)
        distinct[value] = place++;
    std::vector<int> ranks(count);
    // Going upwards matters here: the rank of the neighbour has already been set when it is
    // copied.
    for (std::size_t index = 0; index < count; ++index)
        ranks[index] = repeats(index) ? ranks[index - 1] : distinct.value(valueAt(index));
    return ranks;
}

/// Fills TableVersion::ranks.
void rankVersions(std::vector<TableVersion>& versions)
{
    // Two versions can then be compared by small integers, with the same result as comparing the
    // values themselves. The number of the part is its index in TableVersion::ranks. The
    // decltype(auto) passes on the reference that valueOf returns, so the strings are not copied.
    const auto rank = [&](std::size_t part, const auto& valueOf) {
        const std::vector<int> ranks =
            ranksOf(versions.size(), [&](std::size_t index) -> decltype(auto) { return valueOf(versions[index]); });
        for (std::size_t index = 0; index < versions.size(); ++index)
            versions[index].ranks[part] = ranks[index];
    };
    rank(0, [](const TableVersion& version) -> const QString& { return version.kod_ved; });
    rank(1, [](const TableVersion& version) -> const QString& { return version.kod_gru; });
    rank(2, [](const TableVersion& version) -> const QString& { return version.kod_org; });
    rank(3, [](const TableVersion& version) { return version.dv.toJulianDay(); });
    rank(4, [](const TableVersion& version) -> const QString& { return version.kod_gu; });
    rank(5, [](const TableVersion& version) -> const QString& { return version.kod_ku; });
}

// Holds the state of one pass over gu_tab. Call take() for each row and then finish() once,
// because finish() moves the list out.
class Collector {
public:
    Collector(const Session& session, const Layout& layout, BreakdownRows breakdown, int rowCount)
        : m_schemes(session.open("gspku"))
        , m_layout(layout)
        , m_breakdown(breakdown)
        , m_zeros(layout.count())
    {
        // Room for two entries per row is an estimate; the vector grows if there are more.
        m_list.entries.reserve(2 * static_cast<std::size_t>(rowCount));
        session.open("gspgu").scan(
            [&](const Row& row) { m_serviceNames.insert(textOf(row, "kod"), textOf(row, "im")); });
        session.open("gsporg").scan([&](const Row& row) {
            m_institutions.insert(
                textOf(row, "kod"),
                {{textOf(row, "kod_ved"), textOf(row, "kod_gru"), textOf(row, "kod")}, textOf(row, "korg")});
        });
        // In the order of the enum of their places.
        for (const char* field : {"kod_org", "kod_gu", "dv", "kod_ku"}) {
            m_keyFields.push_back(layout.indexOf(field));
            m_keyPlaces.emplace_back(layout.place(m_keyFields.back()).offset, layout.field(m_keyFields.back()).width);
        }
        // Remembers which tables have a scheme made for a single institution. The code is stored
        // in upper case, and describe() has to look it up in the same form.
        session.open("gspku").scan([&](const Row& row) {
            if (const QString kod_org = textOf(row, "kod_org"); !kod_org.isEmpty())
                m_ownSchemes.insert({textOf(row, "kod").toUpper(), kod_org});
        });
    }

    void take(const Row& row)
    {
        const Source& source = sourceOf(row);
        // A name of -1 means that the parts common to the whole row have not been read yet. They
        // are fetched at the first nonzero number, so a row of zeros costs no lookup of its name.
        Entry entry{.version = source.version, .name = -1};
        const char* record = RowAccess::record(row).constData();
        for (const SourceColumn& column : *source.columns) {
            // Tells most zeros by their bytes alone, before any number is decoded.
            if (isKnownZero(QByteArrayView(record + column.offset, column.width), column.field))
                continue;
            entry.npok = row.number(column.field);
            if (entry.npok.isZero()) {
                rememberZero(row, column.field);
                continue;
            }
            if (entry.name < 0) {
                entry.name = nameOf(row);
                entry.i_1 = row.integer(m_number);
                entry.scst = row.integer(m_code);
            }
            // Reached at the first nonzero number of the row, so nothing of a left-out row has
            // been added yet.
            if (m_leftOut[entry.name])
                return;
            entry.numcol = column.number;
            // Raises the decimals of the whole list just far enough to show this value exactly,
            // and not beyond those of its column. With 0 so far and 12.50 in a column of 2
            // decimals, rounding to 0 changes the value and rounding to 1 does not, so the list
            // gets 1.
            while (m_list.decimals < column.decimals && entry.npok != entry.npok.rounded(m_list.decimals))
                ++m_list.decimals;
            // Adds a copy; the same entry goes on to the next column with its version, name and
            // codes kept.
            m_list.entries.push_back(entry);
        }
    }

    IndicatorList finish()
    {
        rankVersions(m_list.versions);
        m_list.departmentLevel = departmentLevelOf(m_list);
        // These are the institutions that have rows in gu_tab, even if none of their numbers
        // became an entry. The set has no order of its own, hence the sort.
        m_list.institutions = QStringList(m_withRows.begin(), m_withRows.end());
        m_list.institutions.sort();
        return std::move(m_list);
    }

private:
    struct Institution {
        SchemeScope scope;
        QString name;
    };
    /// A numeric field that gives entries.
    struct SourceColumn {
        int number = 0; ///< of the table's column
        int field = 0;  ///< in the layout of `gu_tab`
        int decimals = 0;
        int offset = 0; ///< of its bytes in the record
        int width = 0;
    };
    /// A saved table and those of its fields that give entries.
    struct Source {
        int version = 0;
        // Points to the columns of a Description, or to the shared empty vector, with which take()
        // does nothing for the row.
        const std::vector<SourceColumn>* columns = &none;
    };
    static inline const std::vector<SourceColumn> none;
    struct Description {
        QString group;
        QString name;
        QMap<int, QString> captions;
        std::vector<SourceColumn> columns;
    };

    // Most numbers are zero, and a field writes its zero in one or two ways (blanks, or digits), which are kept so
    // that a zero is told by its bytes.
    bool isKnownZero(QByteArrayView bytes, int field) const
    {
        // Both places are empty until a zero of this field has been met, and the comparison of
        // sizes then rejects the bytes.
        const auto& known = m_zeros[field];
        return (bytes.size() == known[0].size() && sameBytes(bytes.data(), known[0].constData(), bytes.size()))
               || (bytes.size() == known[1].size() && sameBytes(bytes.data(), known[1].constData(), bytes.size()));
    }

    /// Inline, word by word: this runs for every number of `gu_tab`, where a call to memcmp would cost more.
    static bool sameBytes(const char* left, const char* right, qsizetype rest)
    {
        // Whole words of 8 bytes first, then single bytes: 19 bytes take two words and three
        // bytes. The copy through memcpy allows any alignment, since fields start anywhere in a
        // record.
        for (; rest >= 8; rest -= 8, left += 8, right += 8) {
            quint64 a = 0;
            quint64 b = 0;
            std::memcpy(&a, left, 8);
            std::memcpy(&b, right, 8);
            if (a != b)
                return false;
        }
        for (; rest > 0; --rest) {
            if (*left++ != *right++)
                return false;
        }
        return true;
    }

    void rememberZero(const Row& row, int field)
    {
        const QByteArrayView bytes = RowAccess::raw(row, field);
        // A field marked null reads as zero whatever its bytes say.
        if (const auto number = decodeNumber(m_layout.field(field), bytes); number && number->isZero()) {
            auto& known = m_zeros[field];
            // The newest form moves to the front and the older of the two drops out. They always
            // differ, as take() gets here only with bytes that match neither.
            known[1] = std::exchange(known[0], bytes.toByteArray());
        }
    }

    const Source& sourceOf(const Row& row)
    {
        // The rows of one saved table follow each other, and most are read in vain.
        const char* record = RowAccess::record(row).constData();
        // m_lastSource is null before the first row, so the still empty last key is never
        // compared.
        if (m_lastSource && isLastKey(record))
            return *m_lastSource;
        m_key.resize(0); // keeps its memory, unlike clear()
        // The fields have fixed widths, so joining their bytes without separators cannot make two
        // different keys equal.
        for (const auto& [offset, width] : m_keyPlaces)
            m_key.append(record + offset, width);
        const auto known = m_sources.constFind(m_key);
        // Inserting into a QHash can move its values. The pointer stays valid because it is set
        // anew with every insertion, and the reference returned is good only until the next call.
        m_lastSource = known != m_sources.constEnd() ? &*known : &*m_sources.insert(m_key, newSource(row));
        m_lastKey = m_key;
        return *m_lastSource;
    }

    bool isLastKey(const char* record) const
    {
        const char* last = m_lastKey.constData();
        for (const auto& [offset, width] : m_keyPlaces) {
            if (!sameBytes(record + offset, last, width))
                return false;
            // The last key holds the fields one behind the other, while in the record each has its
            // own offset.
            last += width;
        }
        return true;
    }

    Source newSource(const Row& row)
    {
        const QDate dv = row.date(m_keyFields[dateKey]);
        const InstitutionTable& table = institutionTableOf(row);
        // Rows without an institution or a valid date give no entries. The empty Source is cached
        // like any other, so the rows that follow with this key are skipped quickly. The test must
        // also precede the use of table.scheme, which is null when there is no institution.
        if (table.kod_org.isEmpty() || !dv.isValid())
            return {};
        const QString kod_gu = row.text(m_keyFields[serviceKey]).trimmed();
        const Description& scheme = *table.scheme;
        const QString& group = table.institution.scope.kod_gru;
        static const QString noGroup = "_";
        // Stands for an empty service code. Codes are trimmed and cannot start with a space, so
        // this one ranks before them all.
        static const QString noService = " МЗ";
        m_list.versions.push_back({table.institution.scope.kod_ved, scheme.group.isEmpty() ? noGroup : group, group,
                                   scheme.group, table.kod_org, table.institution.name, dv,
                                   kod_gu.isEmpty() ? noService : kod_gu, m_serviceNames.value(kod_gu), table.kod_ku,
                                   scheme.name, scheme.captions});
        // The version just added is the last one, so its index is the size less one.
        return {static_cast<int>(m_list.versions.size()) - 1, &scheme.columns};
    }

    /// What the versions of one table of one institution share.
    struct InstitutionTable {
        QString kod_org;
        Institution institution;
        QString kod_ku;
        const Description* scheme = nullptr;
    };

    const InstitutionTable& institutionTableOf(const Row& row)
    {
        // The raw bytes of the two fields serve as the key, so the texts are decoded only for a
        // new pair. The versions of one table that differ in date or service share the result.
        m_tableKey.resize(0);
        m_tableKey += RowAccess::raw(row, m_keyFields[institutionKey]);
        m_tableKey += RowAccess::raw(row, m_keyFields[tableKey]);
        if (const auto known = m_tables.constFind(m_tableKey); known != m_tables.constEnd())
            return *known;
        InstitutionTable table{row.text(m_keyFields[institutionKey]).trimmed()};
        table.kod_ku = row.text(m_keyFields[tableKey]).trimmed();
        if (!table.kod_org.isEmpty()) {
            m_withRows << table.kod_org;
            // An institution that gsporg does not know keeps its code, with empty department,
            // group and name.
            table.institution = m_institutions.value(table.kod_org, {{{}, {}, table.kod_org}});
            table.scheme = &describe(table.kod_ku, table.institution.scope);
        }
        return *m_tables.insert(m_tableKey, table);
    }

    /// Without captions when no scheme of the institution's own department describes the table.
    const Description& describe(const QString& kod_ku, SchemeScope scope)
    {
        // Without a scheme of its own the institution is taken out of the key, so that all
        // institutions of the same department and group share one description.
        if (!m_ownSchemes.contains({kod_ku.trimmed().toUpper(), scope.kod_org}))
            scope.kod_org.clear();
        // The empty description goes into the map first. If the table turns out to have no usable
        // scheme, it stays there as the answer for later calls and the register is not asked
        // again.
        const auto [description, isNew] =
            m_descriptions.try_emplace({kod_ku, scope.kod_ved, scope.kod_gru, scope.kod_org});
        if (!isNew)
            return description->second;
        const ResolvedScheme found = m_schemes.resolve(kod_ku, scope, {});
        // A scheme found for a different group is not used either, unless it was looked up for the
        // institution itself.
        const QString group = found.scheme.isNull() ? QString() : found.scheme.scope().kod_gru;
        if (found.origin > ResolvedScheme::Origin::Department
            || (scope.kod_org.isEmpty() && !group.isEmpty() && group != scope.kod_gru))
            return description->second;
        description->second = {group, found.scheme.im()};
        for (const SchemeColumn& column : found.scheme.columns()) {
            // Columns numbered below 3 get no caption, and without a caption they give no entries.
            if (column.number >= 3)
                description->second.captions.insert(column.number, column.caption.trimmed());
        }
        // The keys of a QMap are in ascending order, so the entries of a row follow the column
        // numbers. A column for which gu_tab has no field keeps its caption but is not read.
        for (const int column : description->second.captions.keys()) {
            if (const int field = m_layout.find(numberField(column)); field >= 0) {
                const Field& format = m_layout.field(field);
                description->second.columns.push_back(
                    {column, field, format.decimals, m_layout.place(field).offset, format.width});
            }
        }
        return description->second;
    }

    int nameOf(const Row& row)
    {
        // Nearly every name was met before: it is looked up in the record itself, and only a new one is copied.
        const QByteArrayView bytes = RowAccess::raw(row, m_name);
        // fromRawData() borrows the bytes of the record without copying them. That is enough for a
        // lookup, but a stored key needs a copy of its own, because the record does not outlive
        // the row.
        const auto known = m_namesByBytes.constFind(QByteArray::fromRawData(bytes.data(), bytes.size()));
        if (known != m_namesByBytes.constEnd())
            return *known;
        const int name = nameOfText(row);
        m_namesByBytes.insert(bytes.toByteArray(), name);
        return name;
    }

    int nameOfText(const Row& row)
    {
        // Different bytes can give the same name once they are trimmed, so this second lookup by
        // text keeps one index per name.
        const QString name = row.text(m_name).trimmed();
        const auto known = m_names.constFind(name);
        if (known != m_names.constEnd())
            return *known;
        m_list.rowNames << name;
        // Grows in step with rowNames, so one index serves both. Whether a name is left out is
        // thus decided once and not for each row.
        m_leftOut.push_back(m_breakdown == BreakdownRows::LeftOut && breaksDown(name));
        return m_names[name] = static_cast<int>(m_list.rowNames.size()) - 1;
    }

    const SchemeRegister m_schemes;
    const Layout m_layout;
    const BreakdownRows m_breakdown;
    // This and the next two are computed from m_layout and must be declared after it, since
    // members are initialised in the order of declaration.
    const int m_number = m_layout.indexOf("i_1");
    const int m_code = m_layout.indexOf("scst");
    const int m_name = m_layout.indexOf("c_2");
    // The order must match the list of field names in the constructor, which fills m_keyFields and
    // m_keyPlaces.
    enum KeyPlace { institutionKey, serviceKey, dateKey, tableKey };
    std::vector<int> m_keyFields;                 ///< of a saved table, by KeyPlace
    std::vector<std::pair<int, int>> m_keyPlaces; ///< offset and width of each in the record
    QByteArray m_tableKey;
    QHash<QByteArray, InstitutionTable> m_tables; ///< by the bytes of `kod_org` and `kod_ku`
    QHash<QString, QString> m_serviceNames;
    QHash<QString, Institution> m_institutions;
    // Has to be a container that never moves its values, as std::map does not:
    // InstitutionTable::scheme and Source::columns point into it.
    std::map<QStringList, Description> m_descriptions;
    QSet<std::pair<QString, QString>> m_ownSchemes; ///< table code and institution of the schemes of one institution
    QHash<QByteArray, Source> m_sources;
    QByteArray m_key;
    QByteArray m_lastKey;
    // Points into m_sources and belongs to m_lastKey; the two change together.
    const Source* m_lastSource = nullptr;
    std::vector<std::array<QByteArray, 2>> m_zeros; ///< by field
    QHash<QByteArray, int> m_namesByBytes;          ///< the same names as the record holds them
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
    Collector collector(session, gu_tab.layout(), breakdown, total);
    gu_tab.scan([&](const Row& row) {
        collector.take(row);
        // Progress is reported only at record numbers that are multiples of 1024, to keep its cost
        // small beside that of the rows.
        if (row.recordNumber() % 1024 == 0)
            progress->advance(row.recordNumber(), total);
    });
    return collector.finish();
}

} // namespace kelmgz::summaries
