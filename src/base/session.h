// The state of one run: its folders, its workplace, its rights and the settings of its base.
#pragma once

#include "base/lock_level.h"
#include "base/run_switch.h"
#include "base/toolbar_settings.h"
#include "platform/desktop/desktop.h"
#include "platform/files/file.h"
#include "platform/tables/table.h"

#include <QDate>

namespace kelmgz {

/// Real paths that end with a slash.
struct Folders {
    QString dfoxus1;        ///< the program folder
    QString dfoxus;         ///< the work folder of this running copy
    QString puth;           ///< the data folder of the base; empty while none is chosen
    QString puadm;          ///< the admin folder
    QString baseListFolder; ///< where the list of bases lies, when that is not the admin folder

    /// The documents of legal acts.
    QString puthgznpa() const;
    /// The container of the base.
    QString basebdg() const;
    /// The shared list of bases.
    QString fplanbas() const;
    /// The registration journal.
    QString registr_journ() const;
};

struct Workplace {
    int grgod = 0;       ///< the working year
    QString grinn;       ///< the customer's taxpayer number
    QString grim;        ///< the customer's full name
    QString grarm;       ///< the name of the workplace
    QString grparol;     ///< the access code
    QString grotdel;     ///< the department
    QString grptstru;    ///< the file name of the structure package
    bool grumol = true;  ///< the settings form stays closed at start while the base is valid
    bool grtese = false; ///< every login name has a work folder of its own
    QString r_sys0;      ///< the login name
    QString machine;     ///< the network identity: "computer # user"
    QString sys0_;       ///< the workstation id in the edit journal
};

/// Settings of the installation, from a file of the program folder.
struct InstallationSettings {
    QString fullRightsCode = "MIRHALS"; ///< `parol_s`
    QString readOnlyCode = "MIRHALR";
    QString dataEntryCode = "MIRHAL";
    QString accountantsCode = "TOSKVERNS";
    QString repairCode = "TOSKVERNSW";
    QString superuserCode = "QORDANSW";
    QStringList codePrefixes{"MIRHAL", "TOSKVERN"};
    QString sheetPassword = "1"; ///< protects the sheet of an approved assignment
    QString listPlaceDepartment; ///< the department whose printed list of services names the place of its institutions
    QString listPlace;           ///< those words
    QString regionPrefix;        ///< with which the taxpayer numbers of the information sheet begin; empty for any
    QString innBudgetCode = "1033";   ///< the budget whose institutions are matched with accounts by taxpayer number
    QString schemeWorkplace = "kelm"; ///< the workplace that hands table schemes out to others
    QString vvs_pgz = "d:\\kelm_gz\\pgz.prg"; ///< stored path of the marker that opens the developer's views
};

/// What an access code allows. Rights are decided here and nowhere else.
struct Rights {
    bool write = false;            ///< anything but the read-only code
    bool fullRightsCode = false;   ///< exactly the administrator's code
    bool fullRightsPrefix = false; ///< begins with the administrator's code
    bool changeStructure = false;
    bool deepRepair = false;

    static Rights of(const QString& code, const InstallationSettings& roles);
};

/// The settings that all workstations of a base share through its stust8.mem.
struct BaseSettings {
    int vvvbud = 0;      ///< kind of budget: 1 region, 2 district, 3 municipality
    int vvvtip = 1;      ///< status of the user: 1 institution, 2 department, 3 founder, 4 finance body
    QString vvvkrn;      ///< budget code
    QString vvvrkr;      ///< code of this base's department
    QString vvvbot;      ///< stored path of the budget department's base
    QString vvvbpgod;    ///< stored path of last year's base
    QString vvvgmu;      ///< stored path of the official site's tables
    int vvvgrbs = 0;     ///< 1: linked tables use the scheme of the department `vvvrkr`
    int vvvzbu = 0;      ///< 1: sums are written to the budget department's base
    int vvvung = 0;      ///< 1: the document tree includes the changes of remote workplaces
    int vvvbuf = 0;      ///< memory buffer option, 1 to 4; 0 for none
    bool vvvgyr = false; ///< the buffer journal is kept
    QString vvvmail;     ///< e-mail of the finance body
    int vvvsha = 0;      ///< "apply the template": only stored
    int vvvurm = 0;      ///< 1: a remote workplace
    int vvvkaz = 0;      ///< 1: a municipal treasury
    QString vvvobre;     ///< stored path of the folder of the registration journal
};

/// The words in which state and municipal assignments differ.
struct Wording {
    QString gmuz1;    ///< "МЗ"
    QString gmuz;     ///< "муниципальных"
    QString gmuz_u;   ///< "МУНИЦИПАЛЬНЫХ"
    QString gmuz_u_;  ///< "МУНИЦИПАЛЬНЫЕ"
    QString gmuz_ogo; ///< "МУНИЦИПАЛЬНОГО"
};

/// What the directory browser leaves for the help button while its browse runs: the register, its key expression
/// and its title (`helpbasa`, `helppole`, `helpzag`).
struct DirectoryContext {
    QString table;
    QString key;
    QString title;

    bool isComplete() const { return !table.isEmpty() && !key.isEmpty() && !title.isEmpty(); }
};

class Session {
public:
    explicit Session(Desktop& desktop);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Desktop& desktop;
    Folders folders;
    /// Held while the run works in the base: nothing that its changes have in the making is a leftover meanwhile.
    std::optional<File> presence;
    Workplace workplace;
    InstallationSettings installation;
    BaseSettings settings;
    QDate rdv; ///< the working date
    LockLevel blokirovka;
    ToolbarSettings ustgl;

    RunSwitch rlast{true}; ///< Alt+L: table views keep and reuse their layouts
    RunSwitch rbold;       ///< Alt+B: table views are bold
    RunSwitch rconfirm;    ///< Alt+Z: a full input field keeps the cursor until Enter or Tab
    RunSwitch ust;         ///< main toolbar: the next register opens with its default layout
    bool egd_cop = false;  ///< no daily copy at start
    bool egd_pro = false;  ///< no database check after the daily copy
    QString bexls = "bdg"; ///< the name under which the report generator last handed data over

    DirectoryContext helpContext;
    /// Closes a help panel that the main toolbar's help button has open; the directory browser runs it as it starts.
    std::function<void()> closeHelp = [] {};

    /// For date boxes: while the calendar is open, closes it and gives its date.
    std::function<std::optional<QDate>()> takeCalendarDate = [] { return std::nullopt; };

    Rights rights() const { return Rights::of(workplace.grparol, installation); }
    /// Throws Error under the read-only code.
    void requireWriteRight() const;
    Wording wording() const;
    /// Whether the developer marker lies in the program folder.
    bool developerMode() const;
    /// Whether the second marker, `vvs_pgz`, exists.
    bool developerViews() const;
    /// Today, or the day of the working year that is nearest to it.
    QDate defaultWorkingDate(QDate today = QDate::currentDate()) const;

    /// The real path of a table of the data folder: "gsporg", or "basa\\tab_k1" for one in a subfolder.
    QString tablePath(const QString& name) const;
    bool hasTable(const QString& name) const;
    /// Opens a table of the data folder with its key. Under the read-only code the handle is read-only.
    Table open(const QString& name, Access access = Access::Shared) const;
    /// The same for any table by its path.
    Table openFile(const QString& path, const QStringList& key = {}, Access access = Access::Shared) const;
    /// Writable under every code: only for the registration tables and the edit journal.
    Table openJournal(const QString& name) const;

    /// The change stamp for the field `klient`: date, time and machine.
    QString stamp() const;
};

} // namespace kelmgz
