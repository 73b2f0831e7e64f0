// The legend of the cell colours of the workbench's table grid. It is hidden and disabled until the workbench shows it.
#pragma once

#include <QToolBar>

namespace kelmgz {

class bccolor : public QToolBar {
public:
    explicit bccolor(QWidget* parent);
};

} // namespace kelmgz
