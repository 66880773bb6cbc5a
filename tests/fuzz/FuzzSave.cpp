// libFuzzer target for the save reader (built by bench/fuzz-save, not by
// CMake). For any input: no crash; a graph the decoder accepts can be
// written again; the direct reader of the writer's layout agrees with the
// graph reader; a record survives a round trip bit for bit, through the file
// and through its JSON form.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/core/Log.hpp"
#include "engine/platform/Nrbf.hpp"
#include "game/session/SaveCodec.hpp"
#include "game/session/SaveJson.hpp"
#include "game/session/SaveLayout.hpp"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static engine::Log::Capture quiet(true);
  quiet.Clear();
  const std::span<const std::uint8_t> bytes(data, size);

  const engine::nrbf::DecodeResult decoded = engine::nrbf::Decode(bytes);
  const auto direct = game::layout::Decode(bytes);
  if (!decoded.graph) {
    Check(!direct);
    return 0;
  }
  (void)engine::nrbf::Encode(*decoded.graph);

  const game::SaveDecode save = game::SaveFromGraph(*decoded.graph);
  Check(!direct || save.status == game::SaveDecode::Status::Record);
  if (save.status != game::SaveDecode::Status::Record) return 0;

  const auto written = game::EncodeSave(*save.record);
  Check(written == engine::nrbf::Encode(game::SaveGraph(*save.record)));
  if (direct) Check(game::EncodeSave(*direct) == written);
  const auto again = game::layout::Decode(written);
  Check(again && game::EncodeSave(*again) == written);

  game::MemorySystemData fromJson;
  std::string error;
  Check(game::SaveFromJson(game::SaveToJson(*save.record), fromJson, error));
  Check(game::EncodeSave(fromJson) == written);
  return 0;
}
