// Making a base the base of the run, at start or by a choice in the settings form.
#pragma once

#include "base/session.h"

namespace kelmgz::shell {

/// Whether the path is a full one and names an existing container gz_data.dbc. Every opening of a base asks this
/// first, so it first finishes or undoes whatever change of the base's files a cut interrupted: a half-made change
/// may have the container aside for a moment. Where that cannot be done, the user is told why and what to do, and
/// the base is not usable; a folder that this workstation may only read is used as it is, and the user is told when
/// such a change waits in it.
bool isUsableContainer(const QString& container, Desktop& desktop);

/// The year with which the name of the container's folder ends, if it ends with one.
int yearOfContainer(const QString& container, int fallback);

/// False when the base's table of departments opens and is marked with another code page than 1251.
bool hasOurCodePage(const QString& dataFolder);

/// Starts work in `folders.puth`: reads its settings, clears the edit journal, registers the workplace and refreshes
/// the distributed files.
void enterBase(Session& session);

/// Switches the run to another base and enters it. With `remember` the next start takes this base too.
void chooseBase(Session& session, const QString& container, int year, bool remember);

/// Removes the edit journal's stale rows: those of earlier days or of this workstation that are still open or record no
/// table.
void proto(const Session& session);

/// The caption of the main window: workplace, version and base.
QString windowCaption(const Session& session);

} // namespace kelmgz::shell
