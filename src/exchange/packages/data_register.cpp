/*
 * Condenses the base's registers and stored table rows into the sorted, in-memory list that an
 * exchange works from. schemeList spreads the table-code lists of services, institutions and
 * departments into entries and places them in the outline. buildRegister joins those entries with
 * the gu_tab rows of the chosen institutions, then derives service lines and part lines from the
 * table lines alone, so a filter on table rows also decides which services and parts appear. It
 * takes the tree, the scheme list and the part names as arguments, so the caller reads them first.
 * The tables of the base are opened read-only throughout.
 */
#include "exchange/packages/data_register.h"

#include "base/code_list.h"

#include <map>

namespace kelmgz::exchange {
namespace {

// Marks scheme entries that come from institution and department lists; tableLines lets such an
// entry match a row of any service. As a Cyrillic capital it sorts after digits and Latin letters,
// which orderOf relies on.
const QString noService = "Я";

QString outlineOf(const Row& row)
{
    QString code;
    for (int level = 1; level <= 4; ++level)
        code += textOf(row, "ur" + QString::number(level));
    return code;
}

/// Which entries of the scheme list a register takes.
struct KindFilter {
    QSet<QString> parts;
    // Stays unset when neither the assignment nor the cost norms are asked for; takes() then goes
    // by the part alone.
    std::function<bool(const QString& field)> field;

    static KindFilter of(const RegisterRequest& request)
    {
        KindFilter filter;
        if (request.assignment)
            filter.parts += {"0", "1", "2"};
        if (request.costNorms)
            filter.parts += {"1", "2"};
        if (request.appendices)
            filter.parts += "3";
        if (request.plan)
            filter.parts += "4";
        // Assignment and cost norms share parts "1" and "2", so the list field tells them apart.
        // With the assignment alone KOD_KUO passes and plain KOD_KU does not; with the norms alone
        // it is the other way round; with both, either passes.
        if (request.assignment && request.costNorms)
            filter.field = [](const QString& field) { return field.startsWith("KOD_KU"); };
        else if (request.assignment)
            filter.field = [](const QString& field) { return field.startsWith("KOD_KU") && field != "KOD_KU"; };
        else if (request.costNorms)
            filter.field = [](const QString& field) { return field == "KOD_KU"; };
        return filter;
    }

    bool takes(const SchemeEntry& entry) const
    {
        return parts.contains(entry.ur[0].isEmpty() ? entry.kod_gz : entry.ur[0]) && (!field || field(entry.pole_ku));
    }
};

bool takesDate(const RegisterRequest& request, QDate dv)
{
    // A null QDate compares below any valid one, so in UpToDate mode a row without a version date
    // is taken as well.
    return request.mode == DateMode::OnDate ? dv == request.rdv : dv <= request.rdv;
}

bool takesRow(const RegisterRequest& request, const Row& row)
{
    if (!takesDate(request, row.date("dv")))
        return false;
    // Approval needs both the number and the date; a row with one of them is left out.
    if (request.approvedOnly && (textOf(row, "npu").isEmpty() || row.date("dpu").isNull()))
        return false;
    if (request.notPassedOn) {
        // A row already passed on at rdv itself still counts as not passed on, so the same export
        // can be repeated. With rdv 1 March, a row marked 1 March is taken and one marked 1
        // February is not. A row without a date in postupil is left out either way.
        const QDate peredan = row.date("peredan");
        if (!(peredan.isNull() || peredan == request.rdv) || row.date("postupil").isNull())
            return false;
    }
    return true;
}

QList<TreeNode> chosenInstitutions(const RegisterRequest& request, const QList<TreeNode>& tree)
{
    // Empty codes in the request match every department or group. Marks count once an institution
    // was clicked, and then an institution without a mark drops out; otherwise they are ignored.
    QList<TreeNode> chosen;
    for (const TreeNode& node : tree) {
        if (!node.isInstitution())
            continue;
        if (!request.kod_ved.isEmpty() && node.kod_ved != request.kod_ved)
            continue;
        if (!request.kod_gru.isEmpty() && node.kod_gru != request.kod_gru)
            continue;
        if (request.institutionClicked && !node.marked)
            continue;
        chosen << node;
    }
    return chosen;
}

/// Sort key of a register row, with "Я" standing for no service so that such tables come after the services.
QString orderOf(const Row& row)
{
    // A part row has neither service nor table code, so its service stays blank and it comes first
    // in its part.
    const QString service = textOf(row, "kod_gu").isEmpty() && isTableRow(row) ? noService : textOf(row, "kod_gu");
    const auto padded = [&](const QString& field, int width) { return textOf(row, field).leftJustified(width); };
    // The institution stands before ur2, so within a part all lines of one institution stay
    // together. The paddings equal the field widths in registerLayout(); if a field grows there
    // without its padding here, longer codes shift the rest of the key and the order breaks. A
    // service line has a blank kod_ku and so comes before a table line with the same codes.
    return padded("ur1", 1) + padded("kod_org", 12) + padded("ur2", 1) + service.leftJustified(10) + padded("ur3", 1)
           + padded("ur4", 1) + padded("kod_ku", 10) + row.date("dv").toString("yyyyMMdd");
}

} // namespace

QString textOf(const Row& row, const QString& field)
{
    // A field that the row's structure lacks reads as empty, so callers can ask for it without
    // checking the layout.
    return row.has(field) ? row.text(field).trimmed() : QString();
}

bool isTableRow(const Row& row)
{
    return !textOf(row, "kod_ku").isEmpty();
}

QString TreeNode::key() const
{
    return trimRight("___" + kod_ved.leftJustified(10) + kod_gru.leftJustified(10) + kod);
}

QString TreeNode::text() const
{
    const QString& code = isInstitution() ? kod : !kod_gru.isEmpty() ? kod_gru : kod_ved;
    return code + (marked ? " * " : "   ") + im;
}

QDate latestRecordDate(const Session& session)
{
    // Starts as a null date, which is below every valid one, so it is still invalid after the scan
    // if no record has a date.
    QDate latest;
    session.open("gz_gu", Access::ReadOnly).scan([&](const Row& row) { latest = std::max(latest, row.date("dv")); });
    return latest.isValid() ? latest : session.defaultWorkingDate();
}

QList<TreeNode> institutionTree(const Session& session)
{
    // Institutions are scanned before departments and groups, because that scan fills the two sets
    // which say which department and group rows are worth showing.
    QSet<QString> departmentsWithServices;
    session.open("gspgu", Access::ReadOnly).scan([&](const Row& row) {
        if (!textOf(row, "kod_gz").isEmpty())
            departmentsWithServices << textOf(row, "kod_ved");
    });
    // The sorted key gives the order of the tree. An empty code sorts first, so a department comes
    // before its institutions without a group, then each group comes before its own institutions.
    // Among rows with the same three codes the first one read stays.
    std::map<std::tuple<QString, QString, QString>, TreeNode> nodes;
    QSet<QString> departments;
    QSet<std::pair<QString, QString>> groups;
    session.open("gsporg", Access::ReadOnly).scan([&](const Row& row) {
        TreeNode node{textOf(row, "kod_ved"), textOf(row, "kod_gru"), textOf(row, "kod"), textOf(row, "korg")};
        if (node.kod.isEmpty() || !departmentsWithServices.contains(node.kod_ved))
            return;
        if (node.im.isEmpty())
            node.im = textOf(row, "org");
        departments << node.kod_ved;
        if (!node.kod_gru.isEmpty())
            groups << std::pair{node.kod_ved, node.kod_gru};
        nodes.emplace(std::tuple{node.kod_ved, node.kod_gru, node.kod}, node);
    });
    session.open("gspved", Access::ReadOnly).scan([&](const Row& row) {
        if (departments.contains(textOf(row, "kod")))
            nodes.emplace(std::tuple{textOf(row, "kod"), QString(), QString()},
                          TreeNode{textOf(row, "kod"), {}, {}, textOf(row, "im")});
    });
    session.open("gspgru", Access::ReadOnly).scan([&](const Row& row) {
        const std::pair group{textOf(row, "kod_ved"), textOf(row, "kod")};
        if (groups.contains(group))
            nodes.emplace(std::tuple{group.first, group.second, QString()},
                          TreeNode{group.first, group.second, {}, textOf(row, "im")});
    });
    QList<TreeNode> tree;
    for (auto& [key, node] : nodes)
        tree << node;
    return tree;
}

QMap<QString, QString> partNames(const Session& session)
{
    QMap<QString, QString> names;
    session.open("gspfgz", Access::ReadOnly).scan([&](const Row& row) {
        // A top node has ur2 to ur9 empty; if several share one ur1, the first gives the name.
        bool top = true;
        for (int level = 2; level <= 9; ++level)
            top = top && textOf(row, "ur" + QString::number(level)).isEmpty();
        if (top && !names.contains(textOf(row, "ur1")))
            names.insert(textOf(row, "ur1"), textOf(row, "im"));
    });
    return names;
}

QList<SchemeEntry> schemeList(const Session& session)
{
    QList<SchemeEntry> entries;
    // Every column whose name starts with kod_ku is read as a list of table codes, so a further
    // list column in a register is picked up by its name. A register row gives one entry per
    // column and code.
    const auto listsOf = [&](const QString& table, const QString& codeField, bool services) {
        const Table registerTable = session.open(table, Access::ReadOnly);
        QStringList fields;
        for (const Field& field : registerTable.layout().fields()) {
            if (field.name.startsWith("kod_ku", Qt::CaseInsensitive))
                fields << field.name;
        }
        registerTable.scan([&](const Row& row) {
            for (const QString& field : std::as_const(fields)) {
                // The copy keeps the codes alive after the temporary CodeList is gone, while the
                // loop still runs over them.
                for (const QString& code : QStringList(CodeList(row.text(field)).codes())) {
                    SchemeEntry entry{services ? textOf(row, codeField) : noService, field.toUpper(), code,
                                      services ? QString() : textOf(row, codeField)};
                    entry.kod_gz = services ? textOf(row, "kod_gz") : QString();
                    // A service's own kod_gz wins. Without one, and for institutions and
                    // departments, the column decides: KOD_KUD gives "4", any other column "3".
                    if (entry.kod_gz.isEmpty())
                        entry.kod_gz = entry.pole_ku == "KOD_KUD" ? "4" : "3";
                    entries << entry;
                }
            }
        });
    };
    listsOf("gspgu", "kod", true);
    listsOf("gsporg", "kod", false);
    listsOf("gspved", "kod", false);

    QHash<std::pair<QString, QString>, QList<QString>> nodes; // by list table and part
    session.open("gspfgz", Access::ReadOnly).scan([&](const Row& row) {
        QList<QString> code;
        for (int level = 1; level <= 9; ++level)
            code << textOf(row, "ur" + QString::number(level));
        // The outline names the list table in imtab, and the first node for a table and part is
        // kept. An entry finds it by turning its column into a table name, KOD_KUO into GSPKUO;
        // with no such node its ur levels stay empty.
        const std::pair key{textOf(row, "imtab").toUpper(), code.first()};
        if (!nodes.contains(key))
            nodes.insert(key, code);
    });
    QHash<QString, QString> schemeNames;
    session.open("gspku", Access::ReadOnly).scan([&](const Row& row) {
        const QString code = textOf(row, "kod").toUpper();
        if (!schemeNames.contains(code))
            schemeNames.insert(code, textOf(row, "im"));
    });
    for (SchemeEntry& entry : entries) {
        const QList<QString> code = nodes.value({QString(entry.pole_ku).replace("KOD_", "GSP"), entry.kod_gz});
        for (int level = 0; level < code.size(); ++level)
            entry.ur[level] = code[level];
        entry.kim = schemeNames.value(entry.kod_ku.toUpper());
    }
    // An empty level counts as a blank, so a node comes before those beneath it. entriesByTable
    // keeps the first of equal entries, so this order also decides which outline place survives
    // there.
    std::ranges::stable_sort(entries, {}, [](const SchemeEntry& entry) {
        QString order;
        for (const QString& level : entry.ur)
            order += level.leftJustified(1);
        return order + entry.kod_gu.leftJustified(10) + entry.pole_ku.leftJustified(10) + entry.kod_ku;
    });
    return entries;
}

Layout registerLayout()
{
    // im and korg can be shorter than their sources, which is why they are filled with setCut. The
    // widths of the code fields are repeated in orderOf.
    return {Field::logical("vkl"),           Field::character("ur1", 1),     Field::character("ur2", 1),
            Field::character("ur3", 1),      Field::character("ur4", 1),     Field::date("dv"),
            Field::character("kod_org", 12), Field::character("kod_ku", 10), Field::character("kod_gu", 10),
            Field::character("im", 254),     Field::character("korg", 254),  Field::character("kod_ved", 10),
            Field::character("kod_gru", 10), Field::character("npu", 20),    Field::date("dpu"),
            Field::date("peredan"),          Field::date("postupil"),        Field::character("priz", 1)};
}

namespace {

/// One entry per part, table code and service, by table code; an entry without an outline code takes its kind.
QMultiHash<QString, SchemeEntry> entriesByTable(const KindFilter& kinds, const QList<SchemeEntry>& schemes)
{
    QMultiHash<QString, SchemeEntry> entries;
    QSet<QString> seen;
    for (SchemeEntry entry : schemes) {
        if (entry.ur[0].isEmpty())
            entry.ur[0] = entry.kod_gz;
        // The filter comes before the duplicate check, so an entry from a column that was not
        // asked for cannot hide a wanted one with the same part, code and service.
        if (!kinds.takes(entry))
            continue;
        const QString code = entry.kod_ku.toUpper();
        if (seen.contains(entry.ur[0] + '|' + code + '|' + entry.kod_gu))
            continue;
        seen << entry.ur[0] + '|' + code + '|' + entry.kod_gu;
        entries.insert(code, entry);
    }
    return entries;
}

/// The line of each stored table of the institutions that the register takes, by its grouping key.
std::map<QString, Row> tableLines(const Session& session, const RegisterRequest& request,
                                  const QList<TreeNode>& institutions, const QMultiHash<QString, SchemeEntry>& entries,
                                  const Row& blank)
{
    std::map<QString, Row> tables;
    const Table gu_tab = session.open("gu_tab", Access::ReadOnly);
    for (const TreeNode& node : institutions) {
        // Several stored rows can belong to one table. Each is tested by itself, so a table
        // appears as soon as one of its rows passes.
        for (const Row& row : gu_tab.findAll({node.kod})) {
            if (!takesRow(request, row))
                continue;
            const QString service = textOf(row, "kod_gu");
            // A row whose code no remaining entry names gives no line. One named by its service in
            // part "1" and by an institution list in part "3" gives a line in each.
            for (const SchemeEntry& entry : entries.values(textOf(row, "kod_ku").toUpper())) {
                if (entry.kod_gu != service && entry.kod_gu != noService)
                    continue;
                Row line = blank;
                for (int level = 1; level <= 4; ++level)
                    line.set("ur" + QString::number(level), entry.ur[level - 1]);
                line.set("dv", row.date("dv")).set("kod_org", node.kod).set("kod_gu", service);
                line.set("kod_ku", textOf(row, "kod_ku")).setCut("im", entry.kim);
                const QString group = line.date("dv").toString("yyyyMMdd") + node.kod + outlineOf(line) + '|' + service
                                      + '|' + line.text("kod_ku");
                // The first row taken for a table supplies npu and the three dates of its line;
                // later rows of the same table change nothing.
                if (tables.contains(group))
                    continue;
                line.setCut("npu", textOf(row, "npu")).set("dpu", row.date("dpu"));
                line.set("peredan", row.date("peredan")).set("postupil", row.date("postupil"));
                tables.emplace(group, line);
            }
        }
    }
    return tables;
}

/// One line per institution and service above its table lines: at the least outline code and the latest date of them.
std::vector<Row> serviceLines(const Session& session, const std::vector<Row>& tableLines, const Row& blank)
{
    QHash<QString, QString> serviceNames;
    session.open("gspgu", Access::ReadOnly).scan([&](const Row& row) {
        serviceNames.insert(textOf(row, "kod"), textOf(row, "im"));
    });
    std::map<std::pair<QString, QString>, Row> services;
    for (const Row& line : tableLines) {
        const QString service = line.text("kod_gu");
        // Tables without a service get no line above them.
        if (service.isEmpty())
            continue;
        const std::pair key{line.text("kod_org"), service};
        auto found = services.find(key);
        if (found == services.end()) {
            Row serviceRow = blank;
            // The first table line supplies institution, outline and date; what belongs to that
            // table alone is then cleared.
            serviceRow.copyFrom(line).set("kod_ku", QString()).setCut("im", serviceNames.value(service));
            serviceRow.set("npu", QString()).set("dpu", QDate()).set("peredan", QDate()).set("postupil", QDate());
            services.emplace(key, serviceRow);
            continue;
        }
        Row& serviceRow = found->second;
        // Each level is lowered by itself, so the result need not be the code of any table:
        // 1-2-1-1 and 1-1-3-1 give 1-1-1-1. A service with tables in parts "1" and "3" has one
        // line, in part "1".
        for (int level = 1; level <= 4; ++level) {
            const QString field = "ur" + QString::number(level);
            if (line.text(field) < serviceRow.text(field))
                serviceRow.set(field, line.text(field));
        }
        if (line.date("dv") > serviceRow.date("dv"))
            serviceRow.set("dv", line.date("dv"));
    }
    std::vector<Row> lines;
    lines.reserve(services.size());
    for (auto& [key, row] : services)
        lines.push_back(row);
    return lines;
}

} // namespace

Table buildRegister(const Session& session, const RegisterRequest& request, const QList<TreeNode>& tree,
                    const QList<SchemeEntry>& schemes, const QMap<QString, QString>& parts)
{
    Table q12 = Table::inMemory(registerLayout(), {}, "q12");
    const Row blank = q12.blankRow();
    const QList<TreeNode> chosen = chosenInstitutions(request, tree);
    std::vector<Row> lines;
    QSet<QString> partsPresent;
    for (auto& [group, line] :
         tableLines(session, request, chosen, entriesByTable(KindFilter::of(request), schemes), blank)) {
        partsPresent << line.text("ur1");
        lines.push_back(line);
    }
    // serviceLines has read all table lines and returned its own vector before the loop starts, so
    // appending to lines here is harmless.
    for (Row& service : serviceLines(session, lines, blank))
        lines.push_back(std::move(service));
    // Part rows carry no institution, so they get no names from the tree below. A part missing
    // from the names gets an empty one.
    for (const QString& part : std::as_const(partsPresent)) {
        Row partRow = blank;
        lines.push_back(partRow.set("ur1", part).setCut("im", parts.value(part)));
    }
    QHash<QString, TreeNode> institutions;
    for (const TreeNode& node : chosen)
        institutions.insert(node.kod, node);
    for (Row& line : lines) {
        line.set("vkl", true);
        if (const auto node = institutions.find(line.text("kod_org")); node != institutions.end()) {
            line.setCut("korg", node->im).set("kod_ved", node->kod_ved).set("kod_gru", node->kod_gru);
        }
    }
    // The rows are appended in sorted order, so the record order of q12 is the order of the
    // register.
    std::ranges::stable_sort(lines, {}, orderOf);
    for (const Row& line : lines)
        q12.append(line);
    return q12;
}

} // namespace kelmgz::exchange
