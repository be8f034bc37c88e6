#include <gtest/gtest.h>

#include "common/url.h"

namespace orvi {
namespace {

using namespace std::string_literals;

TEST(Url, NormalisesLikeABrowser) {
  struct Case {
    std::string input;
    std::string href;
  };
  const std::vector<Case> cases = {
      {"https://example.com", "https://example.com/"},
      {"HTTPS://EXAMPLE.COM/Path", "https://example.com/Path"},
      {"  https://example.com/a \n", "https://example.com/a"},
      {"https://exa\tmple.com/a\nb\r", "https://example.com/ab"},
      {"http://example.com:80/", "http://example.com/"},
      {"https://example.com:443", "https://example.com/"},
      {"https://example.com:8443/", "https://example.com:8443/"},
      {"http://example.com:/x", "http://example.com/x"},
      {"http://example.com:0080/", "http://example.com/"},
      {"https://example.com/a b?c d#e f", "https://example.com/a%20b?c%20d#e%20f"},
      {"https://example.com/\"<>`{}?q='\"<>`#\"<>`",
       "https://example.com/%22%3C%3E%60%7B%7D?q=%27%22%3C%3E`#%22%3C%3E%60"},
      {"https://example.com/\u00e9?\u00e9#\u00e9", "https://example.com/%C3%A9?%C3%A9#%C3%A9"},
      {"https://example.com/%zz?a=%zz+1", "https://example.com/%zz?a=%zz+1"},
      {"https://example.com/a/../b/./c", "https://example.com/b/c"},
      // Escapes stay as written, as the page's own address keeps them.
      {"https://a/%41%7E", "https://a/%41%7E"},
      {"https://example.com/%41%7e?q=%41%2F#%41", "https://example.com/%41%7e?q=%41%2F#%41"},
      {"https://example.com/%2541/%252e%252e/x", "https://example.com/%2541/%252e%252e/x"},
      {"https://us%41er:p%41ss@example.com/", "https://us%41er:p%41ss@example.com/"},
      {"https://example.com/a/%2e%2E/b/.%2e/c/%2e/d", "https://example.com/c/d"},
      {"https://%41.example.com/", "https://a.example.com/"},
      {"redevazezir://notify?title=%41%20b", "redevazezir://notify?title=%41%20b"},
      {"foo://%41/%41", "foo://%41/%41"},
      {"https:\\\\example.com\\a\\b?x\\y", "https://example.com/a/b?x\\y"},
      {"https:example.com", "https://example.com/"},
      {"https:///example.com/", "https://example.com/"},
      {"https://user:pw@Example.com/", "https://user:pw@example.com/"},
      {"https://m\u00fcnchen.de/", "https://xn--mnchen-3ya.de/"},
      {"http://127.0.0.1:8080/x", "http://127.0.0.1:8080/x"},
      {"http://0x7f.1/", "http://127.0.0.1/"},
      {"http://2130706433/", "http://127.0.0.1/"},
      {"http://[0:0:0:0:0:0:0:1]:8080/", "http://[::1]:8080/"},
      {"https://example.com/?", "https://example.com/?"},
      {"file:///tmp/a b", "file:///tmp/a%20b"},
      {"localhost:8080", "localhost:8080"},
      {"about:blank", "about:blank"},
      {"MAILTO:someone@example.com", "mailto:someone@example.com"},
      {"redevazezir://SHORTCUT?key=t&shift=1", "redevazezir://SHORTCUT?key=t&shift=1"},
      {"redevazezir://passkey-fallback", "redevazezir://passkey-fallback"},
      {"redevazezir://notify?title=a b", "redevazezir://notify?title=a%20b"},
      {"data:text/html,<b>x</b>", "data:text/html,<b>x</b>"},
      // A host-less path that starts with "//" keeps a "/." before it, so the
      // address does not read back with a host.
      {"foo:/.//x", "foo:/.//x"},
      {"foo:/a/..//b?q", "foo:/.//b?q"},
      // A NUL or a white space control inside the address is escaped rather
      // than ending the address or being dropped.
      {"https://a/x\0y?q\0#f\0"s, "https://a/x%00y?q%00#f"},
      {"foo:/%2e\0/x"s, "foo:/%2e%00/x"},
      {"foo:/\f/\v/x", "foo:/%0C/%0B/x"},
      {"https://%3bb/", "https://;b/"},
      // An opaque path is kept as written, dot segments and all.
      {"mailto:a/../b/%2e%2e/c?x/../y", "mailto:a/../b/%2e%2e/c?x/../y"},
  };
  for (const auto& c : cases) {
    auto url = parse_url(c.input);
    ASSERT_TRUE(url.ok()) << c.input << ": " << url.error();
    EXPECT_EQ(url->href, c.href) << c.input;
    auto again = parse_url(url->href);
    ASSERT_TRUE(again.ok()) << url->href << ": " << again.error();
    EXPECT_EQ(again->href, url->href) << "written form of " << c.input << " reads back otherwise";
  }
}

TEST(Url, SplitsIntoParts) {
  // A ";" belongs to the host, as a browser reads it, not to the path.
  for (const std::string address : {"https://a;b/x", "foo://a;b/x"}) {
    auto split = parse_url(address);
    ASSERT_TRUE(split.ok()) << address;
    EXPECT_EQ(split->host, "a;b") << address;
    EXPECT_EQ(split->path, "/x") << address;
    EXPECT_EQ(split->href, address);
  }

  auto url = parse_url("HTTP://Ex.COM:8080/p/q?a=1&b=2#top");
  ASSERT_TRUE(url.ok());
  EXPECT_EQ(url->scheme, "http");
  EXPECT_EQ(url->host, "ex.com");
  EXPECT_EQ(url->port, 8080);
  EXPECT_EQ(url->path, "/p/q");
  EXPECT_EQ(url->query, "a=1&b=2");
  EXPECT_EQ(url->fragment, "top");
  EXPECT_EQ(url_origin(*url), "http://ex.com:8080");

  auto message = parse_url("redevazezir://SHORTCUT?key=t");
  ASSERT_TRUE(message.ok());
  EXPECT_EQ(message->host, "SHORTCUT");
  EXPECT_EQ(message->query, "key=t");

  auto no_host = parse_url("redevazezir://?x=1");
  ASSERT_TRUE(no_host.ok());
  EXPECT_FALSE(no_host->host.has_value());
  EXPECT_EQ(no_host->query, "x=1");

  auto opaque = parse_url("localhost:8080");
  ASSERT_TRUE(opaque.ok());
  EXPECT_EQ(opaque->scheme, "localhost");
  EXPECT_FALSE(opaque->host.has_value());
  EXPECT_EQ(opaque->path, "8080");
  EXPECT_FALSE(url_origin(*opaque).has_value());

  auto https = parse_url("https://example.com:443/x");
  ASSERT_TRUE(https.ok());
  EXPECT_FALSE(https->port.has_value());
  EXPECT_EQ(url_origin(*https), "https://example.com");
  EXPECT_FALSE(https->query.has_value());
}

TEST(Url, RefusesWhatABrowserRefuses) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"example.com", "relative URL without a base"},
      {"", "relative URL without a base"},
      {"/path/only", "relative URL without a base"},
      {"1http://example.com/", "relative URL without a base"},
      {"https://", "empty host"},
      {"http:", "empty host"},
      {"https://:443/", "empty host"},
      {"https://user@/", "empty host"},
      {"https://example.com:99999/", "invalid port number"},
      {"https://example.com:8a/", "invalid port number"},
      {"https://[zz]/", "invalid IPv6 address"},
      {"https://[::1/", "invalid IPv6 address"},
      {"http://1.2.3.256/", "invalid IPv4 address"},
      {"http://1.2.3.4.5/", "invalid IPv4 address"},
      {"http://example.09/", "invalid IPv4 address"},
      {"https://exa mple.com/", "invalid domain character"},
      {"https://exa%20mple.com/", "invalid domain character"},
      {"https://exa\0mple.com/"s, "invalid domain character"},
      {"https://exa\fmple.com/", "invalid domain character"},
      {"https://exa<mple.com/", "invalid domain character"},
      {"redevazezir://a b/", "invalid domain character"},
  };
  for (const auto& [input, message] : cases) {
    auto url = parse_url(input);
    ASSERT_FALSE(url.ok()) << input << " parsed as " << url->href;
    EXPECT_EQ(url.error(), message) << input;
  }
}

}  // namespace
}  // namespace orvi
