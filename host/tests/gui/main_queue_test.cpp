/*
 * Checks the shell's main-thread queue by posting to it from four threads at once and once more
 * from the main thread. The posted work writes plain counters and vectors without a lock, so the
 * test relies on run_until running that work one item at a time on the main thread.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <thread>

#include "gui_app.h"

namespace orvi {
namespace {

using test::GuiApp;

TEST(PostToMain, WorkFromAnyThreadRunsOnTheMainThreadInPostingOrder) {
  GuiApp gui;
  constexpr int THREADS = 4;
  constexpr int POSTS = 500;
  const auto main_thread = std::this_thread::get_id();
  std::vector<std::vector<int>> ran(THREADS);
  int off_main = 0;
  int total = 0;

  std::vector<std::thread> posters;
  for (int t = 0; t < THREADS; ++t) {
    posters.emplace_back([&, t] {
      for (int i = 0; i < POSTS; ++i) {
        gui.shell().post_to_main([&, t, i] {
          if (std::this_thread::get_id() != main_thread) ++off_main;
          ran[static_cast<std::size_t>(t)].push_back(i);
          ++total;
        });
      }
    });
  }
  for (auto& poster : posters) poster.join();
  // Work posted on the main thread waits its turn behind what came before.
  std::optional<int> done_before_last;
  // The joins above mean all the other posts are queued by now, so this one reads total as 4 * 500
  // = 2000.
  gui.shell().post_to_main([&] { done_before_last = total; });
  EXPECT_FALSE(done_before_last.has_value());
  ASSERT_TRUE(gui.run_until([&] { return done_before_last.has_value(); }));

  EXPECT_EQ(*done_before_last, THREADS * POSTS);
  EXPECT_EQ(off_main, 0);
  for (const auto& sequence : ran) {
    EXPECT_TRUE(std::is_sorted(sequence.begin(), sequence.end()));
    EXPECT_EQ(sequence.size(), static_cast<std::size_t>(POSTS));
  }
}

}  // namespace
}  // namespace orvi
