#pragma once

namespace web {

// The game in the page: the WebGL 1 context on the canvas, the GL renderer,
// the page's audio and input, the store on the saved-data folder, and the
// frame loop that the browser drives (requestAnimationFrame). A hidden page
// is the app's background: no frames, sound paused, touches cancelled.
// A lost WebGL context is said on the page; when the browser gives it back,
// a new renderer draws again from the same scene.
class WebGame {
public:
    // Starts the game once the saved data is read; `level` as the desktop's
    // --level (0: the normal start). False after a page message when there
    // is no WebGL or the first scene cannot be made.
    static bool start(int level);
};

}  // namespace web
