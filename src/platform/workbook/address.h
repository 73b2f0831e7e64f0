// Places on a sheet. Rows and columns count from 1, as users see them.
#pragma once

#include <QString>

#include <optional>

namespace kelmgz::workbook {

constexpr int maxColumns = 256;
/// What one sheet of a file holds. A sheet in memory may be longer; it is stored as several.
constexpr int rowsPerStoredSheet = 65536;

struct Address {
    int row = 1;
    int column = 1;
    // NOLINTNEXTLINE(modernize-use-nullptr): the checker takes the defaulted comparison for a literal 0
    auto operator<=>(const Address&) const = default;
};

/// A rectangle of cells, its edges included.
struct Range {
    int top = 1;
    int left = 1;
    int bottom = top;
    int right = left;

    /// Reads "B3" or "A1:K2".
    static std::optional<Range> parse(const QString& text);
    QString toString() const;
    bool intersects(const Range& other) const;
    bool operator==(const Range&) const = default;
};

/// 1 is "A", 27 is "AA".
QString columnLetters(int column);
/// The reverse; 0 for anything but the letters of a column.
int columnNumber(QStringView letters);

/// `count` rows inserted above `row`, or, when `count` is negative, deleted from `row` on.
struct RowShift {
    int row = 1;
    int count = 0;

    /// Moves, stretches or shrinks a span of rows; false when all of it was deleted.
    bool apply(int& top, int& bottom) const;
};

} // namespace kelmgz::workbook
