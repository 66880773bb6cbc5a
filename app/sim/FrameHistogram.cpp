/*
 * Counts frame times in two equal runs of bins, fine then coarse, and answers percentiles from the
 * counts. Add and Merge fill the same counts, sum and maximum; Text and Parse carry them between
 * processes.
 */
#include "app/sim/FrameHistogram.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <sstream>

namespace game {

// 0.25 ms is 250 µs, bin 250; 60 ms is 60000 µs, so (60000 - 50000) / 100 puts it in bin 50000 +
// 100. Negative times count as 0.
std::size_t FrameHistogram::Bin(float ms) {
  const double us = std::max(0.0, double(ms) * 1000.0);
  if (us < double(kFine)) return std::size_t(us);
  return kFine + std::min(kFine - 1, std::size_t((us - double(kFine)) / 100.0));
}

double FrameHistogram::Middle(std::size_t bin) {
  if (bin < kFine) return (double(bin) + 0.5) / 1000.0;
  return (double(kFine) + (double(bin - kFine) + 0.5) * 100.0) / 1000.0;
}

void FrameHistogram::Add(float ms) {
  ++counts_[Bin(ms)];
  ++count_;
  sum_ += ms;
  max_ = std::max(max_, double(ms));
}

void FrameHistogram::Merge(const FrameHistogram& o) {
  for (std::size_t i = 0; i < counts_.size(); ++i) counts_[i] += o.counts_[i];
  count_ += o.count_;
  sum_ += o.sum_;
  max_ = std::max(max_, o.max_);
}

double FrameHistogram::Percentile(double q) const {
  if (count_ == 0) return 0;
  // Zero-based rank: with 10 frames, q = 0.9 gives 8.1, cut to 8, the ninth shortest.
  const auto rank = std::uint64_t(std::clamp(q, 0.0, 1.0) * double(count_ - 1));
  std::uint64_t seen = 0;
  for (std::size_t i = 0; i < counts_.size(); ++i) {
    seen += counts_[i];
    // A bin's middle can lie above the longest frame in it, hence the cap.
    if (seen > rank) return std::min(Middle(i), max_);
  }
  return max_;
}

std::string FrameHistogram::Text() const {
  // Hexadecimal floats read back without rounding loss.
  std::string out = fmt::format("{} {:a} {:a}\n", count_, sum_, max_);
  for (std::size_t i = 0; i < counts_.size(); ++i)
    if (counts_[i]) out += fmt::format("{} {}\n", i, counts_[i]);
  return out;
}

bool FrameHistogram::Parse(const std::string& text, FrameHistogram& out) {
  out = FrameHistogram{};
  std::istringstream in(text);
  std::string sum, max;
  if (!(in >> out.count_ >> sum >> max)) return false;
  out.sum_ = std::strtod(sum.c_str(), nullptr);
  out.max_ = std::strtod(max.c_str(), nullptr);
  std::size_t bin = 0;
  std::uint32_t n = 0;
  std::uint64_t total = 0;
  while (in >> bin >> n) {
    if (bin >= out.counts_.size()) return false;
    out.counts_[bin] += n;
    total += n;
  }
  // A cut or damaged text fails here: reading must stop at the end, and the bins must add up to
  // the stated count.
  return in.eof() && total == out.count_;
}

}  // namespace game
