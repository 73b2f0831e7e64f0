// Which columns a register shows in the directory browser, and what kind of cell each of them gets.
#pragma once

#include "base/session.h"
#include "classes/grid/grid_column.h"
#include "directories/registers/register.h"

namespace kelmgz::directories {

/// The part of the print settings that a working form shows.
enum class PrintSettingsPart { All, Page, Signatures };

/// Every field of a table of the data folder under the caption that the database gives it.
GridColumns captionedColumns(const Session& session, const QString& table, const Layout& layout, int characters);

GridColumns registerColumns(const Session& session, const Register& reg,
                            PrintSettingsPart part = PrintSettingsPart::All);

/// In the other registers the buttons and long texts of a row work only outside edit mode.
bool buttonsWorkWhileEditing(const QString& table);

/// Gives the columns their lists, buttons and header pictures by the names of their fields.
/// The lists that only show the codes of a row refuse a choice while `isEditing` holds.
void cmgrbrow(const Session& session, const Register& reg, GridColumns& columns,
              const std::function<bool()>& isEditing);

inline constexpr int nameCharacters = 40;

/// The grey of rows that stand out: marked nodes of the outline, total rows of a template.
inline const QColor shadedRow(242, 241, 238);

} // namespace kelmgz::directories
