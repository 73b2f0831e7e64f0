#include "platform/values/error.h"
#include "platform/workbook/xls/drawings.h"
#include "platform/workbook/xls/shared_strings.h"
#include "platform/workbook/xls/sheet_reader.h"
#include "platform/workbook/xls/stream.h"

namespace kelmgz::workbook::xls {
namespace {

/// The records before the first sheet.
std::vector<Record> readHead(Cursor stream)
{
    const Record first(stream);
    if (first.id() != Id::Begin || first.body().u16() != formatVersion)
        throw Error("Это не книга Excel 97-2003.");
    std::vector<Record> records;
    while (records.emplace_back(stream).id() != Id::End) {
        if (records.back().id() == Id::FilePassword)
            throw Error("Книга зашифрована паролем.");
    }
    return records;
}

class BookReader {
public:
    BookReader(const QByteArray& stream, const StyleReader& styles)
        : m_stream(stream)
        , m_styles(styles)
        , m_book(styles.normal())
    {
        for (const Style& style : styles.styles())
            m_tables.styles.push_back(m_book.styles().add(style));
    }

    Workbook read(const std::vector<Record>& head)
    {
        for (const Record& record : head)
            readRecord(record);
        m_tables.images = readImages(m_drawingGroup);
        requireSound(m_book.sheetCount() > 0);
        for (int index = 0; const auto& [sheet, start] : m_tabs) {
            if (sheet)
                readSheet(Cursor(m_stream).skip(start), m_tables, *sheet);
            if (sheet && index == m_activeTab)
                m_book.activeSheet = m_book.numberOf(*sheet);
            ++index;
        }
        return std::move(m_book);
    }

private:
    /// A tab that holds a chart or macros has no sheet.
    struct Tab {
        Sheet* sheet;
        qsizetype start;
    };

    void readRecord(const Record& record)
    {
        Cursor body = record.body();
        switch (record.id()) {
        case Id::BookWindow:
            m_activeTab = body.skip(10).u16();
            break;
        case Id::DateMode:
            if (body.u16() != 0)
                m_book.countFrom1904();
            break;
        case Id::Palette:
            body.skip(2);
            for (QRgb& colour : m_book.palette)
                colour = body.remaining() >= 4 ? qFromBigEndian<quint32>(body.take(4).data()) >> 8 : colour;
            break;
        case Id::BoundSheet:
            readTab(body);
            break;
        case Id::SupportingBook:
            m_isOwnBook.push_back(body.skip(2).u16() == 0x0401);
            break;
        case Id::ExternSheet:
            readReferredSheets(body);
            break;
        case Id::Name:
            readName(body);
            break;
        case Id::DrawingGroup:
            m_drawingGroup.append(record.bytes());
            break;
        case Id::SharedStrings:
            m_tables.strings = readSharedStrings(record, m_styles);
            break;
        default:
            break;
        }
    }

    Sheet* sheetOfTab(int index) const
    {
        return index >= 0 && index < std::ssize(m_tabs) ? m_tabs[index].sheet : nullptr;
    }

    void readTab(Cursor body)
    {
        Tab& tab = m_tabs.emplace_back(Tab{nullptr, body.u32()});
        const bool hidden = body.u8() != 0;
        if (body.u8() == 0) {
            tab.sheet = &m_book.addSheet(body.shortText());
            tab.sheet->view.hidden = hidden;
        }
    }

    void readReferredSheets(Cursor body)
    {
        for (body.skip(2); body.remaining() >= 6;) {
            const std::size_t book = body.u16();
            const int first = body.u16();
            const bool single = body.u16() == first;
            const Sheet* sheet = single && book < m_isOwnBook.size() && m_isOwnBook[book] ? sheetOfTab(first) : nullptr;
            m_tables.referredSheets.push_back(sheet ? std::optional(sheet->id()) : std::nullopt);
        }
    }

    /// Of all names only the print area and the title rows are kept.
    void readName(Cursor body)
    {
        const bool builtIn = body.u16() & 0x20;
        const int nameLength = body.skip(1).u8();
        const int formulaSize = body.u16();
        Sheet* sheet = sheetOfTab(body.skip(2).u16() - 1);
        if (!builtIn || nameLength != 1 || !sheet)
            return;
        const bool wide = body.skip(4).u8() & 1;
        const auto name = static_cast<BuiltInName>(body.characters(1, wide)[0].unicode());
        const Formula formula = readFormula(body.take(formulaSize), {}, m_tables.referredSheets).value_or(Formula());
        for (const Token& token : formula.tokens) {
            if (!token.reference || token.reference->lost)
                continue;
            Range range = token.reference->range;
            if (name == BuiltInName::PrintTitles && !token.reference->wholeColumns)
                sheet->page.titleRows = range;
            if (const auto known = sheet->page.printArea)
                range = {std::min(range.top, known->top), std::min(range.left, known->left),
                         std::max(range.bottom, known->bottom), std::max(range.right, known->right)};
            if (name == BuiltInName::PrintArea)
                sheet->page.printArea = range;
        }
    }

    const QByteArray& m_stream;
    const StyleReader& m_styles;
    Workbook m_book;
    SharedTables m_tables;
    std::vector<Tab> m_tabs;
    std::vector<bool> m_isOwnBook;
    QByteArray m_drawingGroup;
    int m_activeTab = 0;
};

} // namespace

Workbook readStream(const QByteArray& stream)
{
    const std::vector<Record> head = readHead(Cursor(stream));
    StyleReader styles;
    for (const Record& record : head)
        styles.read(record);
    return BookReader(stream, styles).read(head);
}

} // namespace kelmgz::workbook::xls
