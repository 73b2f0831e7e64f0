#include "shell/access/access_lists.h"

namespace kelmgz::shell {

bool hasCodePrefix(const InstallationSettings& installation, const QString& code)
{
    return std::ranges::any_of(installation.codePrefixes,
                               [&](const QString& prefix) { return code.trimmed().startsWith(prefix); });
}

QList<ListItem> valuesOf(const Session& session, const QString& table, const QString& field)
{
    QList<ListItem> items;
    if (session.hasTable(table))
        session.open(table).scan([&](const Row& row) { items.append({row.value(field)}); });
    return items;
}

QList<ListItem> workplaceItems(const Session& session, const QString& leading)
{
    if (!session.hasTable("rabmest"))
        return {};
    const QString following = leading == "otdel" ? "parol" : "otdel";
    QList<ListItem> items;
    for (const Row& workplace : session.open("rabmest").rows({.order = {{"otdel"}, {"parol"}}}))
        items.append({workplace.recordNumber(), workplace.text(leading) + " — " + workplace.text(following)});
    return items;
}

void assignWorkplace(const Session& session, RecordNumber workplace, Row& user)
{
    const Row chosen = session.open("rabmest").read(workplace);
    user.set("otdel", chosen.value("otdel")).set("parol", chosen.value("parol"));
}

void addBlankWorkplace(Table& rabmest)
{
    Transaction transaction(rabmest);
    if (!rabmest.first([](const Row& row) { return row.value("otdel").isEmpty() || row.value("parol").isEmpty(); }))
        rabmest.append(rabmest.blankRow());
    transaction.commit();
}

} // namespace kelmgz::shell
