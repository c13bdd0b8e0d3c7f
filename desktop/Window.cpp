/*
 * Opens an SDL window with its OpenGL ES context and takes both down again. open() goes from hints
 * to video start, GL attributes, window and context, because each step reads what the ones before
 * it set. close() undoes only what exists, so it serves a half-finished open(), a second open()
 * and the destructor alike.
 */
#include "desktop/Window.h"


#include <GLES2/gl2.h>
#include <SDL.h>

#include <cstdlib>

namespace desktop {

Window::~Window() {
    close();
}

bool Window::open(const WindowOptions& options, std::string& error) {
    close();
    if (options.headless) {
        // Override priority makes this win over an SDL_VIDEODRIVER environment variable.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    } else {
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    }
    // Touches arrive as touches; the mouse is a touch of its own.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // If video already runs, someone else started it: ownsVideo_ stays false and close() leaves it
    // running.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("cannot start SDL video: ") + SDL_GetError();
            return false;
        }
        ownsVideo_ = true;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // With high DPI allowed the drawable can have more pixels than the window has units, hence the
    // two size queries.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable && !options.headless) flags |= SDL_WINDOW_RESIZABLE;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("cannot create an OpenGL ES 2.0 context: ") + SDL_GetError();
        close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // The attribute set above is only a request, so the context is asked what it really got.
    int stencil = 0;
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
    if (stencil < 8) {
        error = "the OpenGL ES context has no 8-bit stencil buffer (clipping needs one)";
        close();
        return false;
    }
    headless_ = options.headless;
    // True only if vsync was asked for and the driver accepted it; SDL returns 0 on success.
    vsync_ = !options.headless && options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (options.headless) SDL_GL_SetSwapInterval(0);
    return true;
}

// The reverse of the opening order: context, window, video. Cleared members make a repeated call
// harmless.
void Window::close() {
    if (context_) SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ownsVideo_ = false;
}

void Window::size(int& width, int& height) const {
    width = height = 0;
    if (window_) SDL_GetWindowSize(window_, &width, &height);
}

void Window::drawableSize(int& width, int& height) const {
    width = height = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &width, &height);
}

void Window::swap() {
    if (!window_) return;
    SDL_GL_SwapWindow(window_);
    // The offscreen driver's swap hands nothing to Mesa: the frames' commands
    // and their buffers pile up (half a megabyte a frame of the game scene)
    // until something reads a frame back. So each frame is finished here.
    if (headless_) glFinish();
}

}  // namespace desktop
