// Where the help button of the main toolbar shows its help, and under which key: over the window in front, over the
// main window, or in a help window of its own while a register is browsed.
#pragma once

#include "base/session.h"

#include <QRect>

namespace kelmgz::shell {

/// What is on the screen when the button is pressed.
struct HelpSituation {
    QStringList forms; ///< object names of the open windows that are not table views, the one in front first
    QString lastPad;   ///< the pad of the last menu choice: "mynci" for "1 НСИ"
    bool workingFormOpen = false;
    LockLevel::Level level = LockLevel::Free;
    QString view;             ///< object name of the table view in front ("klassif", "mfrm"…); empty when none
    QString viewTable;        ///< the table that it shows
    DirectoryContext context; ///< as the directory browser left it
    QString callerKey;        ///< the key that a caller such as the first-run checklist asks for; empty for none
    bool viewInFront = false; ///< the table view lies over the forms, as a register opened from the checklist does
};

enum class HelpHost {
    Form, ///< the window in front
    MainWindow,
    OwnWindow, ///< a help window of its own over the main window, named after the key
};

enum class HelpPlace {
    Corner,       ///< from 1, 1 over the whole host
    BesideTree,   ///< right of the host's tree splitter, to the host's right and bottom edges
    WidenedForm,  ///< the first-run checklist, twice as wide while the help is shown
    EnlargedForm, ///< the filter dialog, moved up and left and enlarged while the help is shown, not closable
    ViewSize,     ///< over the main window at the size of the table view in front
};

struct HelpChoice {
    HelpHost host = HelpHost::MainWindow;
    QString form; ///< the host form's object name when the host is a form
    QString key;  ///< in capitals
    HelpPlace place = HelpPlace::Corner;
    bool clearsContext = false; ///< the directory context no longer counts once this help is shown
};

/// The key of the main window when neither a form nor a table view is open.
inline const char* const mainWindowHelpKey = "_SCREEN";

HelpChoice chooseHelp(const HelpSituation& situation);

/// Where the panel lies inside a host of that size; `treeEdge` is the top left of the host's tree splitter's handle.
QRect helpArea(HelpPlace place, QSize host, QPoint treeEdge = {});

} // namespace kelmgz::shell
