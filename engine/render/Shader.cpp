// Shader compilation, uniform caching and the property name table.
#include "engine/render/Shader.h"

#include <spdlog/spdlog.h>

#include <cstring>
#include <deque>
#include <unordered_map>

#include <glm/gtc/type_ptr.hpp>

namespace rw {

namespace {

// Compiles GLSL programs on demand and hands out small integers for property names. Use() calls
// Build() when there is no valid program, and Build() sends both sources through Compile(), which
// puts the platform prelude and the variant's defines in front of them. Set() writes to whichever
// program is current, so a Use() that returned true has to come first; Uniform() keeps the
// locations it finds until the next Build(). The name table is separate from the programs and
// shared by the whole process.
struct PropertyTable {
  std::unordered_map<std::string, int> ids;
  std::deque<std::string> names;
};

// A function-local static is built on the first call, so ToID() works even from another file's
// static initialiser.
PropertyTable& Properties() {
  static PropertyTable table;
  return table;
}

// The source's own #version line gives way to the platform's prelude (version and precisions),
// then the variant's defines.
std::string WithPrelude(const std::string& source, const std::string& defines) {
  std::string_view body = source;
  if (body.starts_with("#version")) {
    const auto eol = body.find('\n');
    body = eol == std::string_view::npos ? std::string_view() : body.substr(eol + 1);
  }
  return std::string(kShaderPrelude) + defines + std::string(body);
}

GLuint Compile(GLenum type, const std::string& source, const std::string& defines,
               const std::string& name) {
  GLuint shader = glCreateShader(type);
  const std::string full = WithPrelude(source, defines);
  const char* text = full.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
    spdlog::error("shader {}: {} stage does not compile: {}", name,
                  type == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

// Ids run 0, 1, 2 in order of first request and index names directly; asking again for a known
// name returns its old id.
int ShaderProperty::ToID(std::string_view name) {
  auto& table = Properties();
  auto it = table.ids.find(std::string(name));
  if (it != table.ids.end()) return it->second;
  int id = int(table.names.size());
  // A deque keeps references to its elements valid as it grows at the end, so a string returned by
  // Name() survives later calls to ToID().
  table.names.emplace_back(name);
  table.ids.emplace(std::string(name), id);
  return id;
}

const std::string& ShaderProperty::Name(int id) {
  static const std::string unknown;
  auto& table = Properties();
  if (id < 0 || size_t(id) >= table.names.size()) return unknown;
  return table.names[size_t(id)];
}

int ShaderProperty::MainColor() {
  static const int id = ToID("_Color");
  return id;
}
int ShaderProperty::EmissionColor() {
  static const int id = ToID("_EmissionColor");
  return id;
}
int ShaderProperty::Alpha() {
  static const int id = ToID("_Alpha");
  return id;
}
int ShaderProperty::ShadeSoftness() {
  static const int id = ToID("_ShadeSoftness");
  return id;
}

Shader::Shader(std::string name, std::string vertexSource, std::string fragmentSource,
               std::string defines)
    : name_(std::move(name)),
      vertexSource_(std::move(vertexSource)),
      fragmentSource_(std::move(fragmentSource)),
      defines_(std::move(defines)) {}

Shader::~Shader() {
  if (program_.Valid()) glDeleteProgram(program_.id);
}

bool Shader::Build() {
  // Locations belong to one linked program, so those of the earlier one must go before a new one
  // is built.
  uniforms_.clear();
  program_ = {};
  // Both stages are compiled before either result is tested, so errors in both reach the log in
  // one attempt.
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource_, defines_, name_);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource_, defines_, name_);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return false;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // The shaders are still attached, so GL only marks them here and frees them along with the
  // program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof(log), nullptr, log);
    spdlog::error("shader {}: does not link: {}", name_, log);
    glDeleteProgram(program);
    return false;
  }
  program_.id = program;
  program_.generation = GLContext::Generation();
  return true;
}

bool Shader::Use() {
  if (!GLContext::Current()) return false;
  if (!program_.Valid()) {
    // A failed build is not tried again, or logged again, until the context generation changes.
    if (failed_ && failedGeneration_ == GLContext::Generation()) return false;
    if (!Build()) {
      failed_ = true;
      failedGeneration_ = GLContext::Generation();
      return false;
    }
  }
  glUseProgram(program_.id);
  return true;
}

GLint Shader::Uniform(const char* name) {
  // Names are string literals at every call site, so pointer identity is a valid cache key;
  // fall back to strcmp for the rare non-literal.
  for (const auto& c : uniforms_)
    if (c.key == name) return c.location;
  for (const auto& c : uniforms_)
    if (std::strcmp(c.key, name) == 0) return c.location;
  GLint location = glGetUniformLocation(program_.id, name);
  // A name the program lacks is cached as -1 too; glUniform calls ignore that location, so
  // variants may leave uniforms out.
  uniforms_.push_back({name, location});
  return location;
}

void Shader::Set(const char* name, float v) {
  glUniform1f(Uniform(name), v);
}
void Shader::Set(const char* name, int v) {
  glUniform1i(Uniform(name), v);
}
void Shader::Set(const char* name, const glm::vec2& v) {
  glUniform2fv(Uniform(name), 1, glm::value_ptr(v));
}
void Shader::Set(const char* name, const glm::vec3& v) {
  glUniform3fv(Uniform(name), 1, glm::value_ptr(v));
}
void Shader::Set(const char* name, const glm::vec4& v) {
  glUniform4fv(Uniform(name), 1, glm::value_ptr(v));
}
void Shader::Set(const char* name, const glm::mat4& v) {
  glUniformMatrix4fv(Uniform(name), 1, GL_FALSE, glm::value_ptr(v));
}

}  // namespace rw
