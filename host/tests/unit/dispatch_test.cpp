/*
 * Registers small commands with a fake app, invokes them by name with JSON arguments, and checks
 * the answer or the exact error text. An invocation passes the caller check, the name lookup and
 * the argument table before its handler runs, so several tests count handler runs to show that a
 * refusal came first. Main commands answer through the plain invoke helper, while the tests of
 * slow and postponed commands hand in their own reply callback and then run the work posted to the
 * main thread. Those callbacks write into locals of the test, which must outlive the answers.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "app/args.h"
#include "app/dispatch.h"
#include "support/fake_app.h"

namespace orvi {
namespace {

using test::FakeApp;

// A command with one argument of each kind, answering what it read.
Command echo_command() {
  // The order of this table matters: when several arguments are bad, the error names the one
  // listed first here, not the first in the JSON.
  return Command{"echo",
                 {required("text", ArgType::Text), optional("flag", ArgType::Boolean),
                  optional("count", ArgType::Integer), optional("factor", ArgType::Number)},
                 Runs::Main,
                 [](App&, const Args& args) -> Result<Json> {
                   Json out = Json::object();
                   out["text"] = args.text("text");
                   out["flag"] = args.opt_boolean("flag").value_or(false);
                   // The factor key appears only when the argument was given, whereas flag falls
                   // back to false. The handler never reports count, so count is checked only by
                   // whether the call succeeds.
                   if (auto n = args.opt_number("factor")) out["factor"] = *n;
                   return out;
                 }};
}

TEST(Dispatch, UnknownNamesAreRefusedExactly) {
  FakeApp f;
  f.commands().add(echo_command());
  for (const char* name : {"nope", "Echo", "echo ", ""}) {
    auto r = f.invoke(name, {{"text", "x"}});
    ASSERT_FALSE(r.ok()) << name;
    // The name is echoed back unaltered, so the empty name yields two spaces in a row: "Command
    // not found".
    EXPECT_EQ(r.error(), std::string("Command ") + name + " not found");
  }
}

TEST(Dispatch, ArgumentFailuresNameKeyCommandAndReason) {
  FakeApp f;
  f.commands().add(echo_command());
  struct Case {
    Json args;
    std::string text;
  };
  // A missing required key and a key set to null fail differently: the first is reported as
  // missing, the second as a wrong type. 18446744073709551615 is an integer but exceeds the signed
  // 64-bit range, hence "invalid value" and not "invalid type".
  const std::vector<Case> cases = {
      {Json::object(), "invalid args `text` for command `echo`: command echo missing required key text"},
      {{{"text", nullptr}}, "invalid args `text` for command `echo`: invalid type: null, expected a string"},
      {{{"text", 7}}, "invalid args `text` for command `echo`: invalid type: integer `7`, expected a string"},
      {{{"text", "a"}, {"flag", "yes"}},
       "invalid args `flag` for command `echo`: invalid type: string \"yes\", expected a boolean"},
      {{{"text", "a"}, {"count", 7.5}},
       "invalid args `count` for command `echo`: invalid type: floating point `7.5`, expected i64"},
      {{{"text", "a"}, {"count", "7"}},
       "invalid args `count` for command `echo`: invalid type: string \"7\", expected i64"},
      {{{"text", "a"}, {"count", 18446744073709551615ULL}},
       "invalid args `count` for command `echo`: invalid value: integer `18446744073709551615`, expected i64"},
      {{{"text", "a"}, {"factor", true}},
       "invalid args `factor` for command `echo`: invalid type: boolean `true`, expected f64"},
      // The first failing argument in table order is reported.
      {{{"flag", 1}, {"count", 1.5}}, "invalid args `text` for command `echo`: command echo missing required key text"},
  };
  for (const auto& c : cases) {
    auto r = f.invoke("echo", c.args);
    ASSERT_FALSE(r.ok()) << c.args.dump();
    EXPECT_EQ(r.error(), c.text);
  }
}

TEST(Dispatch, OptionalArgumentsMayBeAbsentOrNull) {
  FakeApp f;
  f.commands().add(echo_command());
  auto absent = f.invoke("echo", {{"text", "a"}});
  auto null = f.invoke("echo", {{"text", "a"}, {"flag", nullptr}, {"count", nullptr}, {"factor", nullptr}});
  ASSERT_TRUE(absent.ok());
  ASSERT_TRUE(null.ok());
  // The text is compared whole, so this also pins key order: text comes before flag because the
  // handler set it first, not in alphabetical order.
  EXPECT_EQ(absent->dump(), R"({"text":"a","flag":false})");
  EXPECT_EQ(null->dump(), absent->dump());
  // A whole number is accepted where a Number is wanted, and 2 reads back as 2.0. The reverse does
  // not hold: 7.5 for an Integer is refused above.
  auto integer_as_number = f.invoke("echo", {{"text", "a"}, {"factor", 2}, {"count", -3}});
  ASSERT_TRUE(integer_as_number.ok());
  EXPECT_EQ((*integer_as_number)["factor"], 2.0);
}

TEST(Dispatch, HandlerDoesNotRunWhenAnArgumentFails) {
  FakeApp f;
  int runs = 0;
  f.commands().add({"count", {required("n", ArgType::Integer)}, Runs::Main, [&](App&, const Args&) -> Result<Json> {
                      ++runs;
                      return Json();
                    }});
  (void)f.invoke("count", {{"n", 1.5}});
  // 1.5 is no integer, so the call ends before the handler; the next call, with 1, shows that the
  // counter does move when the arguments are good.
  EXPECT_EQ(runs, 0);
  (void)f.invoke("count", {{"n", 1}});
  EXPECT_EQ(runs, 1);
}

// A list of integers, read into their sum.
Result<std::int64_t> read_sum(const Json& list) {
  std::int64_t sum = 0;
  for (const auto& item : list) {
    // Stops at the first item that is not an integer and drops the partial sum: [1, "2"] gives an
    // error about "2", not 1. An empty list sums to 0.
    if (!item.is_number_integer()) return error(invalid_type(item, "i64"));
    sum += item.get<std::int64_t>();
  }
  return sum;
}

TEST(Dispatch, ARecordArgumentIsReadOnceAndItsValueHandedToTheHandler) {
  FakeApp f;
  int reads = 0;
  // Both arguments of the command share this reader, and it counts through a reference, so reads
  // is the total over the two.
  ArgReader counted = [&reads, read = read_as(&read_sum)](const Json& value) {
    ++reads;
    return read(value);
  };
  f.commands().add({"sum",
                    {required("first", ArgType::Array, counted), required("second", ArgType::Array, counted)},
                    Runs::Main,
                    [](App&, const Args& args) -> Result<Json> {
                      // The type asked of parsed must be the one the reader produces, here the
                      // 64-bit integer of read_sum. Weighting the first sum by 100 reveals swapped
                      // arguments: 1+2 and 3 give 303, swapped they would give 306.
                      return Json(args.parsed<std::int64_t>("first") * 100 + args.parsed<std::int64_t>("second"));
                    }});
  EXPECT_EQ(f.invoke("sum", {{"first", {1, 2}}, {"second", {3}}}).value(), Json(303));
  // One read for each argument: the handler got the stored values and caused no second read.
  EXPECT_EQ(reads, 2);

  // The first failing argument in table order is reported; a later one is
  // not read.
  reads = 0;
  auto failed = f.invoke("sum", {{"first", {1, "2"}}, {"second", {"x"}}});
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "invalid args `first` for command `sum`: invalid type: string \"2\", expected i64");
  EXPECT_EQ(reads, 1);
}

TEST(Dispatch, OnlyTheChromePageMayInvoke) {
  FakeApp f;
  int runs = 0;
  f.commands().add({"echo", {required("text", ArgType::Text)}, Runs::Main, [&runs](App&, const Args&) -> Result<Json> {
                      ++runs;
                      return Json();
                    }});
  // A tab's page, and the chrome view once it shows anything but the
  // compiled-in page.
  for (const auto& caller : {PluginCaller{"browser-tab-tab-1", "main", false}, PluginCaller{"ui", "main", false}}) {
    // The second caller carries the same "ui" label as the chrome page and is still refused, so
    // the label alone does not grant access; the last field has to be true as well.
    auto answer = f.invoke_from(caller, "echo", {{"text", "a"}});
    ASSERT_FALSE(answer.ok()) << caller.webview_label;
    EXPECT_EQ(answer.error(), "Command echo not allowed from this page") << caller.webview_label;
  }
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(f.invoke("echo", {{"text", "a"}}).ok());
  EXPECT_EQ(runs, 1);
}

TEST(Dispatch, TaskCommandsDoNotHoldBackMainCommands) {
  FakeApp f;
  std::promise<void> release;
  // Shared because nine handlers wait on the one release: the first slow call and the eight that
  // follow.
  auto released = release.get_future().share();
  std::atomic<bool> task_ran_on_main{false};
  const auto main_thread = std::this_thread::get_id();
  f.commands().add({"slow", {required("token", ArgType::Text)}, Runs::Task, [&](App&, const Args& a) -> Result<Json> {
                      task_ran_on_main = std::this_thread::get_id() == main_thread;
                      released.wait();
                      return Json(a.text("token"));
                    }});
  f.commands().add(echo_command());

  std::optional<Result<Json>> slow_answer;
  shell::Invocation slow{
      "slow", {{"token", "t"}}, "ui", "main", true, [&](Result<Json> r) { slow_answer.emplace(std::move(r)); }};
  handle_invocation(f.app(), std::move(slow));

  // Several slow tasks at once still leave room for more.
  std::vector<std::optional<Result<Json>>> more(8);
  // Each callback keeps a reference to its element, so the vector is created at its full size and
  // must not grow while answers are outstanding.
  for (auto& m : more) {
    handle_invocation(
        f.app(), {"slow", {{"token", "u"}}, "ui", "main", true, [&m](Result<Json> r) { m.emplace(std::move(r)); }});
  }
  auto quick = f.invoke("echo", {{"text", "now"}});
  ASSERT_TRUE(quick.ok());
  // Nor do they hold back another task: the pool grows past those that wait.
  f.commands().add({"quick_task", {}, Runs::Task, [](App&, const Args&) -> Result<Json> { return Json(1); }});
  // Nine tasks are blocked at this point, so this one finishes only if a further thread is
  // available to it.
  auto quick_task = f.invoke("quick_task");
  ASSERT_TRUE(quick_task.ok()) << quick_task.error();
  EXPECT_EQ(quick_task.value(), Json(1));
  // Proves that the quick answers came while the slow task was still waiting, not after it.
  EXPECT_FALSE(slow_answer.has_value());

  release.set_value();
  // Answers of tasks arrive as work posted to the main thread, so the test has to keep running
  // that work until all nine are in.
  ASSERT_TRUE(f.shell().run_posted_until([&] {
    return slow_answer.has_value() && std::all_of(more.begin(), more.end(), [](auto& m) { return m.has_value(); });
  }));
  EXPECT_EQ(slow_answer->value(), "t");
  EXPECT_FALSE(task_ran_on_main);
}

TEST(Dispatch, TaskCommandArgumentFailuresAnswerFromTheTask) {
  FakeApp f;
  f.commands().add({"slow", {required("id", ArgType::Integer)}, Runs::Task, [](App&, const Args&) -> Result<Json> {
                      return Json();
                    }});
  // A Task command words a bad argument exactly as a Main command does.
  auto r = f.invoke("slow", {{"id", "7"}});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "invalid args `id` for command `slow`: invalid type: string \"7\", expected i64");
}

TEST(Dispatch, ACommandAnsweredLaterAnswersOnceItsWorkIsDone) {
  FakeApp f;
  int runs = 0;
  f.commands().add(
      answered_later("later", {required("n", ArgType::Integer)}, [&](App& app, const Args& args, Reply reply) {
        ++runs;
        // The number is read now and copied into the closure, and the reply is moved in, so the
        // posted work does not depend on args after the handler returns.
        app.shell.post_to_main([n = args.integer("n"), reply = std::move(reply)] { reply(Json(n + 1)); });
      }));
  std::optional<Result<Json>> answer;
  handle_invocation(f.app(), {"later", {{"n", 41}}, "ui", "main", true, [&](Result<Json> r) { answer.emplace(r); }});
  // The handler has returned, but nothing is answered until the posted work runs; then 41 becomes
  // 42.
  EXPECT_FALSE(answer.has_value());
  f.shell().run_posted();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->value(), Json(42));

  auto failed = f.invoke("later", {{"n", "41"}});
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "invalid args `n` for command `later`: invalid type: string \"41\", expected i64");
  // Still 1: the string "41" was refused before the handler, and the error reached the caller
  // without a reply from it.
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace orvi
