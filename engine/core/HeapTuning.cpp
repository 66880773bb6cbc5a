#include "engine/core/HeapTuning.hpp"

#include <malloc.h>

namespace engine {

void TuneHeapForLevels() {
  mallopt(M_TRIM_THRESHOLD, 1 << 30);   // a level's worth stays mapped
  mallopt(M_MMAP_THRESHOLD, 32 << 20);  // vectors of a large board come from the heap
}

}  // namespace engine
