// What the filter, sort and sum buttons of any form do to the current column of a grid.
#pragma once

namespace kelmgz {

class Desktop;
class formgrid;
class Workspace;

/// Holds the filter dialog. The grid follows every key typed there; Esc puts back the filter it had before.
void filttext(Workspace& workspace, formgrid& grid);

enum class SortOrder { Ascending, Descending };

/// Sorts by the column that the user chose, or restores the usual order when it is sorted that way already; nothing
/// before the user has chosen one. A longer text sorts by its first `textLength` characters.
void toggleSort(formgrid& grid, SortOrder order, int textLength = 100);

/// What a second press on the ordered column does: undo the order only when it is the same button, or with either.
enum class SecondPress { SameButtonRestores, EitherButtonRestores };

/// The same for the sort buttons of the working forms, which order longer texts by their first 50 characters, or a
/// notice when the user has chosen no cell of the grid.
void sortOrTell(Desktop& desktop, formgrid& grid, SortOrder order,
                SecondPress second = SecondPress::SameButtonRestores);

/// Shows the sum of the current column until a click or a key. Does nothing for a column that is no numeric field.
void showSum(Workspace& workspace, formgrid& grid);

} // namespace kelmgz
