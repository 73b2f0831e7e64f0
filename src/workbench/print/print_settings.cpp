/*
 * Finds, reads and, where needed, creates the `ustprint` row with the settings of one print
 * template. Reading and editing share the lookup in settingsRow, so the row opened for editing is
 * the one printSettings reads. A row is appended only by settingsRowToEdit, when neither an own
 * nor a common one exists.
 */
#include "workbench/print/print_settings.h"

namespace kelmgz::workbench {
namespace {

constexpr int signerCount = 5;

bool sameTemplate(const Row& row, const QString& shablon)
{
    return row.text("shablon").trimmed().compare(shablon.trimmed(), Qt::CaseInsensitive) == 0;
}

// A blank `kod_org` matches the rows stored without an institution, which is how settingsRow asks
// for the common row.
std::optional<Row> rowOf(const Table& ustprint, const QString& shablon, const QString& kod_org)
{
    return ustprint.first([&](const Row& row) {
        return sameTemplate(row, shablon) && row.text("kod_org").trimmed() == kod_org.trimmed();
    });
}

// Zero or less gives 2 and anything above 9 gives 9, so 0 becomes 2, 5 stays 5 and 12 becomes 9.
int columnsOf(const Row& row, const QString& field)
{
    const int count = row.integer(field);
    return count > 0 ? std::min(count, 9) : 2;
}

} // namespace

PrintSettings PrintSettings::of(const Row& row)
{
    PrintSettings settings;
    settings.found = true;
    settings.left = row.number("levo").toDouble();
    settings.right = row.number("pravo").toDouble();
    settings.top = row.number("verh").toDouble();
    settings.bottom = row.number("niz").toDouble();
    settings.fitToWidth = row.logical("gorizont");
    const QString orient = row.text("orient").trimmed();
    settings.orientation = orient.isEmpty() ? Orientation::ByWidth
                           : orient == "2"  ? Orientation::Landscape
                                            : Orientation::Portrait;
    settings.ignoresSavedLayout = row.logical("stust");
    settings.dateText = row.text("datat").trimmed();
    settings.underlinePosition = row.logical("dolg_");
    settings.signatureLine = row.logical("podp_");
    settings.underlineName = row.logical("fio_");
    settings.positionColumns = columnsOf(row, "kdolg");
    settings.signatureColumns = columnsOf(row, "kpodp");
    settings.nameColumns = columnsOf(row, "kfio");
    settings.nameSize = row.integer("shpodp") > 0 ? row.integer("shpodp") : 12;
    settings.captionSize = row.integer("shpodsk") > 0 ? row.integer("shpodsk") : 10;
    settings.positionCaption = row.text("pdolg_").trimmed();
    settings.signatureCaption = row.text("ppodp_").trimmed();
    settings.nameCaption = row.text("pfio_").trimmed();
    for (int i = 1; i <= signerCount; ++i) {
        const QString position = row.text("dolg" + QString::number(i)).trimmed();
        // A slot without a position is dropped together with its name: with only `dolg1` and
        // `dolg3` filled, the second signer in the list comes from slot 3.
        if (position.isEmpty())
            continue;
        // Only the first "/" divides, so "A/B/C" gives the position "A" and the caption "B/C".
        settings.signers << Signer{position.section('/', 0, 0).trimmed(),
                                   position.contains('/') ? position.section('/', 1).trimmed() : QString(),
                                   row.text("fio" + QString::number(i)).trimmed()};
    }
    return settings;
}

std::optional<Row> settingsRow(const Table& ustprint, const QString& shablon, const QString& kod_org)
{
    if (auto own = rowOf(ustprint, shablon, kod_org))
        return own;
    return rowOf(ustprint, shablon, {});
}

PrintSettings printSettings(const Session& session, const QString& shablon, const QString& kod_org)
{
    const auto row = settingsRow(session.open("ustprint"), shablon, kod_org);
    return row ? PrintSettings::of(*row) : PrintSettings();
}

RecordNumber settingsRowToEdit(const Session& session, Table& ustprint, const QString& shablon, const QString& kod_org)
{
    // This may be the common row, and an edit to it then reaches every institution without a row
    // of its own.
    if (const auto row = settingsRow(ustprint, shablon, kod_org))
        return row->recordNumber();
    // The right to write is required only from here on, where a row has to be added.
    session.requireWriteRight();
    Row added = ustprint.blankRow();
    if (const auto other = ustprint.first([&](const Row& row) { return sameTemplate(row, shablon); })) {
        added.copyFrom(*other);
        for (int i = 1; i <= signerCount; ++i)
            added.set("fio" + QString::number(i), " ");
    } else {
        // These margins repeat the defaults of PrintSettings, 25 units with one decimal being 2.5,
        // so a change to one belongs in the other too.
        added.set("levo", Decimal::fromUnits(25, 1))
            .set("pravo", Decimal(1))
            .set("verh", Decimal(2))
            .set("niz", Decimal(2));
        added.set("gorizont", true).set("podp_", true).set("fio_", true);
        added.set("kdolg", Decimal(2)).set("kpodp", Decimal(3)).set("kfio", Decimal(2));
        added.set("shpodp", Decimal(12)).set("shpodsk", Decimal(10));
        added.set("pdolg_", " ").set("ppodp_", "(подпись)").set("pfio_", "(расшифровка подписи)");
    }
    // The key is set after copyFrom, since the copied row belongs to another institution.
    added.setCut("shablon", shablon.trimmed()).set("kod_org", kod_org.trimmed());
    Transaction transaction(ustprint);
    const RecordNumber number = ustprint.append(added);
    transaction.commit();
    return number;
}

} // namespace kelmgz::workbench
