// A cell's formula in reverse Polish order, as files store it. We move formulas; the spreadsheet calculates them.
#pragma once

#include "platform/workbook/address.h"

#include <QByteArray>

#include <vector>

namespace kelmgz::workbook {

/// Tells the sheets of a workbook apart wherever they move.
using SheetId = int;
constexpr SheetId ownSheet = -1;

struct Reference {
    Range range;
    SheetId sheet = ownSheet;
    bool isArea = false;
    bool byValue = true;       ///< false where a function takes the cells themselves
    bool wholeColumns = false; ///< as in C:C, which no row moves
    /// The edges that were written without "$" and so follow a copy.
    bool relativeTop = true, relativeLeft = true, relativeBottom = true, relativeRight = true;
    bool lost = false; ///< its cells were deleted
};

/// A reference, or else the stored bytes of an operator, a constant or a function call.
struct Token {
    QByteArray bytes;
    std::optional<Reference> reference;
};

struct Formula {
    std::vector<Token> tokens;

    /// Reads "=SUM(C3:C5)/2": numbers, texts, references on the own sheet, operators and the common functions under
    /// their English or Russian names. Throws Error.
    static Formula parse(const QString& text);

    /// The formula of a copy that lies `rows` further down.
    Formula copiedDown(int rows) const;
    /// Follows rows that were inserted or deleted on `changed`; the formula itself stands on `home`.
    void follow(RowShift shift, SheetId changed, SheetId home);
};

/// The call of SUM over the `count` operands before it.
QByteArray sumCall(int count);

} // namespace kelmgz::workbook
