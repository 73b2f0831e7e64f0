#include "output/generator/template_catalogue.h"

#include "platform/files/file_system.h"

namespace kelmgz::output {
namespace {

constexpr int keyWidth = 10;

Table openOrCreate(const QString& path)
{
    if (fileExists(path))
        return Table::open(path);
    return Table::create(path, {Field::character("imf", keyWidth), Field::numeric("fnom", 2),
                                Field::character("im", 40), Field::character("cshabl", 10)});
}

} // namespace

TemplateCatalogue::TemplateCatalogue(const Session& session, const QString& key, const QString& title)
    : m_folder(makeFolder(session.folders.dfoxus1 + "ot_exl"))
    , m_key(key.toUpper().remove(".FRX").trimmed().left(keyWidth).trimmed())
    , m_katal(openOrCreate(m_folder + "katal.dbf"))
{
    if (entries().empty())
        m_katal.append(m_katal.blankRow().set("imf", m_key).set("fnom", 1).setCut("im", title));
}

View TemplateCatalogue::view() const
{
    return {.filter = [key = m_key](const Row& row) { return row.text("imf").trimmed().toUpper() == key; }};
}

} // namespace kelmgz::output
