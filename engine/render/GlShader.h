// Shader programs from one source text for desktop GL 3.3 core and GLES 3.0 / WebGL 2: the body is
// written without a version line; the right one (and default precisions on GLES) is prepended.
#pragma once
#include <cstdint>
#include <string_view>

namespace engine::gl {

// Compiles and links a vertex and a fragment body; 0 (with an error log naming `name`) on failure.
// `defines` (lines such as "#define TEXTURED\n") go after the preamble of both stages.
uint32_t BuildProgram(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody,
                      std::string_view defines = {});
// The version and precision lines this build's shaders start with.
std::string_view ShaderPreamble();

}  // namespace engine::gl
