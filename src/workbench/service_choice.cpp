#include "workbench/service_choice.h"

#include "base/code_list.h"
#include "platform/values/dates.h"
#include "workbench/editing.h"

namespace kelmgz::workbench {
namespace {

QStringList fieldsToTake(const Layout& service, const Layout& record)
{
    QStringList names;
    for (const Field& field : service.fields()) {
        const bool isList =
            field.name.contains("kod_ku") || field.name.contains("_npa") || field.name.contains("kod_kp");
        if (record.has(field.name)
            && (isList || (field.type == FieldType::Memo && record.field(field.name).type == FieldType::Memo)))
            names << field.name;
    }
    return names;
}

void copyIntoRecord(Workbench& bench, const Row& service)
{
    for (const QString& field : fieldsToTake(service.layout(), bench.record()->table().layout()))
        changeRecord(bench, field, service.value(field));
}

QSet<QDate> datesOf(const StoredData& stored, const QString& kod_org, const QString& kod_gu)
{
    QSet<QDate> dates;
    for (const Table* table : {&stored.gz_gu, &stored.gu_tab}) {
        for (const Row& key : table->distinctKeys(3, {kod_org, kod_gu}))
            dates << key.date("dv");
    }
    return dates;
}

void requireNoCommonDate(const StoredData& stored, const VersionKey& from, const QString& to)
{
    const QSet<QDate> common =
        (datesOf(stored, from.kod_org, from.kod_gu) << from.dv) & datesOf(stored, from.kod_org, to);
    if (!common.isEmpty())
        throw Error(QString("Перенос невозможен: для услуги %1 уже есть данные на %2.")
                        .arg(to, formatDate(std::ranges::min(common))));
}

void moveData(Workbench& bench, const VersionKey& from, const Row& service)
{
    StoredData& stored = bench.stored();
    const QString to = textOf(service, "kod");
    for (const QDate date : datesOf(stored, from.kod_org, from.kod_gu))
        bench.journal().requireNotEdited({from.kod_org, from.kod_gu, date});
    const QStringList taken = fieldsToTake(service.layout(), stored.gz_gu.layout()) << "im";
    const QString stamp = bench.session().stamp();

    Transaction transaction(stored.gz_gu, stored.gu_tab);
    requireNoCommonDate(stored, from, to);
    if (auto record = stored.serviceRecord(from)) {
        RowCopier(service.layout(), record->layout(), [&](const Field& field) {
            return taken.contains(field.name);
        }).copy(service, *record);
        stored.gz_gu.update(*record);
    }
    for (Table* table : {&stored.gz_gu, &stored.gu_tab}) {
        for (Row& row : table->findAll({from.kod_org, from.kod_gu}))
            table->update(row.set("kod_gu", to).setCut("klient", stamp));
    }
    transaction.commit();
}

void transfer(Workbench& bench, const Row& service)
{
    const VersionKey from = bench.version();
    const QString to = textOf(service, "kod");
    if (to == from.kod_gu)
        return;
    requireNoCommonDate(bench.stored(), from, to);
    if (!bench.session().desktop.confirm("Выполнить перенос данных с услуги\n" + from.kod_gu + " на услугу " + to,
                                         "Продолжить?")) {
        copyIntoRecord(bench, service);
        return;
    }
    // What was typed is saved under the old code first; then everything moves in one step.
    save(bench);
    moveData(bench, from, service);
    bench.refresh();
}

} // namespace

bool mayTransfer(const Workbench& bench)
{
    const auto institution = bench.session().open("gsporg", Access::ReadOnly).find({bench.selection().kod_org});
    const QString listed = institution ? institution->text("kod_gu").trimmed() : QString();
    const QString own = bench.version().kod_gu.trimmed();
    // The service record as stored: the open table's own approval says nothing of a sent service.
    const Approval service = bench.stored().approvalOf(bench.version().record());
    return listed != own && !service.isApproved() && !service.isSent();
}

RowFilter offeredServices(const Workbench& bench)
{
    if (!bench.edit.transfers)
        return [code = bench.version().kod_gu](const Row& row) { return textOf(row, "kod") == code; };
    const auto institution = bench.session().open("gsporg").find({bench.selection().kod_org});
    const CodeList codes(institution ? institution->text("kod_gu") : QString());
    const QString kind = bench.node()->part() == part::services ? "1" : "2";
    return [codes, kind](const Row& row) { return codes.contains(row.text("kod")) && textOf(row, "kod_gz") == kind; };
}

void takeService(Workbench& bench, const Row& service)
{
    bench.session().requireWriteRight();
    if (std::exchange(bench.edit.transfers, false)) {
        transfer(bench, service);
        return;
    }
    copyIntoRecord(bench, service);
    bench.session().desktop.inform("Новые параметры услуги будут доступны\nпосле записи и повторного выбора данных.");
}

void addToList(Workbench& bench, const QString& field, const QString& code)
{
    const auto row = bench.record()->row();
    if (CodeList list(row ? row->text(field) : QString()); row && list.add(code))
        changeRecord(bench, field, list.text());
}

void removeFromList(Workbench& bench, const QString& field, const QString& code)
{
    const auto row = bench.record()->row();
    QStringList codes = CodeList(row ? row->text(field) : QString()).codes();
    if (codes.removeIf([&](const QString& listed) { return sameCode(listed, code); }) > 0)
        changeRecord(bench, field, codes.join(','));
}

} // namespace kelmgz::workbench
