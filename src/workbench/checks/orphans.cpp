/*
 * Lists stored codes that the registers or schemes do not describe, one entry for each set of
 * table, service and institution, and deletes the data behind a chosen entry. Findings come from
 * three parts of the item table and are merged under one key. A removal is made from an entry and
 * the column picked; one coverage test then helps decide which stored versions are deleted and
 * which entries leave the list. The base is changed in one transaction, and the list is touched
 * only after the commit.
 */
#include "workbench/checks/orphans.h"

#include "base/code_list.h"
#include "workbench/storage/saving.h"

namespace kelmgz::workbench {
namespace {

using Reason = DroppedItem::Reason;

struct Orphan {
    std::optional<Reason> reason;
    bool lacksScheme = false;

    QString pr() const
    {
        // Apart from an unknown service, shown as "-", the value of the reason is itself the mark.
        return !reason ? QString() : *reason == Reason::UnknownService ? "-" : QString(static_cast<char>(*reason));
    }

    QString text() const
    {
        static const QMap<QString, QString> advice{{"*", "См. НСИ <Реестр услуг(работ)> "},
                                                   {"-", "См. НСИ <Реестр учреждений> и <Реестр услуг(работ)> "},
                                                   {"=", "См. НСИ <Схемы таблиц> и <Реестр услуг(работ)> "}};
        return lacksScheme ? advice.value(pr()).trimmed() + " Нет описания в НСИ <Схемы таблиц> " : advice.value(pr());
    }
};

/// By table, service and institution.
std::map<std::tuple<Value, Value, Value>, Orphan> orphansOf(const ItemTable& items)
{
    // The key has no date, so versions of one table at several dates make one entry.
    std::map<std::tuple<Value, Value, Value>, Orphan> orphans;
    for (const QList<Item>& ofInstitution : items.items()) {
        for (const Item& item : ofInstitution) {
            const VersionKey& version = item.version;
            const bool lacksScheme = !version.kod_ku.isEmpty() && items.titleOf(item).im_ku.isEmpty();
            if (lacksScheme || (!version.kod_gu.isEmpty() && items.service(version.kod_gu).im.isEmpty()))
                orphans[{version.kod_ku, version.kod_gu, version.kod_org}].lacksScheme = lacksScheme;
        }
    }
    for (const QList<VersionKey>& ofInstitution : items.unschemed()) {
        for (const VersionKey& version : ofInstitution)
            orphans[{version.kod_ku, version.kod_gu, version.kod_org}].lacksScheme = true;
    }
    // Dropped items come last because they replace the whole entry: an earlier finding under the
    // same codes gives way to the one with a reason.
    for (const DroppedItem& item : items.dropped())
        orphans[{item.kod_ku, item.kod_gu, item.kod_org}] = {item.pr, !item.kod_ku.isEmpty()};
    return orphans;
}

} // namespace

Table findOrphans(const Workbench& bench)
{
    QHash<QString, QString> names;
    for (const InstitutionNode& node : bench.institutions())
        names.insert(node.scope.kod_org, node.im);
    const auto chosen = institutionsOf(bench.session(), bench.selection());
    Table qmdk =
        Table::inMemory({Field::character("im", 254), Field::character("kod_ku", 254), Field::character("kod_gu", 254),
                         Field::character("kod_org", 20), Field::character("org", 254), Field::character("pr", 1)},
                        {}, "qmdk");
    for (const auto& [codes, orphan] : orphansOf(bench.items())) {
        const auto& [kod_ku, kod_gu, kod_org] = codes;
        // Without a chosen set of institutions no entry is left out.
        if (chosen && !chosen->contains(kod_org.text()))
            continue;
        Row entry = qmdk.blankRow().set("kod_ku", kod_ku).set("kod_gu", kod_gu).set("kod_org", kod_org);
        qmdk.append(entry.set("im", orphan.text()).set("pr", orphan.pr()).setCut("org", names.value(kod_org.text())));
    }
    return qmdk;
}

std::optional<OrphanRemoval> OrphanRemoval::of(const Row& entry, const QString& field)
{
    static const QMap<QString, By> modes{{"kod_ku", By::Table}, {"kod_gu", By::Service}, {"kod_org", By::Institution}};
    // An empty service would stand for every table without one: the plans of all the listed institutions.
    if (!modes.contains(field) || textOf(entry, field).isEmpty())
        return {};
    OrphanRemoval removal;
    removal.m_by = modes[field];
    // No date is kept: the removal takes in all dates of what it covers.
    removal.m_entry = {textOf(entry, "kod_org"), textOf(entry, "kod_gu"), {}, textOf(entry, "kod_ku")};
    return removal;
}

QString OrphanRemoval::question() const
{
    switch (m_by) {
    case By::Table:
        return "Выполнить удаление таблицы " + m_entry.kod_ku + "\nдля учреждений из списка, услуг(работ)";
    case By::Service:
        return "Выполнить удаление услуги(работы) " + m_entry.kod_gu
               + "\nс учетом всех таблиц\nдля учреждений из списка";
    case By::Institution:
        break;
    }
    return "Выполнить удаление для учреждения \n" + m_entry.kod_org.leftJustified(12) + "таблицы " + m_entry.kod_ku
           + '\n' + (m_entry.kod_gu.isEmpty() ? QString() : "для услуги(работы) " + m_entry.kod_gu);
}

// For a table or a service the institution is not compared here, so a caller working on stored
// data must check it against the list. For an institution, an empty code in the entry stands for
// all: institution 12 with table 5 and no service covers table 5 in each of its services.
bool OrphanRemoval::covers(const QString& kod_org, const QString& kod_gu, const QString& kod_ku) const
{
    const bool sameTable = sameCode(kod_ku, m_entry.kod_ku);
    const bool sameService = kod_gu == m_entry.kod_gu;
    if (m_by != By::Institution)
        return m_by == By::Table ? sameTable : sameService;
    return kod_org == m_entry.kod_org && (sameService || m_entry.kod_gu.isEmpty())
           && (sameTable || m_entry.kod_ku.isEmpty());
}

void OrphanRemoval::run(Workbench& bench, Table& qmdk) const
{
    bench.session().requireWriteRight();
    QStringList institutions{m_entry.kod_org};
    // A removal by table or service reaches the institutions of all entries in the list, whether
    // or not those entries have the same code.
    if (m_by != By::Institution)
        qmdk.scan([&](const Row& entry) { institutions << textOf(entry, "kod_org"); });
    institutions.removeDuplicates();

    StoredData& stored = bench.stored();
    Table gsporg = bench.session().open("gsporg");
    Transaction transaction(stored.gu_tab, stored.gz_gu, gsporg);
    for (const VersionKey& version : stored.tableVersions()) {
        // Table versions stored without an institution go too when the removal is by table.
        const bool isListed =
            institutions.contains(version.kod_org) || (m_by == By::Table && version.kod_org.isEmpty());
        if (isListed && !version.kod_ku.isEmpty() && covers(version.kod_org, version.kod_gu, version.kod_ku))
            deleteRows(stored, version);
    }
    // This must follow the deletion of the rows, since it looks at what is left, and come before
    // the commit, so that both succeed or fail together.
    if (!m_entry.kod_gu.isEmpty())
        removeService(bench, gsporg, institutions);
    transaction.commit();

    const auto isHandled = [&](const Row& entry) {
        return covers(textOf(entry, "kod_org"), textOf(entry, "kod_gu"), textOf(entry, "kod_ku"));
    };
    for (const RecordNumber number : qmdk.select({isHandled}))
        qmdk.markDeleted(number);
}

void OrphanRemoval::removeService(Workbench& bench, Table& gsporg, const QStringList& institutions) const
{
    StoredData& stored = bench.stored();
    const QList<VersionKey> left = stored.tableVersions();
    // One version of the service left, at any institution, is enough to keep the service records
    // of them all.
    const bool hasRows = std::ranges::find(left, m_entry.kod_gu, &VersionKey::kod_gu) != left.end();
    const bool isKnown = bench.session().open("gspgu").find({m_entry.kod_gu}).has_value();
    for (const QString& kod_org : institutions) {
        for (const RecordNumber number :
             hasRows ? std::vector<RecordNumber>() : stored.gz_gu.seek({kod_org, m_entry.kod_gu}))
            stored.gz_gu.markDeleted(number);
        for (Row& institution : gsporg.findAll({kod_org})) {
            // A service that `gspgu` still has stays in the institutions' lists: `isKnown` is
            // tested first, so nothing is removed or written then. Otherwise an institution is
            // updated only if the removal of the code from its list succeeds.
            if (CodeList services(institution.text("kod_gu")); !isKnown && services.remove(m_entry.kod_gu))
                gsporg.update(institution.set("kod_gu", services.text()).setCut("klient", bench.session().stamp()));
        }
    }
}

} // namespace kelmgz::workbench
