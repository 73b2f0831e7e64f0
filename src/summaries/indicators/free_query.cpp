/*
 * Offers the values that occur in an indicator list as choices, and turns the marked ones into a
 * filter over its entries. The constructor gathers the institutions with their departments and
 * groups, while the choices of the other facets are taken from the entries on request. codeOf()
 * joins the two sides: choices() and filter() must produce the same text for an entry, or a mark
 * would match nothing.
 */
#include "summaries/indicators/free_query.h"

#include "workbench/storage/stored_data.h"

namespace kelmgz::summaries {
namespace {

using workbench::textOf;

// Fills in names only for codes that are already in the map, so departments and groups without an
// institution in the list do not turn up. The first name that is not empty stays, and a code the
// table does not know keeps an empty name.
void takeNames(const Session& session, const QString& table, QMap<QString, QString>& names)
{
    session.open(table).scan([&](const Row& row) {
        if (const auto name = names.find(textOf(row, "kod")); name != names.end() && name->isEmpty())
            *name = textOf(row, "im");
    });
}

template <typename Map>
QList<std::pair<QString, QString>> listed(const Map& names)
{
    return {names.keyValueBegin(), names.keyValueEnd()};
}

} // namespace

QString captionOf(Facet facet)
{
    // In the order of Facet, whose value is the index.
    static const QStringList captions{"Ведомство", "Группа",  "Учреждение", "Услуга Работа",
                                      "Таблица",   "Колонка", "Строка",     "Результат"};
    return captions[static_cast<int>(facet)];
}

FreeQuery::FreeQuery(const Session& session, const IndicatorList& list)
    : m_list(list)
{
    const Table gsporg = session.open("gsporg");
    for (const QString& code : list.institutions) {
        // An institution missing from gsporg is read as a blank row, so it is kept with an empty
        // name and adds an empty department and group code.
        const Row institution = gsporg.find({code}).value_or(gsporg.blankRow());
        m_cqorg.insert(code, textOf(institution, "korg"));
        m_cqved.insert(textOf(institution, "kod_ved"), {});
        m_cqgru.insert(textOf(institution, "kod_gru"), {});
    }
    takeNames(session, "gspved", m_cqved);
    takeNames(session, "gspgru", m_cqgru);
}

bool FreeQuery::offers(Facet facet) const
{
    if (facet > Facet::Institution)
        return true;
    // A single institution fixes its department and group too, so none of the first three facets
    // is offered.
    if (m_cqorg.size() == 1)
        return false;
    return facet == Facet::Institution || (m_cqgru.size() != 1 && (facet == Facet::Department || m_cqved.size() != 1));
}

QString FreeQuery::codeOf(Facet facet, const Entry& entry) const
{
    const TableVersion& version = m_list.versionOf(entry);
    switch (facet) {
    case Facet::Department:
        return version.kod_ved;
    case Facet::Group:
        return version.ownGroup;
    case Facet::Institution:
        return version.kod_org;
    case Facet::Service:
        return version.kod_gu;
    case Facet::Table:
        return version.kod_ku;
    case Facet::Column:
        // Columns are told apart by caption and not by number, so columns of different tables with
        // the same caption are one choice.
        return version.captions.value(entry.numcol);
    case Facet::Row:
        return m_list.rowNames[entry.name];
    case Facet::Result:
        break;
    }
    return entry.npok.toString(m_list.decimals);
}

QList<std::pair<QString, QString>> FreeQuery::choices(Facet facet) const
{
    if (facet <= Facet::Institution)
        return listed(facet == Facet::Department ? m_cqved : facet == Facet::Group ? m_cqgru : m_cqorg);
    if (facet == Facet::Result) {
        // Keyed by number so that the results are in numeric order, with 9 before 10, and each
        // value appears once. Which entry stands for a value does not matter, as only its number
        // is read.
        QMap<Decimal, const Entry*> byValue;
        for (const Entry& entry : m_list.entries)
            byValue.insert(entry.npok, &entry);
        QList<std::pair<QString, QString>> values;
        for (const Entry* entry : byValue)
            values << std::pair(codeOf(facet, *entry), QString());
        return values;
    }
    QMap<QString, QString> names;
    for (const Entry& entry : m_list.entries) {
        const TableVersion& version = m_list.versionOf(entry);
        names.insert(codeOf(facet, entry), facet == Facet::Service ? version.imgu
                                           : facet == Facet::Table ? version.imku
                                                                   : QString());
    }
    return listed(names);
}

bool FreeQuery::clearMarks()
{
    const bool hadMarks = static_cast<bool>(filter());
    m_marks = {};
    return hadMarks;
}

EntryFilter FreeQuery::filter() const
{
    // An entry must match every facet that has marks, and within a facet any one mark is enough.
    // With departments "01" and "02" and one row name marked, it passes if it has that row name
    // and either department.
    QList<Facet> restricting;
    for (int index = 0; index < facetCount; ++index) {
        if (!m_marks[index].isEmpty())
            restricting << static_cast<Facet>(index);
    }
    if (restricting.isEmpty())
        return {};
    // The restricting facets are fixed now, but their marks are read at each call. A first mark in
    // another facet has no effect on this filter, and after clearMarks() it would reject every
    // entry, so take a new filter when the marks change.
    return [this, restricting](const Entry& entry) {
        return std::ranges::all_of(restricting,
                                   [&](Facet facet) { return marks(facet).contains(codeOf(facet, entry)); });
    };
}

} // namespace kelmgz::summaries
