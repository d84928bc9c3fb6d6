#pragma once

#include <memory>
#include <string>

namespace engine {

/// An OpenGL 3.3 core context with no window and no display server: EGL on Mesa's surfaceless
/// platform. Current on the calling thread from creation until destruction.
class OffscreenGlContext {
public:
    /// Null, with the reason in `why`, when EGL or a core context is not available.
    static std::unique_ptr<OffscreenGlContext> Create(std::string& why);
    ~OffscreenGlContext();
    OffscreenGlContext(const OffscreenGlContext&) = delete;
    OffscreenGlContext& operator=(const OffscreenGlContext&) = delete;

    bool MakeCurrent();

private:
    OffscreenGlContext() = default;
    void* display_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace engine
