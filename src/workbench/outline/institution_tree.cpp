/*
 * Builds the tree as a flat list in which a parent stands before its children, and picks the nodes
 * to open at the start. Institutions are read first and note the departments and groups they need;
 * the registers of those then add only the noted ones. A map sorted by padded keys gives the
 * order, and a last pass turns parent keys into list indexes.
 */
#include "workbench/outline/institution_tree.h"

namespace kelmgz::workbench {
namespace {

// The padding keeps the codes in fixed columns, and the trimming makes a parent's key the
// beginning of its children's keys, so the parent sorts first: department 01 is `___01`, and its
// group 5 is `___01`, eight spaces and `5`.
QString keyOf(const Selection& scope)
{
    return trimRight("___" + scope.kod_ved.leftJustified(10) + scope.kod_gru.leftJustified(10) + scope.kod_org);
}

Selection parentOf(const Selection& scope)
{
    return {scope.kod_ved, scope.kod_org.isEmpty() ? QString() : scope.kod_gru};
}

bool isDepartment(const InstitutionNode& node)
{
    return node.scope.kod_gru.isEmpty() && node.scope.kod_org.isEmpty();
}

QSet<QString> departmentsWithServices(const Table& gspgu)
{
    QSet<QString> codes;
    gspgu.scan([&](const Row& row) {
        if (!textOf(row, "kod_gz").isEmpty())
            codes << textOf(row, "kod_ved");
    });
    return codes;
}

} // namespace

QString InstitutionNode::key() const
{
    return keyOf(scope);
}

QString InstitutionNode::text() const
{
    const QString& code = !scope.kod_org.isEmpty()   ? scope.kod_org
                          : !scope.kod_gru.isEmpty() ? scope.kod_gru
                                                     : scope.kod_ved;
    return code + ' ' + (stored ? "+" : "") + im;
}

QList<InstitutionNode> org_init(const Session& session, const StoredData& stored, const TreeRegisters& registers)
{
    const QSet<QString> departments = departmentsWithServices(registers.gspgu);
    QSet<QString> withRecords;
    for (const Row& key : stored.gz_gu.distinctKeys(1))
        withRecords << key.text("kod_org");

    std::map<Value, InstitutionNode> byKey;
    QSet<QString> needed;
    registers.gsporg.scan([&](const Row& row) {
        Selection scope{textOf(row, "kod_ved"), textOf(row, "kod_gru"), textOf(row, "kod")};
        // When `vvvtip` is 2 or less, institutions count only if their department has a service
        // with a `kod_gz`.
        if (scope.kod_org.isEmpty() || (session.settings.vvvtip <= 2 && !departments.contains(scope.kod_ved)))
            return;
        if (scope.kod_ved.isEmpty())
            scope.kod_ved = session.settings.vvvrkr.trimmed();
        else
            needed << keyOf({scope.kod_ved}) << keyOf(parentOf(scope));
        const QString shortName = textOf(row, "korg");
        byKey[keyOf(scope)] = {scope, shortName.isEmpty() ? textOf(row, "org") : shortName,
                               withRecords.contains(scope.kod_org)};
    });
    const auto addIfNeeded = [&](const Selection& scope, const Row& row) {
        if (needed.contains(keyOf(scope)))
            byKey.try_emplace(keyOf(scope), InstitutionNode{scope, textOf(row, "im")});
    };
    registers.gspved.scan([&](const Row& row) { addIfNeeded({textOf(row, "kod")}, row); });
    registers.gspgru.scan([&](const Row& row) { addIfNeeded({textOf(row, "kod_ved"), textOf(row, "kod")}, row); });

    QList<InstitutionNode> nodes;
    QHash<QString, int> places;
    for (auto& [key, node] : byKey) {
        // The key order has placed the parent already. A node whose parent is absent gets -1 and
        // is dropped, and so are the nodes below it.
        node.parent = isDepartment(node) ? -1 : places.value(keyOf(parentOf(node.scope)), -1);
        if (node.parent < 0 && !isDepartment(node))
            continue;
        places.insert(key.text(), static_cast<int>(nodes.size()));
        nodes << node;
    }
    return nodes;
}

QList<int> initiallyExpanded(const QList<InstitutionNode>& nodes)
{
    const auto isGroup = [](const InstitutionNode& node) {
        return node.scope.kod_org.isEmpty() && !isDepartment(node);
    };
    if (std::ranges::count_if(nodes, isDepartment) != 1)
        return {};
    // Each node but a department follows its parent, so with a sole department index 0 is that
    // department.
    return std::ranges::count_if(nodes, isGroup) == 1 ? QList{0, 1} : QList{0};
}

} // namespace kelmgz::workbench
