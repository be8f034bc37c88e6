#pragma once

#include <memory>
#include <mutex>

#include "net/http_client.h"

namespace orvi {

// The one user agent of every client that talks to the cloud service.
inline constexpr const char* CLOUD_USER_AGENT = "RedeVazezir/0.1.0";

// Application state: the shared HTTP client with its in-memory cookie jar,
// used by the QR sign-in and every highlights call.
struct AuthState {
  std::unique_ptr<HttpClient> client;
  // One write, removal or theme change of auth_session.json at a time.
  // Never held while a request is under way.
  std::mutex session_file_mutex{};
};

}  // namespace orvi
