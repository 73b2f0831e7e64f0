// The cell link in the field `T_n` of a row template or a working table: where the value of the cell comes from.
#pragma once

#include <QString>

namespace kelmgz {

struct CellLink {
    enum class Kind {
        None,
        Incomplete,     ///< a source alone, or a text with an empty part: never evaluated
        Table,          ///< "code,column,row"
        Distribution,   ///< "РАСП,column,row"
        BudgetFile,     ///< "БД,field"
        BudgetBase,     ///< "БДУ,{account},{kind of budget data}"
        BudgetControl,  ///< "БДУк,{account},{kind of budget data}"
        WriteBack,      ///< "вБДУ,{account},{operation kind}"
        Service,        ///< "УСЛ,field,code"
        Work,           ///< "РАБ,field,code"
        Unit,           ///< "gspedizm.field"
        DifferenceMark, ///< "*": the value differs from its source
        ConditionMark,  ///< "#": the row lies outside the condition of the column's formula
    };

    Kind kind = Kind::None;
    QString source;    ///< the text before the first comma; in a table link the table code, whose letter case is free
    int column = 0;    ///< 0 when the part is missing or no number
    int row = 0;       ///< a row number `i_1`
    QString field;     ///< as written; "KOD" or "IM" in a service or work link
    QString code;      ///< of the service or work; "*" for every one
    QString account;   ///< empty for any
    QString operation; ///< empty for any

    /// Never fails.
    static CellLink parse(const QString& text);
    /// Writes the members that the kind has; `source` only for a table link and an incomplete one.
    QString text() const;

    bool isBudgetBase() const
    {
        return kind == Kind::BudgetBase || kind == Kind::BudgetControl || kind == Kind::WriteBack;
    }
    bool operator==(const CellLink&) const = default;
};

} // namespace kelmgz
