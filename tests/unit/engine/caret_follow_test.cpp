/*
 * Checks when the engine asks for the caret position and how an answer moves the popup. A key
 * leads to two timed follow-ups and the first show asks once more; each request lands in
 * os.caretRequests as a sequence number, which a test puts into a CaretAnswer and passes to
 * OnCaretAnswer. Stepping the clock with os.Advance makes the request times exact. The last test
 * forwards the requests to a real CaretWorker thread instead.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "engine/caret_follow.h"
#include "handler_fixture.h"
#include "popup/caret_worker.h"

namespace ql::test {
namespace {

class CaretFollowTest : public ::testing::Test, public HandlerFixture {
 protected:
  // Builds a caret one pixel wide and 18 high. The popup goes to its left and lower edges: x 512
  // and bottom 318 give the rectangle 512, 300, 513, 318 and a window moved to 512, 318.
  CaretAnswer AnswerAt(uint32_t sequence, int32_t x, int32_t bottom) {
    CaretAnswer a;
    a.sequence = sequence;
    a.window = os.foregroundWindow;
    a.source = CaretSource::kAccessibility;
    a.rect = Rect{x, bottom - 18, x + 1, bottom};
    return a;
  }
  // Clears the requests made so far, so that a test counts only those it causes itself. A failed
  // ASSERT returns from Open alone; the calling test goes on.
  void Open(const char* letters) {
    Type(letters);
    os.Advance(300);
    ASSERT_EQ(popup.IsVisible(), 1);
    os.Advance(1000);  // the follow-ups of the last letter are over
    os.caretRequests.clear();
  }
};

TEST_F(CaretFollowTest, AnOpenPopupAsksAfterTheKeyNotInsideItAndMovesToTheAnswer) {
  Open("hel");
  Press(KeyOf('p'));
  EXPECT_TRUE(os.caretRequests.empty()) << "never asked while the hook holds the key";
  Release(KeyOf('p'));
  os.Advance(kCaretFollowFirstMs - 1);
  EXPECT_TRUE(os.caretRequests.empty());
  os.Advance(1);
  ASSERT_EQ(os.caretRequests.size(), 1u);
  const uint32_t first = os.caretRequests[0];

  OnCaretAnswer(AnswerAt(first, 512, 318));
  EXPECT_EQ(window.movedX, 512);
  EXPECT_EQ(window.movedY, 318);

  os.Advance(kCaretFollowSecondMs - kCaretFollowFirstMs);
  ASSERT_EQ(os.caretRequests.size(), 2u) << "once more for a slow application";
  os.Advance(1000);
  EXPECT_EQ(os.caretRequests.size(), 2u) << "and then no more";

  // A late answer to the first request does not undo the second.
  OnCaretAnswer(AnswerAt(os.caretRequests[1], 530, 318));
  OnCaretAnswer(AnswerAt(first, 100, 100));
  EXPECT_EQ(window.movedX, 530);
  EXPECT_EQ(popup.LatestCaretAnswer().sequence, os.caretRequests[1]);
}

TEST_F(CaretFollowTest, TheAnswerDuringTheWaitPlacesTheFirstShowAndTheShowAsksAgain) {
  Type("hel");
  os.Advance(kCaretFollowFirstMs);
  ASSERT_EQ(os.caretRequests.size(), 1u) << "asked while the wait runs";
  OnCaretAnswer(AnswerAt(os.caretRequests[0], 700, 420));
  EXPECT_EQ(popup.IsVisible(), 0) << "an answer does not open the popup";
  os.Advance(300);
  ASSERT_EQ(popup.IsVisible(), 1);
  EXPECT_EQ(window.movedX, 700);
  EXPECT_EQ(window.movedY, 420);
  EXPECT_EQ(os.caretRequests.size(), 3u) << "the two follow-ups and one at the show";
}

TEST_F(CaretFollowTest, CaretMoveNoticesAskOnlyWhileThePopupIsVisible) {
  OnCaretMoved();
  EXPECT_TRUE(os.caretRequests.empty());
  Open("hel");
  OnCaretMoved();
  EXPECT_EQ(os.caretRequests.size(), 1u);
}

TEST_F(CaretFollowTest, NothingIsAskedOnceTheWordIsOver) {
  Type("hel");
  OnMouseClicked();
  os.Advance(1000);
  EXPECT_TRUE(os.caretRequests.empty());
  Type("hel");
  Tap(KeyOf('x'));  // no word starts with helx: the popup is hidden
  os.Advance(1000);
  EXPECT_TRUE(os.caretRequests.empty());
}

// A locator that takes its time: each lookup is held until the test lets it
// go (or five seconds pass, which the test then reports).
struct SlowSources final : public CaretSources {
  // m guards the three flags and cv serves both directions: the test sets released to wake a
  // lookup, and the worker's hook sets answered to wake the test.
  std::mutex m;
  std::condition_variable cv;
  bool released = false;
  bool timedOut = false;
  bool answered = false;

  void BeginLookup(uintptr_t) override {}
  void EndLookup() override {}
  bool GuiThreadCaret(Rect* out) override {
    std::unique_lock<std::mutex> g(m);
    // Waiting gives up m, so the test can lock it meanwhile. released stays true once set, so
    // later lookups pass at once. A timeout still yields a caret and is only recorded.
    if (!cv.wait_for(g, std::chrono::seconds(5), [&] { return released; })) timedOut = true;
    *out = Rect{640, 402, 641, 420};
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

// The forwarding lambda captures nothing, so what it needs travels behind one context pointer.
struct WorkerLink {
  CaretWorker* worker;
  uintptr_t window;
};

TEST_F(CaretFollowTest, ASlowLocatorNeverHoldsUpTheKeys) {
  SlowSources sources;
  CaretWorker::Hooks hooks;
  hooks.context = &sources;
  hooks.answered = [](void* c, uint32_t) {
    auto* s = static_cast<SlowSources*>(c);
    {
      std::lock_guard<std::mutex> g(s->m);
      s->answered = true;
    }
    s->cv.notify_all();
  };
  CaretWorker worker(sources, hooks);
  ASSERT_TRUE(worker.Start());
  WorkerLink link{&worker, os.foregroundWindow};
  os.caretRequestContext = &link;
  os.caretRequestForward = [](void* c, uint32_t sequence) {
    auto* l = static_cast<WorkerLink*>(c);
    l->worker->Request(l->window, sequence);
  };

  // Every key, timer and show runs while the first lookup is still held.
  Type("hel");
  os.Advance(300);
  EXPECT_EQ(popup.IsVisible(), 1);
  Type("p");
  os.Advance(500);
  EXPECT_EQ(CurrentWord.text, std::u16string(u"help"));
  EXPECT_GE(os.caretRequests.size(), 3u);
  {
    // Checking and releasing under one lock leaves no gap in which a lookup could end between the
    // two.
    std::lock_guard<std::mutex> g(sources.m);
    EXPECT_FALSE(sources.answered) << "no lookup could have ended yet";
    sources.released = true;
  }
  sources.cv.notify_all();
  {
    std::unique_lock<std::mutex> g(sources.m);
    // Ten seconds outlast the five a lookup can be held, so even a timed-out lookup has time to
    // answer.
    ASSERT_TRUE(sources.cv.wait_for(g, std::chrono::seconds(10), [&] { return sources.answered; }));
  }
  worker.Stop();
  // The fixture outlives worker and link, which are locals here, so no later request may reach
  // them.
  os.caretRequestForward = nullptr;
  EXPECT_FALSE(sources.timedOut) << "the test let the lookup go, after all the keys were handled";

  CaretAnswer answer;
  ASSERT_TRUE(worker.LatestAnswer(&answer));
  OnCaretAnswer(answer);
  EXPECT_EQ(window.movedX, 640);
  EXPECT_EQ(window.movedY, 420);
}

}  // namespace
}  // namespace ql::test
