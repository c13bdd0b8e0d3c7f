#pragma once

#include <string>

struct SDL_Window;
typedef void* SDL_GLContext;

namespace desktop {

struct WindowOptions {
    int width = 480;
    int height = 800;
    // SDL's offscreen video driver (Mesa, no display); the window is never shown.
    bool headless = false;
    bool resizable = true;
    // Wait for the display's refresh on swap (ignored headless).
    bool vsync = true;
    std::string title = "Sweetfall";
};

// The desktop window with its OpenGL ES 2.0 context (8-bit stencil, double
// buffered), made current on open. Owns SDL's video subsystem while open.
// On X11 the context is made through EGL: over GLX, Mesa refuses a GLES
// context under Xvfb.
class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False, with the reason in `error`, when there is no display or no GLES2 context.
    bool open(const WindowOptions& options, std::string& error);
    void close();
    bool isOpen() const { return context_ != nullptr; }

    // In window coordinates (what mouse events use) and in drawable pixels.
    void size(int& width, int& height) const;
    void drawableSize(int& width, int& height) const;
    void swap();
    SDL_Window* handle() const { return window_; }
    bool vsyncOn() const { return vsync_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool ownsVideo_ = false;
    bool headless_ = false;
    bool vsync_ = false;
};

}  // namespace desktop
