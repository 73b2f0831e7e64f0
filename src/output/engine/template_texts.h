// The texts that a caller prepares for a template, and the tags that bring them into its cells:
// <DATE>=mask, <DATE1>=mask, <TEXTn>, named tags and <LISTn>.
#pragma once

#include "output/engine/line_reader.h"
#include "platform/workbook/sheet.h"

namespace kelmgz::output {

/// How the value of a named tag is written when it is no text.
struct TagFormat {
    int decimals = 0;
    QString yes = "Да";
    QString no = "Нет";
    QString dateMask = "d0.mm.YY";
};

/// The numbered tags over which a text is spread, and the characters that each takes; 0 for no limit.
struct TagSeries {
    int nstart = 1;
    int nfinish = 1;
    int nstep = 1;
    int nstrleng = 0;
};

enum class ZeroKopecks { Written, LeftOut };

class TemplateTexts : public LineReader {
public:
    TemplateTexts(int slotCount, QDate reportDate);

    /// Fills the slot of <TEXTn>; false for a number out of range.
    bool SetText(int number, const Value& value, int decimals = 0);
    /// Fills the slot of <LISTn>. A positive `charactersPerCell` holds for all lists.
    bool SetList(int number, const Value& value, int charactersPerCell = 0);
    /// Raises the number of both kinds of slots; false when there are as many already.
    bool SetMaxTEXT(int size);
    /// Texts that are set from now on, and the names of months, come in upper case.
    void SetText_UPPER(bool upper) { m_text_upper = upper; }

    /// Adds a named tag: wherever the name stands in a cell, the value replaces it. False for a date with a time.
    bool Set_Teg_Param(const QString& name, const Value& value, const TagFormat& format = {});
    /// Spreads the words of a text over named tags: the name without its "#", then with numbers in its place.
    bool Set_Teg_List_Param(const QString& name, const std::optional<TagSeries>& series, const Value& text,
                            const TagFormat& format = {});
    /// The number of named tags; lowering it forgets the later ones.
    int GetListTegIndex() const { return static_cast<int>(m_alistteg.size()); }
    void SetListTegIndex(int count) { m_alistteg.resize(std::max(count, 0)); }

    /// Fills a mask from the date, or from the report date: DD weekday, dd and d0 day, mm month, MM1 and MM2 its name
    /// in the nominative and the genitive, YY and yy year.
    QString GetDateStr(const QString& mask, std::optional<QDate> date = {}) const;
    /// "1 234,50", right-aligned in 20 characters.
    static QString cSetNumToStr(const Decimal& number, int decimals = 2, const QString& point = ",",
                                const QString& separator = " ");
    /// "Двадцать один рубль 01 копейка".
    static QString GetPropis(const Decimal& amount, ZeroKopecks zeroKopecks = ZeroKopecks::Written);
    /// A general counter: gives its value, then adds `delta` and 1, or takes `value`.
    int iGetCount(std::optional<int> value = {}, int delta = 0);

protected:
    /// Replaces these tags all over the sheet, in the order above.
    void expandTexts(workbook::Sheet& sheet) const;

    QDate m_dcurdate; ///< the report date

private:
    /// `open` lists the slots whose texts are being expanded.
    QString _Cut_Teg(const QString& text, QList<int>& open, int& budget) const;
    void spreadList(workbook::Sheet& sheet, workbook::Address cell) const;

    QStringList m_atext;
    QStringList m_alist;
    int m_ilistsize = 1;
    QList<std::pair<QString, QString>> m_alistteg;
    bool m_text_upper = false;
    int m_icount = 0;
};

/// Writes a value that came from the data or the user. However it reads, this pass and a later one over the saved
/// workbook will not take it for a table tag.
void writeData(workbook::Sheet& sheet, workbook::Address cell, const Value& value);

} // namespace kelmgz::output
