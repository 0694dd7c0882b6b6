// GLSL program wrapper with cached uniform locations, plus the shader property id table.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/GL.h"

namespace rw {

// Material and override properties are addressed by name in content and by a small integer in
// the frame loop, so per-frame code never hashes strings.
class ShaderProperty {
 public:
  static int ToID(std::string_view name);
  static const std::string& Name(int id);

  // Properties the built-in shaders read.
  static int MainColor();      // "_Color"
  static int EmissionColor();  // "_EmissionColor"
  static int Alpha();          // "_Alpha": multiplies the colour's alpha
  static int ShadeSoftness();  // "_ShadeSoftness": width of the toon terminator
};

class Shader {
 public:
  // defines: lines such as "#define TEXTURED 1\n", put before both sources' bodies.
  Shader(std::string name, std::string vertexSource, std::string fragmentSource,
         std::string defines = {});
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;
  ~Shader();

  // Compiles on first use in each context. A compile error is logged once and returns false.
  bool Use();
  GLint Uniform(const char* name);

  void Set(const char* name, float v);
  void Set(const char* name, int v);
  void Set(const char* name, const glm::vec2& v);
  void Set(const char* name, const glm::vec3& v);
  void Set(const char* name, const glm::vec4& v);
  void Set(const char* name, const glm::mat4& v);

  const std::string& Name() const { return name_; }

 private:
  bool Build();

  std::string name_;
  std::string vertexSource_;
  std::string fragmentSource_;
  std::string defines_;
  GLHandle program_;
  bool failed_ = false;
  uint32_t failedGeneration_ = 0;
  struct Cached {
    const char* key;
    GLint location;
  };
  std::vector<Cached> uniforms_;
};

}  // namespace rw
