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
GLuint Compile(std::string_view name, GLenum kind, std::string_view body, std::string_view defines) {
  std::string src(ShaderPreamble());
  src += defines;
  src += body;
  const char* text = src.c_str();
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
    log::Error("Shader {0} ({1}) does not compile: {2}", std::string(name),
               kind == GL_VERTEX_SHADER ? "vertex" : "fragment", std::string(buf));
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

uint32_t BuildProgram(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody,
                      std::string_view defines) {
  GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexBody, defines);
  GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragmentBody, defines);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
    log::Error("Shader {0} does not link: {1}", std::string(name), std::string(buf));
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace engine::gl
