/*
 * Reads the outline register into rows sorted by code and answers where in it the services and the
 * consumer categories stand. A level is the length of a code, and the first match in code order
 * counts. ItemTable keeps indexes into these rows, so their order must not change after the
 * constructor.
 */
#include "workbench/outline/outline.h"

#include "workbench/storage/stored_data.h"

namespace kelmgz::workbench {

Outline::Outline(const Session& session)
{
    session.open("gspfgz").scan([&](const Row& row) {
        QString code;
        // Level fields "3", "1" and "2" give the code "312". A row without a code is skipped,
        // since part() needs a first character.
        for (int level = 1; level <= 9; ++level)
            code += textOf(row, QString("ur%1").arg(level));
        if (!code.isEmpty()) {
            m_rows << OutlineRow{code,
                                 textOf(row, "im"),
                                 textOf(row, "imtab").toLower(),
                                 textOf(row, "imcol").toLower(),
                                 textOf(row, "sh_exl"),
                                 row.logical("nsi"),
                                 row.logical("visi"),
                                 row.logical("vtabl"),
                                 row.logical("rasp_"),
                                 row};
        }
    });
    std::ranges::stable_sort(m_rows, {}, &OutlineRow::kodur);
}

// Parts other than services and works give null, even if a row in them lists services.
const OutlineRow* Outline::serviceRow(QChar part) const
{
    const auto found =
        std::ranges::find_if(m_rows, [&](const OutlineRow& row) { return row.listsServices() && row.part() == part; });
    return found == m_rows.end() || !part::hasServices(part) ? nullptr : &*found;
}

int Outline::serviceLevel(QChar part) const
{
    const OutlineRow* row = serviceRow(part);
    return row ? static_cast<int>(row->kodur.size()) : 0;
}

int Outline::categoryLevel() const
{
    const auto found = std::ranges::find_if(
        m_rows, [](const OutlineRow& row) { return row.imtab == "gspkp" || row.imcol == "opi_mem"; });
    return found == m_rows.end() ? 0 : static_cast<int>(found->kodur.size());
}

// A field has nodes if it comes from the register or its name contains "_mem".
QStringList Outline::fieldsWithNodes() const
{
    QStringList fields;
    for (const OutlineRow& row : m_rows) {
        if (!row.imcol.isEmpty() && (row.nsi || row.imcol.contains("_mem")))
            fields << row.imcol;
    }
    return fields;
}

} // namespace kelmgz::workbench
