#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "browser/site_cache/fetch_ahead.h"
#include "fixtures/fake_site.h"

namespace orvi {
namespace {

using test::SiteHost;

std::size_t requests_for(const SiteHost& host, const std::string& path) {
  const auto requests = host.requests();
  return static_cast<std::size_t>(
      std::count_if(requests.begin(), requests.end(), [&](const auto& r) { return r.path == path; }));
}

TEST(SiteCacheFetchAhead, EachQueuedAnswerIsHandedOutOnceInWhateverOrderItIsRead) {
  std::vector<std::string> urls;
  SiteHost host({}, "127.0.0.2");
  for (int i = 0; i < 6; ++i) {
    const auto path = "/f" + std::to_string(i);
    host.set(path, {200, "text/plain", "body " + std::to_string(i)});
    urls.push_back(host.url(path));
  }
  host.set("/other", {200, "text/plain", "other"});
  auto page = parse_url(host.url("/"));
  ASSERT_TRUE(page.ok());
  auto fetcher = SiteFetcher::create("agent", *page, "sid=1", AddressKind::Loopback, {});
  ASSERT_TRUE(fetcher.ok()) << fetcher.error();

  FetchAhead fetches(*fetcher, 2);
  fetches.queue(urls, 100);
  fetches.queue({urls[0]}, 100);  // queued already: not asked for twice
  // The last one is read first, most likely before a worker reached it.
  for (int i : {5, 0, 1, 2, 3, 4}) {
    auto response = fetches.get(urls[static_cast<std::size_t>(i)], 100);
    ASSERT_TRUE(response.ok()) << response.error();
    EXPECT_EQ(response->body, "body " + std::to_string(i));
  }
  for (int i = 0; i < 6; ++i) EXPECT_EQ(requests_for(host, "/f" + std::to_string(i)), 1u) << i;

  // Read a second time, or never queued: asked for now.
  EXPECT_EQ(fetches.get(urls[2], 100)->body, "body 2");
  EXPECT_EQ(requests_for(host, "/f2"), 2u);
  EXPECT_EQ(fetches.get(host.url("/other"), 100)->body, "other");
  // A queued request keeps its own body limit.
  fetches.queue({host.url("/other")}, 3);
  EXPECT_TRUE(fetches.get(host.url("/other"), 3)->body_error.has_value());
  // The fetcher's cookie rule holds for requests sent ahead.
  for (const auto& request : host.requests()) EXPECT_EQ(request.cookie, "sid=1") << request.path;
}

TEST(SiteCacheFetchAhead, AnswersNeverReadAreLeftBehindWhenTheRunEnds) {
  SiteHost host({}, "127.0.0.2");
  std::vector<std::string> urls;
  for (int i = 0; i < 40; ++i) {
    const auto path = "/slow" + std::to_string(i);
    host.set(path, {200, "text/plain", "x", std::chrono::milliseconds(50)});
    urls.push_back(host.url(path));
  }
  auto page = parse_url(host.url("/"));
  ASSERT_TRUE(page.ok());
  auto fetcher = SiteFetcher::create("agent", *page, "", AddressKind::Loopback, {});
  ASSERT_TRUE(fetcher.ok());
  {
    FetchAhead fetches(*fetcher, 2);
    fetches.queue(urls, 100);
  }
  // Only the requests under way when the run ended went out.
  EXPECT_LE(host.requests().size(), 2u);
}

}  // namespace
}  // namespace orvi
