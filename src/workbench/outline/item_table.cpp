/*
 * Joins what the registers list with what is stored, and puts the resulting services and tables of
 * an institution at their dates under the outline rows of their kind. The constructor reads the
 * registers into m_services and m_institutions, then notes the service codes that the register of
 * services lacks, and last builds the items one institution at a time; that order matters, since
 * each step uses what the one before has filled. A reread repeats only the build, for one
 * institution, on the registers as they were read at the start. Titles of tables are resolved on
 * demand and then kept.
 */
#include "workbench/outline/item_table.h"

#include "base/code_list.h"
#include "platform/files/file_system.h"

#include <QFileInfo>

namespace kelmgz::workbench {
namespace {

// Compared with OutlineRow::imtab, which Outline turns to lower case, so kinds have to be in lower
// case too.
const QString serviceKind = "gspgu";

QMap<QString, QList<VersionKey>> byInstitution(const QList<VersionKey>& versions)
{
    QMap<QString, QList<VersionKey>> grouped;
    for (const VersionKey& version : versions)
        grouped[version.kod_org] << version;
    return grouped;
}

/// The service records and the tables, and a service for the tables that have no record at their date.
QList<VersionKey> storedItems(QList<VersionKey> records, const QList<VersionKey>& tables)
{
    records.removeIf([](const VersionKey& record) { return record.kod_gu.isEmpty(); });
    for (const VersionKey& table : tables) {
        // Two tables of service A at one date, with no record of A there, add one record: the
        // first table adds it and the second finds it. A table without a service needs none.
        if (!table.kod_ku.isEmpty() && !table.kod_gu.isEmpty() && !records.contains(table.record()))
            records << table.record();
    }
    std::ranges::copy_if(tables, std::back_inserter(records),
                         [](const VersionKey& table) { return !table.kod_ku.isEmpty(); });
    return records;
}

// Keeps the order of first appearance. Repeats within `more` are dropped as well, because the
// grown list is searched again for the next element.
template <typename Element>
void addOnce(QList<Element>& list, const QList<Element>& more)
{
    for (const Element& element : more) {
        if (!list.contains(element))
            list << element;
    }
}

} // namespace

// The times are taken before m_outline reads its file, so a change made to that file after this
// moment shows in isOutdated(). registerTimes() uses m_session, which therefore has to stay
// declared ahead of m_registerTimes.
ItemTable::ItemTable(const Session& session, const StoredData& stored, QDate rdv, const TreeRegisters& registers)
    : m_session(session)
    , m_rdv(rdv)
    , m_registerTimes(registerTimes())
    , m_outline(session)
    , m_schemes(session.open("gspku"))
{
    readRegisters(registers);
    const QList<VersionKey> allRecords = stored.recordVersions();
    const QList<VersionKey> allTables = stored.tableVersions();
    noteUnknownServices(allRecords, allTables);
    const auto records = byInstitution(allRecords);
    const auto tables = byInstitution(allTables);
    // An institution can occur in up to three of these key lists. build() inserts even an empty
    // list of items, so the check lets it run once; a second run would repeat its NoLongerListed
    // rows in m_dropped.
    for (const QString& kod_org : m_institutions.keys() + records.keys() + tables.keys()) {
        if (!m_items.contains(kod_org))
            build(kod_org, records.value(kod_org), tables.value(kod_org));
    }
}

void ItemTable::reread(const StoredData& stored, const QString& kod_org)
{
    reread(kod_org, stored.recordVersions(kod_org), stored.tableVersions(kod_org));
}

// build() appends its NoLongerListed rows anew, so the old ones of this institution go first. The
// rows about unknown services come from the constructor and stay as they are.
void ItemTable::reread(const QString& kod_org, const QList<VersionKey>& records, const QList<VersionKey>& tables)
{
    m_dropped.removeIf([&](const DroppedItem& item) {
        return item.kod_org == kod_org && item.pr == DroppedItem::Reason::NoLongerListed;
    });
    build(kod_org, records, tables);
}

QList<QDateTime> ItemTable::registerTimes() const
{
    QList<QDateTime> times;
    for (const char* name : {"gspfgz", "gspgu", "gsporg", "gspved", "gspgru"})
        times << lastChangeOf(m_session.folders.puth + name + ".dbf");
    return times;
}

// The kind follows from the field name: mid(4) cuts "kod_", so a field "kod_ku" gives "gspku" and
// "kod_kus" gives "gspkus". These are the values that place() looks up among the outline rows.
QList<ItemTable::Listed> ItemTable::tablesListedIn(const Row& row, const QString& kod_gu)
{
    QList<Listed> tables;
    for (const Field& field : row.layout().fields()) {
        if (!field.name.startsWith("kod_ku"))
            continue;
        // The list is named in the loop header so that it lives as long as its codes are walked.
        for (const CodeList list(row.text(field.name)); const QString& code : list.codes())
            tables << Listed{kod_gu, code, "gsp" + field.name.mid(4)};
    }
    return tables;
}

void ItemTable::readRegisters(const TreeRegisters& registers)
{
    QList<Listed> outlineTables;
    for (int index = 0; index < m_outline.rows().size(); ++index) {
        const OutlineRow& row = m_outline.rows()[index];
        m_rowsOfKind[row.imtab] << index;
        // Tables that the outline itself names, without a service. Row "3A" gives the kind
        // "gspku3a", so such a table is shown where imtab has that value, which need not be the
        // row that names it.
        for (const CodeList list(textOf(row.row, "imsxem")); const QString& code : list.codes())
            outlineTables << Listed{{}, code, "gspku" + row.kodur.toLower()};
    }
    registers.gspgu.scan([&](const Row& row) {
        const QString code = textOf(row, "kod");
        m_services.insert(
            code, {{textOf(row, "im"), textOf(row, "kod_gz"), textOf(row, "kod_kp")}, tablesListedIn(row, code)});
    });
    // Departments and groups have to be read before the institutions, which look up their tables
    // here. A group is found by its department and its own code together.
    QHash<QString, QList<Listed>> ofDepartment;
    registers.gspved.scan([&](const Row& row) { ofDepartment[textOf(row, "kod")] = tablesListedIn(row); });
    QHash<QStringList, QList<Listed>> ofGroup;
    registers.gspgru.scan([&](const Row& row) {
        ofGroup[{textOf(row, "kod_ved"), textOf(row, "kod")}] = tablesListedIn(row);
    });

    // An institution gets its services with their tables, then its own tables, those of its group
    // and those of its department. A table named at several of these levels under the same service
    // and kind is kept once.
    registers.gsporg.scan([&](const Row& row) {
        Institution institution{textOf(row, "kod_ved"), textOf(row, "kod_gru")};
        for (const Field& field : row.layout().fields()) {
            if (!field.name.startsWith("kod_gu"))
                continue;
            for (const CodeList list(row.text(field.name)); const QString& code : list.codes())
                addOnce(institution.listed, QList{Listed{code, {}, serviceKind}} + m_services.value(code).tables);
        }
        addOnce(institution.listed, tablesListedIn(row) + ofGroup.value({institution.kod_ved, institution.kod_gru})
                                        + ofDepartment.value(institution.kod_ved));
        // The tables of the outline are added only to an institution that has something listed
        // already; one with nothing listed stays empty.
        if (!institution.listed.isEmpty())
            addOnce(institution.listed, outlineTables);
        m_institutions.insert(textOf(row, "kod"), institution);
    });
}

void ItemTable::noteUnknownServices(const QList<VersionKey>& records, const QList<VersionKey>& tables)
{
    // The set removes repeats and sorts by institution, then by service, which is also the order
    // of the rows in m_dropped and in the message.
    std::set<std::pair<QString, QString>> listed;
    QSet<QString> codes;
    const auto note = [&](const QString& kod_org, const QString& kod_gu) {
        if (!kod_gu.isEmpty() && !m_services.contains(kod_gu)) {
            listed.emplace(kod_org, kod_gu);
            codes << kod_gu;
        }
    };
    for (const auto& [kod_org, institution] : m_institutions.asKeyValueRange()) {
        for (const Listed& item : institution.listed)
            note(kod_org, item.kod_gu);
    }
    for (const VersionKey& record : records)
        note(record.kod_org, record.kod_gu);
    if (listed.empty())
        return;

    using enum DroppedItem::Reason;
    QSet<QString> codesWithData;
    QList<DroppedItem> droppedTables;
    // A code counts as having data wherever they are stored: if institution 1 lists the unknown
    // service X and only institution 2 has data under it, the row of institution 1 gets
    // UnknownServiceWithData too. m_unknownWithData, in contrast, names institution 2 alone. A
    // table stored at several dates gives one row.
    for (const VersionKey& version : records + tables) {
        if (!codes.contains(version.kod_gu))
            continue;
        m_unknownWithData.emplace(version.kod_org, version.kod_gu);
        codesWithData << version.kod_gu;
        if (!version.kod_ku.isEmpty())
            addOnce(droppedTables, {{version.kod_org, version.kod_gu, version.kod_ku, UnknownServiceWithData}});
    }
    for (const auto& [kod_org, kod_gu] : listed)
        m_dropped << DroppedItem{
            kod_org, kod_gu, {}, codesWithData.contains(kod_gu) ? UnknownServiceWithData : UnknownService};
    m_dropped << droppedTables;
}

QString ItemTable::unknownServicesMessage() const
{
    const auto lineOf = [](const QString& kod_org, const QString& kod_gu) {
        return kod_org.leftJustified(12) + "   " + kod_gu;
    };
    QStringList listed;
    for (const DroppedItem& item : m_dropped) {
        // Rows with a table code are skipped, which leaves out the NoLongerListed ones as well,
        // since build() adds those for tables only.
        if (item.kod_ku.isEmpty())
            listed << lineOf(item.kod_org, item.kod_gu);
    }
    if (listed.isEmpty())
        return {};
    QStringList lines{"В реестре услуг нет кодов:"};
    if (!m_unknownWithData.empty())
        lines << "Введена информация:";
    for (const auto& [kod_org, kod_gu] : m_unknownWithData)
        lines << lineOf(kod_org, kod_gu);
    return (lines << "Вкл. в реестр учреждений:" << listed).join('\n');
}

void ItemTable::build(const QString& kod_org, const QList<VersionKey>& records, const QList<VersionKey>& tables)
{
    // A copy, so that the services added below from stored records do not stay in m_institutions
    // and a reread starts from the registers again. An institution that no register has gets an
    // empty one.
    Institution institution = m_institutions.value(kod_org);
    const QList<VersionKey> stored = storedItems(records, tables);
    QHash<QString, QDate> latestOfService;
    for (const VersionKey& version : stored)
        latestOfService[version.kod_gu] = std::max(latestOfService[version.kod_gu], version.dv);
    // A stored record makes its service count as listed, even if the register no longer gives it
    // to the institution. The tables of that service are not added along with it.
    for (const VersionKey& record : records) {
        if (m_institutions.contains(kod_org) && !record.kod_gu.isEmpty())
            addOnce(institution.listed, {{record.kod_gu, {}, serviceKind}});
    }

    QList<Item> items;
    QList<bool> isListed(stored.size());
    for (const Listed& listed : institution.listed) {
        // An item gets a place at the working date, at the latest stored date of its service and
        // at its own stored dates. With a service stored on 1 January and 1 February, a table
        // stored on 1 January and a working date of 10 March, the table has three places, of which
        // only the first is stored.
        QMap<QDate, bool> dates{{m_rdv, false}, {latestOfService.value(listed.kod_gu, m_rdv), false}};
        for (qsizetype index = 0; index < stored.size(); ++index) {
            if (stored[index].kod_gu == listed.kod_gu && sameCode(stored[index].kod_ku, listed.kod_ku))
                dates[stored[index].dv] = isListed[index] = true;
        }
        for (const auto& [date, isStored] : dates.asKeyValueRange())
            place(
                items,
                {0, {kod_org, listed.kod_gu, date, listed.kod_ku}, institution.kod_ved, institution.kod_gru, isStored},
                listed.kind);
    }
    QList<DroppedItem> unlisted;
    QList<VersionKey>& unschemed = m_unschemed[kod_org];
    unschemed.clear();
    for (qsizetype index = 0; index < stored.size(); ++index) {
        const VersionKey& version = stored[index];
        // Noted for listed tables too, since place() leaves out a table without a scheme either
        // way.
        if (!version.kod_ku.isEmpty() && !m_schemes.has(version.kod_ku))
            unschemed << version;
        // What remains is stored but not listed. Data under an unknown service are passed over,
        // because noteUnknownServices() has reported them already.
        if (isListed[index] || m_unknownWithData.contains({kod_org, version.kod_gu}))
            continue;
        const bool isTable = !version.kod_ku.isEmpty();
        // No register gives a kind here, so it follows from the codes. kod_ved and kod_gru stay
        // empty.
        place(items, {.version = version, .stored = true},
              !isTable                   ? serviceKind
              : version.kod_gu.isEmpty() ? "gspkus"
                                         : "gspku");
        if (isTable)
            addOnce(unlisted, {{kod_org, version.kod_gu, version.kod_ku, DroppedItem::Reason::NoLongerListed}});
    }
    m_dropped << unlisted;
    m_items.insert(kod_org, items);
}

// Adds one item for each outline row that fits, and none if the service is not in the register,
// the table has no scheme or no row has the kind. A service with kod_gz "2" goes only under rows
// whose code begins with 2; without a part, the kind alone decides.
void ItemTable::place(QList<Item>& items, Item item, const QString& kind) const
{
    const VersionKey& version = item.version;
    const auto service = m_services.constFind(version.kod_gu);
    const bool hasService = !version.kod_gu.isEmpty();
    if ((hasService && service == m_services.constEnd())
        || (!version.kod_ku.isEmpty() && !m_schemes.has(version.kod_ku)))
        return;
    const QString part = hasService ? service->entry.kod_gz : QString();
    for (const int index : m_rowsOfKind.value(kind)) {
        item.outlineRow = index;
        if (part.isEmpty() || part == m_outline.rows()[index].part())
            items << item;
    }
}

TableTitle ItemTable::titleOf(const Item& item) const
{
    const VersionKey& version = item.version;
    // The institution enters the key only if the table has a scheme row of its own for it.
    // Otherwise the institutions of one group share a single entry.
    const bool hasOwnScheme = std::ranges::any_of(
        m_schemes.rowsOf(version.kod_ku), [&](const Row& row) { return textOf(row, "kod_org") == version.kod_org; });
    const QStringList key{item.kod_ved, item.kod_gru, hasOwnScheme ? version.kod_org : QString(), version.kod_ku};
    if (const auto known = m_titles.constFind(key); known != m_titles.constEnd())
        return *known;
    const ResolvedScheme found = m_schemes.resolve(version.kod_ku, {item.kod_ved, item.kod_gru, version.kod_org},
                                                   {.vvvrkr = m_session.settings.vvvrkr});
    // Outside the scope an empty scheme stands in, so the title is empty; that result is kept in
    // m_titles as well.
    const Scheme scheme = found.isInScope() ? found.scheme : Scheme();
    return m_titles[key] = {scheme.im(), scheme.text("kod_tab"), scheme.flag("iskl_kod")};
}

} // namespace kelmgz::workbench
