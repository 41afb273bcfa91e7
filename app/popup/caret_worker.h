// The caret locator's own thread. The main thread (the one that owns the
// keyboard hook) hands it the latest request and goes on; the thread looks
// the caret up, keeps the answer and tells the main thread through a
// callback, which on Windows posts a message to the main window. Requests
// that arrive while a lookup runs are folded into one: only the latest
// counts.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "popup/caret_locator.h"

namespace ql {

class CaretWorker {
 public:
  // Runs on the worker thread: when it starts (COM initialisation, the UI
  // Automation client), when it ends, and after every answer.
  struct Hooks {
    void (*threadStarted)(void* context) = nullptr;
    void (*threadEnding)(void* context) = nullptr;
    void (*answered)(void* context, uint32_t sequence) = nullptr;
    void* context = nullptr;
  };

  CaretWorker(CaretSources& sources, Hooks hooks) : locator_(sources), hooks_(hooks) {}
  ~CaretWorker() { Stop(); }  // waits as long as it takes
  CaretWorker(const CaretWorker&) = delete;
  CaretWorker& operator=(const CaretWorker&) = delete;

  // False when the thread could not be started.
  bool Start();
  // Ends the thread, waiting at most maxWaitMs for a running lookup (a
  // program that does not answer must not hold up the end of this one).
  // False when the lookup did not end in time: the thread is left running,
  // detached, and the worker and its sources must then be left alone (never
  // destroyed) until the process ends. Called at shutdown, after the hooks
  // are gone.
  bool Stop(uint32_t maxWaitMs = 0xFFFFFFFFu);

  // Never waits for a lookup: the lock guards a few words and is never held
  // while a source runs. A password question folded into a later request
  // stays asked.
  void Request(uintptr_t window, uint32_t sequence, bool askPassword = false);

  // The latest answer; false when there is none yet. A password answer not
  // yet read is carried into a later answer for the same window that did
  // not ask, so that taking only the latest loses none.
  bool LatestAnswer(CaretAnswer* out);

 private:
  void Run();

  CaretLocator locator_;  // used by the worker thread only
  Hooks hooks_;
  std::mutex lock_;
  std::condition_variable wake_;
  bool pending_ = false;
  bool stopping_ = false;
  bool ended_ = false;  // the thread has left its loop
  uintptr_t window_ = 0;
  uint32_t sequence_ = 0;
  bool askPassword_ = false;
  bool answered_ = false;
  bool answerRead_ = false;
  CaretAnswer answer_;
  std::thread thread_;
};

}  // namespace ql
