/*
 * Loads JSON files and reads checked values from them, throwing a DataError that names the file
 * and the field. DataFile owns the parsed tree and the file name; a DataReader only points into
 * both and adds the path walked so far. Stepping to an absent child gives a reader without a
 * value, and the error comes when that value is read. The typed getters test type and range before
 * converting and report through Fail.
 */
#include "engine/core/DataReader.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/Log.hpp"

namespace engine {

namespace {

// A JSON number a float holds: finite and within float range.
bool FitsFloat(const nlohmann::json& n) {
  // Checked as a double, since 1e39 is a fine double but would overflow a float.
  return n.is_number() && std::abs(n.get<double>()) <= std::numeric_limits<float>::max();
}

// The whole of a regular file. Opened without blocking, so a FIFO or a
// device at the path is an error rather than a wait.
std::string ReadRegularFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw DataError::File(path, "cannot open the file");
  struct stat st {};
  // Tests the open descriptor rather than the path, so the file examined is the one that is read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw DataError::File(path, "cannot open the file (not a regular file)");
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::string text;
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    // A signal interrupted the read before any data arrived; try again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first, because close may overwrite errno.
      const int error = errno;
      ::close(fd);
      throw DataError::File(path, fmt::format("cannot read the file ({})", std::strerror(error)));
    }
    if (n == 0) break;
    text.append(chunk, std::size_t(n));
  }
  ::close(fd);
  return text;
}

std::string Shorten(std::string s) {
  // 57 characters plus the three dots make exactly 60.
  if (s.size() > 60) s = s.substr(0, 57) + "...";
  return s;
}

// "a number from 0 to 1", "a whole number of 0 or more", ...; an unbounded
// side is left out.
template <class T>
std::string RangeWording(const char* kind, T min, bool low, T max, bool high) {
  if (low && high) return fmt::format("{} from {} to {}", kind, min, max);
  if (low) return fmt::format("{} of {} or more", kind, min);
  if (high) return fmt::format("{} of {} or less", kind, max);
  return kind;
}

}  // namespace

namespace json_detail {

std::string ErrorLine(const nlohmann::json::exception& e) {
  // The token nlohmann quotes, "last read: '...'" or "parsing '...'", may be
  // a number of a thousand digits or a string of a megabyte: keep its start.
  constexpr std::size_t kKept = 24;
  std::string line = e.what();
  std::size_t start = line.find("last read: '");
  if (start != std::string::npos) {
    // Skips the 12 characters of the marker, so `start` is the token's first character; the other
    // marker has 9.
    start += 12;
  } else if ((start = line.find("parsing '")) != std::string::npos) {
    start += 9;
  } else {
    return line;
  }
  // The closing quote is either the line's last character or the one before "; expected". Without
  // one, or with a short token, the line stays as it is.
  const std::size_t end = line.back() == '\'' ? line.size() - 1 : line.rfind("'; expected ");
  if (end == std::string::npos || end < start || end - start <= kKept) return line;
  // A token of 1000 characters keeps its first 24; the other 976 and the closing quote become
  // "...' (1000 characters)".
  line.replace(start + kKept, end + 1 - start - kKept,
               fmt::format("...' ({} characters)", end - start));
  return line;
}

std::string TooDeepLine() {
  return fmt::format("nested more than {} levels deep", kMaxJsonDepth);
}

}  // namespace json_detail

DataError::DataError(std::string file, std::string message)
    : std::runtime_error(std::move(message)), file_(std::move(file)) {}

// The base class is initialised before the members, so the message is formatted while `file`,
// `field` and `expected` still hold their text; the moves come after.
DataError::DataError(std::string file, std::string field, std::string expected, std::string detail)
    : std::runtime_error(field.empty() ? fmt::format("{}: expected {}{}", file, expected, detail)
                                       : fmt::format("{}: field '{}': expected {}{}", file, field,
                                                     expected, detail)),
      file_(std::move(file)),
      field_(std::move(field)),
      expected_(std::move(expected)) {}

DataError DataError::File(std::string file, std::string problem) {
  // Built before `file` and `problem` are moved from. The problem is also kept as expected_,
  // without the file name.
  std::string message = fmt::format("{}: {}", file, problem);
  DataError e(std::move(file), std::move(message));
  e.expected_ = std::move(problem);
  return e;
}

DataFile DataFile::Open(const std::string& path) {
  return Parse(ReadRegularFile(path), path);
}

DataFile DataFile::Parse(std::string_view text, std::string source) {
  std::string error;
  std::optional<nlohmann::json> root = ParseJson<nlohmann::json>(text, error);
  if (!root) throw DataError::File(source, fmt::format("not valid JSON ({})", error));
  return DataFile(std::move(source), std::move(*root));
}

// The reader points at this DataFile's members, so the DataFile must outlive it and the readers
// derived from it.
DataReader DataFile::Root(std::string_view expected) const {
  DataReader root(&root_, &file_, "");
  root.Object(expected);
  return root;
}

const nlohmann::json& DataReader::json() const {
  if (!v_) Fail("a value");
  return *v_;
}

bool DataReader::Has(const char* key) const {
  // A key whose value is null counts as present.
  return v_ && v_->is_object() && v_->contains(key);
}

std::string DataReader::Join(std::string_view key) const {
  return path_.empty() ? std::string(key) : fmt::format("{}.{}", path_, key);
}

// The parent must be an object, or this throws at once and names the parent. A missing key does
// not throw yet: the returned reader has no value but knows its path, so a later Fail can name the
// field.
DataReader DataReader::operator[](std::string_view key) const {
  Object();
  auto it = v_->find(std::string(key));
  return DataReader(it == v_->end() ? nullptr : &*it, file_, Join(key));
}

DataReader DataReader::operator[](std::size_t index) const {
  // Unlike the lookup by key, a parent that is no list gives an empty reader here instead of an
  // error.
  const bool in = v_ && v_->is_array() && index < v_->size();
  return DataReader(in ? &(*v_)[index] : nullptr, file_, fmt::format("{}[{}]", path_, index));
}

const DataReader& DataReader::Object(std::string_view expected) const {
  if (!v_ || !v_->is_object()) Fail(expected);
  return *this;
}

void DataReader::OnlyFields(std::initializer_list<const char*> names) const {
  Object();
  for (const auto& item : v_->items()) {
    const std::string& key = item.key();
    if (std::none_of(names.begin(), names.end(), [&](const char* n) { return key == n; })) {
      // Names the unknown key itself, not the object that holds it, so a misspelt field is easy to
      // find.
      throw DataError(*file_, Join(key),
                      fmt::format("a known field (one of {})", fmt::join(names, ", ")));
    }
  }
}

std::vector<std::pair<std::string, DataReader>> DataReader::Entries(
    std::string_view expected) const {
  Object(expected);
  std::vector<std::pair<std::string, DataReader>> out;
  // nlohmann::json keeps object keys sorted, so the entries come in key order, not in the order of
  // the file.
  for (const auto& item : v_->items())
    out.emplace_back(item.key(), DataReader(&item.value(), file_, Join(item.key())));
  return out;
}

std::vector<DataReader> DataReader::Items(std::size_t minCount, std::string_view expected) const {
  if (!v_ || !v_->is_array() || v_->size() < minCount) {
    // The caller's wording wins; otherwise a minimum of 2 reads "a list of at least 2". Fail
    // throws, so only one of these calls runs.
    if (!expected.empty()) Fail(expected);
    if (minCount == 0) Fail("a list");
    Fail(fmt::format("a list of at least {}", minCount));
  }
  std::vector<DataReader> out;
  for (std::size_t i = 0; i < v_->size(); ++i) out.push_back((*this)[i]);
  return out;
}

std::string DataReader::Text(std::string_view expected, bool allowEmpty) const {
  if (!v_ || !v_->is_string() || (!allowEmpty && v_->get_ref<const std::string&>().empty()))
    Fail(expected);
  return v_->get<std::string>();
}

bool DataReader::Bool(std::string_view expected) const {
  if (!v_ || !v_->is_boolean()) Fail(expected);
  return v_->get<bool>();
}

float DataReader::Number(float min, float max, std::string_view expected) const {
  // Both bounds are inclusive. FitsFloat comes first because converting a value that is no number
  // would throw nlohmann's exception instead of a DataError. An infinite bound means no limit on
  // that side and is left out of the message.
  if (!v_ || !FitsFloat(*v_) || v_->get<double>() < min || v_->get<double>() > max) {
    if (!expected.empty()) Fail(expected);
    Fail(RangeWording("a number", min, std::isfinite(min), max, std::isfinite(max)));
  }
  return v_->get<float>();
}

float DataReader::Positive(std::string_view expected) const {
  if (!v_ || !v_->is_number()) Fail(expected);
  const double v = v_->get<double>();
  // Zero fails here, while Number(0) accepts it.
  if (!(v > 0) || v > std::numeric_limits<float>::max()) Fail(expected);
  return static_cast<float>(v);
}

int DataReader::Int(long long min, long long max, std::string_view expected) const {
  // A number written with a fraction, even 1.0, is stored as floating point and fails.
  bool ok = v_ && v_->is_number_integer();
  long long v = 0;
  if (ok && v_->is_number_unsigned()) {
    const auto u = v_->get<unsigned long long>();
    // nlohmann stores non-negative integers as unsigned. One above the long long range, such as
    // 9223372036854775808, would turn negative in the cast and might pass the range test, so it is
    // refused here.
    ok = u <= static_cast<unsigned long long>(std::numeric_limits<long long>::max());
    v = static_cast<long long>(u);
  } else if (ok) {
    v = v_->get<long long>();
  }
  if (!ok || v < min || v > max) {
    if (!expected.empty()) Fail(expected);
    // A bound at int's own limit counts as none: 0 to INT_MAX reads "a whole number of 0 or more".
    Fail(RangeWording("a whole number", min, min > std::numeric_limits<int>::min(), max,
                      max < std::numeric_limits<int>::max()));
  }
  // Loses nothing as long as the caller's min and max lie within int.
  return static_cast<int>(v);
}

Vec2 DataReader::Vector2(std::string_view expected) const {
  if (!v_ || !v_->is_array() || v_->size() != 2) Fail(expected);
  for (const auto& n : *v_) {
    // A bad element is reported against the whole list, under the list's path.
    if (!FitsFloat(n)) Fail(expected);
  }
  return Vec2((*v_)[0].get<float>(), (*v_)[1].get<float>());
}

Vec3 DataReader::Vector3(std::string_view expected) const {
  if (!v_ || !v_->is_array() || v_->size() != 3) Fail(expected);
  for (const auto& n : *v_) {
    if (!FitsFloat(n)) Fail(expected);
  }
  return Vec3((*v_)[0].get<float>(), (*v_)[1].get<float>(), (*v_)[2].get<float>());
}

Vec3 DataReader::BoxSize(std::string_view expected) const {
  const Vec3 v = Vector3(expected);
  // Vector3 has checked the shape; a side of 0 or less fails with the same wording.
  Check(v.x > 0 && v.y > 0 && v.z > 0, expected);
  return v;
}

// `forms` is a set of bits naming the accepted notations; one that is not in it fails like any
// malformed value. Components come out between 0 and 1.
Vec4 DataReader::Colour(unsigned forms, std::string_view expected) const {
  if (!v_) Fail(expected);
  if (v_->is_string()) {
    const std::string& s = v_->get_ref<const std::string&>();
    const bool sizeOk =
        (s.size() == 7 && (forms & kColourHex)) || (s.size() == 9 && (forms & kColourHexAlpha));
    if (!sizeOk || s[0] != '#') Fail(expected);
    for (std::size_t i = 1; i < s.size(); ++i) {
      // Every digit is checked before stoul, which would accept a sign or leading spaces and throw
      // its own exception on other text. The cast is needed because isxdigit is undefined for
      // negative char values.
      if (!std::isxdigit(static_cast<unsigned char>(s[i]))) Fail(expected);
    }
    auto byte = [&](std::size_t at) {
      // "80" is 128, which gives 128 / 255, about 0.502.
      return float(std::stoul(s.substr(at, 2), nullptr, 16)) / 255.0f;
    };
    return Vec4(byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f);
  }
  if ((forms & kColourList) && v_->is_array() && (v_->size() == 3 || v_->size() == 4)) {
    // Starts at all ones, so a list of three numbers gets an alpha of 1.
    Vec4 c(1);
    for (std::size_t i = 0; i < v_->size(); ++i) {
      const auto& n = (*v_)[i];
      // Written as !(x >= 0) so that NaN would fail too.
      if (!n.is_number() || !(n.get<float>() >= 0) || n.get<float>() > 1) Fail(expected);
      c[int(i)] = n.get<float>();
    }
    return c;
  }
  Fail(expected);
}

// Returns the position of the matching name, compared exactly and with case, so reordering `names`
// changes what a caller gets. A missing value or one of another type fails with the same list of
// names.
std::size_t DataReader::Choice(std::initializer_list<std::string_view> names) const {
  if (v_ && v_->is_string()) {
    const std::string& s = v_->get_ref<const std::string&>();
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names.begin()[i] == s) return i;
    }
  }
  FailEnum(std::vector<std::string_view>(names));
}

void DataReader::FailEnum(const std::vector<std::string_view>& names) const {
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Three names read: one of "a", "b" or "c". A single name stands alone, without "one of".
    if (i > 0) list += i + 1 == names.size() ? " or " : ", ";
    list += fmt::format("\"{}\"", names[i]);
  }
  Fail(names.size() == 1 ? list : "one of " + list);
}

void LogDataError(const DataError& e) {
  Log::Error("{}", e.what());
}

void DataReader::Fail(std::string_view expected) const {
  // Never returns. The message ends with the value found, cut to 60 characters, or says that it is
  // missing: "field 'size[0]': expected a number of 0 or more, got -1".
  throw DataError(*file_, path_, std::string(expected),
                  v_ ? ", got " + Shorten(v_->dump()) : std::string(", but it is missing"));
}

}  // namespace engine
