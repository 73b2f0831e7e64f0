#include "base/catalogue.h"

#include "base/kept_reading.h"
#include "platform/files/file_system.h"
#include "platform/tables/table_files.h"

namespace kelmgz {

namespace {

QString nameIn(const Row& row, const QString& field)
{
    return row.text(field).trimmed().toLower();
}

void scanCatalogue(const QString& path, const std::function<void(const Row&)>& visit)
{
    if (fileExists(path))
        Table::open(path, Access::ReadOnly).scan(visit);
}

/// The columns of a catalogue that the user edits in the directory browser.
const std::array<const char*, 7> userSettings{"disp_iskl", "vkl", "npp", "vkl_str", "im_print", "zg_print", "sh_print"};

bool holdsUserSettings(const Row& row)
{
    return std::ranges::any_of(userSettings,
                               [&](const char* setting) { return row.has(setting) && !row.value(setting).isEmpty(); });
}

/// Writes a catalogue anew; a row that the old one had keeps the user's settings.
class CatalogueWriter {
public:
    CatalogueWriter(const QString& dataFolder, const TableSchema& schema)
        : m_key(schema.key)
        , m_builder(dataFolder + schema.name + ".dbf", schema.fields)
    {
        scanCatalogue(dataFolder + schema.name + ".dbf", [&](const Row& row) {
            if (row.has("vkl_str"))
                keepOld(row);
        });
    }

    Row blankRow() const { return m_builder.blankRow(); }

    void add(Row row)
    {
        if (const auto old = m_old.find(identityOf(row)); old != m_old.end()) {
            for (const char* setting : userSettings) {
                if (old->second.has(setting))
                    row.set(setting, old->second.value(setting));
            }
        }
        m_builder.append(row);
    }

    void commit() { m_builder.commit(); }

private:
    /// After a structure change the catalogue holds the package's rows, at their defaults, and then the base's own
    /// rows of the same tables and fields. The user's settings must win over the defaults whichever comes first; of
    /// two rows that both hold settings the later one counts, being the base's own.
    void keepOld(const Row& row)
    {
        const auto [kept, added] = m_old.try_emplace(identityOf(row), row);
        if (!added && (holdsUserSettings(row) || !holdsUserSettings(kept->second)))
            kept->second = row;
    }

    QString identityOf(const Row& row) const
    {
        QString identity;
        for (const QString& field : m_key)
            identity += nameIn(row, field) + '.';
        return identity;
    }

    QStringList m_key;
    TableBuilder m_builder;
    std::map<QString, Row> m_old;
};

/// An outline node names one of these to show the tables of a code list `kod_ku` plus the same letter.
QList<SchemaListItem> kindsOfSchemes(const QString& stem)
{
    return {
        {"gspkus", "Схемы расчета затрат на содержание имущества и расчета субсидии на выполнение задания."},
        {"gspkua", "Схемы с описанием категорий потребителей услуг."},
        {"gspkub", "Схемы с описанием оснований для досрочного прекращения задания."},
        {"gspkud", "План финансово - хозяйственной деятельности."},
        {"gspkuz", "Схемы с информацией об учреждении."},
        {"gspkuk", "Схемы с показателями качества " + stem + "ых услуг."},
        {"gspkuo", "Схемы с показателями объема " + stem + "ых услуг."},
        {"gspkup", "Схемы с порядком оказания " + stem + "ых услуг."},
        {"gspkui", "Схемы с порядком иформирования потребителей " + stem + "ых услуг."},
        {"gspkuc", "Схемы с предельными ценами (тарифами) за " + stem + "ые услуги."},
        {"gspkuf", "Схемы форм контроля за исполнением " + stem + "ого задания."},
        {"gspkut", "Схемы отчетов об исполнением " + stem + "ого задания."},
    };
}

/// The whole field catalogue, once it has been read: every register, picker and working table asks for its captions
/// and flags as it opens, and the user changes them seldom.
using ReadCatalogue = std::optional<QList<CatalogueField>>;

KeptReading<ReadCatalogue>& fieldCatalogue()
{
    static KeptReading<ReadCatalogue> kept;
    return kept;
}

QList<CatalogueField> readFieldCatalogue(const QString& path)
{
    QList<CatalogueField> fields;
    scanCatalogue(path, [&](const Row& row) {
        const bool hidden = row.has("disp_iskl") && row.logical("disp_iskl");
        fields.append({nameIn(row, "tname"), nameIn(row, "oname"), row.text("im").trimmed(), hidden});
    });
    return fields;
}

} // namespace

QList<CatalogueField> catalogueFields(const QString& dataFolder, const QString& table)
{
    const QString path = dataFolder + "imft.dbf";
    const QList<CatalogueField> all = fieldCatalogue().with(path, [&](ReadCatalogue& kept) {
        if (!kept)
            kept = readFieldCatalogue(path);
        return *kept;
    });
    if (table.isEmpty())
        return all;
    QList<CatalogueField> fields;
    const QString wanted = table.toLower();
    std::ranges::copy_if(all, std::back_inserter(fields),
                         [&](const CatalogueField& field) { return field.tname == wanted; });
    return fields;
}

QMap<QString, QString> catalogueTables(const QString& dataFolder)
{
    QMap<QString, QString> captions;
    scanCatalogue(dataFolder + "imff.dbf",
                  [&](const Row& row) { captions.insert(nameIn(row, "kod"), row.text("im").trimmed()); });
    return captions;
}

void prnaim(const QString& dataFolder, const QString& stem)
{
    CatalogueWriter imff(dataFolder, builtInSchema().table("imff"));
    CatalogueWriter imft(dataFolder, builtInSchema().table("imft"));
    for (const ContainerTable& table : readContainer(dataFolder)) {
        imff.add(imff.blankRow().setCut("kod", table.name).setCut("im", table.caption));
        for (const ContainerField& field : table.fields) {
            if (field.properties.isEmpty())
                continue;
            Row row = imft.blankRow();
            row.set("pid", table.id).setCut("tname", table.name).setCut("oname", field.name);
            imft.add(row.set("pro", field.properties).setCut("im", field.caption));
        }
    }
    for (const SchemaListItem& kind : kindsOfSchemes(stem))
        imff.add(imff.blankRow().set("kod", kind.code).set("im", kind.name));
    imff.commit();
    imft.commit();
}

} // namespace kelmgz
