/*
 * Lists the documents of a part, writes the number and dates of a resolution into their records
 * and rows, clears them again, and journals either event. The list is built from the tree in
 * memory, while approving and cancelling look each document up in the stored tables by
 * institution, code and version date. Because the two can differ, approving checks the number held
 * in each stored row before overwriting it, and cancelling clears a row only if it holds the same
 * number. The journal is written by a separate call with its own transaction, so the caller makes
 * it after the change has succeeded.
 */
#include "workbench/approval/approval.h"

#include "base/stored_workbook.h"
#include "platform/files/file_system.h"
#include "platform/values/dates.h"

namespace kelmgz::workbench {
namespace {

// Stands in `kod_gu` of the journal rows written here, and is also what `journalApproval` searches
// by, so that the two uses must stay equal.
const QString journalService = "ЗАДАНИЕ";

Layout documentLayout()
{
    return Layout({Field::logical("vkl"), Field::character("kod", 10), Field::date("dv"), Field::character("npu", 20),
                   Field::date("dpu"), Field::date("gotov"), Field::character("im", 254)});
}

// A document with only a number or only a date is neither approved nor open: with number 12/1 and
// no valid `dpu` it appears under All alone.
bool passes(const Approval& approval, DocumentFilter filter)
{
    const bool approved = !approval.npu.isEmpty() && approval.dpu.isValid();
    const bool open = approval.npu.isEmpty() && !approval.dpu.isValid();
    return filter == DocumentFilter::All || (filter == DocumentFilter::Approved ? approved : open);
}

/// The stored rows of one document: a service with all its tables, or a table of the later parts.
std::vector<RecordNumber> tableRowsOf(const Workbench& bench, QChar part, const Row& document)
{
    const QString kod_org = bench.selection().kod_org;
    const QString kod = document.text("kod").trimmed();
    const QDate dv = document.date("dv");
    // Three key values without a table code fetch the rows of all tables of that service version.
    if (listsServices(part))
        return bench.stored().gu_tab.seek({kod_org, kod, dv});
    std::vector<RecordNumber> numbers;
    for (const VersionKey& version : bench.stored().tableVersions(kod_org)) {
        // An empty `kod_gu` marks a table that belongs to no service. The seek below takes the
        // code as the version holds it, since `sameCode` decides the match and not plain equality.
        if (version.kod_gu.isEmpty() && version.dv == dv && sameCode(version.kod_ku, kod)) {
            for (const RecordNumber number : bench.stored().gu_tab.seek({kod_org, {}, dv, version.kod_ku}))
                numbers.push_back(number);
        }
    }
    return numbers;
}

void setApproval(Row& row, const ApprovalAct& act)
{
    row.set("npu", act.npu.trimmed()).set("dpu", act.dpu).set("gotov", act.gotov);
}

void clearApproval(Row& row)
{
    row.set("npu", QString()).set("dpu", QDate()).set("gotov", QDate());
    // This function serves both service records and table rows, and only a row that has the
    // workbook field can have it cleared.
    if (row.has("zadanie"))
        row.set("zadanie", QString());
}

/// The list that a user chose from may be older than the base: another workstation may have approved a document since.
/// Its act stays; the approval stops before anything is written.
void requireOpenOrSame(const Table& table, RecordNumber number, const ApprovalAct& act, const Row& document)
{
    // An empty number or the same one passes, so an act can be written again under its own number,
    // for instance with corrected dates.
    const QString held = table.read(number).text("npu").trimmed();
    if (!held.isEmpty() && held != act.npu.trimmed())
        throw Error("Документ " + document.text("kod").trimmed() + " на " + formatDate(document.date("dv"))
                        + " уже утвержден: постановление № " + held + ".\nОбновите список документов.",
                    "Прерывание");
}

/// Clears the act from the row unless the row holds another one.
void clearActFrom(Table& table, RecordNumber number, const QString& npu)
{
    table.modify(number, [&](Row& row) {
        if (row.text("npu").trimmed() == npu)
            clearApproval(row);
    });
}

} // namespace

QString ApprovalAct::journalText() const
{
    return "Постановление № " + npu.trimmed() + " от " + formatDate(dpu);
}

QString ApprovalAct::workbookName(const QString& kod_org) const
{
    // The resolution date takes no part: the same number with another input date is asked for as
    // another workbook.
    return storedWorkbookName(kod_org, npu, gotov);
}

QChar listPart(const Workbench& bench)
{
    return bench.node() ? bench.node()->part() : part::general;
}

Table documentList(const Workbench& bench, QChar part, DocumentFilter filter)
{
    Table q11 = Table::inMemory(documentLayout(), {}, "q11");
    // The key orders the list by version date and then by code. When several nodes stand for one
    // document, `try_emplace` keeps the first that the tree yields.
    std::map<std::pair<QDate, QString>, const OutlineNode*> documents;
    for (const OutlineNode& node : bench.tree()) {
        if (!node.isItem || !node.stored || !passes(node.approval, filter))
            continue;
        // For services, the nodes of all parts below the appendices count, whichever of those
        // parts was asked for, and tables are left out. For a later part, only the tables of
        // exactly that part count.
        if (listsServices(part) ? node.part() < part::appendices && node.outline.listsServices() && !node.isTable()
                                : node.part() == part && node.isTable())
            documents.try_emplace({node.version.dv, listsServices(part) ? node.version.kod_gu : node.version.kod_ku},
                                  &node);
    }
    for (const auto& [key, node] : documents) {
        Row row = q11.blankRow();
        // No row starts ticked, so `chosenDocuments` takes nothing until the user has ticked
        // something.
        row.set("vkl", false).setCut("kod", key.second).set("dv", key.first);
        row.setCut("npu", node->approval.npu).set("dpu", node->approval.dpu).set("gotov", node->approval.gotov);
        row.setCut("im", listsServices(part) ? node->im_gu : node->title.im_ku);
        q11.append(row);
    }
    return q11;
}

std::vector<Row> chosenDocuments(const Table& q11, const ApprovalAct& act)
{
    // With act 12/1, a ticked row without a number or with 12/1 is taken; a ticked row that holds
    // 7 is passed over without a message.
    return q11.rows([&](const Row& row) {
        const QString npu = row.text("npu").trimmed();
        return row.logical("vkl") && (npu.isEmpty() || npu == act.npu.trimmed());
    });
}

QDate approveDocuments(Workbench& bench, QChar part, const std::vector<Row>& chosen, const ApprovalAct& act)
{
    Session& session = bench.session();
    session.requireWriteRight();
    const QString kod_org = bench.selection().kod_org;
    StoredData& stored = bench.stored();
    // Starts as an invalid date, which sorts before every valid one, so the first document
    // replaces it. With nothing chosen it is returned invalid.
    QDate latest;
    for (const Row& document : chosen) {
        latest = std::max(latest, document.date("dv"));
        if (listsServices(part))
            bench.journal().requireNotEdited({kod_org, document.text("kod").trimmed(), document.date("dv")});
    }
    // A refusal at the second document comes when the first has already been modified. Only the
    // missing commit takes that change back, so the checks and writes must stay inside this
    // transaction.
    Transaction transaction(stored.gu_tab, stored.gz_gu);
    for (const Row& document : chosen) {
        const std::vector<RecordNumber> records =
            listsServices(part) ? stored.gz_gu.seek({kod_org, document.text("kod").trimmed(), document.date("dv")})
                                : std::vector<RecordNumber>();
        const std::vector<RecordNumber> rows = tableRowsOf(bench, part, document);
        for (const RecordNumber number : records)
            requireOpenOrSame(stored.gz_gu, number, act, document);
        for (const RecordNumber number : rows)
            requireOpenOrSame(stored.gu_tab, number, act, document);
        if (listsServices(part)) {
            for (const RecordNumber number : records) {
                stored.gz_gu.modify(number, [&](Row& row) {
                    setApproval(row, act);
                    // The record names the workbook before it is printed; the panel later prints
                    // under the same `workbookName`.
                    row.setCut("zadanie", act.workbookName(kod_org));
                });
            }
        }
        for (const RecordNumber number : rows)
            stored.gu_tab.modify(number, [&](Row& row) { setApproval(row, act); });
    }
    transaction.commit();
    return latest;
}

bool cancelDocuments(Workbench& bench, QChar part, const Table& q11, const ApprovalAct& act)
{
    Session& session = bench.session();
    session.requireWriteRight();
    const QString kod_org = bench.selection().kod_org;
    const QString npu = act.npu.trimmed();
    StoredData& stored = bench.stored();
    {
        // The block closes the transaction before the workbook is looked at. The file is erased
        // only after the commit, so a failed cancellation cannot leave records naming a workbook
        // that is gone.
        Transaction transaction(stored.gu_tab, stored.gz_gu);
        for (const Row& document : q11.rows([&](const Row& row) { return row.text("npu").trimmed() == npu; })) {
            if (listsServices(part)) {
                for (const RecordNumber number :
                     stored.gz_gu.seek({kod_org, document.text("kod").trimmed(), document.date("dv")}))
                    clearActFrom(stored.gz_gu, number, npu);
            }
            for (const RecordNumber number : tableRowsOf(bench, part, document))
                clearActFrom(stored.gu_tab, number, npu);
        }
        transaction.commit();
    }
    // Services of the same act that stay approved keep the workbook that they name.
    const QString name = act.workbookName(kod_org);
    // Searched in the whole table and not just in the list, because a service that the list does
    // not show may name the same workbook.
    const bool named = stored.gz_gu
                           .first([&](const Row& row) {
                               return row.text("kod_org").trimmed() == kod_org && row.text("zadanie").trimmed() == name;
                           })
                           .has_value();
    const QString path = storedWorkbookPath(session, bench.selection().kod_ved, name);
    if (named || !fileExists(path))
        return false;
    try {
        removeFile(path);
        return true;
    } catch (const Error&) {
        return false; // open elsewhere or read-only: the approval is cleared all the same
    }
}

void journalApproval(const Session& session, const QString& kod_org, const ApprovalAct& act, ApprovalEvent event)
{
    Table protokol = session.openJournal("protokol");
    // The event chooses the field that holds the act's text, and the search looks in that field.
    // Approving and cancelling one act on the same day therefore give two rows.
    const QString field = event == ApprovalEvent::Approved ? "pri_kor" : "pri_del";
    const QString text = act.journalText();
    // Cut to the width of the field before comparing; a longer name would otherwise never equal
    // its stored form, and each event would add a row.
    const QString klient = session.workplace.sys0_.left(protokol.layout().field("klient").width).trimmed();
    const QDate today = QDate::currentDate();
    const QString now = formatTime(QTime::currentTime());
    Transaction transaction(protokol);
    const std::vector<Row> same = protokol.rows([&](const Row& row) {
        return row.text("klient").trimmed() == klient && row.date("td") == today
               && row.text("kod_gu").trimmed() == journalService && row.text("kod_org").trimmed() == kod_org
               && row.text(field).trimmed() == text;
    });
    // Renewal moves `timk` and the input date but leaves `tim` at the time of the first event.
    // With no match, or with more than one, a new row is added.
    if (same.size() == 1) {
        protokol.modify(same.front().recordNumber(), [&](Row& row) { row.set("timk", now).set("dv", act.gotov); });
    } else {
        Row row = protokol.blankRow();
        row.set("klient", klient).set("td", today).set("tim", now).set("timk", now).set("dv", act.gotov);
        row.set("kod_org", kod_org).set("kod_gu", journalService).set("regim", false);
        // All three marks are blanked first, then the line below fills the one for this event; the
        // other order would wipe the act's text.
        row.set("pri_soz", " ").set("pri_kor", " ").set("pri_del", " ");
        row.setCut(field, text);
        protokol.append(row);
    }
    transaction.commit();
}

} // namespace kelmgz::workbench
