// Fonts, number formats and cell formats in a workbook stream.
#pragma once

#include "platform/workbook/style.h"
#include "platform/workbook/xls/records.h"

namespace kelmgz::workbook::xls {

class StyleReader {
public:
    /// Passes over records that are no font, number format or cell format.
    void read(const Record& record);

    const Font& font(int index) const;
    /// By the index that cells name.
    const std::vector<Style>& styles() const { return m_styles; }
    /// The style of a cell that nobody has formatted.
    Style normal() const;

private:
    void readFont(Cursor body);
    void readCellFormat(Cursor body);

    std::vector<Font> m_fonts;
    std::map<int, QString> m_numberFormats;
    std::vector<Style> m_styles;
};

/// Numbers the styles and fonts as the cells use them, so that a file holds no others.
class StyleWriter {
public:
    explicit StyleWriter(const StylePool& pool);

    /// Throws Error when a file cannot hold another one.
    int indexOf(StyleId style);
    int indexOf(const Font& font);
    void write(Records& records);

private:
    int indexOfNumberFormat(const QString& format);
    Bytes cellFormat(const Style& style, int type);

    const StylePool& m_pool;
    std::vector<int> m_indexes; ///< by style id; 0 until used
    std::vector<StyleId> m_used;
    QList<Font> m_fonts;
    QList<QString> m_numberFormats;
};

} // namespace kelmgz::workbook::xls
