// Process-wide tuning of the C heap for a game that builds and drops whole
// levels. Call once, first thing in main.
#pragma once

namespace engine {

// Asks the C heap to keep freed memory (no trimming, large blocks from the
// heap rather than separate mappings), so that a level reuses the pages the
// last one faulted in. Grid.Init plus the first physics step at 6 x 14
// (bench/maze) takes 0.49-0.56 ms with it and 0.77-0.89 ms without.
void TuneHeapForLevels();

}  // namespace engine
