#include "platform/workbook/xls/sheet_writer.h"
#include "platform/workbook/xls/stream.h"

#include <QRegularExpression>

namespace kelmgz::workbook::xls {
namespace {

constexpr int unicodeCodePage = 1200;

/// A name that a file can hold and no earlier sheet has.
QString freeName(QString wanted, const std::vector<StoredSheet>& earlier)
{
    static const QRegularExpression forbidden(R"([\\/?*:\[\]\x00-\x1F]|^'|'$)");
    constexpr int maxLength = 31;
    wanted = wanted.isEmpty() ? "Лист" : wanted.left(maxLength).replace(forbidden, "_");
    QString name = wanted;
    const auto hasName = [&](const StoredSheet& sheet) { return sheet.name.compare(name, Qt::CaseInsensitive) == 0; };
    for (int number = 2; std::ranges::any_of(earlier, hasName); ++number) {
        const QString suffix = QString(" (%1)").arg(number);
        name = wanted.left(maxLength - suffix.size()) + suffix;
    }
    return name;
}

std::vector<StoredSheet> storedSheets(const Workbook& book)
{
    std::vector<StoredSheet> stored;
    for (int number = 1; number <= book.sheetCount(); ++number) {
        const Sheet& sheet = book.sheet(number);
        const int lastRow = std::max(sheet.lastRow(), 1);
        for (int above = 0; above < lastRow; above += rowsPerStoredSheet)
            stored.push_back({&sheet, above, freeName(sheet.name, stored)});
    }
    return stored;
}

/// Of the records of all sheets.
qsizetype usualSize(const Workbook& book)
{
    constexpr qsizetype recordSize = 20;
    qsizetype size = maxRecordSize;
    for (int number = 1; number <= book.sheetCount(); ++number) {
        for (int row = 1; row <= book.sheet(number).rowCount(); ++row)
            size += (book.sheet(number).cellCount(row) + 1) * recordSize;
    }
    return size;
}

void writeSettings(Records& head, const Workbook& book, const SharedWriters& shared)
{
    constexpr int authorSize = 112, scrollBarsAndTabs = 0x38;
    head.add(Id::InterfaceStart, unicodeCodePage);
    head.add(Id::MenuCounts, 0);
    head.add(Id::InterfaceEnd);
    head.add(Id::WriteAccess, QByteArray(Bytes().longText(u"kelmgz")).leftJustified(authorSize, ' '));
    head.add(Id::CodePage, unicodeCodePage);
    head.add(Id::DoubleStream, 0);
    Bytes tabs;
    for (int number = 1; number <= std::ssize(shared.sheets); ++number)
        tabs.u16(number);
    head.add(Id::TabIds, tabs);
    head.add(Id::FunctionGroups, 14);
    for (const Id id : {Id::WindowProtect, Id::Protect, Id::Password, Id::RevisionProtect, Id::RevisionPassword})
        head.add(id, 0);
    Bytes window = Bytes().u16(480).u16(90).u16(18000).u16(11000).u16(scrollBarsAndTabs);
    head.add(Id::BookWindow, window.u16(shared.active - shared.sheets.data()).u16(0).u16(1).u16(600));
    head.add(Id::Backup, 0);
    head.add(Id::HideObjects, 0);
    head.add(Id::DateMode, book.countsFrom1904());
    head.add(Id::Precision, 1);
    head.add(Id::RefreshAll, 0);
    head.add(Id::BookFlags, 0);
}

void writePalette(Records& head, const Palette& palette)
{
    if (palette == standardPalette())
        return;
    Bytes colours = Bytes().u16(std::ssize(palette));
    for (const QRgb colour : palette)
        colours.u8(qRed(colour)).u8(qGreen(colour)).u8(qBlue(colour)).u8(0);
    head.add(Id::Palette, colours);
}

void writeName(Records& head, BuiltInName name, int sheet, const std::optional<Range>& range)
{
    constexpr int builtIn = 0x20, areaOfSheet = 0x3B;
    if (!range)
        return;
    const Bytes area =
        Bytes().u8(areaOfSheet).u16(sheet).u16(range->top).u16(range->bottom).u16(range->left).u16(range->right);
    Bytes body = Bytes().u16(builtIn).u8(0).u8(1).u16(area.size()).u16(0).u16(sheet + 1).zeros(5);
    head.add(Id::Name, body.u8(static_cast<int>(name)).raw(area.view()));
}

/// Lets formulas and names refer to each sheet by its place.
void writeLinks(Records& head, const std::vector<StoredSheet>& sheets)
{
    const int count = static_cast<int>(sheets.size());
    head.add(Id::SupportingBook, Bytes().u16(count).u16(0x0401));
    Bytes links = Bytes().u16(count);
    for (int index = 0; index < count; ++index)
        links.u16(0).u16(index).u16(index);
    head.add(Id::ExternSheet, links);
    for (int index = 0; index < count; ++index) {
        const StoredSheet& stored = sheets[index];
        if (const auto& area = stored.sheet->page.printArea)
            writeName(head, BuiltInName::PrintArea, index, stored.partOf(*area));
        if (const auto& rows = stored.sheet->page.titleRows)
            writeName(head, BuiltInName::PrintTitles, index, stored.partOf({rows->top, 1, rows->bottom, maxColumns}));
    }
}

} // namespace

QByteArray writeStream(const Workbook& book, FileKind kind)
{
    constexpr int russia = 7;
    SharedWriters shared{storedSheets(book), StyleWriter(book.styles())};
    const Sheet& active = book.sheet(std::clamp(book.activeSheet, 1, book.sheetCount()));
    shared.active = &*std::ranges::find(shared.sheets, &active, &StoredSheet::sheet);

    // The sheets come first, since they tell which styles, texts and images the head must list.
    Records sheets;
    sheets.reserve(usualSize(book));
    std::vector<qsizetype> sheetStarts;
    for (const StoredSheet& stored : shared.sheets) {
        sheetStarts.push_back(sheets.size());
        writeSheet(sheets, stored, shared);
    }

    Records head;
    head.begin(0x05);
    if (kind == FileKind::Template)
        head.add(Id::Template);
    writeSettings(head, book, shared);
    shared.styles.write(head);
    writePalette(head, book.palette);
    head.add(Id::NaturalFormulas, 0);
    std::vector<qsizetype> startFields;
    for (const StoredSheet& stored : shared.sheets) {
        startFields.push_back(head.size() + 4);
        const bool hidden = stored.sheet->view.hidden && &stored != shared.active;
        head.add(Id::BoundSheet, Bytes().u32(0).u8(hidden).u8(0).shortText(stored.name));
    }
    head.add(Id::Country, Bytes().u16(russia).u16(russia));
    writeLinks(head, shared.sheets);
    shared.drawings.writeGroup(head);
    head.reserve(head.size() + shared.strings.sizeBound() + sheets.size());
    shared.strings.write(head);
    head.add(Id::End);

    for (std::size_t index = 0; index < startFields.size(); ++index)
        head.setU32(startFields[index], head.size() + sheetStarts[index]);
    return head.raw(sheets.view());
}

} // namespace kelmgz::workbook::xls
