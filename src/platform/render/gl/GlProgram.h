#pragma once

#include <epoxy/gl.h>

#include <string>

namespace engine::gl {

/// A linked shader program; logs and stays empty (id 0) when compiling fails.
class Program {
public:
    Program() = default;
    Program(const char* name, const char* vertexSource, const char* fragmentSource);
    ~Program();
    Program(Program&& o) noexcept : id_(o.id_) { o.id_ = 0; }
    Program& operator=(Program&& o) noexcept;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    GLuint id() const { return id_; }
    GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

private:
    GLuint id_ = 0;
};

/// Sources of the engine's shaders.
extern const char* const kMeshVertexShader;
extern const char* const kMeshFragmentShader;
extern const char* const kBackgroundVertexShader;
extern const char* const kBackgroundFragmentShader;
extern const char* const kOverlayVertexShader;
extern const char* const kOverlayFragmentShader;

}  // namespace engine::gl
