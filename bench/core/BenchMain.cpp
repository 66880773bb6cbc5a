// The benchmark program's start: the heap is tuned as the game's executables
// tune it, then Google Benchmark runs.
#include <benchmark/benchmark.h>

#include "engine/core/HeapTuning.hpp"

int main(int argc, char** argv) {
  engine::TuneHeapForLevels();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
