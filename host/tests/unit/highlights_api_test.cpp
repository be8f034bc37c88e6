/*
 * Checks the highlight commands against a fake cloud service, from the arguments given to the
 * request sent and from the reply to the answer or error text. The tests sign in first, since
 * without a session a command fails before sending anything. Replies are set per method and path,
 * and the recorded requests show what was really sent, or that nothing was. The last test needs no
 * service: it reads a page's payload for a new highlight and writes it out again, which shows both
 * the defaults and the reader's errors.
 */
#include <gtest/gtest.h>

#include "highlights/create_payload.h"
#include "support/cloud_app.h"

namespace orvi {
namespace {

using test::CloudApp;
using test::CloudReply;
using test::CloudRequest;

// A failed ASSERT_TRUE returns from this helper only: the test is marked as failed, but its body
// goes on.
void sign_in(CloudApp& f) { ASSERT_TRUE(f.sign_in().ok()); }

// What the chrome's commands send: method, path, query, the headers that say
// who asks and whether data changes, and the exact body.
TEST(HighlightsApi, EachCommandSendsItsRequest) {
  // The query is compared in its encoded form and the body as exact text, so a change in key order
  // or in escaping fails a case.
  struct Case {
    std::string command;
    Json args;
    std::string method;
    std::string path;
    std::string query;
    std::string body;  // empty: none
  };
  const std::vector<Case> cases = {
      {"list_highlights", Json::object(), "GET", "/api/highlights", "", ""},
      {"list_highlights", {{"url", nullptr}}, "GET", "/api/highlights", "", ""},
      {"list_highlights", {{"url", " \t\u00a0"}}, "GET", "/api/highlights", "", ""},
      {"list_highlights",
       {{"url", "  https://a.test/x y?q=1&r=2  "}},
       "GET",
       "/api/highlights",
       "url=https%3A%2F%2Fa.test%2Fx+y%3Fq%3D1%26r%3D2",
       ""},
      // A page's highlights are those of its address without the fragment.
      {"list_highlights",
       {{"url", "https://a.test/json.html?v=3#json.dump"}},
       "GET",
       "/api/highlights",
       "url=https%3A%2F%2Fa.test%2Fjson.html%3Fv%3D3",
       ""},
      {"create_highlight",
       {{"url", "https://a.test/doc#part"}, {"title", "t"}, {"text", "x"}},
       "POST",
       "/api/highlights",
       "",
       R"({"page_url":"https://a.test/doc","page_title":"t","quote_text":"x","prefix_text":"","suffix_text":"",)"
       R"("xpath":"","start_offset":0,"end_offset":0,"color":null,"note":null,"auto_summarize":null})"},
      {"summarize_page_highlights",
       {{"url", "https://a.test/doc#"}},
       "POST",
       "/api/highlights/summarize",
       "",
       R"({"language":"en","page_url":"https://a.test/doc","scope_type":"page","style":"concise"})"},
      {"create_highlight",
       {{"url", " https://a.test/ "}, {"title", ""}, {"text", "quoted "}},
       "POST",
       "/api/highlights",
       "",
       R"({"page_url":" https://a.test/ ","page_title":"","quote_text":"quoted ","prefix_text":"","suffix_text":"",)"
       R"("xpath":"","start_offset":0,"end_offset":0,"color":null,"note":null,"auto_summarize":null})"},
      {"create_highlight",
       {{"url", "u"}, {"title", "t"}, {"text", "x"}, {"color", "pink"}, {"note", ""}, {"autoSummarize", false}},
       "POST",
       "/api/highlights",
       "",
       R"({"page_url":"u","page_title":"t","quote_text":"x","prefix_text":"","suffix_text":"","xpath":"",)"
       R"("start_offset":0,"end_offset":0,"color":"pink","note":"","auto_summarize":false})"},
      {"update_highlight", {{"id", 7}}, "PATCH", "/api/highlights/7", "", "{}"},
      {"update_highlight", {{"id", -3}, {"note", "n\u00e9"}}, "PATCH", "/api/highlights/-3", "", R"({"note":"né"})"},
      {"update_highlight",
       {{"id", 9}, {"note", ""}, {"color", "blue"}},
       "PATCH",
       "/api/highlights/9",
       "",
       R"({"color":"blue","note":""})"},
      {"delete_highlight", {{"id", 42}}, "DELETE", "/api/highlights/42", "", ""},
      {"summarize_page_highlights",
       {{"url", " https://a.test/ "}},
       "POST",
       "/api/highlights/summarize",
       "",
       R"({"language":"en","page_url":" https://a.test/ ","scope_type":"page","style":"concise"})"},
      {"summarize_page_highlights",
       {{"url", "u"}, {"style", ""}, {"language", "de"}},
       "POST",
       "/api/highlights/summarize",
       "",
       R"({"language":"de","page_url":"u","scope_type":"page","style":""})"},
      {"highlights_status", Json::object(), "GET", "/api/highlights/status", "", ""},
  };
  CloudApp f;
  sign_in(f);
  // The key z stands before a, so an answer that sorted its keys would differ. The spaces are
  // there to be lost: dump writes none.
  const auto reply = CloudReply::text(R"({"z":1, "a":[3,2]})", 200, "application/json");
  // The star lets one reply serve the list, a single id such as /7, /summarize and /status.
  for (const char* method : {"GET", "POST", "PATCH", "DELETE"}) f.cloud.on(method, "/api/highlights*", reply);
  for (const auto& c : cases) {
    // Drops the requests of earlier cases, so that the count of one below is this command's alone.
    f.cloud.clear_requests();
    auto answer = f.invoke(c.command, c.args);
    const std::string what = c.command + " " + c.args.dump();
    ASSERT_TRUE(answer.ok()) << what << ": " << answer.error();
    // The reply as the service wrote it, member order and all.
    EXPECT_EQ(answer->dump(), R"({"z":1,"a":[3,2]})") << what;
    const auto requests = f.cloud.requests();
    ASSERT_EQ(requests.size(), 1u) << what;
    const CloudRequest& r = requests[0];
    EXPECT_EQ(r.method, c.method) << what;
    EXPECT_EQ(r.path, c.path) << what;
    EXPECT_EQ(r.query, c.query) << what;
    EXPECT_EQ(r.body, c.body) << what;
    EXPECT_EQ(r.header("Authorization"), "Bearer t0k3n") << what;
    EXPECT_EQ(r.header("User-Agent"), "RedeVazezir/0.1.0") << what;
    // Reading sends no Origin. Requests that change data name the service's own base URL there,
    // and this includes DELETE, which has no body.
    if (c.method == "GET") {
      EXPECT_EQ(r.header_count("Origin"), 0u) << what;
    } else {
      EXPECT_EQ(r.header("Origin"), f.cloud.base_url()) << what;
    }
    // Content-Type follows the body and not the method: DELETE sends none, while an update with
    // nothing to change still sends "{}" and so has one.
    if (c.body.empty()) {
      EXPECT_EQ(r.header_count("Content-Type"), 0u) << what;
    } else {
      EXPECT_EQ(r.header("Content-Type"), "application/json") << what;
    }
  }
}

TEST(HighlightsApi, FailuresAreTheServicesTextOrSayWhatWentWrong) {
  struct Case {
    std::string command;
    Json args;
    std::string method;
    std::string path;
    CloudReply reply;
    std::string text;  // the answer's failure text, or its beginning
  };
  // The first six replies are not JSON, and each command puts its own words before the parser's;
  // "{} trailing" shows that text after a complete value is refused too. The last three carry an
  // error status. A JSON reply gives its own text, with error_description preferred to error, and
  // a plain one is put after the status: 410 with "gone" becomes "Server returned HTTP 410 Gone:
  // gone".
  const std::vector<Case> cases = {
      {"list_highlights", {}, "GET", "/api/highlights", CloudReply::text(""), "Invalid highlights response: "},
      {"create_highlight",
       {{"url", "u"}, {"title", "t"}, {"text", "x"}},
       "POST",
       "/api/highlights",
       CloudReply::text(""),
       "Invalid create highlight response: "},
      {"update_highlight",
       {{"id", 1}},
       "PATCH",
       "/api/highlights/1",
       CloudReply::text("{} trailing"),
       "Invalid update highlight response: "},
      {"delete_highlight",
       {{"id", 42}},
       "DELETE",
       "/api/highlights/42",
       CloudReply::text("deleted"),
       "Invalid delete highlight response: "},
      {"summarize_page_highlights",
       {{"url", "u"}},
       "POST",
       "/api/highlights/summarize",
       CloudReply::text(" "),
       "Invalid summarize response: "},
      {"highlights_status",
       {},
       "GET",
       "/api/highlights/status",
       CloudReply::text(""),
       "Invalid highlights status response: "},
      {"highlights_status",
       {},
       "GET",
       "/api/highlights/status",
       CloudReply::json({{"error", "Your group may not use highlights"}}, 403),
       "Your group may not use highlights"},
      {"delete_highlight",
       {{"id", 5}},
       "DELETE",
       "/api/highlights/5",
       CloudReply::text("gone", 410),
       "Server returned HTTP 410 Gone: gone"},
      {"list_highlights",
       {},
       "GET",
       "/api/highlights",
       CloudReply::json({{"error_description", "Token expired"}, {"error", "invalid_token"}}, 401),
       "Token expired"},
  };
  CloudApp f;
  sign_in(f);
  for (const auto& c : cases) {
    // Set inside the loop because some cases share a method and path: the list is answered first
    // with an empty body and last with 401, and each needs its own reply.
    f.cloud.on(c.method, c.path, c.reply);
    auto answer = f.invoke(c.command, c.args);
    ASSERT_FALSE(answer.ok()) << c.command << " answered " << answer->dump();
    // Only the beginning is compared, as the parser's wording that follows is not fixed here.
    EXPECT_EQ(answer.error().substr(0, c.text.size()), c.text) << c.command;
    // A text that ends with a space is a prefix, so something must come after it. The other texts
    // are complete and may end right there.
    if (c.text.back() == ' ') {
      EXPECT_GT(answer.error().size(), c.text.size()) << "the reader's text follows";
    }
  }
}

TEST(HighlightsApi, ADeleteWithoutBodyAnswersItsOwnReply) {
  struct Case {
    std::string body;
    std::string answer;
  };
  // A body that is empty or only white space still counts as success, and the answer is then built
  // from the id in the request. Any JSON is passed on as it is, so "{}" gains no deletedId.
  const std::vector<Case> cases = {
      {"", R"({"deletedId":42,"ok":true})"},
      {" \r\n\t", R"({"deletedId":42,"ok":true})"},
      {"{}", "{}"},
      {R"({"deleted":true})", R"({"deleted":true})"},
  };
  CloudApp f;
  sign_in(f);
  for (const auto& c : cases) {
    f.cloud.on("DELETE", "/api/highlights/42", CloudReply::text(c.body, 200, "application/json"));
    auto answer = f.invoke("delete_highlight", {{"id", 42}});
    ASSERT_TRUE(answer.ok()) << answer.error();
    EXPECT_EQ(answer->dump(), c.answer) << c.body;
  }
}

TEST(HighlightsApi, NothingIsSentWithoutASessionOrWithBadArguments) {
  CloudApp f;
  // These arguments are accepted elsewhere once signed in, so the missing session is the only
  // cause of failure here.
  for (const auto& [command, args] : std::vector<std::pair<std::string, Json>>{
           {"list_highlights", {}},
           {"create_highlight", {{"url", "u"}, {"title", "t"}, {"text", "x"}}},
           {"update_highlight", {{"id", 1}}},
           {"delete_highlight", {{"id", 1}}},
           {"summarize_page_highlights", {{"url", "u"}}},
           {"highlights_status", {}},
       }) {
    auto answer = f.invoke(command, args);
    ASSERT_FALSE(answer.ok()) << command;
    EXPECT_EQ(answer.error(), "Not authenticated") << command;
  }
  // From here on a session exists, and the failures below come from the arguments alone.
  sign_in(f);
  const std::vector<std::pair<Json, std::string>> bad_ids = {
      {Json::object(),
       "invalid args `id` for command `delete_highlight`: command delete_highlight missing required key id"},
      {{{"id", nullptr}}, "invalid args `id` for command `delete_highlight`: invalid type: null, expected i64"},
      {{{"id", "42"}}, "invalid args `id` for command `delete_highlight`: invalid type: string \"42\", expected i64"},
  };
  for (const auto& [args, text] : bad_ids) {
    auto answer = f.invoke("delete_highlight", args);
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error(), text);
  }
  // The requests were never cleared, so this covers both halves of the test.
  EXPECT_TRUE(f.cloud.requests().empty());
}

TEST(HighlightsApi, AServiceOutOfReachIsNamedByItsBaseUrl) {
  CloudApp f;
  sign_in(f);
  // Relies on nothing listening on port 1 of the local machine, so the connection fails without
  // leaving it.
  const std::string unreachable = "http://127.0.0.1:1";
  // Changed after signing in: the session must be there already, or the command would stop at "Not
  // authenticated" and never try to connect.
  f.app().cloud_base_url = unreachable;
  auto answer = f.invoke("list_highlights", {{"url", "https://a.test/"}});
  ASSERT_FALSE(answer.ok());
  // The base URL comes first, then the full request address with its encoded query.
  EXPECT_EQ(answer.error(),
            "Failed to reach http://127.0.0.1:1: error sending request for url "
            "(http://127.0.0.1:1/api/highlights?url=https%3A%2F%2Fa.test%2F)");
}

TEST(CreateHighlightPayload, ReadsAPagesPayload) {
  struct Case {
    Json value;
    std::string written;  // the payload as read and written again, or the reader's error
  };
  // The fields after quote_text when none of them is given: empty strings, zero offsets and null
  // for the three optional ones.
  const std::string defaults_after_quote =
      R"("prefix_text":"","suffix_text":"","xpath":"","start_offset":0,"end_offset":0,"color":null,"note":null,"auto_summarize":null})";
  // An object may have its keys in any order and unknown ones are ignored; an array is read by
  // position, so three elements give address, title and quote. Null is accepted for color but not
  // for page_title, which may only be left out. The number 9223372036854775808 is one more than
  // the largest i64. With both required fields absent, page_url is the one named. White space in
  // the quote is kept.
  const std::vector<Case> cases = {
      {{{"quote_text", "q"}, {"page_url", "u"}},
       R"({"page_url":"u","page_title":"","quote_text":"q",)" + defaults_after_quote},
      {{{"page_url", "u"}, {"quote_text", "q"}, {"color", nullptr}, {"start_offset", -3}, {"extra", {1, 2}}},
       R"({"page_url":"u","page_title":"","quote_text":"q","prefix_text":"","suffix_text":"","xpath":"",)"
       R"("start_offset":-3,"end_offset":0,"color":null,"note":null,"auto_summarize":null})"},
      {Json::parse(R"({"page_url":"u","page_title":"t","quote_text":" q ","prefix_text":"p","suffix_text":"s",)"
                   R"("xpath":"/html/body/p[2]","start_offset":1,"end_offset":4,"color":"green","note":"n",)"
                   R"("auto_summarize":true})"),
       R"({"page_url":"u","page_title":"t","quote_text":" q ","prefix_text":"p","suffix_text":"s",)"
       R"("xpath":"/html/body/p[2]","start_offset":1,"end_offset":4,"color":"green","note":"n",)"
       R"("auto_summarize":true})"},
      {Json::array({"u", "t", "q"}), R"({"page_url":"u","page_title":"t","quote_text":"q",)" + defaults_after_quote},
      {{{"page_url", "u"}}, "missing field `quote_text`"},
      {Json::object(), "missing field `page_url`"},
      {{{"page_url", "u"}, {"quote_text", "q"}, {"start_offset", 1.5}},
       "invalid type: floating point `1.5`, expected i64"},
      {{{"page_title", nullptr}, {"page_url", "u"}, {"quote_text", "q"}}, "invalid type: null, expected a string"},
      {{{"page_url", "u"}, {"quote_text", "q"}, {"end_offset", 9223372036854775808u}},
       "invalid value: integer `9223372036854775808`, expected i64"},
      {{{"page_url", "u"}, {"quote_text", "q"}, {"auto_summarize", "yes"}},
       "invalid type: string \"yes\", expected a boolean"},
      // A wrong type is told before a missing key.
      {{{"start_offset", "1"}}, "invalid type: string \"1\", expected i64"},
      {Json::array({"u", "t"}), "invalid length 2, expected struct CreateHighlightPayload with 11 elements"},
      {"text", "invalid type: string \"text\", expected struct CreateHighlightPayload"},
      {nullptr, "invalid type: null, expected struct CreateHighlightPayload"},
  };
  for (const auto& c : cases) {
    auto read = read_create_payload(c.value);
    // One string holds either result, so a payload read where an error was expected fails as
    // clearly as the reverse.
    EXPECT_EQ(read ? to_json(*read).dump() : read.error(), c.written) << c.value.dump();
  }
}

}  // namespace
}  // namespace orvi
