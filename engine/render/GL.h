// OpenGL entry points and the bookkeeping that lets GL objects be created lazily per context.
#pragma once

// The desktop draws with OpenGL 3.3 core through libepoxy; the browser with WebGL2, which is
// OpenGL ES 3.0. RW_GLES marks the few calls that differ between the two.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#define RW_GLES 1
#else
#include <epoxy/gl.h>
#define RW_GLES 0
#endif

#include <cstdint>

namespace rw {

// The first lines of every shader stage on this platform. The built-in sources are written in
// GLSL 3.30 core, which GLSL ES 3.00 reads unchanged once it has default precisions.
#if RW_GLES
inline constexpr const char* kShaderPrelude =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2D;\n"
    "precision highp sampler2DShadow;\n";
#else
inline constexpr const char* kShaderPrelude = "#version 330 core\n";
#endif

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
