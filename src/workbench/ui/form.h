// What the features of the workbench are built into. Each feature is a function that adds its controls to this.
#pragma once

#include "platform/desktop/ui/workspace.h"
#include "workbench/ui/button_row.h"
#include "workbench/ui/work_area.h"

namespace kelmgz::workbench {

/// Everything here lives as long as the window, so a handler may keep a reference to the whole.
struct Form {
    Session& session;
    Workspace& workspace;
    QWidget& window;
    Workbench& bench;
    ButtonRow& buttons;
    WorkArea& area;
};

/// The date list, the date box, "+" and the refresh button.
void addDateControls(const Form& form);

/// Edit mode, "Создать" / "Обновить", "!" and the save.
void addEditControls(const Form& form);

/// The delete button, the row buttons of an expanded table, and what changes the view of a grid.
void addTableTools(const Form& form);
void addChoiceButton(const Form& form);
void addCellMenu(const Form& form);
void addCheckControls(const Form& form);

/// "Параметры схемы" and "Сохранить установки".
void addLayoutControls(const Form& form, const Handler& saveWindowLayout);
/// The variable file that keeps the splitters and the auto-open switch.
QString windowLayoutFile(const Session& session);

} // namespace kelmgz::workbench
