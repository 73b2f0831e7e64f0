/*
 * Picks rows by table code and institution. When the key of `gu_tab` holds both fields, only
 * matching key prefixes are looked up; otherwise the whole table is scanned with the same test.
 */
#include "classes/templates/saved_rows.h"

namespace kelmgz {

void visitSavedRows(const Table& gu_tab, const QString& tableCode, const std::function<bool(const QString&)>& wanted,
                    const std::function<void(const Row&)>& visit)
{
    const auto belongs = [&](const Row& row) {
        return row.text("kod_ku").trimmed() == tableCode && (!wanted || wanted(row.text("kod_org").trimmed()));
    };
    const int institutionAt = static_cast<int>(gu_tab.key().indexOf("kod_org"));
    const int codeAt = static_cast<int>(gu_tab.key().indexOf("kod_ku"));
    if (institutionAt < 0 || codeAt < 0) {
        gu_tab.scan([&](const Row& row) {
            if (belongs(row))
                visit(row);
        });
        return;
    }
    // The prefix reaches to the later of the two fields: at positions 0 and 2 it takes three, so
    // `belongs` can judge it.
    const QStringList prefixFields = gu_tab.key().first(std::max(institutionAt, codeAt) + 1);
    for (const Row& prefix : gu_tab.distinctKeys(static_cast<int>(prefixFields.size()))) {
        if (belongs(prefix))
            std::ranges::for_each(gu_tab.findAll(prefix.values(prefixFields)), visit);
    }
}

} // namespace kelmgz
