// The outline of the assignment document, `gspfgz`, as the workbench reads it.
#pragma once

#include "base/session.h"

namespace kelmgz::workbench {

/// The parts of the document: the first character of an outline code.
namespace part {
inline constexpr QChar general = u'0';
inline constexpr QChar services = u'1';
inline constexpr QChar works = u'2';
inline constexpr QChar appendices = u'3';
inline constexpr QChar plan = u'4';
inline constexpr QChar site = u'5';

inline bool hasServices(QChar part)
{
    return part == services || part == works;
}
} // namespace part

struct OutlineRow {
    QString kodur;      ///< the outline code, one character per level
    QString im;         ///< the text
    QString imtab;      ///< what the node holds, in lower case: "gspgu", "gspku…", "gspkp" or another register
    QString imcol;      ///< the field that a text node shows, in lower case
    QString sh_exl;     ///< the print template
    bool nsi = false;   ///< the field comes from the register and cannot be changed here
    bool visi = false;  ///< the service record is shown as a table, not as a row of buttons
    bool vtabl = false; ///< left out of the tree
    bool rasp_ = false; ///< unfolds when it is opened
    Row row;            ///< the whole row, for the print

    QChar part() const { return kodur.front(); }
    bool listsServices() const { return imtab == "gspgu"; }
    bool listsTables() const { return imtab.startsWith("gspku"); }
};

class Outline {
public:
    explicit Outline(const Session& session);

    /// In the order of their codes.
    const QList<OutlineRow>& rows() const { return m_rows; }
    /// The row that lists the services or works of a part; null when there is none.
    const OutlineRow* serviceRow(QChar part) const;
    /// `lu1`, `lu2`: the level of that row; 0 when there is none.
    int serviceLevel(QChar part) const;
    /// `lk`: the level of the consumer categories; 0 when there are none.
    int categoryLevel() const;
    /// `pnsi`: the fields of the service record that have nodes of their own, and so no column.
    QStringList fieldsWithNodes() const;

private:
    QList<OutlineRow> m_rows;
};

} // namespace kelmgz::workbench
