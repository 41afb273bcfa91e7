#include "common/file_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace ql {
namespace {

TEST(FileWorkerTest, JobsRunInOrderOffThePostingThreadAndDrainWaitsForThem) {
  std::vector<int> ran;
  std::atomic<bool> elsewhere{true};
  const std::thread::id poster = std::this_thread::get_id();
  {
    ThreadFileWorker worker;
    SetFileWorker(&worker);
    for (int i = 0; i < 100; ++i) {
      PostFileJob([&ran, &elsewhere, poster, i] {
        if (std::this_thread::get_id() == poster) elsewhere = false;
        ran.push_back(i);
      });
    }
    DrainFileJobs();
    ASSERT_EQ(ran.size(), 100u);  // read after the drain: no job is running
    PostFileJob([&ran] { ran.push_back(100); });
    SetFileWorker(nullptr);
  }  // the destructor runs what is still queued
  ASSERT_EQ(ran.size(), 101u);
  for (int i = 0; i <= 100; ++i) EXPECT_EQ(ran[static_cast<size_t>(i)], i);
  EXPECT_TRUE(elsewhere);
  // With no worker installed a job runs at once.
  bool now = false;
  PostFileJob([&now] { now = true; });
  EXPECT_TRUE(now);
}

}  // namespace
}  // namespace ql
