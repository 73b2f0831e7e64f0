#include "benchmark.h"
#include "grown_base.h"

#include "exchange/archive/backups.h"
#include "platform/files/file_system.h"
#include "support/program/sample_base.h"
#include "support/scripted_desktop.h"

#include <sqlite3.h>

namespace kelmgz::bench {
namespace {

constexpr int readsPerRun = 200;

struct GrownBase {
    explicit GrownBase(int institutions)
        : institutions(institutions)
    {
        growBase(base.session, institutions);
    }

    /// The plan's main table of one institution after another, among the first `among` institutions.
    Key version(int read, int among) const
    {
        return {institutionCode(read * 7 % among), "", QDate(base.session.workplace.grgod, 7, 1), "PFXD4"};
    }
    Key version(int read) const { return version(read, institutions); }

    int institutions;
    test::ScriptedDesktop desktop;
    test::SampleBase base{desktop};
};

/// Reads versions of the first `among` institutions.
double timeOfKeyedRead(const GrownBase& grown, int among)
{
    const Table gu_tab = grown.base.session.open("gu_tab");
    return medianTime(15,
                      [&] {
                          for (int read = 0; read < readsPerRun; ++read) {
                              if (gu_tab.findAll(grown.version(read, among)).size() != 20)
                                  throw Error("the version was not found");
                          }
                      })
           / readsPerRun;
}

/// The same rows and columns in a file of SQLite, with an index on the same key.
class SqliteCopy {
public:
    SqliteCopy(const Table& table, const QString& path)
    {
        sqlite3_open(qPrintable(path), &m_database);
        const QStringList fields = table.layout().names();
        run("create table t(" + fields.join(',') + "); begin");
        sqlite3_stmt* insert = prepare("insert into t values(?" + QString(",?").repeated(fields.size() - 1) + ')');
        table.scan([&](const Row& row) {
            bind(insert, row.values(fields));
            sqlite3_step(insert);
            sqlite3_reset(insert);
        });
        sqlite3_finalize(insert);
        run("commit; create index k on t(" + table.key().join(',') + ')');
        m_select = prepare("select * from t where kod_org=? and kod_gu=? and dv=? and kod_ku=?");
    }

    ~SqliteCopy()
    {
        sqlite3_finalize(m_select);
        sqlite3_close(m_database);
    }

    int fetch(const Key& key)
    {
        bind(m_select, key);
        int rows = 0;
        while (sqlite3_step(m_select) == SQLITE_ROW)
            ++rows;
        sqlite3_reset(m_select);
        return rows;
    }

private:
    void run(const QString& sql) { sqlite3_exec(m_database, qPrintable(sql), nullptr, nullptr, nullptr); }

    sqlite3_stmt* prepare(const QString& sql)
    {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(m_database, qPrintable(sql), -1, &statement, nullptr);
        return statement;
    }

    static void bind(sqlite3_stmt* statement, const QList<Value>& values)
    {
        for (int place = 0; const Value& value : values)
            sqlite3_bind_text(statement, ++place, value.toText().toUtf8(), -1, SQLITE_TRANSIENT);
    }

    sqlite3* m_database = nullptr;
    sqlite3_stmt* m_select = nullptr;
};

const Benchmark keyedRead("keyed-read", {.ratio = 2}, [] {
    const GrownBase large(largeBaseInstitutions);
    SqliteCopy copy(large.base.session.open("gu_tab"), large.base.folder.path("copy.sqlite"));
    const double reference = medianTime(15, [&] {
        for (int read = 0; read < readsPerRun; ++read) {
            if (copy.fetch(large.version(read)) != 20)
                throw Error("SQLite did not find the version");
        }
    });
    return Comparison{timeOfKeyedRead(large, largeBaseInstitutions), reference / readsPerRun};
});

/// Both bases read the same versions, those of the institutions that the small base has. Spread over all the large
/// base's institutions, the reads would meet caches that hold other rows, while all of the small base stays in them:
/// that would measure the processor's caches, not how a keyed read grows with its table. Reads over the whole large
/// base are measured against SQLite above.
const Benchmark keyedGrowth("keyed-growth", {.ratio = 1.5}, [] {
    const double large = timeOfKeyedRead(GrownBase(largeBaseInstitutions), smallBaseInstitutions);
    return Comparison{large, timeOfKeyedRead(GrownBase(smallBaseInstitutions), smallBaseInstitutions)};
});

const Benchmark scan("scan", {.ratio = 1.5}, [] {
    const GrownBase large(largeBaseInstitutions);
    const Table gu_tab = large.base.session.open("gu_tab");
    const auto sumTwoFields = [&] {
        const int first = gu_tab.layout().indexOf("n_3");
        const int second = gu_tab.layout().indexOf("n_5");
        Decimal sum;
        gu_tab.scan([&](const Row& row) { sum += row.number(first) + row.number(second); });
        if (sum.isZero())
            throw Error("nothing was summed");
    };
    return Comparison{medianTime(9, sumTwoFields), medianTime(9, [&] { plainRead(gu_tab.path()); })};
});

const Benchmark backup("backup", {.ratio = 1.1}, [] {
    const GrownBase large(largeBaseInstitutions);
    const Session& session = large.base.session;
    const QString archive = large.base.folder.path("reference.zip");
    QStringList arguments{"-q", "-6", archive};
    for (const exchange::FolderItem& item :
         exchange::walkFolder(session.folders.puth, exchange::baseCopyLists(session.folders.puth)))
        arguments << item.name;
    const auto copy = [&] {
        if (!exchange::zipcopy(session))
            throw Error("no daily copy was made");
    };
    return Comparison{
        medianTime(1, copy, [&] { removeFolder(exchange::backupFolder(session)); }),
        medianTime(
            1, [&] { test::runProgram("zip", arguments, session.folders.puth); }, [&] { removeFile(archive); })};
});

} // namespace
} // namespace kelmgz::bench
