#include "classes/templates/saved_rows.h"

namespace kelmgz {

void visitSavedRows(const Table& gu_tab, const QString& tableCode, const std::function<bool(const QString&)>& wanted,
                    const std::function<void(const Row&)>& visit)
{
    const auto belongs = [&](const Value& institution, const Value& code) {
        return code.text().trimmed() == tableCode && (!wanted || wanted(institution.text().trimmed()));
    };
    const int institutionAt = static_cast<int>(gu_tab.key().indexOf("kod_org"));
    const int codeAt = static_cast<int>(gu_tab.key().indexOf("kod_ku"));
    if (institutionAt < 0 || codeAt < 0) {
        gu_tab.scan([&](const Row& row) {
            if (belongs(row.value("kod_org"), row.value("kod_ku")))
                visit(row);
        });
        return;
    }
    for (const Key& prefix : gu_tab.distinctKeys(std::max(institutionAt, codeAt) + 1)) {
        if (belongs(prefix[institutionAt], prefix[codeAt]))
            std::ranges::for_each(gu_tab.findAll(prefix), visit);
    }
}

} // namespace kelmgz
