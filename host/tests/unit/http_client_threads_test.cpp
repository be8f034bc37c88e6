#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "net/http_client.h"
#include "fixtures/fake_site.h"

namespace orvi {
namespace {

using test::SiteHost;

// One client used by several threads at once, against a server that closes
// every connection after two requests: each thread must get its own answers
// while connections come and go under the others.
TEST(HttpClientThreads, ThreadsSharingOneClientEachGetTheirOwnAnswers) {
  constexpr int THREADS = 8;
  constexpr int REQUESTS_PER_THREAD = 60;
  SiteHost host({}, "127.0.0.1", 2);
  for (int t = 0; t < THREADS; ++t) {
    for (int i = 0; i < REQUESTS_PER_THREAD; i += 10) {
      // Some answers are held back, so that requests overlap.
      host.set("/t" + std::to_string(t) + "/" + std::to_string(i),
               {200, "text/plain", "answer " + std::to_string(t) + "/" + std::to_string(i), std::chrono::milliseconds(5)});
    }
    for (int i = 0; i < REQUESTS_PER_THREAD; ++i) {
      if (i % 10 == 0) continue;
      host.set("/t" + std::to_string(t) + "/" + std::to_string(i),
               {200, "text/plain", "answer " + std::to_string(t) + "/" + std::to_string(i)});
    }
  }
  auto made = HttpClient::create({"agent", false, std::chrono::seconds(10), std::chrono::seconds(10)});
  ASSERT_TRUE(made.ok()) << made.error();
  const HttpClient& client = **made;

  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < THREADS; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < REQUESTS_PER_THREAD; ++i) {
        const std::string path = "/t" + std::to_string(t) + "/" + std::to_string(i);
        HttpRequest request;
        request.url = host.url(path);
        auto response = client.send(request);
        if (!response || response->status != 200 ||
            response->body != "answer " + std::to_string(t) + "/" + std::to_string(i)) {
          ++wrong;
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(host.requests().size(), static_cast<std::size_t>(THREADS * REQUESTS_PER_THREAD));
}

}  // namespace
}  // namespace orvi
