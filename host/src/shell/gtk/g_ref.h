#pragma once

// Owning handles for GObjects; plain C values use common/c_ptr.h.

#include <glib-object.h>

#include <utility>

#include "common/c_ptr.h"

namespace orvi::shell::gtk {

// One strong reference to a GObject.
template <class T>
class GRef {
 public:
  GRef() = default;
  // Takes over a reference the caller already owns.
  static GRef adopt(T* object) { return GRef(object); }
  // Adds a reference of its own.
  static GRef retain(T* object) {
    if (object != nullptr) g_object_ref(object);
    return GRef(object);
  }
  // Owns a newly created object whose reference may still be floating.
  static GRef sink(T* object) {
    if (object != nullptr) g_object_ref_sink(object);
    return GRef(object);
  }

  GRef(const GRef& other) : object_(other.object_) {
    if (object_ != nullptr) g_object_ref(object_);
  }
  GRef(GRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  GRef& operator=(GRef other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~GRef() { reset(); }

  T* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  void reset() {
    if (object_ != nullptr) g_object_unref(std::exchange(object_, nullptr));
  }

 private:
  explicit GRef(T* object) : object_(object) {}
  T* object_ = nullptr;
};

}  // namespace orvi::shell::gtk
