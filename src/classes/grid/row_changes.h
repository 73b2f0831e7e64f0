// Carrying a user's changes over to a row that others may have changed meanwhile.
#pragma once

#include "platform/tables/row.h"

namespace kelmgz {

/// Gives `target` the fields, and the deletion mark, in which `after` differs from `before`. All three have one layout.
inline void applyChanges(const Row& before, const Row& after, Row& target)
{
    for (int field = 0; field < target.layout().count(); ++field) {
        if (after.bytes(field) != before.bytes(field))
            target.set(field, after.value(field));
    }
    if (after.isDeleted() != before.isDeleted())
        target.setDeleted(after.isDeleted());
}

} // namespace kelmgz
