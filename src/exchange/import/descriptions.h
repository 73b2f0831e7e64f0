// Import descriptions: where the table of a document begins and ends, and which of its columns feeds which column of
// the table being filled. All workstations of a base share them in two tables of the data folder's "nvers".
#pragma once

#include "platform/tables/table.h"

namespace kelmgz::exchange {

/// A row number, or a key word sought in a column. Both empty or 0: none.
struct Boundary {
    int row = 0;
    int column = 0;
    QString key;
};

/// One row of `xl_setv`.
struct Description {
    int ident = 0;    ///< its number, from 1; 0 for one not yet stored
    QString name;     ///< `vid`
    QString type;     ///< `tipf`: "Word" or "Excel"
    QString formCode; ///< `kodf`; "ВЫПИСКА1" selects the account statements
    Boundary begin;
    Boundary end;
};

/// One row of `xl_compv`: document column `column` feeds the target column `target`.
struct MappingRow {
    int order = 0;   ///< `f_num`
    QString caption; ///< `f_cap`
    int column = 0;  ///< `col_num`; 0: not fed
    QString letters; ///< `txt_num`: the same column as spreadsheet letters; when set, it decides
    QString target;  ///< `colbas`
};

/// Writes the line into a row of `xl_compv`'s layout (or of a working copy of it) for the description `set_id`.
Row& setMappingFields(Row& row, int set_id, const MappingRow& mapped);

/// The columns that a mapping can feed, with the captions under which the editor and the result preview show them.
struct ImportTarget {
    QString caption;
    QString field;
};
const std::vector<ImportTarget>& importTargets();

/// The mapping of a new description: every target, fed by no column.
std::vector<MappingRow> defaultMapping();

Layout descriptionLayout();
Layout mappingLayout();

/// The two tables of a base, made or brought to their layout when the import opens.
struct DescriptionTables {
    Table xl_setv;  ///< the descriptions
    Table xl_compv; ///< their mapping

    /// Makes "nvers" and the tables when missing, with the description that reads our own grid export. An older
    /// `xl_setv` is rebuilt with its rows when no other workstation has it open; otherwise it is used as it is.
    static DescriptionTables open(const QString& dataFolder);
};

Description descriptionOf(const Row& row);
std::optional<Description> findDescription(const Table& xl_setv, int ident);
/// In the order of `f_num`.
std::vector<MappingRow> mappingOf(const Table& xl_compv, int ident);

/// "A" is 1, "Z" 26, "AA" 27, "BA" 53; nothing for anything but one or two capital Latin letters.
std::optional<int> columnOfLetters(const QString& letters);

/// The column that letters typed into the letter cell of the editor give: only a value that sorts from "A" to "Z" as
/// text counts, so no small letter, no digit and no two letters beginning with "Z" (such a column's number can still be
/// typed as a number).
std::optional<int> columnOfTypedLetters(const QString& typed);

/// How many mapping lines of the working table `qcompare`, other than `record`, hold these column letters already.
int linesWithLetters(const Table& qcompare, RecordNumber record, const QString& letters);

/// Stores the description (a new one gets the next free number, written back into it) and then its mapping, into
/// records of deleted mapping rows where there are any. When two rows name one column the mapping is refused with an
/// Error that lists the columns, and only the description row stays written.
void saveDescription(DescriptionTables& tables, Description& description, std::vector<MappingRow> mapping);

/// Deletes the description's mapping rows and marks its row deleted.
void deleteDescription(DescriptionTables& tables, int ident);

/// Removes the rows marked deleted of both tables when this workstation alone has them open; else leaves them.
void compactDescriptions(const QString& dataFolder);

} // namespace kelmgz::exchange
