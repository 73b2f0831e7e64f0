// The registers that the main menu offers, in the wording of the base.
#pragma once

#include "base/session.h"

namespace kelmgz::shell {

/// "{gmuz1}", "{gmuz}" and "{gmuz_u}" in the texts stand for the words of the wording.
struct MenuRegister {
    QString prompt;
    QString table;
    QString key; ///< field names joined by "+"
    QString title;
    QString statusText;
};

QString worded(QString text, const Wording& wording);

/// A prompt carries "!" when the sphere's list is among `tables`, the real paths of the base's tables, and has rows.
QList<MenuRegister> departmentalLists(const QStringList& tables);
QList<MenuRegister> basicLists();

} // namespace kelmgz::shell
