// A linked GL program from one vertex and one fragment source, with its uniform locations
// looked up once by name. Sources are written once for both GL profiles: Build puts the
// version line of the context's language in front (GLSL 3.30 core, or GLSL ES 3.00 with a
// default precision), so they begin with their first declaration.
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

namespace vw {

class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // False, with the compiler's or linker's log in `error`; `es` for an OpenGL ES context.
  bool Build(const char* name, const char* vertexSource, const char* fragmentSource, bool es,
             std::string& error);
  void Use() const { glUseProgram(program_); }
  // -1 for a uniform the program does not have (GL ignores sets to -1).
  GLint Uniform(const char* name);

 private:
  GLuint program_ = 0;
  std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace vw
