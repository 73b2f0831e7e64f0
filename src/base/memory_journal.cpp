/*
 * Gives spare memory back when the option is on and, if the settings ask for it, journals the
 * figures that remain. The checks in prgbuf() run in turn, and one that fails ends the call before
 * a row is written.
 */
#include "base/memory_journal.h"

#include "platform/desktop/machine.h"
#include "platform/values/dates.h"

namespace kelmgz {

bool createMemoryJournal(const Session& session)
{
    if (session.hasTable("gyr_mem"))
        return false;
    Table::create(session.tablePath("gyr_mem"),
                  {Field::date("gdat"), Field::character("gtimn", 8), Field::character("gtimk", 8),
                   Field::integer("gbuf"), Field::character("klient", 40), Field::character("sys30501", 20),
                   Field::character("sys30502", 20), Field::character("sys1001", 20), Field::character("sys1016", 20),
                   Field::character("sys12", 20), Field::character("gprog", 50), Field::character("gform", 50)});
    return true;
}

void prgbuf(const Session& session, const QString& program, const QString& form)
{
    const BaseSettings& settings = session.settings;
    if (settings.vvvurm == 1 || settings.vvvbuf == 0)
        return;
    releaseSpareMemory();
    // The call that has to create the journal ends here without a row; rows are added from the
    // next call on.
    if (!settings.vvvgyr || createMemoryJournal(session))
        return;

    Table journal = Table::open(session.tablePath("gyr_mem"));
    // Read once, so that both time fields of the row hold the same value.
    const QString now = formatTime(QTime::currentTime());
    const ProcessMemory memory = processMemory();
    // sys30501 and sys30502 are not set here, so they keep what blankRow() gives them.
    journal.append(journal.blankRow()
                       .set("gdat", QDate::currentDate())
                       .set("gtimn", now)
                       .set("gtimk", now)
                       .set("gbuf", settings.vvvbuf)
                       .setCut("klient", session.workplace.machine)
                       .set("sys1001", QString::number(memory.reserved))
                       .set("sys1016", QString::number(memory.resident))
                       .set("sys12", QString::number(pam(MemoryFigure::PhysicalFree)))
                       .setCut("gprog", program)
                       .setCut("gform", form));
}

} // namespace kelmgz
