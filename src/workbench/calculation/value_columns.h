// The columns of a scheme as fields of its working table.
#pragma once

#include "base/schemes/scheme.h"

namespace kelmgz::workbench {

struct ValueColumn {
    SchemeColumn described;
    Field field;   ///< `n_5` or `c_5`
    int value = 0; ///< the index of that field
    int link = 0;  ///< the index of its link field

    bool isNumber() const { return field.type != FieldType::Character; }
    bool isEditable() const { return described.descriptor.vkl_iz; }
};

/// In the order of their numbers, without the row number.
QList<ValueColumn> valueColumns(const Scheme& scheme, const Layout& layout);

/// `i_1`; in a table without a row-number column the row code serves.
int rowNumberOf(const Row& row);

/// Rows of one number keep their order.
void sortByRowNumber(std::vector<Row>& rows);

} // namespace kelmgz::workbench
