#include "common/file_worker.h"

#include <atomic>

namespace ql {

namespace {
std::atomic<FileWorker*> g_worker{nullptr};
}

void PostFileJob(FileJob job) {
  FileWorker* worker = g_worker.load();
  if (worker == nullptr) {
    job();
    return;
  }
  worker->Post(std::move(job));
}

void SetFileWorker(FileWorker* worker) { g_worker.store(worker); }

void DrainFileJobs() {
  FileWorker* worker = g_worker.load();
  if (worker != nullptr) worker->Drain();
}

ThreadFileWorker::ThreadFileWorker() : thread_([this] { Run(); }) {}

ThreadFileWorker::~ThreadFileWorker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void ThreadFileWorker::Post(FileJob job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void ThreadFileWorker::Drain() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void ThreadFileWorker::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // stopping, and nothing left to run
    FileJob job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    lock.unlock();
    job();
    lock.lock();
    busy_ = false;
    if (jobs_.empty()) idle_.notify_all();
  }
}

}  // namespace ql
