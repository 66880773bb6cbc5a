// libFuzzer target for the save reader (built by bench/fuzz-save, not by
// CMake): any input is decoded without a crash, a graph it accepts can be
// written again, and a record it accepts survives a round trip bit for bit.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/core/Log.hpp"
#include "engine/platform/Nrbf.hpp"
#include "game/session/SaveCodec.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static engine::Log::Capture quiet(true);
  quiet.Clear();
  const std::span<const std::uint8_t> bytes(data, size);

  const engine::nrbf::DecodeResult decoded = engine::nrbf::Decode(bytes);
  if (decoded.graph) (void)engine::nrbf::Encode(*decoded.graph);

  if (!decoded.graph) return 0;
  const game::SaveDecode save = game::SaveFromGraph(*decoded.graph);
  if (save.status == game::SaveDecode::Status::Record) {
    const auto written = game::EncodeSave(*save.record);
    const game::SaveDecode again = game::DecodeSave(written);
    if (again.status != game::SaveDecode::Status::Record || game::EncodeSave(*again.record) != written) std::abort();
  }
  return 0;
}
