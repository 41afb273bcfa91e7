#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "popup/caret_worker.h"

namespace ql::test {
namespace {

using namespace std::chrono_literals;

// A source that holds every lookup until the test opens the gate (or ten
// seconds pass, so that a fault ends the test instead of hanging it).
class GatedSources final : public CaretSources {
 public:
  std::mutex m;
  std::condition_variable cv;
  bool open = false;
  bool timedOut = false;
  int lookups = 0;
  std::vector<uint32_t> answered;
  // A default-constructed id stands for no thread, so an ended that differs from it shows that the
  // threadEnding hook has run.
  std::thread::id started, ended;

  void Open() {
    {
      std::lock_guard<std::mutex> g(m);
      open = true;
    }
    cv.notify_all();
  }
  bool WaitForAnswers(size_t n) {
    std::unique_lock<std::mutex> g(m);
    return cv.wait_for(g, 10s, [&] { return answered.size() >= n; });
  }
  bool WaitForLookups(int n) {
    std::unique_lock<std::mutex> g(m);
    return cv.wait_for(g, 10s, [&] { return lookups >= n; });
  }

  void BeginLookup(uintptr_t) override {}
  void EndLookup() override {}
  bool GuiThreadCaret(Rect* out) override {
    std::unique_lock<std::mutex> g(m);
    ++lookups;
    cv.notify_all();
    if (!cv.wait_for(g, 10s, [&] { return open; })) timedOut = true;
    *out = Rect{300, 200, 302, 218};
    return true;
  }
  bool AccessibleCaret(Rect*) override { return false; }
  bool AutomationCaret(Rect*) override { return false; }
  bool FocusRectangle(Rect*) override { return false; }
  bool IsPasswordField() override { return false; }
  bool FocusWindowAnswers() override { return true; }
  bool PointOnSomeMonitor(int32_t, int32_t) override { return true; }
  uint32_t DpiNearPoint(int32_t, int32_t) override { return 96; }
  uint64_t Microseconds() override { return 0; }
};

// The lambdas capture nothing and reach the source through context, so s has to stay alive until
// threadEnding has run.
CaretWorker::Hooks HooksFor(GatedSources& s) {
  CaretWorker::Hooks h;
  h.context = &s;
  h.threadStarted = [](void* c) { static_cast<GatedSources*>(c)->started = std::this_thread::get_id(); };
  h.threadEnding = [](void* c) {
    auto* s = static_cast<GatedSources*>(c);
    {
      std::lock_guard<std::mutex> g(s->m);
      s->ended = std::this_thread::get_id();
    }
    s->cv.notify_all();
  };
  h.answered = [](void* c, uint32_t sequence) {
    auto* s = static_cast<GatedSources*>(c);
    {
      std::lock_guard<std::mutex> g(s->m);
      s->answered.push_back(sequence);
    }
    s->cv.notify_all();
  };
  return h;
}

TEST(CaretWorker, RequestsReturnWhileALookupIsHeldAndFoldIntoTheLatest) {
  GatedSources sources;
  CaretWorker worker(sources, HooksFor(sources));
  ASSERT_TRUE(worker.Start());
  worker.Request(0x2001, 1);
  ASSERT_TRUE(sources.WaitForLookups(1));
  // The first lookup is held: these must all return at once.
  worker.Request(0x2001, 2);
  worker.Request(0x2001, 3);
  worker.Request(0x2002, 4);
  CaretAnswer a;
  EXPECT_FALSE(worker.LatestAnswer(&a)) << "nothing answered yet";
  // Request 1 is still inside its lookup here. Once it is released, the worker answers 1 and then
  // looks up only the newest waiting request, 4, so 2 and 3 get no answer.
  sources.Open();
  ASSERT_TRUE(sources.WaitForAnswers(2));
  // The checks below read the source without its lock, so the worker has to be finished with it
  // first.
  worker.Stop();
  EXPECT_FALSE(sources.timedOut) << "the gate was opened by the test, after the requests returned";
  EXPECT_EQ(sources.lookups, 2) << "three requests during one lookup make one more lookup";
  EXPECT_EQ(sources.answered, (std::vector<uint32_t>{1, 4}));
  ASSERT_TRUE(worker.LatestAnswer(&a));
  EXPECT_EQ(a.sequence, 4u);
  EXPECT_EQ(a.window, 0x2002u);
  EXPECT_EQ(a.source, CaretSource::kGuiThread);
}

TEST(CaretWorker, ItsHooksRunOnItsOwnThreadAndStopEndsIt) {
  GatedSources sources;
  // With the gate open from the start, the lookup passes straight through.
  sources.Open();
  {
    CaretWorker worker(sources, HooksFor(sources));
    ASSERT_TRUE(worker.Start());
    worker.Request(0x2001, 9);
    ASSERT_TRUE(sources.WaitForAnswers(1));
  }  // destroyed: stopped and joined
  EXPECT_NE(sources.started, std::thread::id());
  EXPECT_NE(sources.started, std::this_thread::get_id());
  EXPECT_EQ(sources.ended, sources.started);
}

TEST(CaretWorker, AStopThatWouldWaitTooLongLeavesTheHeldLookupToFinishAlone) {
  // Never destroyed while the detached thread may still use them.
  static GatedSources sources;
  static CaretWorker worker(sources, HooksFor(sources));
  ASSERT_TRUE(worker.Start());
  worker.Request(0x2001, 1);
  ASSERT_TRUE(sources.WaitForLookups(1));
  // The lookup is still held, so the 50 limit runs out and Stop reports false instead of waiting
  // for the gate.
  EXPECT_FALSE(worker.Stop(50)) << "a program that does not answer does not hold up the end";
  sources.Open();
  ASSERT_TRUE(sources.WaitForAnswers(1)) << "the lookup still ends, on its own";
  // The thread is no longer joined, so ended has to be awaited under the lock, and timedOut is
  // read under it too.
  std::unique_lock<std::mutex> g(sources.m);
  EXPECT_TRUE(sources.cv.wait_for(g, 10s, [&] { return sources.ended != std::thread::id(); }))
      << "and the thread ends after it";
  EXPECT_FALSE(sources.timedOut);
}

}  // namespace
}  // namespace ql::test
