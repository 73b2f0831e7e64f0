/*
 * Binds one table at a time to the grid and carries its column widths from one use to the next.
 * showTable() restores the widths after binding, and unbind(), which also runs before the next
 * table and on destruction, writes them back.
 */
#include "shell/ui/settings/settings_grid.h"

#include "base/session.h"
#include "platform/files/variable_file.h"

namespace kelmgz::shell {

SettingsGrid::SettingsGrid(Session& session, int number, QWidget* parent)
    : formgrid(session, parent)
    , m_widthsFile(session.folders.dfoxus + "ustgrig.mem")
{
    setObjectName("grid" + QString::number(number));
}

SettingsGrid::~SettingsGrid()
{
    blockSignals(true);
    unbind();
}

void SettingsGrid::showTable(Table table, GridColumns columns, View view)
{
    unbind();
    m_table = std::move(table);
    setSource(*m_table, std::move(columns), std::move(view));
    restoreLayout(Variables::load(m_widthsFile), 'w' + objectName());
}

void SettingsGrid::unbind()
{
    if (table()) {
        // Loaded afresh just before the save, so that variables written to the file in the
        // meantime are kept.
        Variables widths = Variables::load(m_widthsFile);
        saveLayout(widths, 'w' + objectName());
        try {
            widths.save(m_widthsFile);
        } catch (const Error&) {
            // Only the widths are lost.
        }
    }
    clear();
    m_table.reset();
}

} // namespace kelmgz::shell
