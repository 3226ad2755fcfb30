/*
 * Compiles a vertex and a fragment source behind a shared prelude, links them, and keeps the
 * program until destruction. Build runs Compile for each stage and stops at the first failure with
 * a log prefixed by the program's name. Uniform then answers from a map filled on demand. Build
 * must succeed before Uniform is called, because the map keeps whatever location it got first, -1
 * included. A GL context must be current throughout, the destructor included.
 */
#include "app/ShaderProgram.h"

#include <vector>

namespace vw {

namespace {
constexpr const char* kDesktopPrelude = "#version 330 core\n";
constexpr const char* kEsPrelude = "#version 300 es\nprecision highp float;\nprecision highp int;\n";

GLuint Compile(GLenum type, const char* prelude, const char* source, std::string& log) {
  GLuint s = glCreateShader(type);
  // The prelude goes first because GLSL accepts nothing but blanks and comments before #version.
  const char* parts[] = {prelude, source};
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // At least one zeroed byte, so that an empty log still reads as an empty string.
    std::vector<char> text(static_cast<size_t>(len > 0 ? len : 1));
    glGetShaderInfoLog(s, len, nullptr, text.data());
    log = text.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

ShaderProgram::~ShaderProgram() {
  if (program_) glDeleteProgram(program_);
}

bool ShaderProgram::Build(const char* name, const char* vs, const char* fs, bool es, std::string& error) {
  std::string log;
  const char* prelude = es ? kEsPrelude : kDesktopPrelude;
  GLuint v = Compile(GL_VERTEX_SHADER, prelude, vs, log);
  if (!v) {
    error = std::string(name) + " vertex shader: " + log;
    return false;
  }
  GLuint f = Compile(GL_FRAGMENT_SHADER, prelude, fs, log);
  if (!f) {
    glDeleteShader(v);
    error = std::string(name) + " fragment shader: " + log;
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, v);
  glAttachShader(program_, f);
  glLinkProgram(program_);
  // An attached shader is only marked here; GL frees it together with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> text(static_cast<size_t>(len > 0 ? len : 1));
    glGetProgramInfoLog(program_, len, nullptr, text.data());
    error = std::string(name) + " link: " + text.data();
    return false;
  }
  return true;
}

GLint ShaderProgram::Uniform(const char* name) {
  auto it = uniforms_.find(name);
  if (it != uniforms_.end()) return it->second;
  GLint loc = glGetUniformLocation(program_, name);
  uniforms_.emplace(name, loc);
  return loc;
}

}  // namespace vw
