// The records that a workbook stream consists of: a type, a length and a body, continued when it is too long.
#pragma once

#include "platform/workbook/xls/bytes.h"

namespace kelmgz::workbook::xls {

enum class Id {
    Formula = 0x06,
    End = 0x0A,
    CalcCount = 0x0C,
    CalcMode = 0x0D,
    Precision = 0x0E,
    RefMode = 0x0F,
    Delta = 0x10,
    Iteration = 0x11,
    Protect = 0x12,
    Password = 0x13,
    Header = 0x14,
    Footer = 0x15,
    ExternSheet = 0x17,
    Name = 0x18,
    WindowProtect = 0x19,
    ColumnBreaks = 0x1A,
    RowBreaks = 0x1B,
    Selection = 0x1D,
    DateMode = 0x22,
    LeftMargin = 0x26,
    RightMargin = 0x27,
    TopMargin = 0x28,
    BottomMargin = 0x29,
    PrintHeaders = 0x2A,
    PrintGridlines = 0x2B,
    FilePassword = 0x2F,
    Font = 0x31,
    Continue = 0x3C,
    BookWindow = 0x3D,
    Backup = 0x40,
    Pane = 0x41,
    CodePage = 0x42,
    DefaultColumnWidth = 0x55,
    WriteAccess = 0x5C,
    Object = 0x5D,
    SaveRecalc = 0x5F,
    Template = 0x60,
    ObjectProtect = 0x63,
    ColumnInfo = 0x7D,
    Gutters = 0x80,
    SheetFlags = 0x81,
    GridSet = 0x82,
    CentreHorizontally = 0x83,
    CentreVertically = 0x84,
    BoundSheet = 0x85,
    Country = 0x8C,
    HideObjects = 0x8D,
    Palette = 0x92,
    StandardWidth = 0x99,
    FunctionGroups = 0x9C,
    Setup = 0xA1,
    PackedNumbers = 0xBD,
    Blanks = 0xBE,
    MenuCounts = 0xC1,
    BookFlags = 0xDA,
    ScenarioProtect = 0xDD,
    CellFormat = 0xE0,
    InterfaceStart = 0xE1,
    InterfaceEnd = 0xE2,
    Merges = 0xE5,
    DrawingGroup = 0xEB,
    Drawing = 0xEC,
    SharedStrings = 0xFC,
    SharedLabel = 0xFD,
    StringIndex = 0xFF,
    TabIds = 0x13D,
    NaturalFormulas = 0x160,
    DoubleStream = 0x161,
    SupportingBook = 0x1AE,
    RevisionProtect = 0x1AF,
    TextObject = 0x1B6,
    RefreshAll = 0x1B7,
    RevisionPassword = 0x1BC,
    Dimensions = 0x200,
    Blank = 0x201,
    Number = 0x203,
    Label = 0x204,
    BoolOrError = 0x205,
    String = 0x207,
    Row = 0x208,
    DefaultRowHeight = 0x225,
    SheetWindow = 0x23E,
    PackedNumber = 0x27E,
    NamedStyle = 0x293,
    NumberFormat = 0x41E,
    SharedFormula = 0x4BC,
    Begin = 0x809,
};

constexpr qsizetype maxRecordSize = 8224;
constexpr int formatVersion = 0x600;
constexpr double twipsPerPoint = 20;
constexpr double pointsPerInch = 72;
constexpr double widthUnitsPerDigit = 256;

/// The numbers of the built-in names.
enum class BuiltInName { PrintArea = 6, PrintTitles = 7 };

/// A record with its continuations joined on.
class Record {
public:
    /// Reads the next record of the stream.
    explicit Record(Cursor& stream);

    Id id() const { return m_id; }
    QByteArrayView bytes() const { return m_seams.empty() ? m_first : QByteArrayView(m_joined); }
    Cursor body() const { return Cursor(bytes(), m_seams); }
    /// What the continuations hold.
    QByteArrayView continued() const { return bytes().sliced(m_first.size()); }

private:
    Id m_id;
    QByteArrayView m_first;
    QByteArray m_joined;
    std::vector<qsizetype> m_seams;
};

/// A stream in the making.
class Records : public Bytes {
public:
    /// A long body goes on in continuation records.
    void add(Id id, const QByteArray& body = {});
    void add(Id id, int word) { add(id, Bytes().u16(word)); }
    void begin(int kind);
};

} // namespace kelmgz::workbook::xls
