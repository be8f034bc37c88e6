#include <gtest/gtest.h>
#include <httplib.h>
#include <zlib.h>

#include <fstream>

#include "fixtures/local_server.h"
#include "fixtures/signed_in.h"
#include "support/fake_app.h"
#include "support/files.h"

namespace orvi {
namespace {

constexpr std::size_t MIB = 1024 * 1024;

// A gzip stream of `size` blanks: a few hundred kilobytes on the wire.
std::string gzip_bomb(std::size_t size) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  std::string blanks(MIB, ' ');
  std::string out;
  std::string buffer(64 * 1024, '\0');
  for (std::size_t fed = 0; fed < size; fed += blanks.size()) {
    stream.next_in = reinterpret_cast<Bytef*>(blanks.data());
    stream.avail_in = static_cast<uInt>(blanks.size());
    const int flush = fed + blanks.size() >= size ? Z_FINISH : Z_NO_FLUSH;
    do {
      stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
      stream.avail_out = static_cast<uInt>(buffer.size());
      deflate(&stream, flush);
      out.append(buffer.data(), buffer.size() - stream.avail_out);
    } while (stream.avail_out == 0);
  }
  deflateEnd(&stream);
  return out;
}

// A line of /proc/self/status, in kB.
std::size_t status_kb(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(key + ":")) return std::stoul(line.substr(key.size() + 1));
  }
  return 0;
}

// Resets the peak resident size to the present one and answers it.
std::size_t reset_peak_kb() {
  std::ofstream("/proc/self/clear_refs") << "5";
  return status_kb("VmRSS");
}

// A cloud service whose every reply is far too large: either a small gzip
// stream that expands to 256 MiB, or a body that never ends.
class HugeReplies {
 public:
  enum class Kind { Bomb, Endless };
  explicit HugeReplies(Kind kind)
      : server_([kind](httplib::Server& server) {
          static const std::string bomb = gzip_bomb(256 * MIB);
          // With the charset named, the server compresses nothing itself.
          const std::string type = "application/json; charset=utf-8";
          const auto answer = [kind, type](const httplib::Request&, httplib::Response& response) {
            if (kind == Kind::Bomb) {
              response.set_header("Content-Encoding", "gzip");
              response.set_content(bomb, type);
              return;
            }
            response.set_chunked_content_provider(type, [](std::size_t, httplib::DataSink& sink) {
              static const std::string chunk(64 * 1024, ' ');
              return sink.write(chunk.data(), chunk.size());
            });
          };
          server.Get(".*", answer);
          server.Post(".*", answer);
          server.Delete(".*", answer);
        }) {}
  std::string base_url() const { return server_.url(""); }

 private:
  test::LocalServer server_;
};

std::string answer_of(const Result<Json>& answer) { return answer ? answer->dump() : "failed: " + answer.error(); }

// Each cloud call whose reply runs past its limit fails with its own text,
// changes nothing, and holds no more than a few MiB on the way.
TEST(CloudReplyLimit, ARepliesPastItsLimitFailsTheCallAndKeepsMemoryDown) {
  for (auto kind : {HugeReplies::Kind::Bomb, HugeReplies::Kind::Endless}) {
    HugeReplies cloud(kind);
    test::FakeApp f;
    const std::string base = cloud.base_url();
    f.app().cloud_base_url = base;
    ASSERT_TRUE(test::sign_in_with_token(f.app(), base, "t0k3n").ok());
    const std::string file_before = test::read_file(f.data_dir() / "auth_session.json");
    // A web sign-in in a tab that adoption would take up.
    f.open_tab_view("browser-tab-tab-1", base + "/");
    ASSERT_TRUE(f.shell().set_cookie("browser-tab-tab-1", {"session", "other", "127.0.0.1", "/", false, false}).ok());

    const auto broken = [&](const std::string& path) {
      return "request or response body error for url (" + base + path + ")";
    };
    struct Case {
      std::string command;
      Json args;
      std::string answer;
    };
    const std::vector<Case> cases = {
        {"list_highlights", Json::object(), "failed: Invalid highlights response: " + broken("/api/highlights")},
        {"create_highlight",
         {{"url", "https://a.test/"}, {"title", "A"}, {"text", "quote"}},
         "failed: Invalid create highlight response: " + broken("/api/highlights")},
        {"delete_highlight",
         {{"id", 42}},
         "failed: Invalid delete highlight response: " + broken("/api/highlights/42")},
        {"start_qr_auth", Json::object(), "failed: Invalid server response: " + broken("/api/qr-login/session")},
        {"poll_qr_auth",
         {{"token", "t"}},
         "failed: Invalid status response: " + broken("/api/qr-login/status?token=t")},
        {"sync_server_theme", Json::object(), "failed: Failed to fetch theme from Nimbrel"},
        {"sync_server_background", Json::object(), "failed: " + broken("/api/dashboard/config")},
        {"sync_webview_auth", Json::object(), "null"},
    };
    for (const auto& c : cases) {
      const std::size_t before_kb = reset_peak_kb();
      EXPECT_EQ(answer_of(f.invoke(c.command, c.args)), c.answer) << c.command;
      const std::size_t grown_mib = (status_kb("VmHWM") - std::min(status_kb("VmHWM"), before_kb)) / 1024;
      EXPECT_LT(grown_mib, 40u) << c.command << (kind == HugeReplies::Kind::Bomb ? " (gzip bomb)" : " (endless)");
    }
    EXPECT_EQ(test::read_file(f.data_dir() / "auth_session.json"), file_before);
  }
}

}  // namespace
}  // namespace orvi
