#pragma once

#include <glib-object.h>

#include <utility>

namespace app_lib::host {

// Owns one reference of a GObject and drops it when it goes.
template <class T>
class GRef {
public:
    GRef() = default;
    // Takes over a reference the caller already owns.
    static GRef adopt(T* object) { return GRef(object); }
    // Adds a reference of its own.
    static GRef share(T* object) { return GRef(object ? static_cast<T*>(g_object_ref(object)) : nullptr); }

    GRef(GRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    GRef& operator=(GRef&& other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    GRef(const GRef&) = delete;
    GRef& operator=(const GRef&) = delete;
    ~GRef() {
        if (object_) g_object_unref(object_);
    }

    T* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    explicit GRef(T* object) : object_(object) {}
    T* object_ = nullptr;
};

// Frees a GError when it goes; pass `out()` where GLib wants a GError**.
class GErrorHolder {
public:
    GErrorHolder() = default;
    GErrorHolder(const GErrorHolder&) = delete;
    GErrorHolder& operator=(const GErrorHolder&) = delete;
    ~GErrorHolder() {
        if (error_) g_error_free(error_);
    }
    GError** out() { return &error_; }
    explicit operator bool() const { return error_ != nullptr; }
    const char* message() const { return error_ ? error_->message : ""; }
    GError* get() const { return error_; }

private:
    GError* error_ = nullptr;
};

}  // namespace app_lib::host
