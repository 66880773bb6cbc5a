// Save record costs: encode and decode of the store's 3-tab record, decode
// throughput of a 1,000 x 1,000-slot record, and the same round trip through
// .NET's BinaryFormatter on mono for comparison.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "engine/platform/Nrbf.hpp"
#include "game/session/SaveCodec.hpp"

namespace {

using game::MemorySystemData;

// The list gives each tab's slot count, so this record holds 4 + 2 + 5 = 11 slots; the scalar
// fields get non-zero values.
MemorySystemData ThreeTabs() {
  MemorySystemData d(3, std::vector<int>{4, 2, 5});
  d.money = 1234;
  d.levelDisplay = 17;
  d.nextCostumeProgression = 62.5f;
  return d;
}

// A million slots with one true per tab: tab 1 sets slot 7 and tab 143 sets slot 1 (1001 % 1000).
// As 7 and 1000 share no factor, each slot index is used exactly once across the tabs.
MemorySystemData Large() {
  MemorySystemData d(1000, std::vector<int>(1000, 1000));
  for (std::size_t t = 0; t < 1000; ++t) (*d.tabs)[t]->at((t * 7) % 1000) = true;
  return d;
}

// The caller owns the buffer, so its capacity outlives the call and repeated rounds need not grow
// it again.
void RoundTrip(const MemorySystemData& d, std::vector<std::uint8_t>& buffer) {
  buffer.clear();
  game::EncodeSaveInto(d, buffer);
  game::SaveDecode back = game::DecodeSave(buffer);
  benchmark::DoNotOptimize(back);
}

void Encode(benchmark::State& state, const MemorySystemData& d) {
  std::vector<std::uint8_t> buffer;
  for (auto _ : state) {
    buffer.clear();
    game::EncodeSaveInto(d, buffer);
    benchmark::DoNotOptimize(buffer.data());
  }
  // Every iteration encodes the same record, so the size left by the last one stands for all of
  // them.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * buffer.size()));
}

void Decode(benchmark::State& state, const MemorySystemData& d) {
  // Encoded once ahead of the loop, so only decoding is timed.
  const std::vector<std::uint8_t> bytes = game::EncodeSave(d);
  for (auto _ : state) {
    game::SaveDecode back = game::DecodeSave(bytes);
    benchmark::DoNotOptimize(back);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

void BM_SaveEncode3Tabs(benchmark::State& state) {
  // The temporary record lives until Encode returns, so the reference stays valid for the whole
  // run.
  Encode(state, ThreeTabs());
}
BENCHMARK(BM_SaveEncode3Tabs);

void BM_SaveDecode3Tabs(benchmark::State& state) {
  Decode(state, ThreeTabs());
}
BENCHMARK(BM_SaveDecode3Tabs);

void BM_SaveRoundTrip3Tabs(benchmark::State& state) {
  const MemorySystemData d = ThreeTabs();
  std::vector<std::uint8_t> buffer;
  for (auto _ : state) RoundTrip(d, buffer);
}
BENCHMARK(BM_SaveRoundTrip3Tabs);

// The general graph codec, which reads files of any layout.
void BM_SaveEncode3TabsGraph(benchmark::State& state) {
  const MemorySystemData d = ThreeTabs();
  std::vector<std::uint8_t> buffer;
  for (auto _ : state) {
    buffer.clear();
    // The graph is built anew in each iteration, so its construction counts in the time along with
    // the encoding.
    engine::nrbf::EncodeInto(game::SaveGraph(d), buffer);
    benchmark::DoNotOptimize(buffer.data());
  }
}
BENCHMARK(BM_SaveEncode3TabsGraph);

void BM_SaveDecode3TabsGraph(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = game::EncodeSave(ThreeTabs());
  for (auto _ : state) {
    // The decode result is a temporary that lasts to the end of this statement, so its graph is
    // still there while SaveFromGraph reads it.
    game::SaveDecode d = game::SaveFromGraph(*engine::nrbf::Decode(bytes).graph);
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(BM_SaveDecode3TabsGraph);

void BM_SaveDecodeLargeGraph(benchmark::State& state) {
  // The same bytes that BM_SaveDecodeLarge reads, so the two throughputs compare directly.
  const std::vector<std::uint8_t> bytes = game::EncodeSave(Large());
  for (auto _ : state) {
    game::SaveDecode d = game::SaveFromGraph(*engine::nrbf::Decode(bytes).graph);
    benchmark::DoNotOptimize(d);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_SaveDecodeLargeGraph)->Unit(benchmark::kMillisecond);

void BM_SaveDecodeLarge(benchmark::State& state) {
  Decode(state, Large());
}
BENCHMARK(BM_SaveDecodeLarge)->Unit(benchmark::kMillisecond);

void BM_SaveEncodeLarge(benchmark::State& state) {
  Encode(state, Large());
}
BENCHMARK(BM_SaveEncodeLarge)->Unit(benchmark::kMillisecond);

// BinaryFormatter's round trip of the same record, timed by the interop
// program itself after a warm-up; reported beside ours, with their ratio.
void BM_SaveRoundTrip3TabsVsMono(benchmark::State& state) {
#if defined(HEXCAPE_SAVE_INTEROP) && defined(HEXCAPE_MONO)
  constexpr int kRounds = 20000;
  const MemorySystemData d = ThreeTabs();
  std::vector<std::uint8_t> buffer;
  double monoNs = 0, oursNs = 0;
  for (auto _ : state) {
    // The single quotes keep a path with spaces as one shell argument.
    const std::string command = std::string("'") + HEXCAPE_MONO + "' '" + HEXCAPE_SAVE_INTEROP +
                                "' bench " + std::to_string(kRounds);
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe || std::fscanf(pipe, "%lf", &monoNs) != 1) {
      if (pipe) ::pclose(pipe);
      state.SkipWithError("the interop program did not report a time");
      return;
    }
    ::pclose(pipe);

    // Untimed rounds first, which also bring the buffer to its full capacity.
    for (int i = 0; i < 1000; ++i) RoundTrip(d, buffer);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds * 10; ++i) RoundTrip(d, buffer);
    // Mean over 200,000 rounds: 0.1 s in total would give 500 ns.
    oursNs =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
        (kRounds * 10);
    // Manual time is in seconds, so 2000 ns goes in as 2e-6 and prints as 2 us. The benchmark's
    // own time column is therefore mono's, and ours appears only in the counters.
    state.SetIterationTime(monoNs * 1e-9);
  }
  state.counters["mono_ns"] = monoNs;
  state.counters["ours_ns"] = oursNs;
  // Above 1 when our round trip is the faster one.
  state.counters["ratio"] = monoNs / oursNs;
#else
  state.SkipWithError("built without the interop program (mono-mcs, mono-runtime)");
  for (auto _ : state) {
  }
#endif
}
// One iteration, as each starts a process and already averages over many rounds.
BENCHMARK(BM_SaveRoundTrip3TabsVsMono)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
