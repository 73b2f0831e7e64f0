// A spreadsheet workbook in memory, read from and stored as an Excel 97-2003 file (.xls, .xlt).
#pragma once

#include "platform/workbook/sheet.h"

namespace kelmgz::workbook {

/// What the sheets of one workbook share.
struct Contents {
    StylePool styles;
    std::vector<std::unique_ptr<Sheet>> sheets;
    QDate epoch{1899, 12, 30}; ///< the date of the number 0
    SheetId nextId = 0;
};

/// Sheets count from 1. A reference to a sheet stays valid until that sheet is removed.
class Workbook {
public:
    /// Has no sheet yet.
    explicit Workbook(const Style& normal = {});

    /// Throws FileError for a file that is missing, damaged, encrypted or of another format.
    static Workbook load(const QString& path);
    /// Whether load() knows the format of these bytes; older Excel files it does not.
    static bool isOwnFormat(const QByteArray& bytes);
    /// Replaces the file whole or not at all. Throws Error.
    void save(const QString& path) const;

    Palette palette = standardPalette();
    int activeSheet = 1;

    int sheetCount() const { return static_cast<int>(m_contents->sheets.size()); }
    Sheet& sheet(int number) { return *m_contents->sheets.at(number - 1); }
    const Sheet& sheet(int number) const { return *m_contents->sheets.at(number - 1); }
    int numberOf(const Sheet& sheet) const;

    Sheet& addSheet(const QString& name);
    /// Puts a copy behind the sheet number `after`.
    Sheet& copySheet(const Sheet& source, int after);
    void removeSheet(int number);

    StylePool& styles() { return m_contents->styles; }
    const StylePool& styles() const { return m_contents->styles; }
    bool countsFrom1904() const { return m_contents->epoch.year() == 1904; }
    void countFrom1904() { m_contents->epoch = QDate(1904, 1, 1); }

private:
    std::unique_ptr<Contents> m_contents;
};

/// Whether this program or a spreadsheet has the file open. To replace it then would leave the user with the old one.
bool isOpenInSpreadsheet(const QString& path);

} // namespace kelmgz::workbook
