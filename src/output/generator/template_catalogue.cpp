/*
 * Opens the shared catalogue of report templates and narrows it to one report key. The constructor
 * settles the folder and the key, opens or creates the table, fills it from an earlier
 * installation when the folder is new, and adds a first row if the key still has none. Whoever
 * holds the object can therefore count on at least one entry right after it is made.
 */
#include "output/generator/template_catalogue.h"

#include "platform/files/file_system.h"
#include "platform/files/paths.h"

namespace kelmgz::output {
namespace {

// Both the width of `imf` and the length to which a key is cut; if they differed, long keys would
// no longer match their rows.
constexpr int keyWidth = 10;

Table openOrCreate(const QString& path)
{
    if (fileExists(path))
        return Table::open(path);
    return Table::create(path, {Field::character("imf", keyWidth), Field::numeric("fnom", 2),
                                Field::character("im", 40), Field::character("cshabl", 10)});
}

/// The catalogue of an earlier installation, on the program's volume or on the system's.
std::optional<QString> seedCatalogue(const QStringList& roots)
{
    // The name goes before the root: "kelm_05" is looked for on all roots before "kelm" is tried
    // on the first. A root must end with its separator, as the name is joined straight to it.
    for (const char* installation : {"kelm_05", "kelm"}) {
        for (const QString& root : roots) {
            const QString path = resolvePath(root + installation + "/ot_exl/katal.dbf");
            if (fileExists(path))
                return path;
        }
    }
    return std::nullopt;
}

/// A new folder takes the templates of an earlier installation along with their catalogue.
void seed(Table& katal, const QString& folder, const QStringList& roots)
{
    const auto source = seedCatalogue(roots);
    if (!source)
        return;
    const Table earlier = Table::open(*source, Access::ReadOnly);
    Transaction transaction(katal);
    earlier.scan([&](const Row& row) { katal.append(katal.blankRow().copyFrom(row)); });
    transaction.commit();
    for (const QString& workbook : filesIn(folderOf(*source), "*.xls"))
        copyFile(workbook, folder + fileNameOf(workbook));
}

Table openOrSeed(const QString& folder, const QStringList& seedRoots)
{
    // Asked before makeFolder(), after which the folder exists in any case. A catalogue that is
    // empty in an older folder is not seeded.
    const bool isNewFolder = !folderExists(folder);
    makeFolder(folder);
    Table katal = openOrCreate(folder + "katal.dbf");
    if (isNewFolder && katal.recordCount() == 0)
        seed(katal, folder, seedRoots);
    return katal;
}

} // namespace

QStringList catalogueSeedRoots(const QString& programFolder)
{
    QStringList roots{volumeRoot(programFolder)};
    // On the system's volume both roots are the same, and one is enough.
    if (!samePath(roots.first(), systemVolumeRoot()))
        roots << systemVolumeRoot();
    return roots;
}

TemplateCatalogue::TemplateCatalogue(const Session& session, const QString& key, const QString& title)
    : TemplateCatalogue(session, key, title, catalogueSeedRoots(session.folders.dfoxus1))
{
}

TemplateCatalogue::TemplateCatalogue(const Session& session, const QString& key, const QString& title,
                                     const QStringList& seedRoots)
    : m_folder(resolveFolder(session.folders.dfoxus1 + "ot_exl"))
    , m_key(key.toUpper().remove(".FRX").trimmed().left(keyWidth).trimmed())
    , m_katal(openOrSeed(m_folder, seedRoots))
{
    if (entries().empty())
        m_katal.append(m_katal.blankRow().set("imf", m_key).set("fnom", 1).setCut("im", title));
}

View TemplateCatalogue::view() const
{
    // The key is copied into the filter, which may then outlive the catalogue object.
    return {.filter = [key = m_key](const Row& row) { return row.text("imf").trimmed().toUpper() == key; }};
}

} // namespace kelmgz::output
