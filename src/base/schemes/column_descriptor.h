// The column descriptor: the thirteen comma-ended words in a scheme's field `T_n`.
#pragma once

#include <QString>

namespace kelmgz {

/// How a column takes part in the total rows of its table.
enum class RowResult { Sum, Average, Excluded };

/// How a column is combined over several institutions or dates.
enum class Consolidation { Unspecified, Sum, Average, Last };

/// Which version of another table a linked cell reads.
enum class VersionRule { WorkingDate, First, Sum };

/// The members are the words in their order. Words that the user chooses from lists are kept as they are stored.
struct ColumnDescriptor {
    QString tip;           ///< "N" number, "I" integer, "C" text, "№" running number
    int length = 0;        ///< with `decimals`, word 2 (`l_d`); 0 stands for the type's default
    int decimals = 0;      ///< one digit
    bool vkl_iz = false;   ///< the user may change the cells
    QString rezult;        ///< see rowResult()
    QString kons;          ///< see consolidation()
    int kol_exl = 0;       ///< spreadsheet columns that a text spans in print; 0 when not set
    bool iskl_exl = false; ///< left out of print
    bool iskl_exp = false; ///< not passed on for filling
    int vkl_pdat = 0;      ///< the column that is carried into this one from the previous version; 0 for none
    QString vfo;           ///< kind of financial support
    QString shab_res;      ///< result mask
    QString tab_drug;      ///< see versionRule()
    int ofs = 0;           ///< column of the official site's table; 0 for none

    /// Never fails: missing words are empty.
    static ColumnDescriptor parse(const QString& text);
    QString text() const;

    bool isNumeric() const { return tip == "N" || tip == "I"; }
    /// The row number in column 1 is neither summed nor consolidated unless its words say so.
    RowResult rowResult(int column) const;
    Consolidation consolidation(int column) const;
    VersionRule versionRule() const;

    bool operator==(const ColumnDescriptor&) const = default;
};

} // namespace kelmgz
