/*
 * Opens an EGL display that needs no display server and makes an OpenGL 3.3 core context current
 * on it without a surface. Create goes step by step, and a step that fails puts its reason in the
 * caller's string and returns null. The object is built only after the last step has succeeded, so
 * the destructor can count on both handles.
 */
#include "platform/window/OffscreenGlContext.h"

#include <epoxy/egl.h>

#include <fmt/format.h>

#include "platform/render/gl/DriverLeaks.h"

namespace engine {

std::unique_ptr<OffscreenGlContext> OffscreenGlContext::Create(std::string& why) {
    [[maybe_unused]] DriverAllocations driver;
    // The default display needs a display server; the surfaceless platform needs none.
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
        why = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)";
        return nullptr;
    }
    EGLDisplay display =
        eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        why = fmt::format("EGL cannot open the surfaceless display (error 0x{:x})", eglGetError());
        return nullptr;
    }
    // From here on the display is initialised, so a failed step also has to terminate it. The
    // error code is read before eglTerminate, which would replace it.
    auto fail = [&](const char* what) {
        why = fmt::format("{} (EGL error 0x{:x})", what, eglGetError());
        eglTerminate(display);
        return nullptr;
    };
    // EGL binds OpenGL ES by default; without this call eglCreateContext would not make a desktop
    // context.
    if (!eglBindAPI(EGL_OPENGL_API)) return fail("EGL offers no desktop OpenGL");
    // Name and value pairs closed by EGL_NONE. The surface type has to be named because its
    // default asks for window support; no pbuffer is created.
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE,
                                    EGL_PBUFFER_BIT,
                                    EGL_RENDERABLE_TYPE,
                                    EGL_OPENGL_BIT,
                                    EGL_RED_SIZE,
                                    8,
                                    EGL_GREEN_SIZE,
                                    8,
                                    EGL_BLUE_SIZE,
                                    8,
                                    EGL_ALPHA_SIZE,
                                    8,
                                    EGL_DEPTH_SIZE,
                                    24,
                                    EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig also succeeds when nothing matches, leaving a count of 0, so both results
    // are tested.
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count == 0)
        return fail("EGL has no pbuffer-capable OpenGL configuration");
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                                     3,
                                     EGL_CONTEXT_MINOR_VERSION,
                                     3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                     EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                     EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) return fail("EGL cannot make an OpenGL 3.3 core context");
    // With no surface there is no default framebuffer to draw on; rendering has to go to
    // framebuffer objects.
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        eglDestroyContext(display, context);
        return fail("EGL cannot make the context current without a surface");
    }
    std::unique_ptr<OffscreenGlContext> out(new OffscreenGlContext());
    out->display_ = display;
    out->context_ = context;
    return out;
}

OffscreenGlContext::~OffscreenGlContext() {
    [[maybe_unused]] DriverAllocations driver;
    auto display = static_cast<EGLDisplay>(display_);
    // A context that is still current is only marked for deletion, so it is released from the
    // thread first.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, static_cast<EGLContext>(context_));
    eglTerminate(display);
}

// Binds the context to the calling thread; false if EGL refuses, for example while it is current
// on another thread.
bool OffscreenGlContext::MakeCurrent() {
    return eglMakeCurrent(static_cast<EGLDisplay>(display_), EGL_NO_SURFACE, EGL_NO_SURFACE,
                          static_cast<EGLContext>(context_));
}

}  // namespace engine
