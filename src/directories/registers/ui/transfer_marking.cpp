/*
 * Collects the record numbers clicked while the transfer switch is on and, when it is switched
 * off, writes those schemes to a folder the user picks. offer() hooks up the click and the switch,
 * toggleCurrent() keeps m_marked, and transfer() runs the review, the folder question and the
 * writing in that order.
 */
#include "directories/registers/ui/transfer_marking.h"
#include "platform/files/paths.h"

#include "directories/registers/register_upkeep.h"
#include "directories/registers/scheme_transfer.h"

namespace kelmgz::directories {

TransferMarking::TransferMarking(const Browsing& browsing, TableView& view)
    : m_browsing(browsing)
    , m_view(view)
{
}

void TransferMarking::offer()
{
    const Session& session = m_browsing.session;
    if (m_browsing.reg.name != "gspku"
        || session.workplace.grarm.trimmed().compare(session.installation.schemeWorkplace, Qt::CaseInsensitive) != 0)
        return;
    connect(&m_view.grid(), &formgrid::cellClicked, this, &TransferMarking::toggleCurrent);
    m_view.offer(Tool::Transfer, [this] {
        // Switching on and switching off both empty the set here, so marks do not carry over into
        // the next round; the refresh then redraws the rows without them.
        const QSet<RecordNumber> marked = std::exchange(m_marked, {});
        m_view.grid().model().refresh();
        if (!isOn())
            transfer(marked);
    });
}

void TransferMarking::toggleCurrent()
{
    if (!isOn())
        return;
    // remove() returns false for a record that was not in the set, and only then is it inserted: a
    // first click on record 7 marks it, a second unmarks it.
    if (const RecordNumber record = m_view.grid().currentRecord(); !m_marked.remove(record))
        m_marked.insert(record);
    m_view.grid().model().refresh();
}

void TransferMarking::transfer(const QSet<RecordNumber>& marked)
{
    const Session& session = m_browsing.session;
    Desktop& desktop = session.desktop;
    // An empty set stands for all schemes, hence the question; with marks there is none.
    if (marked.isEmpty() && !desktop.confirm("Выполнить выгрузку всех схем  для передачи?"))
        return;
    SchemeTransfer transfer(session, m_browsing.reg, marked);
    const int count = transfer.schemes().recordCount();
    if (count == 0)
        return;
    // The review edits the table that belongs to `transfer`, so it has to end before writeTo().
    review(transfer.schemes());

    const QString chosen = desktop.chooseFolder({"Каталог " + distributionFolderName(session), session.folders.puth});
    if (chosen.isEmpty()) {
        desktop.notice("Прерывание...", 500);
        return;
    }
    const QString folder = transfer.writeTo(chosen);
    desktop.inform("В папке " + shownPath(folder) + '\n'
                       + (count == 1 ? "сохранена 1 схема" : "сохранены " + QString::number(count) + " схемы"),
                   "Выполнено");
}

void TransferMarking::review(Table& schemes)
{
    TableView view(
        m_browsing.session, m_browsing.workspace, schemes,
        {.name = "q05",
         .title = "Уточните код ведомства",
         .columns = {{.field = "kod", .caption = "Код схемы", .editing = Editing::Never},
                     {.field = "kod_ved", .caption = "Ведомство"},
                     {.field = "kod_gru", .caption = "Группа"},
                     {.field = "kod_org", .caption = "Учреждение"},
                     {.field = "im", .caption = "Наименование", .characters = 50, .editing = Editing::Never}}});
    view.grid().setReadOnly(false);
    view.offer(Tool::Exit, [&] { view.finish(ViewExit::Accepted); });
    view.run();
}

} // namespace kelmgz::directories
