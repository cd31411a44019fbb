// Note text compression and item appends, 10,000 items per iteration.
#include "core/store/ItemStore.h"
#include "core/store/NoteCodec.h"
#include "core/store/Schema.h"

#include <benchmark/benchmark.h>
#include <random>
#include <string>
#include <vector>

using namespace tilvaro;

namespace {

constexpr int kItems = 10000;

// Notes of 200 B to 4 KB made of words and short lines, like typed notes.
const std::vector<std::string>& sampleNotes()
{
    // Made once, on the first call, and from a fixed seed, so compressing, decompressing and
    // appending all work on the same texts.
    static const std::vector<std::string> notes = [] {
        static const char* const words[] = {
            "meeting", "call",  "the",     "project", "budget", "review", "with",  "Anna",    "tomorrow",
            "bring",   "notes", "milk",    "bread",   "report", "draft",  "send",  "invoice", "to",
            "and",     "check", "flights", "hotel",   "June",   "14:30",  "room",  "B-204",   "password",
            "renew",   "car",   "tyres",   "ideas",   "for",    "garden", "paint", "fence",   "friday"};
        std::mt19937 rng(12345);
        std::uniform_int_distribution<size_t> size(200, 4096);
        std::uniform_int_distribution<size_t> word(0, std::size(words) - 1);
        std::uniform_int_distribution<int> lineWords(3, 14);
        std::vector<std::string> out;
        out.reserve(kItems);
        for (int i = 0; i < kItems; ++i) {
            const size_t target = size(rng);
            std::string text;
            // Whole lines are added until the target is reached, so the text usually overshoots
            // and is cut to the exact length afterwards, maybe in the middle of a word or line.
            while (text.size() < target) {
                const int n = lineWords(rng);
                for (int w = 0; w < n; ++w) {
                    text += words[word(rng)];
                    // A space after each word but the last of the line, which gets the line break.
                    text += w + 1 < n ? ' ' : '\n';
                }
            }
            text.resize(target);
            out.push_back(std::move(text));
        }
        return out;
    }();
    return notes;
}

void BM_CompressNotes(benchmark::State& state)
{
    const auto& notes = sampleNotes();
    int64_t bytes = 0;
    for (auto _ : state) {
        // Reset in each pass, so after the loop it holds the size of one pass, which is then
        // multiplied by the iterations.
        bytes = 0;
        for (const std::string& n : notes) {
            // The conversion by NoteLineForm is timed along with the compression, while the byte
            // rate counts the text as it was before both.
            db::Bytes v = CompressNoteText(NoteLineForm(n));
            bytes += static_cast<int64_t>(n.size());
            benchmark::DoNotOptimize(v);
        }
    }
    state.SetItemsProcessed(state.iterations() * kItems);
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_CompressNotes)->Unit(benchmark::kMillisecond);

void BM_DecompressNotes(benchmark::State& state)
{
    std::vector<db::Bytes> values;
    int64_t bytes = 0;
    int64_t stored = 0;
    // The values are compressed ahead of the loop, so only the way back is timed.
    for (const std::string& n : sampleNotes()) {
        values.push_back(CompressNoteText(NoteLineForm(n)));
        bytes += static_cast<int64_t>(n.size());
        stored += static_cast<int64_t>(values.back().size());
    }
    for (auto _ : state) {
        for (const db::Bytes& v : values) {
            std::string text = NoteTextOfValue(v);
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetItemsProcessed(state.iterations() * kItems);
    state.SetBytesProcessed(state.iterations() * bytes);
    // Stored bytes per byte of the original text: 0.5 would mean that the notes take half their
    // size.
    state.counters["stored_ratio"] = static_cast<double>(stored) / static_cast<double>(bytes);
}
BENCHMARK(BM_DecompressNotes)->Unit(benchmark::kMillisecond);

// Appends into an in-memory database in one batch, as an import does; the
// data file's save is not part of this figure.
void BM_AppendPlans(benchmark::State& state)
{
    // The records are prepared once, outside the timing, so making keys and strings does not count
    // towards the appends.
    std::vector<TPlanData> plans(kItems);
    const DateTime start = *DateTime::make(2008, 1, 1, 9);
    for (int i = 0; i < kItems; ++i) {
        plans[i].Key = NewKey();
        plans[i].CalKey = "{00000000-0000-4000-8000-000000000001}";
        // One appointment an hour: the last is 9,999 hours after the first, on 21 February 2009 at
        // 00:00. The widening to int64_t comes before the multiplication.
        plans[i].Start = start.addSeconds(int64_t{i} * 3600);
        plans[i].Subject = "Appointment " + std::to_string(i);
        plans[i].Notes = "Room B-204, bring the report.";
        plans[i].Alarm = i % 3 == 0;
        plans[i].AlarmText = "ring.wav";
    }
    SilentMessageSink sink;
    for (auto _ : state) {
        // Each pass needs an empty database, since the records carry the same keys every time;
        // with one database the rows would pile up from pass to pass. Creating the schema is kept
        // out of the figure. Destroying the database at the end of the pass is in it, because the
        // clock runs again by then.
        state.PauseTiming();
        db::Database db;
        CreateSchema(db);
        state.ResumeTiming();
        // Declared after db and so destroyed before it; the batch must not outlive the database it
        // refers to.
        db::Database::Batch batch(db);
        for (const TPlanData& p : plans)
            benchmark::DoNotOptimize(AppendPlan(db, p, sink));
        batch.commit();
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_AppendPlans)->Unit(benchmark::kMillisecond);

void BM_AppendNotes(benchmark::State& state)
{
    const auto& notes = sampleNotes();
    std::vector<TNoteData> records(kItems);
    for (int i = 0; i < kItems; ++i) {
        records[i].Key = NewKey();
        records[i].CalKey = "{00000000-0000-4000-8000-000000000001}";
        records[i].Sub = "Note " + std::to_string(i);
        records[i].Date = *DateTime::make(2008, 1, 1, 9);
        // sampleNotes holds exactly kItems texts, so the index stays in range. The text is copied,
        // and the shared notes remain unchanged for the other benchmarks.
        records[i].Note = notes[static_cast<size_t>(i)];
    }
    SilentMessageSink sink;
    for (auto _ : state) {
        state.PauseTiming();
        db::Database db;
        CreateSchema(db);
        state.ResumeTiming();
        // The commit below belongs to the timed part, so the figure covers the whole batch and not
        // just the single inserts.
        db::Database::Batch batch(db);
        for (const TNoteData& n : records)
            benchmark::DoNotOptimize(AppendNote(db, n, sink));
        batch.commit();
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_AppendNotes)->Unit(benchmark::kMillisecond);

} // namespace
