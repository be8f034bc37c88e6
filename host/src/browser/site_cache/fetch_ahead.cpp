/*
 * Runs queued requests on worker threads and keeps each response until get() takes it. A job in
 * jobs_ moves from queued to running, done and taken: queue() adds it, and work() or get() runs
 * it. mutex_ guards all of this and is released while the fetcher runs. Jobs are not erased before
 * destruction, so the iterators in queue_ and the references held across an unlock stay valid.
 */
#include "browser/site_cache/fetch_ahead.h"

#include <system_error>

namespace orvi {
namespace {

std::size_t body_size(const Result<HttpResponse>& response) { return response ? response->body.size() : 0; }

}  // namespace

FetchAhead::FetchAhead(const SiteFetcher& fetcher, std::size_t workers) : fetcher_(fetcher), most_workers_(workers) {}

FetchAhead::~FetchAhead() {
  {
    // Set under the mutex, so that a worker between testing its condition and going to sleep
    // cannot miss the wake-up.
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_ready_.notify_all();
  for (auto& worker : workers_) worker.join();
}

void FetchAhead::queue(const std::vector<std::string>& urls, std::size_t max_body) {
  std::size_t queued = 0;
  {
    const std::lock_guard lock(mutex_);
    for (const auto& url : urls) {
      auto [job, added] = jobs_.try_emplace(Key(url, max_body));
      if (!added) continue;
      queue_.push_back(job);
      ++queued;
    }
    // Threads start only when there is something to fetch: a run that finds
    // everything stored starts none.
    try {
      // New workers block on mutex_ until this scope ends, so the queue does not shrink meanwhile.
      // Three waiting requests start at most three workers.
      while (workers_.size() < most_workers_ && workers_.size() < queue_.size()) {
        workers_.emplace_back([this] { work(); });
      }
    } catch (const std::system_error&) {
      // Out of threads: the reader runs whatever no worker takes.
    }
  }
  if (queued > 0) work_ready_.notify_all();
}

Result<HttpResponse> FetchAhead::get(std::string_view url, std::size_t max_body) {
  std::unique_lock lock(mutex_);
  const auto found = jobs_.find(Key(std::string(url), max_body));
  if (found == jobs_.end() || found->second.state == State::taken) {
    lock.unlock();
    return fetcher_.get(url, max_body);
  }
  Job& job = found->second;
  if (job.state == State::queued) {
    // The reader would wait for it anyway: it runs here rather than behind
    // the requests queued before it or the held bodies.
    std::erase(queue_, found);
    job.state = State::running;
    lock.unlock();
    auto response = fetcher_.get(url, max_body);
    lock.lock();
    job.state = State::taken;
    return response;
  }
  job_done_.wait(lock, [&job] { return job.state == State::done; });
  job.state = State::taken;
  // The size is read before the move below, while the body is still there to be counted.
  held_bytes_ -= body_size(*job.response);
  auto response = std::move(*job.response);
  job.response.reset();
  lock.unlock();
  // The bytes just released may be what idle workers were waiting for.
  work_ready_.notify_all();
  return response;
}

void FetchAhead::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    work_ready_.wait(lock, [this] { return stopping_ || (!queue_.empty() && held_bytes_ < FETCH_AHEAD_HELD_BYTES); });
    if (stopping_) return;
    const auto job = queue_.front();
    queue_.pop_front();
    job->second.state = State::running;
    lock.unlock();
    auto response = fetcher_.get(job->first.first, job->first.second);
    lock.lock();
    finish(job->second, std::move(response));
  }
}

void FetchAhead::finish(Job& job, Result<HttpResponse> response) {
  held_bytes_ += body_size(response);
  job.response = std::move(response);
  job.state = State::done;
  job_done_.notify_all();
}

}  // namespace orvi
