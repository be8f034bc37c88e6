#pragma once

// The requests of one caching run sent ahead of the steps that read them, a
// few at a time over the fetcher's shared connections. The steps still read
// each response in their own order and decide as before what to store, so
// what a run stores does not depend on which request finished first.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "browser/site_cache/site_fetch.h"

namespace orvi {

// Requests under way at once: what browsers open to one host.
inline constexpr std::size_t FETCH_AHEAD_WORKERS = 6;
// Bodies fetched ahead and not read yet; past this no worker starts another
// request (each under way may still add its body limit).
inline constexpr std::size_t FETCH_AHEAD_HELD_BYTES = 32 * 1024 * 1024;

class FetchAhead {
 public:
  explicit FetchAhead(const SiteFetcher& fetcher, std::size_t workers = FETCH_AHEAD_WORKERS);
  // Drops what was not started and waits for the requests under way.
  ~FetchAhead();
  FetchAhead(const FetchAhead&) = delete;
  FetchAhead& operator=(const FetchAhead&) = delete;

  // Sends a GET of each URL ahead, in this order, unless one with the same
  // body limit was queued before.
  void queue(const std::vector<std::string>& urls, std::size_t max_body);

  // The response to a GET of `url`: the one fetched ahead, taken once (a
  // queued request no worker started yet runs here), or a request made now.
  Result<HttpResponse> get(std::string_view url, std::size_t max_body);

 private:
  using Key = std::pair<std::string, std::size_t>;
  enum class State { queued, running, done, taken };
  struct Job {
    State state = State::queued;
    std::optional<Result<HttpResponse>> response;
  };

  void work();
  void finish(Job& job, Result<HttpResponse> response);

  const SiteFetcher& fetcher_;
  const std::size_t most_workers_;
  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable job_done_;
  std::map<Key, Job> jobs_;
  std::deque<std::map<Key, Job>::iterator> queue_;
  std::size_t held_bytes_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> workers_;  // last: they stop before the rest goes
};

}  // namespace orvi
