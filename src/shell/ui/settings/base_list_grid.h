// The shared list of bases on the first page of the settings form.
#pragma once

#include "shell/ui/settings/settings_grid.h"
#include "shell/ui/settings/settings_page.h"

namespace kelmgz::shell {

class BaseListGrid : public SettingsGrid {
    Q_OBJECT

public:
    BaseListGrid(SettingsContext& form, QWidget* parent);

    /// The folder below which the listed bases lie.
    QString tdr() const;

    /// Puts the list and the user's registration in order and shows the list, on the row of the base in use.
    void spbas();
    /// Offers the administrator to add a base that is not listed yet; true when it was added.
    bool addbas(const QString& container, int year);
    /// Makes the container's row current; false when no shown row has it.
    bool moveToBase(const QString& container);
    /// Clears the "?" of the current row once its container is there.
    void clearUnreachableMark();

signals:
    /// The focus has gone to another control of the page.
    void left();

private:
    void bind();
    void toggleColumn(int column);

    SettingsContext& m_form;
    Session& m_session;
};

} // namespace kelmgz::shell
