#include "grown_base.h"

#include "base/code_list.h"
#include "platform/tables/table_files.h"

namespace kelmgz::bench {

namespace {

constexpr int rowsPerInstitution = 334;
constexpr int rowsPerTable = 20;

} // namespace

QString institutionCode(int number)
{
    return QString::number(7'700'000'000LL + number);
}

void growBase(const Session& session, int institutions)
{
    Table gsporg = session.open("gsporg");
    Table gz_gu = session.open("gz_gu");
    const Layout savedLayout = session.open("gu_tab").layout();
    TableBuilder gu_tab(session.tablePath("gu_tab"), savedLayout);
    Row institution = *gsporg.first();
    const QString service = CodeList(institution.text("kod_gu")).codes().first();
    const QDate version(session.workplace.grgod, 1, 1);

    Transaction transaction(gsporg, gz_gu);
    for (int number = 0; number < institutions; ++number) {
        const QString code = institutionCode(number);
        gsporg.append(institution.set("kod", code));
        gz_gu.append(gz_gu.blankRow().set("kod_org", code).set("kod_gu", service).set("dv", version));
        Row row = gu_tab.blankRow().set("kod_org", code).set("kod_gu", service).set("dv", version);
        for (int saved = 0; saved < rowsPerInstitution; ++saved) {
            const int line = saved % rowsPerTable + 1;
            row.set("kod_ku", QString("T%1").arg(saved / rowsPerTable)).set("i_1", line).set("scst", line);
            gu_tab.append(row.set("c_2", QString("Показатель %1").arg(line)).set("n_3", Decimal::fromUnits(saved, 2)));
        }
    }
    transaction.commit();
    gu_tab.commit();
}

} // namespace kelmgz::bench
