#include "platform/workbook/xls/formulas.h"

#include "platform/values/error.h"
#include "platform/workbook/xls/records.h"

namespace kelmgz::workbook::xls {
namespace {

/// From Array on, the codes come in three classes; these are the ones of the reference class.
enum Code {
    FirstOperator = 0x03,
    MissingArgument = 0x16,
    Text = 0x17,
    Attribute = 0x19,
    ErrorValue = 0x1C,
    Logical = 0x1D,
    Integer = 0x1E,
    Number = 0x1F,
    Array = 0x20,
    FixedCall = 0x21,
    VariableCall = 0x22,
    CellRef = 0x24,
    Area = 0x25,
    AreaHint = 0x26,
    ErrorHint = 0x27,
    MemoryHint = 0x28,
    FunctionHint = 0x29,
    LostCell = 0x2A,
    LostArea = 0x2B,
    SharedCell = 0x2C,
    SharedArea = 0x2D,
    ForeignCell = 0x3A,
    ForeignArea = 0x3B,
    LostForeignCell = 0x3C,
    LostForeignArea = 0x3D,
};
constexpr int valueClass = 0x20;
constexpr int relativeRow = 0x8000, relativeColumn = 0x4000;

class TokenReader {
public:
    TokenReader(QByteArrayView bytes, Address home, const std::vector<std::optional<SheetId>>& sheets)
        : m_bytes(bytes)
        , m_cursor(bytes)
        , m_home(home)
        , m_sheets(sheets)
    {
    }

    std::optional<Formula> formula()
    {
        while (m_cursor.remaining() > 0) {
            if (!readToken())
                return {};
        }
        return m_formula.tokens.empty() ? std::nullopt : std::optional(std::move(m_formula));
    }

private:
    bool readToken()
    {
        static const std::map<int, int> constantSizes{{ErrorValue, 1}, {Logical, 1},      {Integer, 2},  {Number, 8},
                                                      {FixedCall, 2},  {VariableCall, 3}, {LostCell, 4}, {LostArea, 8}};
        static const std::map<int, int> hintSizes{{AreaHint, 6}, {ErrorHint, 6}, {MemoryHint, 6}, {FunctionHint, 2}};
        const qsizetype start = m_cursor.place();
        const int stored = m_cursor.u8();
        const int code = stored < Array ? stored : (stored & 0x1F) | Array;
        if (hintSizes.contains(code)) {
            m_cursor.skip(hintSizes.at(code));
            return true;
        }
        if (code == Attribute)
            return readAttribute();
        if (constantSizes.contains(code))
            m_cursor.skip(constantSizes.at(code));
        else if (code == Text)
            m_cursor.shortText();
        else if (code < FirstOperator || code > MissingArgument)
            return readReference(code, stored != code);
        m_formula.tokens.push_back({m_bytes.sliced(start, m_cursor.place() - start).toByteArray()});
        return true;
    }

    /// Jumps and blanks only speed up or decorate a formula, and their distances would not survive our changes.
    bool readAttribute()
    {
        constexpr int choice = 0x04, sum = 0x10;
        const int kind = m_cursor.u8();
        const int count = m_cursor.u16();
        if (kind & choice)
            m_cursor.skip(2 * (count + 1));
        if (kind & sum)
            m_formula.tokens.push_back({sumCall(1)});
        return true;
    }

    bool readReference(int code, bool byValue)
    {
        const bool foreign = code >= ForeignCell && code <= LostForeignArea;
        const bool shared = code == SharedCell || code == SharedArea;
        if (!foreign && !shared && code != CellRef && code != Area)
            return false;
        Reference reference{.isArea = (code & 1) != 0, .byValue = byValue, .lost = code >= LostForeignCell};
        if (foreign) {
            const std::size_t index = m_cursor.u16();
            if (index >= m_sheets.size() || !m_sheets[index])
                return false;
            reference.sheet = *m_sheets[index];
        }
        readRange(reference, shared);
        m_formula.tokens.push_back({.reference = reference});
        return true;
    }

    /// The relative edges of a shared formula are distances from its cell.
    void readRange(Reference& reference, bool shared)
    {
        const int top = m_cursor.u16();
        const int bottom = reference.isArea ? m_cursor.u16() : top;
        const int left = m_cursor.u16();
        const int right = reference.isArea ? m_cursor.u16() : left;
        reference.relativeTop = left & relativeRow;
        reference.relativeLeft = left & relativeColumn;
        reference.relativeBottom = right & relativeRow;
        reference.relativeRight = right & relativeColumn;
        const auto row = [&](int stored, bool relative) {
            return (stored + (shared && relative ? m_home.row - 1 : 0)) % rowsPerStoredSheet + 1;
        };
        const auto column = [&](int stored, bool relative) {
            return (stored + (shared && relative ? m_home.column - 1 : 0)) % maxColumns + 1;
        };
        reference.range = {row(top, reference.relativeTop), column(left, reference.relativeLeft),
                           row(bottom, reference.relativeBottom), column(right, reference.relativeRight)};
        reference.wholeColumns = reference.range.top == 1 && reference.range.bottom == rowsPerStoredSheet;
    }

    QByteArrayView m_bytes;
    Cursor m_cursor;
    Address m_home;
    const std::vector<std::optional<SheetId>>& m_sheets;
    Formula m_formula;
};

void writePart(Bytes& bytes, const Reference& reference, const Range& part, std::optional<int> otherSheet)
{
    bytes.u8((otherSheet ? ForeignCell : CellRef) + reference.isArea + (reference.byValue ? valueClass : 0));
    if (otherSheet)
        bytes.u16(*otherSheet);
    bytes.u16(part.top);
    if (reference.isArea)
        bytes.u16(part.bottom);
    bytes.u16(part.left | reference.relativeTop * relativeRow | reference.relativeLeft * relativeColumn);
    if (reference.isArea)
        bytes.u16(part.right | reference.relativeBottom * relativeRow | reference.relativeRight * relativeColumn);
}

/// Writes one operand for each stored sheet that the reference reaches and returns their number.
int writeReference(Bytes& bytes, const Reference& reference, const StoredSheet& home,
                   const std::vector<StoredSheet>& sheets)
{
    const SheetId target = reference.sheet == ownSheet ? home.sheet->id() : reference.sheet;
    int parts = 0;
    for (int index = 0; index < std::ssize(sheets) && !reference.lost; ++index) {
        const StoredSheet& stored = sheets[index];
        const auto part = stored.partOf(
            reference.wholeColumns ? Range{1, reference.range.left, INT_MAX, reference.range.right} : reference.range);
        if (stored.sheet->id() == target && part) {
            writePart(bytes, reference, *part, &stored == &home ? std::nullopt : std::optional(index));
            ++parts;
        }
    }
    if (parts == 0)
        bytes.u8(ErrorValue).u8(static_cast<int>(CellError::Reference));
    return parts;
}

} // namespace

std::optional<Formula> readFormula(QByteArrayView bytes, Address home,
                                   const std::vector<std::optional<SheetId>>& sheets)
{
    return TokenReader(bytes, home, sheets).formula();
}

std::optional<Range> StoredSheet::partOf(const Range& whole) const
{
    if (!whole.intersects(range()))
        return {};
    return Range{std::max(whole.top, range().top) - range().top, whole.left - 1,
                 std::min(whole.bottom, range().bottom) - range().top, whole.right - 1};
}

QByteArray writeFormula(const Formula& formula, const StoredSheet& home, const std::vector<StoredSheet>& sheets)
{
    constexpr int maxSize = 8000;
    Bytes bytes;
    for (auto token = formula.tokens.begin(); token != formula.tokens.end(); ++token) {
        bytes.raw(token->bytes);
        const int parts = token->reference ? writeReference(bytes, *token->reference, home, sheets) : 1;
        if (parts <= 1)
            continue;
        // Only a sum can be taken over its parts.
        if (token + 1 == formula.tokens.end() || token[1].bytes != sumCall(1))
            throw Error("Диапазон " + token->reference->range.toString() + " не помещается на одном листе.");
        bytes.raw(sumCall(parts));
    }
    if (bytes.size() > maxSize)
        throw Error("На листе " + home.name + " есть слишком длинная формула.");
    return bytes;
}

} // namespace kelmgz::workbook::xls
