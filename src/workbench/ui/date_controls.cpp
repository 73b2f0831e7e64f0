/*
 * Puts a date box, a drop-down of known dates and two buttons into the button row, all working on
 * one shared value, the workbench's working date. Input passes through `ButtonRow::run` to
 * `setDate`, and refresh handlers bring the date back into the box and the list, so a change made
 * by one control reaches the other.
 */
#include "classes/ui/date_box.h"
#include "classes/ui/table_view.h"
#include "platform/values/dates.h"
#include "workbench/outline/tree_dump.h"
#include "workbench/ui/form.h"

namespace kelmgz::workbench {
namespace {

using Group = ButtonRow::Group;

DateBox* makeDateBox(const Form& form)
{
    auto* box = new DateBox(form.session);
    box->setObjectName("rdv");
    box->setToolTip("Дата формирования.\nПрКнМыши -текущая дата.");
    // The year has to equal `grgod`: with 2024 there, 01.01.2024 passes and 31.12.2023 does not.
    box->accepts = [&form](QDate date) { return date.year() == form.session.workplace.grgod; };
    QObject::connect(box, &DateBox::entered, box, [&form](QDate date, DateBox::Source source) {
        Workbench& bench = form.bench;
        if (date == bench.rdv())
            return;
        form.buttons.run([&] {
            bench.setDate(date);
            // Tested after `setDate`, so the tree is searched for the new date. A right click only
            // moves the date; other input also adds the date if the tree lacks it, though not in
            // edit mode.
            if (source != DateBox::Source::RightClick && !bench.isEditing() && !bench.treeHasWorkingDate())
                bench.addDate();
        });
    });
    // Only when the working date has moved: a refresh must not wipe a date that is being typed.
    form.buttons.onRefresh([&form, box, shown = QDate()]() mutable {
        // The exchange must stay on the left of `||`: skipped while the box has no focus, it would
        // leave `shown` stale, and a later refresh would take an old move for a new one and
        // overwrite typing.
        if (std::exchange(shown, form.bench.rdv()) != form.bench.rdv() || !box->hasFocus())
            box->setDate(form.bench.rdv());
    });
    return box;
}

/// Only its arrow shows, beside the date box.
class DateList : public QComboBox {
public:
    DateList(const Form& form, QWidget* dateBox)
        : m_bench(form.bench)
    {
        setObjectName("Comb_dv");
        setToolTip("Даты формирования");
        setFixedWidth(style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8);
        setMaxVisibleItems(20);
        // `activated` comes from the user's choice alone, so `setCurrentIndex` in `load` does not
        // set the date again.
        connect(this, &QComboBox::activated, this, [this, &form, dateBox](int index) {
            form.buttons.run([&] {
                m_bench.setDate(m_bench.dates()[index].dv);
                m_bench.refresh();
            });
            dateBox->setFocus();
        });
        form.buttons.onRefresh([this] { load(); });
    }

    void showPopup() override
    {
        view()->setMinimumWidth(view()->sizeHintForColumn(0) + 2 * width());
        QComboBox::showPopup();
    }

protected:
    // The wheel would otherwise step through the closed list and change the working date by
    // accident.
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }

private:
    void load()
    {
        const QList<DateEntry>& dates = m_bench.dates();
        // Adds just the entries that are not listed yet: with 3 items and 5 dates, `mid(3)` yields
        // the last two. List and `dates()` must keep the same order, because the chosen index is
        // looked up there.
        for (const DateEntry& entry : dates.mid(count()))
            addItem(formatDate(entry.dv) + "   " + entry.im);
        if (dates.value(currentIndex()).dv == m_bench.rdv())
            return;
        const auto found = std::ranges::find(dates, m_bench.rdv(), &DateEntry::dv);
        // A date that is not listed selects the last entry; with an empty list `count() - 1` is
        // -1, which means no selection.
        setCurrentIndex(found == dates.end() ? count() - 1 : static_cast<int>(found - dates.begin()));
    }

    Workbench& m_bench;
};

void showTreeTables(const Form& form)
{
    if (!form.session.developerMode())
        return;
    Table qtgz = treeAsTable(form.bench.tree());
    editRawTable(form.session, form.workspace, qtgz, "QTGZ");
    Table qtinit = itemsAsTable(form.bench.items(), form.bench.selection().kod_org);
    editRawTable(form.session, form.workspace, qtinit, "QTINIT");
}

} // namespace

void addDateControls(const Form& form)
{
    Workbench& bench = form.bench;
    const auto isIdle = [&bench] { return !bench.isEditing(); };
    const auto canRebuild = [&bench] { return !bench.isEditing() && bench.panel != Panel::ControlStatement; };
    auto* dateBox = makeDateBox(form);
    // Unlike the list and the buttons, the box stays usable in edit mode while `edit.transfers` is
    // set.
    form.buttons.addControl(Group::Date, dateBox, [&bench] { return !bench.isEditing() || bench.edit.transfers; });
    form.buttons.addControl(Group::Date, new DateList(form, dateBox), isIdle);
    form.buttons.addButton(Group::Date, {"opdat", "add-date", "Добавить дату\nДобавить услугу из реестра", canRebuild},
                           [&bench] { bench.addDate(); });
    QAction* refresh = form.buttons.addButton(
        Group::Tree, {"Bcclea", "refresh", "Отменить выбор пункта задания\nОбновить меню формирования", canRebuild},
        [&bench] { bench.refresh(); });
    form.buttons.onRightClick(refresh, [&form] { showTreeTables(form); });
}

} // namespace kelmgz::workbench
