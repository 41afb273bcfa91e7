// Reading and writing files away from the thread that owns the keyboard
// hooks: that thread hands a job over and goes on. Jobs run one at a time in
// the order they were posted, so a later save of the same file wins.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace ql {

using FileJob = std::function<void()>;

class FileWorker {
 public:
  virtual ~FileWorker() = default;
  virtual void Post(FileJob job) = 0;
  // Waits until every job posted so far has run.
  virtual void Drain() = 0;
};

// Runs the job on the installed worker, or at once when none is installed
// (tests, and the time before start-up and after shutdown).
void PostFileJob(FileJob job);
void SetFileWorker(FileWorker* worker);
// Waits for the installed worker's jobs; for the end of a session only.
void DrainFileJobs();

// A worker with a thread of its own.
class ThreadFileWorker : public FileWorker {
 public:
  ThreadFileWorker();
  ~ThreadFileWorker() override;  // runs what is queued, then ends the thread
  void Post(FileJob job) override;
  void Drain() override;

 private:
  void Run();
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<FileJob> jobs_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace ql
