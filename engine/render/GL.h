// OpenGL entry points and the bookkeeping that lets GL objects be created lazily per context.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>

namespace rw {

// Each GL context gets a new generation number. GPU-side objects remember the generation they
// were created in and are rebuilt when it changes, so CPU data outlives any context.
class GLContext {
 public:
  static bool Current() { return current_; }
  static uint32_t Generation() { return generation_; }
  // Called by the window when a context becomes current or goes away.
  static void MarkCreated() {
    current_ = true;
    ++generation_;
  }
  // Another live context became current: objects must be made again in it.
  static void MarkSwitched() { MarkCreated(); }
  static void MarkDestroyed() { current_ = false; }

 private:
  static inline bool current_ = false;
  static inline uint32_t generation_ = 0;
};

// A GL object name tied to the context generation it was made in.
struct GLHandle {
  GLuint id = 0;
  uint32_t generation = 0;
  bool Valid() const {
    return id != 0 && generation == GLContext::Generation() && GLContext::Current();
  }
};

}  // namespace rw
