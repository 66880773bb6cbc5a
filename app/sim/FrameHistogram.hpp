// FrameHistogram: the wall-clock cost of every simulated frame, kept in
// fixed bins so that a run of any length holds the same memory: 1 µs bins
// up to 50 ms, 100 µs bins up to 5 s (longer frames in the last bin; the
// maximum and the mean are exact).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game {

class FrameHistogram {
 public:
  FrameHistogram() : counts_(2 * kFine, 0) {}

  void Add(float milliseconds);
  void Merge(const FrameHistogram& other);

  std::uint64_t count() const { return count_; }
  double mean() const { return count_ ? sum_ / double(count_) : 0; }
  double max() const { return max_; }
  // The frame time that a share `q` (0 to 1) of the frames does not exceed,
  // to the bin's resolution (the bin's middle).
  double Percentile(double q) const;

  // Sparse text: "count sum max", then "bin count" lines.
  std::string Text() const;
  static bool Parse(const std::string& text, FrameHistogram& out);

 private:
  static constexpr std::size_t kFine = 50000;  // bins of 1 µs, then of 100 µs
  static std::size_t Bin(float milliseconds);
  static double Middle(std::size_t bin);

  std::vector<std::uint32_t> counts_;
  std::uint64_t count_ = 0;
  double sum_ = 0;
  double max_ = 0;
};

}  // namespace game
