// Test entry point: every test starts with a seeded generator, a fresh clock
// and its own empty data folder.
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/DataFolder.hpp"
#include "tests/support/TempDir.hpp"

namespace {

class FreshState : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    engine::Random::Seed(20261223);
    engine::Time::Reset();
    dir_ = std::make_unique<hexcape::testing::TempDir>();
    engine::DataFolder::SetOverride(dir_->path());
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    engine::DataFolder::SetOverride("");
    dir_.reset();
  }

 private:
  std::unique_ptr<hexcape::testing::TempDir> dir_;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshState);
  return RUN_ALL_TESTS();
}
