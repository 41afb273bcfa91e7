/*
 * Passes work between a requesting thread and a lookup thread through one request slot and one
 * answer slot. Request overwrites the pending slot, Run empties it, looks the caret up without the
 * lock and stores the result, and LatestAnswer copies that out. One condition variable serves both
 * directions: it wakes Run for a request or a stop, and wakes Stop when the loop has ended.
 */
#include "popup/caret_worker.h"

#include <chrono>

namespace ql {

bool CaretWorker::Start() {
  if (thread_.joinable()) return true;
  // After a completed Stop both flags are still true; uncleared, they would end the new thread's
  // loop at once.
  stopping_ = false;
  ended_ = false;
  // No exceptions in product code, but a thread that cannot start throws.
  try {
    thread_ = std::thread(&CaretWorker::Run, this);
  } catch (...) {
    return false;
  }
  return true;
}

bool CaretWorker::Stop(uint32_t maxWaitMs) {
  if (!thread_.joinable()) return true;
  {
    std::unique_lock<std::mutex> guard(lock_);
    stopping_ = true;
    wake_.notify_all();
    if (maxWaitMs == 0xFFFFFFFFu) {
      wake_.wait(guard, [this] { return ended_; });
    } else if (!wake_.wait_for(guard, std::chrono::milliseconds(maxWaitMs), [this] { return ended_; })) {
      guard.unlock();
      thread_.detach();
      return false;
    }
  }
  thread_.join();
  return true;
}

void CaretWorker::Request(uintptr_t window, uint32_t sequence, bool askPassword) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    // An ask flag still pending survives the overwrite: true, then false, gives true. Once Run has
    // taken the request, only the new flag counts.
    askPassword_ = (pending_ && askPassword_) || askPassword;
    window_ = window;
    sequence_ = sequence;
    pending_ = true;
  }
  wake_.notify_all();
}

bool CaretWorker::LatestAnswer(CaretAnswer* out) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!answered_) return false;
  *out = answer_;
  answerRead_ = true;
  return true;
}

void CaretWorker::Run() {
  if (hooks_.threadStarted != nullptr) hooks_.threadStarted(hooks_.context);
  for (;;) {
    uintptr_t window = 0;
    uint32_t sequence = 0;
    bool askPassword = false;
    {
      std::unique_lock<std::mutex> guard(lock_);
      wake_.wait(guard, [this] { return pending_ || stopping_; });
      // A stop wins over a pending request, which is dropped unanswered.
      if (stopping_) break;
      window = window_;
      sequence = sequence_;
      askPassword = askPassword_;
      askPassword_ = false;
      pending_ = false;
    }
    CaretAnswer answer = locator_.Locate(window, sequence, askPassword);
    {
      std::lock_guard<std::mutex> guard(lock_);
      if (!answer.passwordAsked && answered_ && !answerRead_ && answer_.passwordAsked && answer_.window == window) {
        answer.password = answer_.password;
        answer.passwordAsked = true;
      }
      answer_ = answer;
      answered_ = true;
      answerRead_ = false;
    }
    // Called without the lock, so the callback may call LatestAnswer without a deadlock.
    if (hooks_.answered != nullptr) hooks_.answered(hooks_.context, sequence);
  }
  // Comes before ended_ is set, so Stop cannot return true while this hook still uses its context.
  if (hooks_.threadEnding != nullptr) hooks_.threadEnding(hooks_.context);
  {
    std::lock_guard<std::mutex> guard(lock_);
    ended_ = true;
  }
  wake_.notify_all();
}

}  // namespace ql
