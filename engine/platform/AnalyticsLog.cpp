/*
 * Turns analytics records into JSON lines and appends them to a file from a background thread.
 * Send queues a formatted line under mutex_ and starts the writer; Run takes the whole queue,
 * writes it with the lock released, and leaves a failure in error_ for the next Send or Flush to
 * log. The destructor sets stop_ and joins, and Run returns only once the queue is empty, so lines
 * already queued are still attempted at exit.
 */
#include "engine/platform/AnalyticsLog.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/platform/DataFolder.hpp"

namespace engine {

namespace {

std::int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// UTC with milliseconds: 1500 gives second 1 and remainder 500, so "1970-01-01T00:00:01.500Z".
std::string IsoTime(std::int64_t ms) {
  const time_t seconds = static_cast<time_t>(ms / 1000);
  std::tm tm{};
  ::gmtime_r(&seconds, &tm);
  char buffer[40];
  const std::size_t n = std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &tm);
  return fmt::format("{}.{:03d}Z", std::string_view(buffer, n), static_cast<int>(ms % 1000));
}

// Writes everything or reports why not.
bool AppendAll(const std::string& path, const std::string& bytes, std::string& error) {
  // Only a regular file is appended to. The open does not block, in case a
  // FIFO appears at the path after the check.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    error = fmt::format("cannot write {}: not a regular file", path);
    return false;
  }
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
  if (fd < 0) {
    error = fmt::format("cannot open {}: {}", path, std::strerror(errno));
    return false;
  }
  // Checks the file actually opened, which may differ from the one stat saw.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = fmt::format("cannot write {}: not a regular file", path);
    ::close(fd);
    return false;
  }
  // Only the open had to be non-blocking; from here a write should wait rather than fail with
  // EAGAIN.
  if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::size_t done = 0;
  // A write may take fewer bytes than asked, so the loop continues from `done`; an interrupted
  // call is simply repeated.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = fmt::format("cannot write {}: {}", path, std::strerror(errno));
      ::close(fd);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return true;
}

}  // namespace

void Analytics::Send(AnalyticsRecord record) {
  // Zero means not stamped yet; a time the caller has set is kept.
  if (record.timeMs == 0) record.timeMs = NowMs();
  AnalyticsBackend& backend = backend_ ? *backend_ : AnalyticsLog::Instance();
  backend.Send(record);
}

AnalyticsLog& AnalyticsLog::Instance() {
  static AnalyticsLog instance;
  return instance;
}

AnalyticsLog::~AnalyticsLog() {
  {
    // Setting the flag under the lock keeps the writer from missing the wake-up between testing
    // its condition and going to sleep.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (writer_.joinable()) writer_.join();
}

std::string AnalyticsLog::Format(const AnalyticsRecord& r) {
  nlohmann::ordered_json line;
  line["time"] = IsoTime(r.timeMs);
  line["service"] = r.service;
  line["operation"] = r.operation;
  line["status"] =
      r.status.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(r.status);
  line["event"] =
      r.eventName.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(r.eventName);
  if (r.value) {
    // The float's shortest decimal form, so 0.1f is written 0.1.
    line["value"] = std::stod(fmt::format("{}", *r.value));
  } else {
    line["value"] = nullptr;
  }
  line["parameters"] = nlohmann::ordered_json::object();
  for (const auto& [key, value] : r.parameters) line["parameters"][key] = value;
  // Indent -1 keeps the record on one line, and the replace handler substitutes invalid UTF-8
  // where the default would throw.
  return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void AnalyticsLog::Send(const AnalyticsRecord& record) {
  Pending pending{DataFolder::File(kFileName), Format(record) + "\n"};
  std::string error;
  {
    std::lock_guard lock(mutex_);
    // Taken under the lock but logged after its release, so logging never runs while mutex_ is
    // held.
    error.swap(error_);
    queue_.push_back(std::move(pending));
    // Started under the lock, so two first callers cannot both create the thread.
    if (!writer_.joinable()) writer_ = std::thread([this] { Run(); });
  }
  wake_.notify_one();
  if (!error.empty()) Log::Error("Analytics log: {}", error);
}

void AnalyticsLog::Flush() {
  std::unique_lock lock(mutex_);
  // An empty queue is not enough: Run empties it before the batch is written, and busy_ covers
  // that gap.
  idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
  std::string error;
  error.swap(error_);
  lock.unlock();
  if (!error.empty()) Log::Error("Analytics log: {}", error);
}

void AnalyticsLog::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
    if (queue_.empty() && stop_) return;
    std::deque<Pending> batch;
    batch.swap(queue_);
    busy_ = true;
    lock.unlock();

    // One write per file for the whole batch, lines in order.
    std::vector<std::pair<std::string, std::string>> files;
    for (Pending& p : batch) {
      // Only neighbouring lines with the same path are joined: paths A, A, B make two entries.
      if (files.empty() || files.back().first != p.path) files.emplace_back(p.path, std::string());
      files.back().second += p.line;
    }
    std::string error;
    bool failed = false;
    // `|=` does not short-circuit, so the remaining files are still tried after one fails; `error`
    // keeps the last failure.
    for (const auto& [path, bytes] : files) failed |= !AppendAll(path, bytes, error);

    lock.lock();
    busy_ = false;
    // A failure is reported once until writing works again.
    if (failed && !failing_) error_ = error;
    // Batches that fail, fail, succeed and fail set error_ at the first and the fourth.
    failing_ = failed;
    // Records may have been queued while the lock was released; then waiters are left for a later
    // batch.
    if (queue_.empty()) idle_.notify_all();
  }
}

}  // namespace engine
