/*
 * Wraps libcurl in a blocking client. HttpClient::create sets up what lasts: the user agent and,
 * when asked for, a curl share holding the cookie jar. HttpClient::send makes a fresh easy handle
 * for each request, attaches the share and gathers headers and body through the two write
 * callbacks. Cookies set by one request are thereby seen by later ones, with the mutexes in Impl
 * guarding the jar.
 */
#include "auth/http_client.h"

#include <curl/curl.h>

#include <mutex>

#include "common/c_ptr.h"

namespace orvi {
namespace {

using EasyHandle = CPtr<CURL, curl_easy_cleanup>;
using ShareHandle = CPtr<CURLSH, curl_share_cleanup>;
using HeaderList = CPtr<curl_slist, curl_slist_free_all>;

// A CR or LF inside a header would end its line and begin another one. The cast matters where char
// is signed: byte 0xC3 would be negative there and count as below 0x20. Tabs are refused, bytes
// from 0x80 up pass.
bool has_control_characters(const std::string& text) {
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f) return true;
  }
  return false;
}

std::string_view trim_line(std::string_view s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

// curl delivers the body in pieces, so each is appended. Returning any other count than the one
// received would make curl break off the transfer.
size_t write_body(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

size_t write_header(char* data, size_t size, size_t count, void* user) {
  auto* headers = static_cast<std::vector<std::pair<std::string, std::string>>*>(user);
  std::string_view line(data, size * count);
  // A status line starts the headers of each response in a redirect chain;
  // only the last response's headers are kept.
  if (line.starts_with("HTTP/")) {
    headers->clear();
    return size * count;
  }
  const auto colon = line.find(':');
  // The blank line that closes the headers has no colon and is passed over, yet still reported as
  // taken.
  if (colon != std::string_view::npos) {
    // Only the first colon splits, so "Location: /a:b" gives the name Location and the value /a:b.
    headers->emplace_back(std::string(trim_line(line.substr(0, colon))),
                          std::string(trim_line(line.substr(colon + 1))));
  }
  return size * count;
}

// Clients may be created on several threads at once; call_once runs the global set-up a single
// time and makes the others wait for it.
void global_init_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

struct HttpClient::Impl {
  Options options;
  ShareHandle share;
  // One mutex for each kind of data curl can lock; the kind it passes to the callbacks is the
  // index.
  std::mutex locks[CURL_LOCK_DATA_LAST];

  static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
    static_cast<Impl*>(user)->locks[data].lock();
  }
  static void unlock(CURL*, curl_lock_data data, void* user) { static_cast<Impl*>(user)->locks[data].unlock(); }
};

HttpClient::HttpClient(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
HttpClient::~HttpClient() = default;

Result<std::unique_ptr<HttpClient>> HttpClient::create(Options options) {
  global_init_once();
  auto impl = std::make_unique<Impl>();
  impl->options = std::move(options);
  if (has_control_characters(impl->options.user_agent)) return error("invalid user agent");
  if (impl->options.cookie_jar) {
    impl->share.reset(curl_share_init());
    if (!impl->share) return error("curl_share_init failed");
    // The callbacks get the address of Impl as user data. It stays the same when the unique_ptr
    // moves into the client, because Impl itself sits on the heap.
    CURLSH* sh = impl->share.get();
    if (curl_share_setopt(sh, CURLSHOPT_LOCKFUNC, &Impl::lock) != CURLSHE_OK ||
        curl_share_setopt(sh, CURLSHOPT_UNLOCKFUNC, &Impl::unlock) != CURLSHE_OK ||
        curl_share_setopt(sh, CURLSHOPT_USERDATA, impl.get()) != CURLSHE_OK ||
        curl_share_setopt(sh, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE) != CURLSHE_OK) {
      return error("cannot share the cookie jar");
    }
  }
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<HttpClient>(new HttpClient(std::move(impl)));
}

Result<HttpResponse> HttpClient::send(const HttpRequest& request) const {
  EasyHandle easy(curl_easy_init());
  if (!easy) return error("curl_easy_init failed");
  CURL* h = easy.get();

  HeaderList headers;
  bool own_agent = false;
  for (const auto& [name, value] : request.headers) {
    if (name.empty() || has_control_characters(name) || has_control_characters(value) ||
        name.find(':') != std::string::npos) {
      return error("invalid header " + name);
    }
    // The comparison ignores case, so "user-agent" counts too, and the client's own agent is then
    // not set below.
    if (curl_strequal(name.c_str(), "User-Agent")) own_agent = true;
    // The first line starts the list; later lines join it behind the same head.
    curl_slist* head = curl_slist_append(headers.get(), (name + ": " + value).c_str());
    // A failed append leaves the earlier lines as they were, and HeaderList frees them on return.
    if (head == nullptr) return error("out of memory");
    if (!headers) headers.reset(head);
  }

  HttpResponse response;
  char error_text[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
  // Keeps curl from using signals, which do not go well with requests on several threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error_text);
  if (!own_agent && !impl_->options.user_agent.empty()) {
    curl_easy_setopt(h, CURLOPT_USERAGENT, impl_->options.user_agent.c_str());
  }
  if (impl_->share) {
    curl_easy_setopt(h, CURLOPT_SHARE, impl_->share.get());
    curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");  // turn the engine on, in memory only
  }
  if (headers) curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  if (request.method == "GET") {
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  } else if (request.method == "HEAD") {
    // Given merely as a custom method name, HEAD would leave curl waiting for a body that does not
    // come.
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
  } else {
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }
  if (request.body) {
    // curl keeps only a pointer to these bytes, so the request must stay unchanged until the
    // transfer ends. The explicit size lets a body contain zero bytes.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body->data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
  }
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &write_body);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &response.body);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &write_header);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &response.headers);

  const CURLcode code = curl_easy_perform(h);
  // The buffer starts out empty, so a first byte of zero means curl had no detail to give and the
  // general text is used. A status such as 404 is no failure here: callers have to check it
  // themselves.
  if (code != CURLE_OK) return error(error_text[0] != '\0' ? error_text : curl_easy_strerror(code));
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
  char* final_url = nullptr;
  curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &final_url);
  // The handle owns this string, so it is copied before the handle is cleaned up.
  if (final_url != nullptr) response.final_url = final_url;
  return response;
}

}  // namespace orvi
