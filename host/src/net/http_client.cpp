#include "net/http_client.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

#include "common/c_ptr.h"
#include "net/cookie_jar.h"

namespace orvi {
namespace {

using EasyHandle = CPtr<CURL, curl_easy_cleanup>;
using ShareHandle = CPtr<CURLSH, curl_share_cleanup>;
using HeaderList = CPtr<curl_slist, curl_slist_free_all>;
using UrlHandle = CPtr<CURLU, curl_url_cleanup>;
using CurlText = CPtr<char, curl_free>;

constexpr long MAX_REDIRECTS = 10;

bool is_token_char(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u <= 0x20 || u >= 0x7f) return false;
  return std::string_view("\"(),/:;<=>?@[\\]{}").find(c) == std::string_view::npos;
}

bool is_header_name(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (!is_token_char(c)) return false;
  }
  return true;
}

// What a header value may hold on the wire: no control character but tab.
bool is_header_value(std::string_view value) {
  for (char ch : value) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c < 0x20 && c != '\t') || c == 0x7f) return false;
  }
  return true;
}

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (g_ascii_tolower(a[i]) != g_ascii_tolower(b[i])) return false;
  }
  return true;
}

bool is_credential_header(std::string_view name) {
  return same_name(name, "Authorization") || same_name(name, "Proxy-Authorization") || same_name(name, "Cookie");
}

std::string_view trim_line(std::string_view s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

// The response of one hop as the header callback sees it.
struct HopHeaders {
  HttpHeaders headers;
  long status = 0;
  bool complete = false;  // the final (not 1xx) header block has ended
};

// Where the body goes, and how much of it may come.
struct BodySink {
  std::string* body;
  std::optional<std::size_t> limit;
};

size_t write_body(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<BodySink*>(user);
  const size_t length = size * count;
  // Answering less than was given stops the transfer.
  if (sink->limit && length > *sink->limit - std::min(*sink->limit, sink->body->size())) return 0;
  sink->body->append(data, length);
  return length;
}

size_t write_header(char* data, size_t size, size_t count, void* user) {
  auto* hop = static_cast<HopHeaders*>(user);
  const std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    // Each status line starts a header block: an interim 1xx one is dropped.
    hop->headers.clear();
    hop->complete = false;
    const auto space = line.find(' ');
    hop->status = space == std::string_view::npos ? 0 : std::atol(std::string(line.substr(space + 1, 3)).c_str());
    return size * count;
  }
  if (trim_line(line).empty()) {
    if (hop->status >= 200) hop->complete = true;
    return size * count;
  }
  const auto colon = line.find(':');
  if (colon != std::string_view::npos) {
    hop->headers.emplace_back(std::string(trim_line(line.substr(0, colon))),
                              std::string(trim_line(line.substr(colon + 1))));
  }
  return size * count;
}

// Opens the socket of one connection attempt unless the request's address
// filter refuses its address: the check is on the address really connected
// to, after any name resolution, so a name that resolves there is caught.
curl_socket_t open_allowed_socket(void* user, curlsocktype purpose, curl_sockaddr* address) {
  const auto& allow = *static_cast<const std::function<bool(std::string_view)>*>(user);
  if (purpose != CURLSOCKTYPE_IPCXN) return CURL_SOCKET_BAD;
  char text[INET6_ADDRSTRLEN] = {};
  const void* raw = nullptr;
  if (address->family == AF_INET) {
    raw = &reinterpret_cast<const sockaddr_in*>(&address->addr)->sin_addr;
  } else if (address->family == AF_INET6) {
    raw = &reinterpret_cast<const sockaddr_in6*>(&address->addr)->sin6_addr;
  }
  if (raw == nullptr || inet_ntop(address->family, raw, text, sizeof text) == nullptr || !allow(text)) {
    return CURL_SOCKET_BAD;
  }
  return socket(address->family, address->socktype, address->protocol);
}

// The same check on the connection a request is about to use, which may be
// one an earlier request of the handle opened.
int check_connection(void* user, char* primary_ip, char*, int, int) {
  const auto& allow = *static_cast<const std::function<bool(std::string_view)>*>(user);
  return primary_ip != nullptr && allow(primary_ip) ? CURL_PREREQFUNC_OK : CURL_PREREQFUNC_ABORT;
}

int check_abandoned(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto& abandoned = *static_cast<const std::function<bool()>*>(user);
  return abandoned() ? 1 : 0;
}

void global_init_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// scheme, host and port (the default one filled in), or none when the
// address does not parse.
std::optional<std::array<std::string, 3>> origin_of(const std::string& url) {
  UrlHandle handle(curl_url());
  if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return std::nullopt;
  std::array<std::string, 3> origin;
  const CURLUPart parts[] = {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT};
  for (std::size_t i = 0; i < origin.size(); ++i) {
    char* raw = nullptr;
    if (curl_url_get(handle.get(), parts[i], &raw, CURLU_DEFAULT_PORT) != CURLUE_OK) return std::nullopt;
    const CurlText owned(raw);
    const GCharPtr lower(g_ascii_strdown(raw, -1));
    origin[i] = lower.get();
  }
  return origin;
}

bool is_web_url(const std::string& url) {
  auto origin = origin_of(url);
  return origin && ((*origin)[0] == "http" || (*origin)[0] == "https");
}

// One request of a redirect chain, as it is sent.
struct Hop {
  std::string method;
  std::string url;
  const std::optional<std::string>* body;
  bool with_credentials;  // the request's own Authorization and Cookie go along
  std::optional<std::chrono::steady_clock::time_point> deadline;
};

}  // namespace

namespace http_failure {
std::string sending(std::string_view url) { return "error sending request for url (" + std::string(url) + ")"; }
std::string following_redirect(std::string_view url) {
  return "error following redirect for url (" + std::string(url) + ")";
}
std::string body(std::string_view url) { return "request or response body error for url (" + std::string(url) + ")"; }
}  // namespace http_failure

std::vector<std::string> HttpResponse::header_values(std::string_view name) const {
  std::vector<std::string> values;
  for (const auto& [key, value] : headers) {
    if (same_name(key, name)) values.push_back(value);
  }
  return values;
}

Result<std::string> HttpResponse::text() const {
  if (body_error) return error(*body_error);
  return body;
}

// Easy handles kept for later requests, each with the connections it holds
// open: about as many as threads that send at once.
constexpr std::size_t IDLE_HANDLES_KEPT = 8;

struct HttpClient::Impl {
  Options options;
  std::mutex locks[CURL_LOCK_DATA_LAST];  // before the share, whose cleanup locks
  ShareHandle share;
  // libcurl cannot share one connection cache between threads safely: each
  // easy handle keeps its own connections and serves one request at a time.
  // After the share: they are cleaned up before it.
  mutable std::mutex idle_mutex;
  mutable std::vector<EasyHandle> idle;

  EasyHandle take_handle() const {
    {
      const std::lock_guard lock(idle_mutex);
      if (!idle.empty()) {
        EasyHandle handle = std::move(idle.back());
        idle.pop_back();
        return handle;
      }
    }
    return EasyHandle(curl_easy_init());
  }

  // The handle's options go (they point at the finished request's data); its
  // connections, DNS answers and TLS sessions stay.
  void give_back(EasyHandle handle) const {
    if (!handle) return;
    curl_easy_reset(handle.get());
    const std::lock_guard lock(idle_mutex);
    if (idle.size() < IDLE_HANDLES_KEPT) idle.push_back(std::move(handle));
  }

  static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
    static_cast<Impl*>(user)->locks[data].lock();
  }
  static void unlock(CURL*, curl_lock_data data, void* user) { static_cast<Impl*>(user)->locks[data].unlock(); }

  // Sends one request of the chain; `redirect_to` receives the address a
  // redirect response points at.
  Result<HttpResponse> perform(const HttpRequest& request, const Hop& hop,
                               std::optional<std::string>& redirect_to) const;
};

HttpClient::HttpClient(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
HttpClient::~HttpClient() = default;

Result<std::unique_ptr<HttpClient>> HttpClient::create(Options options) {
  global_init_once();
  auto impl = std::make_unique<Impl>();
  impl->options = std::move(options);
  if (!is_header_value(impl->options.user_agent)) return error(std::string(http_failure::BUILDER));
  impl->share.reset(curl_share_init());
  if (!impl->share) return error(std::string(http_failure::BUILDER));
  CURLSH* sh = impl->share.get();
  bool shared = curl_share_setopt(sh, CURLSHOPT_LOCKFUNC, &Impl::lock) == CURLSHE_OK &&
                curl_share_setopt(sh, CURLSHOPT_UNLOCKFUNC, &Impl::unlock) == CURLSHE_OK &&
                curl_share_setopt(sh, CURLSHOPT_USERDATA, impl.get()) == CURLSHE_OK &&
                curl_share_setopt(sh, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS) == CURLSHE_OK &&
                curl_share_setopt(sh, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION) == CURLSHE_OK;
  if (shared && impl->options.cookie_jar) {
    shared = curl_share_setopt(sh, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE) == CURLSHE_OK;
  }
  if (!shared) return error(std::string(http_failure::BUILDER));
  return std::unique_ptr<HttpClient>(new HttpClient(std::move(impl)));
}

Result<HttpResponse> HttpClient::Impl::perform(const HttpRequest& request, const Hop& hop,
                                               std::optional<std::string>& redirect_to) const {
  HeaderList headers;
  std::string cookie_line;
  bool own_agent = false;
  bool has_content_type = false;
  auto add_line = [&headers](const std::string& line) {
    // The first line starts the list; later lines join it behind the same head.
    curl_slist* head = curl_slist_append(headers.get(), line.c_str());
    if (head == nullptr) return false;
    if (!headers) headers.reset(head);
    return true;
  };
  for (const auto& [name, value] : request.headers) {
    if (is_credential_header(name) && !hop.with_credentials) continue;
    if (same_name(name, "Cookie")) {
      cookie_line += (cookie_line.empty() ? "" : "; ") + value;
      continue;
    }
    // A body that was dropped on the way takes its description with it.
    if (!*hop.body && (same_name(name, "Content-Type") || same_name(name, "Content-Length"))) continue;
    own_agent = own_agent || same_name(name, "User-Agent");
    has_content_type = has_content_type || same_name(name, "Content-Type");
    if (!add_line(name + ": " + value)) return error(std::string(http_failure::BUILDER));
  }
  // libcurl would otherwise hold back a larger body waiting for a
  // "100 Continue", and label a body it is not told the type of.
  if (!add_line("Expect:")) return error(std::string(http_failure::BUILDER));
  if (!has_content_type && !add_line("Content-Type:")) return error(std::string(http_failure::BUILDER));

  // A request with cookies of its own sends them in place of the jar's
  // cookies of the same names, which libcurl would put first on the line
  // (and a server takes the first of two). It runs with a private copy of
  // the jar that lacks those names, on a handle that never goes back to the
  // pool; what the server changes in the copy goes back to the shared jar.
  const bool own_cookies_win = options.cookie_jar && !cookie_line.empty();
  struct Lease {
    const Impl& impl;
    EasyHandle handle;
    bool pooled;
    ~Lease() {
      if (pooled) impl.give_back(std::move(handle));
    }
  };
  const Lease easy{*this, own_cookies_win ? EasyHandle(curl_easy_init()) : take_handle(), !own_cookies_win};
  if (!easy.handle) return error(std::string(http_failure::BUILDER));
  CURL* h = easy.handle.get();
  std::vector<std::string> jar_copy;
  if (own_cookies_win) {
    jar_copy =
        cookie_jar::without_names(cookie_jar::lines_of_share(share.get()), cookie_jar::names_in_header(cookie_line));
    cookie_jar::fill(h, jar_copy);
  } else {
    curl_easy_setopt(h, CURLOPT_SHARE, share.get());
  }

  HttpResponse response;
  HopHeaders received;
  curl_easy_setopt(h, CURLOPT_URL, hop.url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  // libcurl's defaults, said here so that no later edit loosens them unseen.
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);  // followed here, hop by hop
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(options.connect_timeout.count()));
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(options.stall_timeout.count()));
  if (hop.deadline) {
    // Rounded up, so that a request given up for its deadline ends at or
    // after it.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*hop.deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return error(http_failure::sending(hop.url));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
  }
  if (request.allow_address) {
    curl_easy_setopt(h, CURLOPT_OPENSOCKETFUNCTION, &open_allowed_socket);
    curl_easy_setopt(h, CURLOPT_OPENSOCKETDATA, &request.allow_address);
    curl_easy_setopt(h, CURLOPT_PREREQFUNCTION, &check_connection);
    curl_easy_setopt(h, CURLOPT_PREREQDATA, &request.allow_address);
  }
  if (request.abandoned) {
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &check_abandoned);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &request.abandoned);
  }
  if (!own_agent && !options.user_agent.empty()) curl_easy_setopt(h, CURLOPT_USERAGENT, options.user_agent.c_str());
  if (options.cookie_jar) curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");  // the engine on, in memory only
  // The jar's cookies and these share one Cookie line.
  if (!cookie_line.empty()) curl_easy_setopt(h, CURLOPT_COOKIE, cookie_line.c_str());
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  if (hop.method == "GET") {
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  } else if (hop.method == "HEAD") {
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
  } else {
    // libcurl sends a request again, on a new connection, when a kept-open
    // one turns out closed before any answer came: the server may well have
    // acted on the first. A request that changes data takes a new connection
    // of its own, where such a failure is final.
    curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
    if (hop.method != "POST") curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, hop.method.c_str());
    if (hop.method == "POST" || *hop.body) {
      const std::string_view body = *hop.body ? std::string_view(**hop.body) : std::string_view("");
      curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
      curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.data());
    }
  }
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &write_body);
  BodySink body_sink{&response.body, request.max_body_bytes};
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &body_sink);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &write_header);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &received);

  const CURLcode code = curl_easy_perform(h);
  if (own_cookies_win) cookie_jar::merge_changes(share.get(), jar_copy, cookie_jar::lines_of(h));
  if (code == CURLE_URL_MALFORMAT || code == CURLE_UNSUPPORTED_PROTOCOL) {
    return error(std::string(http_failure::BUILDER));
  }
  if (code != CURLE_OK && !received.complete) return error(http_failure::sending(hop.url));
  if (code != CURLE_OK) response.body_error = http_failure::body(hop.url);
  response.status = received.status;
  response.headers = std::move(received.headers);
  response.final_url = hop.url;
  char* connected = nullptr;
  if (curl_easy_getinfo(h, CURLINFO_PRIMARY_IP, &connected) == CURLE_OK && connected != nullptr) {
    response.connected_address = connected;
  }
  char* location = nullptr;
  redirect_to.reset();
  if (curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location != nullptr) redirect_to = location;
  return response;
}

void HttpClient::clear_cookies() const {
  if (impl_->options.cookie_jar) cookie_jar::clear(impl_->share.get());
}

Result<HttpResponse> HttpClient::send(const HttpRequest& request) const {
  for (const auto& [name, value] : request.headers) {
    if (!is_header_name(name) || !is_header_value(value)) return error(std::string(http_failure::BUILDER));
  }
  const auto first_origin = origin_of(request.url);
  if (!first_origin || !is_web_url(request.url)) return error(std::string(http_failure::BUILDER));

  Hop hop{request.method, request.url, &request.body, true, std::nullopt};
  if (request.deadline) hop.deadline = std::chrono::steady_clock::now() + *request.deadline;
  const std::optional<std::string> no_body;
  for (long redirects = 0;; ++redirects) {
    std::optional<std::string> next;
    auto response = impl_->perform(request, hop, next);
    if (!response) {
      // A later hop's address was the server's choice, not the caller's.
      if (redirects > 0 && response.error() == http_failure::BUILDER) {
        return error(http_failure::following_redirect(hop.url));
      }
      return response;
    }
    const long status = response->status;
    const bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    if (!redirect || !next) return response;
    if (redirects == MAX_REDIRECTS || !is_web_url(*next)) return error(http_failure::following_redirect(hop.url));
    // As browsers do: a POST answered by 301 or 302, and anything but HEAD
    // answered by 303, goes on as a GET without its body.
    if ((status == 303 && hop.method != "HEAD") || ((status == 301 || status == 302) && hop.method == "POST")) {
      hop.method = "GET";
      hop.body = &no_body;
    }
    hop.url = std::move(*next);
    hop.with_credentials = hop.with_credentials && origin_of(hop.url) == first_origin;
  }
}

}  // namespace orvi
