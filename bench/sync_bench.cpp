// The CalDAV sync's own cost for a calendar of 10,000 appointments, against
// the in-process fake server of the sync's tests (no network, no server
// work): the initial sync of the folder that has them (10,000 PUTs), the
// initial sync of a second folder (one listing, 40 multigets, 10,000 imports),
// a sync with nothing changed, and one after ten changed. What real servers
// add is measured by bench/process/sync_time.sh.
#include "FakeCalDavServer.h"
#include "core/store/DataStore.h"
#include "core/sync/Sync.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

using namespace tilvaro;

namespace {

constexpr int kCount = 10000;
const DateTime kNow = *DateTime::make(2026, 3, 1, 12, 0, 0);

struct Machine {
    std::unique_ptr<db::Database> db = MakeTemplateDatabase();
};

sync::AccountSettings Account()
{
    sync::AccountSettings a;
    a.url = std::string(sync::testing::FakeCalDavServer::kOrigin) + "/";
    a.user = "anna";
    a.password = "s3cret";
    return a;
}

sync::SyncSummary Run(db::Database& db, sync::HttpTransport& server)
{
    sync::SyncOptions o;
    o.today = {2026, 3, 1};
    return sync::SyncNow(db, server, o, kNow);
}

// Over a year and a half, every tenth a weekly series.
void Fill(db::Database& db)
{
    const std::string cal =
        db.query("select CalKey from Cals where CalName='Family'").row(0)["CalKey"].asText();
    db.execScript(
        "create temp table n (i); with recursive c(i) as (select 1 union all select i + 1 from c where i < " +
        std::to_string(kCount) + ") insert into n select i from c;");
    db.exec(
        "insert into Schedules (\"Key\", CalKey, subject, Notes, starttime, endtime, recurrenceType) "
        "select printf('{%08X-0000-4000-8000-000000000000}', i), ?, printf('Appointment %05d', i), "
        "'Room ' || (i % 40), 46000 + (i % 540) + (i % 24) / 24.0, 46000 + (i % 540) + (i % 24) / 24.0 + 1 / "
        "24.0, case when i % 10 = 0 then 2 else 0 end from n",
        {cal});
    db.exec("drop table temp.n");
}

void Check(benchmark::State& state, const sync::SyncSummary& s, int sent, int received)
{
    if (!s.ok() || s.sent != sent || s.received != received)
        state.SkipWithError(sync::SummaryText(s).c_str());
}

void Zone()
{
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
}

void BM_SyncInitialSend(benchmark::State& state)
{
    Zone();
    for (auto _ : state) {
        state.PauseTiming();
        sync::testing::FakeCalDavServer server;
        Machine a;
        sync::SetUpAccount(*a.db, server, Account());
        Fill(*a.db);
        state.ResumeTiming();
        Check(state, Run(*a.db, server), kCount, 0);
    }
}
BENCHMARK(BM_SyncInitialSend)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SyncInitialReceive(benchmark::State& state)
{
    Zone();
    sync::testing::FakeCalDavServer server;
    Machine a;
    sync::SetUpAccount(*a.db, server, Account());
    Fill(*a.db);
    Run(*a.db, server);
    for (auto _ : state) {
        state.PauseTiming();
        Machine b;
        sync::SetUpAccount(*b.db, server, Account());
        state.ResumeTiming();
        Check(state, Run(*b.db, server), 0, kCount);
    }
}
BENCHMARK(BM_SyncInitialReceive)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SyncNothingChanged(benchmark::State& state)
{
    Zone();
    sync::testing::FakeCalDavServer server;
    Machine a;
    sync::SetUpAccount(*a.db, server, Account());
    Fill(*a.db);
    Run(*a.db, server);
    for (auto _ : state)
        Check(state, Run(*a.db, server), 0, 0);
}
BENCHMARK(BM_SyncNothingChanged)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SyncTenChanged(benchmark::State& state)
{
    Zone();
    sync::testing::FakeCalDavServer server;
    Machine a, b;
    sync::SetUpAccount(*a.db, server, Account());
    sync::SetUpAccount(*b.db, server, Account());
    Fill(*a.db);
    Run(*a.db, server);
    Run(*b.db, server);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        a.db->exec("update Schedules set subject = subject || ? where rowid % 1000 = 7",
                   {std::to_string(++round)});
        state.ResumeTiming();
        // Sent by one folder, received by the other.
        Check(state, Run(*a.db, server), 10, 0);
        Check(state, Run(*b.db, server), 0, 10);
    }
}
BENCHMARK(BM_SyncTenChanged)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
