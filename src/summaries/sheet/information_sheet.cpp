#include "summaries/sheet/information_sheet.h"

#include "platform/files/file_system.h"
#include "platform/tables/table_files.h"

namespace kelmgz::summaries {
namespace {

const QString descriptionsFile = "up_egrl.dbf";

QString numberOf(const Row& row)
{
    return row.text("c_2").trimmed();
}

int lastRowNumber(const Table& egrl, Deleted counted)
{
    int last = 0;
    egrl.scan([&](const Row& row) { last = std::max(last, row.integer("i_1")); }, counted);
    return last;
}

/// By taxpayer number; where there are several, live rows come first.
std::multimap<QString, Row> entities(const Table& egrl)
{
    std::vector<Row> rows = egrl.rows({.deleted = Deleted::Shown});
    std::ranges::stable_sort(rows, {}, &Row::isDeleted);
    std::multimap<QString, Row> byNumber;
    for (const Row& row : rows)
        byNumber.emplace(numberOf(row), row);
    return byNumber;
}

} // namespace

Table openDescriptions(const Session& session)
{
    const QString copy = session.folders.dfoxus + descriptionsFile;
    if (const QString shared = session.folders.puadm + descriptionsFile; fileExists(shared))
        copyTable(shared, copy);
    if (!fileExists(copy) || !session.hasTable("egrl"))
        throw Error("Функция не доступна.", "Прерывание.");
    return Table::open(copy, Access::Exclusive);
}

void publishDescriptions(const Session& session, const Table& descriptions)
{
    session.requireWriteRight();
    TableBuilder shared(session.folders.puadm + descriptionsFile, descriptions.layout());
    descriptions.scan([&](const Row& row) { shared.append(row); });
    shared.commit();
}

bool isTaxpayerNumber(const Session& session, const QString& typed)
{
    return typed.size() >= 10 && typed.size() <= 12 && typed.startsWith(session.installation.regionPrefix);
}

std::optional<Row> findEntity(const Table& egrl, const QString& inn)
{
    const auto hasNumber = [&](const Row& row) { return numberOf(row) == inn; };
    const auto live = egrl.first(hasNumber);
    return live ? live : egrl.first(hasNumber, Deleted::Shown);
}

RecordNumber addEntity(Table& egrl, const QString& inn, Deleted counted)
{
    Transaction transaction(egrl);
    const RecordNumber added =
        egrl.append(egrl.blankRow().set("i_1", lastRowNumber(egrl, counted) + 1).set("c_2", inn));
    transaction.commit();
    return added;
}

Table makePreview(const Table& document, const Table& egrl, QDate rdv)
{
    const int columnCount = std::min(egrl.layout().count(), 100);
    Fields fields{Field::date("dv"), Field::character("klient", 100), Field::character("i_1", 254)};
    for (int column = 2; column <= columnCount; ++column)
        fields << Field::character(QString("c_%1").arg(column), 254);
    Table preview = Table::inMemory(fields, {}, "q10");
    QSet<QString> known;
    egrl.scan([&](const Row& row) { known << numberOf(row); });

    document.scan([&](const Row& source) {
        Row row = preview.blankRow().set("dv", rdv);
        for (int column = 1; column <= columnCount; ++column) {
            if (const QString cell = QString("n%1").arg(column); source.has(cell))
                row.setCut(fields[column + 1].name, source.value(cell).toText().trimmed());
        }
        if (!Decimal::leadingNumber(numberOf(row)).isZero())
            preview.append(row.set("klient", known.contains(numberOf(row)) ? "*" : ""));
    });
    return preview;
}

QString include(Table& egrl, const std::vector<Row>& preview, const Inclusion& inclusion)
{
    Transaction transaction(egrl);
    int lastNumber = lastRowNumber(egrl, inclusion.counted);
    auto known = entities(egrl);
    QString notice;
    for (const Row& source : preview) {
        const QString inn = numberOf(source);
        const auto [first, end] = known.equal_range(inn);
        const auto found = std::find_if(first, end, [&](const auto& entity) {
            return !inclusion.byDate || entity.second.date("dv") == inclusion.rdv;
        });
        Row row = found != end ? found->second : egrl.blankRow().set("i_1", ++lastNumber);
        notice = "Для ИНН " + inn
                 + (found == end      ? " запись добавлена"
                    : row.isDeleted() ? " запись восстановлена"
                                      : " запись отредактирована");

        RowCopier(source.layout(), row.layout(), [](const Field& field) {
            return field.name.startsWith("c_");
        }).copy(source, row);
        row.set("dv", inclusion.rdv).setCut("klient", inclusion.stamp).setDeleted(false);
        if (found != end)
            egrl.update(found->second = row);
        else
            known.emplace(inn, egrl.read(egrl.append(row)));
    }
    transaction.commit();
    return notice;
}

} // namespace kelmgz::summaries
