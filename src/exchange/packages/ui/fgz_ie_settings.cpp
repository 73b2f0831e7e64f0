// What the exchange form keeps between runs in its settings file: the options, the folder of each page, the active
// page, the sizes of its sides and the layout of the register.
#include "exchange/packages/ui/fgz_ie.h"

#include "classes/ui/formgrid.h"
#include "platform/files/paths.h"
#include "platform/files/variable_file.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QSplitter>

namespace kelmgz::exchange {

// Divides the sides when the form is first shown, since the splitters have their real size only
// then. m_firstShow is cleared in the same step as it is tested, so later showings keep the sizes
// that the user has set.
void fgz_ie::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!std::exchange(m_firstShow, false))
        return;
    divide(*m_sides, 0, 30);
    divide(*m_left, 0, 45);
    const Variables saved = Variables::load(settingsFile());
    // A saved size counts only above zero; otherwise the division made just before stays.
    if (const int left = saved.integer(settingsPrefix + "y_left"); left > 0)
        divide(*m_sides, left, 30);
    if (const int top = saved.integer(settingsPrefix + "x_top"); top > 0)
        divide(*m_left, top, 45);
}

QString fgz_ie::settingsFile() const
{
    return m_session.folders.dfoxus + "fgz_ei.mem";
}

// Loading and saving both go through this list, which keeps their names in step. m_check3 is left
// out: saveSettings() writes it as 0 and loadSettings() does not read it.
QList<std::pair<QString, QCheckBox*>> fgz_ie::keptBoxes() const
{
    return {{"cont1_check1", m_check1},    {"cont1_check2", m_check2},      {"cont1_check_12", m_check12},
            {"cont1_check_10", m_check10}, {"cont1_check_3", m_check3kind}, {"cont1_check_4", m_check4},
            {"cont1_check_5", m_check5},   {"cont1_check_6", m_check6}};
}

void fgz_ie::loadSettings()
{
    const Variables saved = Variables::load(settingsFile());
    if (saved.isEmpty())
        return;
    for (const auto& [name, box] : keptBoxes()) {
        // A box that the file does not name keeps its present state, so a missing entry does not
        // untick a box that is on by default.
        if (saved.contains(settingsPrefix + name))
            box->setChecked(saved.integer(settingsPrefix + name) != 0);
    }
    (saved.integer(settingsPrefix + "opdat", 2) == 1 ? m_onDate : m_upToDate)->setChecked(true);
    m_folders[Import] = resolveFolder(saved.text(settingsPrefix + "page1"));
    m_folders[Export] = resolveFolder(saved.text(settingsPrefix + "page2"));
    // The file counts pages from 1: a stored 2, or no entry, gives 1 (Export). Clamping turns a
    // stored 7 into 1 as well, which keeps m_page a valid index into m_folders.
    m_page = std::clamp(saved.integer(settingsPrefix + "activepage", 2) - 1, 0, 1);
}

void fgz_ie::saveSettings()
{
    // The present file is loaded first, so that variables not set below survive the saving.
    Variables variables = Variables::load(settingsFile());
    for (const auto& [name, box] : keptBoxes())
        variables.set(settingsPrefix + name, box->isChecked() ? 1 : 0);
    variables.set(settingsPrefix + "cont1_check3", 0);
    variables.set(settingsPrefix + "opdat", m_onDate->isChecked() ? 1 : 2);
    variables.set(settingsPrefix + "page1", storedPath(m_folders[Import]));
    variables.set(settingsPrefix + "page2", storedPath(m_folders[Export]));
    variables.set(settingsPrefix + "activepage", m_page + 1);
    variables.set(settingsPrefix + "x_top", m_left->sizes().first());
    variables.set(settingsPrefix + "y_left", m_sides->sizes().first());
    m_grid->saveLayout(variables, settingsPrefix);
    variables.save(settingsFile());
}

} // namespace kelmgz::exchange
