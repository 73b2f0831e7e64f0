/*
 * Decides whether a container can be opened, and moves the session over to the base around it.
 * isUsableContainer() settles a cut change of the files first and judges the container only
 * afterwards. chooseBase() puts the folder and the year into the session, and enterBase() then
 * works from them: it takes up presence in the folder, reads the settings and working date, and
 * after that cleans the edit journal and runs the two refreshing calls. The remaining functions
 * read a year, a code page mark or a caption from the base and the session.
 */
#include "shell/open_base.h"

#include "base/registration.h"
#include "exchange/maintenance/distributed_files.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/swaps/recovery.h"
#include "platform/tables/base_presence.h"
#include "platform/tables/table_files.h"
#include "platform/values/dates.h"
#include "shell/base_settings_file.h"
#include "shell/path_fields.h"
#include "shell/settings_table.h"

#include <QThread>

namespace kelmgz::shell {

namespace {

// pathForTable() throws for a path that the table cannot hold. changeSettings() runs this function
// before it touches the file, so the stored record then stays as it was.
void rememberBase(const Session& session)
{
    changeSettings(session.folders.dfoxus1, [&](Row& tgmem) {
        tgmem.set("ptbc", pathForTable(session.folders.basebdg())).set("ptadm", pathForTable(session.folders.puadm));
        tgmem.set("god", QString::number(session.workplace.grgod)).set("umol", session.workplace.grumol ? 1 : 0);
        if (tgmem.value("parol").isEmpty() && tgmem.fits("parol", session.installation.fullRightsCode))
            tgmem.set("parol", session.installation.fullRightsCode);
        if (tgmem.value("otdel").isEmpty())
            tgmem.set("otdel", session.workplace.grotdel);
    });
}

/// A change under way elsewhere has the container aside for the moment between its moves: the base is judged once it
/// is back, or once the change is found cut and has been settled.
void waitForContainer(const QString& container, Desktop& desktop)
{
    // Milliseconds. The notice appears on the pass where `waited` equals `told`, so `told` has to
    // be a multiple of `step`: 1000 is reached after 20 sleeps of 50.
    constexpr int step = 50, told = 1000, longest = 30'000;
    const QString folder = folderOf(container);
    std::unique_ptr<Progress> shown;
    for (int waited = 0; !fileExists(container) && holdsChangeRecord(folder) && waited < longest; waited += step) {
        if (waited == told) {
            shown = desktop.progress("Открытие базы данных");
            shown->setText("Ожидание завершения изменения базы данных на другой станции.");
        }
        QThread::msleep(step);
        // Repeated on each pass, so a change that is cut during the wait is settled here and does
        // not use up the whole time. A FileError from it ends the wait and is handled in
        // isUsableContainer().
        recoverTables(folder);
    }
}

} // namespace

bool isUsableContainer(const QString& container, Desktop& desktop)
{
    if (isFullPath(container) && folderExists(folderOf(container))) {
        try {
            recoverTables(folderOf(container));
            waitForContainer(container, desktop);
        } catch (const FileError& error) {
            // A folder that this workstation may only read is opened as it is, unless a change waits in it: its
            // tables are then neither old nor new, and none of them may be opened.
            if (error.kind() != FileError::Kind::ReadOnly || isRecordName(error.path())) {
                desktop.stop(error.message() + "\nБаза данных " + shownPath(container) + " не открыта.",
                             "Открытие базы данных");
                return false;
            }
        }
    }
    // Tested after the recovery, which may have put the container back. The wait can also end by
    // its time limit, so the file's existence is asked again here.
    const bool usable =
        isFullPath(container) && samePath(fileNameOf(container), "gz_data.dbc") && fileExists(container);
    if (usable)
        removeLeftovers(folderOf(container));
    return usable;
}

int yearOfContainer(const QString& container, int fallback)
{
    // The folder ends with a slash: for "/srv/gz2024/" the last five characters are "2024/" and
    // the first four of those "2024". A name such as "/srv/base/" gives "base", which converts to
    // 0, and the fallback is returned.
    const int year = folderOf(container).right(5).left(4).toInt();
    return year > 2000 ? year : fallback;
}

bool hasOurCodePage(const QString& dataFolder)
{
    constexpr int markOf1251 = 0xC9;
    try {
        return Table::open(dataFolder + "otdel.dbf", Access::ReadOnly).codePageMark() == markOf1251;
    } catch (const FileError&) {
        // A table that cannot be opened says nothing about the code page, so it does not count as
        // a foreign one.
        return true;
    }
}

void enterBase(Session& session)
{
    // The old presence is given up first. With the assignment alone, the new folder would be
    // entered while the old presence was still held.
    session.presence.reset();
    session.presence = enterBaseFolder(session.folders.puth);
    if (int& year = session.workplace.grgod; year == 0)
        year = yearOfContainer(session.folders.basebdg(), QDate::currentDate().year());
    session.settings = readBaseSettings(session);
    session.rdv = session.defaultWorkingDate();
    // Only the journal cleaning is guarded, so its failure does not stop the entry, while errors
    // of the other steps reach the caller.
    guarded(session.desktop, [&] { proto(session); });
    admpr06(session);
    exchange::nvers06(session);
}

void chooseBase(Session& session, const QString& container, int year, bool remember)
{
    session.folders.puth = resolveFolder(folderOf(container));
    session.folders.baseListFolder.clear();
    session.workplace.grgod = year;
    // Neither failure should keep the user from working with the base in this run.
    if (remember)
        guarded(session.desktop, [&] { rememberBase(session); });
    guarded(session.desktop, [&] { makeFolder(session.folders.puth + "nvers"); });
    enterBase(session);
}

void proto(const Session& session)
{
    if (!session.hasTable("protokol"))
        return;
    Table protokol = session.openJournal("protokol");
    const QDate today = QDate::currentDate();
    // The own name is cut to the width of `klient` and trimmed, because a longer name would
    // otherwise never equal the value in the field.
    const QString workstation = session.workplace.sys0_.left(protokol.layout().field("klient").width).trimmed();
    const auto isStale = [&](const Row& row) {
        const auto isEmpty = [&](const char* field) { return row.value(field).isEmpty(); };
        // A row with `timk` and at least one of the three `pri_` fields is kept whatever its age.
        // Today's incomplete rows of other workstations are kept too, as their work may still be
        // going on.
        const bool saysNothing = isEmpty("timk") || (isEmpty("pri_soz") && isEmpty("pri_kor") && isEmpty("pri_del"));
        return saysNothing && (row.date("td") < today || row.text("klient").trimmed() == workstation);
    };
    // Looking for one stale row first spares a journal without any the transaction.
    if (protokol.isReadOnly() || !protokol.first(isStale))
        return;
    Transaction transaction(protokol);
    for (const RecordNumber record : protokol.select({.filter = isStale}))
        protokol.markDeleted(record);
    transaction.commit();
}

QString windowCaption(const Session& session)
{
    const QDateTime built = QFileInfo(session.folders.dfoxus1 + "kelmgz").lastModified();
    const QString version =
        built.isValid() ? "от " + formatDate(built.date()) + "  " + formatTime(built.time()).left(5) : " ";
    return session.workplace.grarm.trimmed() + "  Версия " + version + ". База данных "
           + shownPath(session.folders.basebdg());
}

} // namespace kelmgz::shell
