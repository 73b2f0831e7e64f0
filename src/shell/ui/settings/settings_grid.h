// A list of the settings form. The widths of its columns are kept in ustgrig.mem of the work folder.
#pragma once

#include "classes/ui/formgrid.h"

namespace kelmgz::shell {

class SettingsGrid : public formgrid {
public:
    /// `number` tells the form's lists apart: grid 2 has the object name "grid2" and the variables "wgrid2…".
    SettingsGrid(Session& session, int number, QWidget* parent);

    void showTable(Table table, GridColumns columns, View view = {});
    /// Closes the table.
    void unbind();
    /// Null while the grid is unbound.
    Table* table() const { return model().table(); }

    ~SettingsGrid() override;

private:
    QString m_widthsFile;
    std::optional<Table> m_table;
};

} // namespace kelmgz::shell
