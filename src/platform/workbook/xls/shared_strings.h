// The table in which a workbook stream holds each different text once.
#pragma once

#include "platform/workbook/sheet.h"
#include "platform/workbook/xls/styles.h"

#include <QHash>

namespace kelmgz::workbook::xls {

/// The texts as cells without a style.
std::vector<Cell> readSharedStrings(const Record& record, const StyleReader& styles);

class SharedStringWriter {
public:
    explicit SharedStringWriter(StyleWriter& styles);

    /// The cell holds a text. What is longer than the 32,767 characters of a stored cell is cut.
    int indexOf(const Cell& cell);
    /// A little more than write() adds.
    qsizetype sizeBound() const;
    void write(Records& records) const;

private:
    struct Entry {
        QString text;
        QByteArray runs;
    };

    StyleWriter& m_styles;
    std::deque<Entry> m_entries;
    QHash<QString, int> m_plainNumbers; ///< from 1
    int m_uses = 0;
};

} // namespace kelmgz::workbook::xls
