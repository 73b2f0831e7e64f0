/*
 * Replaces the saved rows of the sample's first school with a copy for each added institution,
 * then adds the institutions to the register beside the school itself.
 */
#include "grown_base.h"

#include "platform/tables/table_files.h"

namespace kelmgz::bench {

QString institutionCode(int number)
{
    // The number 5 gives "7700000005"; the sum needs 64 bits.
    return QString::number(7'700'000'000LL + number);
}

void growBase(const Session& session, int institutions)
{
    Table gsporg = session.open("gsporg");
    Row school = gsporg.first().value();
    for (const char* name : {"gz_gu", "gu_tab"}) {
        // Must not come out empty, since the layout is taken from the first row.
        std::vector<Row> rows =
            session.open(name).rows([&](const Row& row) { return row.value("kod_org") == school.value("kod"); });
        TableBuilder grown(session.tablePath(name), rows.front().layout());
        for (int number = 0; number < institutions; ++number) {
            for (Row& row : rows)
                grown.append(row.set("kod_org", institutionCode(number)));
        }
        grown.commit();
    }
    Transaction transaction(gsporg);
    for (int number = 0; number < institutions; ++number)
        gsporg.append(school.set("kod", institutionCode(number)));
    transaction.commit();
}

} // namespace kelmgz::bench
