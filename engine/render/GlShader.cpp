// Shader compilation with the target's preamble.
#include "engine/render/GlShader.h"

#include <string>

#include "engine/Log.h"
#include "engine/render/Gl.h"

namespace engine::gl {

std::string_view ShaderPreamble() {
#if defined(CD_GLES)
  return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision mediump sampler2D;\n";
#else
  return "#version 330 core\n";
#endif
}

namespace {
GLuint Compile(GLenum kind, std::string_view body, std::string_view defines) {
  std::string src(ShaderPreamble());
  src += defines;
  src += body;
  const char* text = src.c_str();
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  return s;
}

// Logs why `shader` does not compile; false when it does.
bool ReportCompileError(std::string_view name, GLenum kind, GLuint shader) {
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return false;
  char buf[2048];
  glGetShaderInfoLog(shader, sizeof buf, nullptr, buf);
  log::Error("Shader {0} ({1}) does not compile: {2}", std::string(name),
             kind == GL_VERTEX_SHADER ? "vertex" : "fragment", std::string(buf));
  return true;
}
}  // namespace

uint32_t BuildProgram(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody,
                      std::string_view defines) {
  // Only the link's outcome is asked for, and the shaders' only when it failed: in the browser
  // every such question is a round trip that waits for the GPU process.
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexBody, defines);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentBody, defines);
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    bool compileError = ReportCompileError(name, GL_VERTEX_SHADER, vs);
    compileError = ReportCompileError(name, GL_FRAGMENT_SHADER, fs) || compileError;
    if (!compileError) {
      char buf[2048];
      glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
      log::Error("Shader {0} does not link: {1}", std::string(name), std::string(buf));
    }
  }
  glDeleteShader(vs);
  glDeleteShader(fs);
  if (!ok) {
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace engine::gl
