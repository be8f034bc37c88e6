#pragma once

// Sole ownership of values from C libraries (GLib, libcurl...).

#include <glib.h>

#include <memory>

namespace orvi {

// Releases a C value with `Free` (g_free, g_bytes_unref, curl_easy_cleanup...).
template <auto Free>
struct CFree {
  template <class T>
  void operator()(T* value) const {
    Free(value);
  }
};
template <class T, auto Free>
using CPtr = std::unique_ptr<T, CFree<Free>>;

using GCharPtr = CPtr<char, g_free>;
using GErrorPtr = CPtr<GError, g_error_free>;

}  // namespace orvi
