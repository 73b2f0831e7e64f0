/*
 * Builds packages whose rows carry the package's own number, merges them, approves or cancels one
 * document, and reads the stored tables back to see whether rows that belong together still agree.
 * writePackage and heldBy share one numbering scheme, so a change to a text or amount in one has
 * to be made in the other. ApprovedDocument carries the document's code and date between calls,
 * and each call looks the row up again. heldBy and storedAct judge by whether `wrong` is empty at
 * the end, so the caller passes it in empty.
 */
#include "stressed_operations.h"

#include "exchange/packages/data_register.h"
#include "exchange/packages/package_merge.h"
#include "platform/files/zip.h"
#include "platform/values/dates.h"
#include "support/program/workbench_user.h"
#include "workbench/approval/approval.h"

#include <QDir>

namespace kelmgz::test {

// The fallback covers both an unset variable and one that is no whole number, as `ok` is false for
// both. A variable set to 0 gives 0, not the fallback.
int setting(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

namespace {

using namespace workbench;

// heldBy takes each row under this code for a package's, so it has to differ from the institutions
// of the sample base.
const QString outsider = "7000000001";
const QString outsideService = "S1";
const QString outsideTable = "U_K";
const QString outsideDepartment = "777";

QDate outsideDate()
{
    return inSampleYear(1, 3);
}

/// A member of a package: the rows in the layout of the base's table.
void writeMember(const Session& session, const QString& path, const QString& table,
                 const std::vector<std::function<void(Row&)>>& rows)
{
    Table member = Table::create(path, Layout(session.open(table, Access::ReadOnly).layout().fields()));
    for (const auto& fill : rows) {
        Row row = member.blankRow();
        fill(row);
        member.append(row);
    }
}

void writePackage(const Session& session, const QString& folder, int k, const QString& archive)
{
    QDir().mkpath(folder);
    const QString number = QString::number(k);
    const auto ofOutsider = [&](Row& row) {
        row.set("kod_org", outsider).set("kod_gu", outsideService).set("dv", outsideDate());
    };
    {
        // The inner block destroys this table before its file goes into the archive.
        Table list = Table::create(folder + "gsp12.dbf", exchange::registerLayout());
        Row listed = list.blankRow();
        ofOutsider(listed);
        listed.set("vkl", true).set("ur1", "1").set("kod_ku", outsideTable).set("kod_ved", outsideDepartment);
        list.append(listed.set("im", "Качество").set("peredan", outsideDate()));
    }
    writeMember(session, folder + "gspved1.dbf", "gspved",
                {[&](Row& row) { row.set("kod", outsideDepartment).set("im", "Ведомство со стороны"); }});
    writeMember(session, folder + "gsporg1.dbf", "gsporg", {[&](Row& row) {
                    row.set("kod", outsider).set("org", "Учреждение со стороны " + number);
                    row.set("kod_ved", outsideDepartment);
                }});
    writeMember(session, folder + "gz_gu1.dbf", "gz_gu", {[&](Row& row) {
                    ofOutsider(row);
                    row.set("im", "Услуга " + number);
                }});
    std::vector<std::function<void(Row&)>> rows;
    for (int line = 1; line <= OutsidePackages::rowsOf(k); ++line) {
        // `line` is captured by value because the fillers run later, inside writeMember, when the
        // loop variable is gone. The names taken by reference live until writePackage returns.
        rows.push_back([&, line](Row& row) {
            ofOutsider(row);
            row.set("kod_ku", outsideTable).set("i_1", line).set("n_3", Decimal(k * 1000 + line));
            row.set("c_2", "Пакет " + number + " строка " + QString::number(line));
        });
    }
    writeMember(session, folder + "gu_tab1.dbf", "gu_tab", rows);
    ZipWriter zip(archive);
    for (const char* member : {"gsp12", "gspved1", "gsporg1", "gz_gu1", "gu_tab1"}) {
        for (const char* extension : {".dbf", ".fpt"}) {
            // A table without memo fields has no .fpt beside it, so a file that does not exist is
            // passed over.
            if (QFile::exists(folder + member + extension))
                zip.add(QString(member) + extension, folder + member + extension);
        }
    }
    zip.commit();
}

std::vector<Row> liveRows(const Session& session, const QString& table, const QString& kod_org,
                          const QString& field = "kod_org")
{
    return session.open(table, Access::ReadOnly).rows([&](const Row& row) {
        return row.text(field).trimmed() == kod_org;
    });
}

/// The number that ends the text, after the prefix; 0 when the text is not of that form.
int numberAfter(const QString& text, const QString& prefix)
{
    // "Услуга 3" with the prefix "Услуга " gives 3. The text is cut at the next space, and toInt
    // turns what is not a number into 0.
    return text.trimmed().startsWith(prefix) ? text.trimmed().mid(prefix.size()).section(' ', 0, 0).toInt() : 0;
}

Selection scopeOf(const Workbench& bench, const QString& kod_org)
{
    const auto found =
        std::ranges::find(bench.institutions(), kod_org, [](const auto& node) { return node.scope.kod_org; });
    if (found == bench.institutions().end())
        throw std::logic_error("the institution is missing from the sample base");
    return found->scope;
}

} // namespace

OutsidePackages::OutsidePackages(const Session& session, const QString& folder)
    : m_folder(folder)
{
    // archive(k) reads m_folder, which is set before this body runs. The folder has to end with a
    // slash, since the names are joined straight onto it.
    for (int k = 1; k <= count; ++k)
        writePackage(session, folder + QString("package%1/").arg(k), k, archive(k));
}

int OutsidePackages::heldBy(const Session& session, QString& wrong)
{
    const std::vector<Row> records = liveRows(session, "gz_gu", outsider);
    const std::vector<Row> rows = liveRows(session, "gu_tab", outsider);
    const std::vector<Row> institutions = liveRows(session, "gsporg", outsider, "kod");
    // An institution row alone still counts as no package, since the service record and the table
    // rows decide.
    if (records.empty() && rows.empty())
        return 0;
    if (records.size() != 1 || institutions.size() != 1) {
        wrong = QString("%1 service records and %2 institution rows").arg(records.size()).arg(institutions.size());
        return -1;
    }
    const int k = numberAfter(records.front().text("im"), "Услуга ");
    if (numberAfter(institutions.front().text("org"), "Учреждение со стороны ") != k)
        wrong = "the institution is named by another package: " + institutions.front().text("org").trimmed();
    std::set<int> lines;
    for (const Row& row : rows) {
        const QString expected = QString("Пакет %1 строка %2").arg(k).arg(row.integer("i_1"));
        if (row.text("c_2").trimmed() != expected || row.number("n_3") != Decimal(k * 1000 + row.integer("i_1")))
            wrong = "the table row " + row.text("c_2").trimmed() + " stands beside the service record of "
                    + QString::number(k);
        lines.insert(row.integer("i_1"));
    }
    if (static_cast<int>(rows.size()) != rowsOf(k) || lines.size() != rows.size())
        wrong = QString("%1 table rows under the service record of package %2").arg(rows.size()).arg(k);
    return wrong.isEmpty() ? k : -1;
}

void mergeOutsidePackage(Session& session, const QString& archive, const QString& workFolder)
{
    // The unpack folder belongs to the workstation.
    const QString shared = std::exchange(session.folders.dfoxus, workFolder);
    // The guard puts the shared folder back on an exception too. Until then everything that uses
    // this session sees workFolder.
    const auto restore = qScopeGuard([&] { session.folders.dfoxus = shared; });
    QDir().mkpath(workFolder);
    exchange::UnpackedPackage package = exchange::unpackPackage(session, archive);
    // Asked whether to keep the data the base holds, the user answers No.
    exchange::markHeld(session, *package.q12);
    exchange::mergePackage(session, package.folder, *package.q12, {.rdv = session.defaultWorkingDate()});
}

ApprovedDocument ApprovedDocument::first(Session& session)
{
    Workbench bench(session);
    bench.select(scopeOf(bench, gymnasium));
    const auto document = documentList(bench, part::general, DocumentFilter::All).first();
    if (!document)
        throw std::logic_error("the gymnasium has no document to approve");
    return {document->text("kod").trimmed(), document->date("dv")};
}

void ApprovedDocument::approveOrCancel(Session& session, const QString& log, const QString& npu) const
{
    Workbench bench(session);
    bench.select(scopeOf(bench, gymnasium));
    Table q11 = documentList(bench, part::general, DocumentFilter::All);
    // Code and date together identify the document, and the list is built afresh because its row
    // may have changed since `first` read it.
    auto row = q11.first([&](const Row& row) { return row.text("kod").trimmed() == kod && row.date("dv") == dv; });
    if (!row)
        throw std::logic_error("the approved document is gone from the list");
    const QString held = row->text("npu").trimmed();
    // The stored act decides the direction: a call that finds none approves under `npu`, and the
    // next one finds that number and cancels it. Cancelling takes the number and both dates from
    // the row and leaves the `npu` argument unused.
    if (held.isEmpty()) {
        const ApprovalAct act{npu, inSampleYear(15, 1), dv};
        q11.update(row->set("vkl", true));
        // The act is logged before the work and again after the journal entry, so a station
        // stopped in between leaves the first line without its partner.
        logLine(log, "approve", npu.toUtf8(), false);
        approveDocuments(bench, part::general, chosenDocuments(q11, act), act);
        journalApproval(session, gymnasium, act, ApprovalEvent::Approved);
        logLine(log, "approve", npu.toUtf8(), true);
    } else {
        const ApprovalAct act{held, row->date("dpu"), row->date("gotov")};
        logLine(log, "cancel", held.toUtf8(), false);
        cancelDocuments(bench, part::general, q11, act);
        journalApproval(session, gymnasium, act, ApprovalEvent::Cancelled);
        logLine(log, "cancel", held.toUtf8(), true);
    }
}

QByteArray ApprovedDocument::storedAct(const Session& session, QString& wrong) const
{
    const Key key{gymnasium, kod, dv};
    std::vector<Row> rows = session.open("gz_gu", Access::ReadOnly).findAll(key);
    if (rows.size() != 1)
        wrong = QString("%1 service records of the approved document").arg(rows.size());
    for (const Row& row : rows) {
        const ApprovalAct act{row.text("npu").trimmed(), row.date("dpu"), row.date("gotov")};
        // The workbook name has to follow from the act in the same record, and to be empty when
        // the record has no act.
        if (row.text("zadanie").trimmed() != (act.npu.isEmpty() ? QString() : act.workbookName(gymnasium)))
            wrong = "the service record names the workbook " + row.text("zadanie").trimmed();
    }
    for (const Row& row : session.open("gu_tab", Access::ReadOnly).findAll(key))
        rows.push_back(row);
    // Number and both dates are joined into one text per row, so agreement shows as a set of one.
    // An approved service record beside an unapproved table row gives two texts and is reported.
    QSet<QString> acts;
    for (const Row& row : rows)
        acts << row.text("npu").trimmed() + '|' + formatDate(row.date("dpu")) + '|' + formatDate(row.date("gotov"));
    if (acts.size() != 1)
        wrong = "the service record and its table rows hold the acts " + QStringList(acts.values()).join(", ");
    // An empty result already means that the document is not approved, so disagreement needs the
    // separate mark "-".
    return wrong.isEmpty() ? acts.values().front().section('|', 0, 0).toUtf8() : QByteArray("-");
}

} // namespace kelmgz::test
