// Where the menu, the main toolbar and start-up enter the other subsystems.
#pragma once

#include "platform/desktop/ui/controls.h"

namespace kelmgz::shell {

class Program;

/// The item or button of an empty entry is disabled. Every entry runs under guarded().
struct EntryPoints {
    /// The directory browser; `key` is field names joined by "+".
    std::function<void(const QString& table, const QString& key, const QString& title)> gzmprbrw;
    Handler fgz;            ///< the workbench
    Handler fgz_svod;       ///< summaries
    Handler fgz_sele;       ///< free queries
    Handler fgz_sbor;       ///< the information sheet
    Handler chistka;        ///< the cleaning of work files
    Handler gzreorgd;       ///< the database check
    Handler gzreorgdSilent; ///< the same without questions, after the daily copy
    Handler gzpstruc;       ///< the structure change
    Handler gztpsozd;       ///< next year's base
    Handler fgz_nv;         ///< the first-run checklist; start-up opens it too
    Handler fadm;           ///< the access form
    Handler fset;           ///< the settings form
    Handler fgz_ie;         ///< the exchange form
    Handler ihelp;          ///< context help
    /// The same with a key and a host of the caller's, as the first-run checklist asks for it.
    std::function<void(const QString& key, QWidget* host)> help;
};

/// The one place where the subsystems are tied to the shell, and to each other where a lower one calls a higher one.
/// It runs once, before a base is open.
EntryPoints connectSubsystems(Program& program);

} // namespace kelmgz::shell
