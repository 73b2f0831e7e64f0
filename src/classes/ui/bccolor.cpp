/*
 * Builds a toolbar that serves as a colour legend: each table entry becomes a framed label with
 * its own style and tooltip, and the bar is disabled as a whole.
 */
#include "classes/ui/bccolor.h"

#include <QLabel>

namespace kelmgz {

namespace {

struct Swatch {
    const char* name;
    const char* caption;
    const char* style;
    const char* toolTip;
    // Only an entry that is to be hidden has to state this.
    bool shown = true;
};

const Swatch swatches[] = {
    {"Bccommandbutton4", "", "background: rgb(206,227,176)", "Схема активной таблицы\nв  отмеченной колонке", false},
    {"Bccommandbutton3", "Ж", "background: rgb(212,208,200); font-weight: bold",
     "Итог или режим чтения.\nКурсив для позиций, \nисключенных из расчета итогов."},
    {"Bccommandbutton5", "См.", "background: white; color: rgb(0,0,179)", "Просмотр исходых данных из других таблиц."},
    {"Bccommandbutton2", "", "background: rgb(255,191,191)", "Информация не соответствует\nданным из других таблиц"},
    {"Bccommandbutton1", "ИсИт", "background: rgb(198,247,253); color: rgb(147,0,0)",
     "Итоговая и составляющие строки.\nДля просмотра щелкните\nЛеКнМыши по первой колонке\n"
     "Не вкл. в итоги строки выделены цветом"},
};

} // namespace

bccolor::bccolor(QWidget* parent)
    : QToolBar("Toolbar1", parent)
{
    setObjectName("colotlbo");
    for (const Swatch& swatch : swatches) {
        auto* label = new QLabel(swatch.caption);
        label->setObjectName(swatch.name);
        label->setToolTip(swatch.toolTip);
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumSize(32, 26);
        // The entry's style comes last in the rule, so it wins over the common part where both set
        // the same property.
        label->setStyleSheet(QString("QLabel { border: 1px solid #c3cbd5; font-size: 10px; %1; }").arg(swatch.style));
        // A toolbar shows and hides a widget through its action, so visibility is set on what
        // addWidget returns and not on the label.
        addWidget(label)->setVisible(swatch.shown);
    }
    setEnabled(false);
}

} // namespace kelmgz
