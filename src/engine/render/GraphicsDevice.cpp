/*
 * Wraps the current OpenGL context in one global device, and can also make such a context without
 * a window, through EGL. OffscreenContext::Create sets up the display, context and framebuffer,
 * then passes the framebuffer to GraphicsDevice::Create as the screen. The device pointer and the
 * generation counter are shared state: other code asks for the current device and compares
 * generations before it touches GL names it has stored. Teardown runs the other way round, with
 * the device going first while its context is still current.
 */
#include "engine/render/Gl.h"
// (Gl.h first: libepoxy must come before the EGL header.)
#include <epoxy/egl.h>

#include "engine/render/GraphicsDevice.h"

#include "engine/core/Log.h"
#include "engine/render/Graphics.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

#include <cstring>

namespace glint {

namespace {
// Not an owner: Create gives the device to its caller, and the destructor clears this pointer.
GraphicsDevice* gDevice = nullptr;
// Goes up on creation and on destruction: the first device runs under 2, its end makes it 3 and
// the next device gets 4, so names stored under 2 no longer match.
uint64_t gGeneration = 1;
}  // namespace

GraphicsDevice* GraphicsDevice::Current() {
    return gDevice;
}
uint64_t GraphicsDevice::Generation() {
    return gGeneration;
}

// The checks come before any change, so a failed call leaves the current device and the generation
// as they were.
std::unique_ptr<GraphicsDevice> GraphicsDevice::Create(int screenWidth, int screenHeight, unsigned screenFramebuffer) {
    if (gDevice) {
        Log::Error("GraphicsDevice: a device already exists");
        return nullptr;
    }
    // libepoxy gives the version as ten times the major number plus the minor one: 3.3 is 33, and
    // 21 is logged as 2.1.
    int version = epoxy_gl_version();
    if (version < 33 || epoxy_is_desktop_gl() == 0) {
        Log::ErrorF("GraphicsDevice: needs desktop OpenGL 3.3, the current context has {}.{}", version / 10,
                    version % 10);
        return nullptr;
    }
    std::unique_ptr<GraphicsDevice> d(new GraphicsDevice());
    const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString can return null, which a std::string must not be assigned from.
    d->version_ = v ? v : "";
    d->renderer_ = r ? r : "";
    d->hasAniso_ = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic");
    if (d->hasAniso_)
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &d->maxAniso_);
    ++gGeneration;
    gDevice = d.get();
    // Must come before ResetState, which binds the framebuffer and sizes the viewport from the
    // values stored here.
    d->SetScreen(screenFramebuffer, screenWidth, screenHeight);
    d->ResetState();
    Log::InfoF("GraphicsDevice: {} on {}", d->version_, d->renderer_);
    return d;
}

// The resources are released while this device is still current and the generation unchanged.
// Mesh::ReleaseGpu deletes its GL objects only under those conditions, so clearing gDevice or
// raising gGeneration earlier would leak the quad's buffers.
GraphicsDevice::~GraphicsDevice() {
    Graphics::OnDeviceLost();
    white_.reset();
    quad_.reset();
    if (instanceVbo_) {
        GLuint b = instanceVbo_;
        glDeleteBuffers(1, &b);
    }
    if (gDevice == this)
        gDevice = nullptr;
    ++gGeneration;
}

// Only records the values and passes the size on to Graphics; nothing is bound until ResetState or
// other code binds the framebuffer.
void GraphicsDevice::SetScreen(unsigned framebuffer, int width, int height) {
    screenFbo_ = framebuffer;
    screenW_ = width;
    screenH_ = height;
    Graphics::SetScreenSize(width, height);
}

void GraphicsDevice::ResetState() {
    glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
    glViewport(0, 0, screenW_, screenH_);
    glEnable(GL_DEPTH_TEST);
    // Fragments at an equal depth pass, so a later draw at the same depth shows over the earlier
    // one.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    // Rows are tightly packed. With GL's default alignment of 4, a row of five 3-byte pixels would
    // be taken as 16 bytes instead of 15, and each following row would be shifted.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
}

// Made on first use and kept until the device goes, so don't hold the reference beyond the
// device's life.
Texture2D& GraphicsDevice::whiteTexture() {
    if (!white_) {
        white_ = Texture2D::Create(4, 4, TextureFormat::RGBA32, false);
        white_->Fill({255, 255, 255, 255});
        white_->SetFilterMode(FilterMode::Point);
        white_->Apply(false);
    }
    return *white_;
}

Mesh& GraphicsDevice::fullScreenQuad() {
    if (!quad_) {
        quad_ = std::make_unique<Mesh>();
        quad_->SetVertices({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
        quad_->SetUVs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        quad_->SetTriangles({0, 1, 2, 0, 2, 3});
    }
    return *quad_;
}

// Makes only the buffer name, once; the caller has to bind it and give it storage.
unsigned GraphicsDevice::instanceBuffer() {
    if (!instanceVbo_) {
        GLuint b = 0;
        glGenBuffers(1, &b);
        instanceVbo_ = b;
    }
    return instanceVbo_;
}

// ---------------------------------------------------------------- OffscreenContext

std::unique_ptr<OffscreenContext> OffscreenContext::Create(int width, int height, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<OffscreenContext> {
        if (error)
            *error = why;
        return nullptr;
    };
    if (GraphicsDevice::Current())
        return fail("a graphics device already exists");
    if (width <= 0 || height <= 0)
        return fail("bad size");
    // eglGetPlatformDisplayEXT is a client extension: it works before any display exists,
    // where libepoxy cannot resolve the EGL 1.5 core entry point yet.
    const char* clientExt = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!clientExt || !std::strstr(clientExt, "EGL_MESA_platform_surfaceless"))
        return fail("EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)");
    EGLDisplay dpy = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (dpy == EGL_NO_DISPLAY)
        return fail("eglGetPlatformDisplay failed");
    EGLint major = 0, minor = 0;
    if (!eglInitialize(dpy, &major, &minor))
        return fail("eglInitialize failed");
    // For failures once the display is initialised but before an OffscreenContext owns it; plain
    // fail would leave the display open.
    auto failDpy = [&](const std::string& why) {
        eglTerminate(dpy);
        return fail(why);
    };
    if (!eglBindAPI(EGL_OPENGL_API))
        return failDpy("eglBindAPI(EGL_OPENGL_API) failed");
    // Surfaceless configs have no surface type: asking for EGL_WINDOW_BIT finds none.
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE, 0, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // Without a matching config, the context is requested with none at all; if that isn't
    // supported, eglCreateContext reports the failure.
    if (!eglChooseConfig(dpy, configAttribs, &config, 1, &count) || count == 0)
        config = EGL_NO_CONFIG_KHR;
    const EGLint ctxAttribs[] = {
        EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    EGLContext ctx = eglCreateContext(dpy, config, EGL_NO_CONTEXT, ctxAttribs);
    if (ctx == EGL_NO_CONTEXT)
        return failDpy("eglCreateContext (OpenGL 3.3 core) failed");
    if (!eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx)) {
        eglDestroyContext(dpy, ctx);
        return failDpy("eglMakeCurrent failed");
    }
    // From here the object owns the display and context, and its destructor frees them. The later
    // failures therefore use plain fail, as failDpy would terminate the display a second time.
    std::unique_ptr<OffscreenContext> oc(new OffscreenContext());
    oc->display_ = dpy;
    oc->context_ = ctx;
    if (!oc->MakeScreen(width, height))
        return fail("cannot make the screen framebuffer");
    oc->device_ = GraphicsDevice::Create(width, height, oc->fbo_);
    if (!oc->device_)
        return fail("the context is not OpenGL 3.3 core");
    return oc;
}

// Names are generated on the first call and reused afterwards, so a resize keeps the same
// framebuffer and only replaces the storage. The framebuffer is left bound.
bool OffscreenContext::MakeScreen(int width, int height) {
    GLuint fbo = fbo_, color = color_, depth = depth_;
    if (!fbo)
        glGenFramebuffers(1, &fbo);
    if (!color)
        glGenRenderbuffers(1, &color);
    if (!depth)
        glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    fbo_ = fbo;
    color_ = color;
    depth_ = depth;
    width_ = width;
    height_ = height;
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void OffscreenContext::Resize(int width, int height) {
    if (width <= 0 || height <= 0)
        return;
    MakeScreen(width, height);
    if (device_)
        device_->SetScreen(fbo_, width, height);
}

OffscreenContext::~OffscreenContext() {
    // The device must go first, because its destructor deletes GL objects and needs the context
    // current.
    device_.reset();
    if (context_) {
        GLuint fbo = fbo_, color = color_, depth = depth_;
        if (fbo)
            glDeleteFramebuffers(1, &fbo);
        if (color)
            glDeleteRenderbuffers(1, &color);
        if (depth)
            glDeleteRenderbuffers(1, &depth);
        // EGL puts off destroying a context that is still current, so it is released first.
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
    }
    if (display_)
        eglTerminate(display_);
}

}  // namespace glint
