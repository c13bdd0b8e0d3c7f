/*
 * Keeps the game's folder on IDBFS, with memory and IndexedDB brought together only by explicit
 * copies. mount() parks its callback and starts the page side, which answers through
 * sweetfall_storage_mounted(); that sets gLasting and then runs the callback. persist() copies the
 * other way and does nothing until the mount has succeeded.
 */
#include "web/PageStorage.h"

#include "engine/base/Log.h"
#include "web/PageMessage.h"

#include <emscripten/emscripten.h>

#include <string>

namespace web {
namespace {

std::function<void(bool)>& readyCallback() {
    static std::function<void(bool)> callback;
    return callback;
}

bool gLasting = false;

// Mounts IDBFS and reads it; answers through mountDone with "" or the reason
// it cannot be used. IndexedDB may be missing or may throw on open (private
// windows, blocked site data): both end in the callback, never in a throw.
// clang-format off
EM_JS(void, jsMount, (const char* folder), {
    const path = UTF8ToString(folder);
    const done = (why) => {
        const text = why ? String(why && why.message ? why.message : why) : "";
        const size = lengthBytesUTF8(text) + 1;
        const at = _malloc(size);
        stringToUTF8(text, at, size);
        _sweetfall_storage_mounted(at);
        _free(at);
    };
    try { FS.mkdir(path); } catch (e) {}
    let usable = true;
    try {
        if (typeof indexedDB === "undefined" || !indexedDB) throw new Error("IndexedDB is not available");
        FS.mount(IDBFS, {}, path);
    } catch (e) {
        // Stops the function after this answer, so the callback is not given a second one by
        // syncfs.
        usable = false;
        done(e);
    }
    if (!usable) return;
    try {
        // True means from IndexedDB into memory; jsPersist passes false for the other direction.
        FS.syncfs(true, (err) => done(err || ""));
    } catch (e) {
        done(e);
    }
});

EM_JS(void, jsPersist, (), {
    const state = Module.sweetfallSync || (Module.sweetfallSync = {running: false, again: false});
    if (state.running) {
        // The running copy may already have passed the files changed since, so one flag asks for
        // another run, however many calls set it.
        state.again = true;
        return;
    }
    const run = () => {
        state.running = true;
        state.again = false;
        FS.syncfs(false, (err) => {
            state.running = false;
            if (err) {
                console.warn("sweetfall: saving to IndexedDB failed: " + err);
                if (Module.showMessage)
                    Module.showMessage("storage", "Progress could not be saved in this browser (" + err + ").");
            }
            if (state.again) run();
        });
    };
    run();
});
// clang-format on

}  // namespace

void PageStorage::mount(std::function<void(bool)> ready) {
    // Stored before jsMount, because a missing IndexedDB is answered inside that call.
    readyCallback() = std::move(ready);
    jsMount(kFolder);
}

void PageStorage::persist() {
    if (gLasting) jsPersist();
}

bool PageStorage::lasting() {
    return gLasting;
}

}  // namespace web

extern "C" EMSCRIPTEN_KEEPALIVE void sweetfall_storage_mounted(const char* failure) {
    // Copied at once, since the page frees the text when this function returns.
    const std::string why = failure ? failure : "";
    web::gLasting = why.empty();
    if (!web::gLasting) {
        engine::Log::warning("web: saved data is off (" + why + ")");
        web::showPageMessage("storage", "This browser blocks saved data (" + why +
                                            "): the game runs, but progress will not be kept.");
    }
    // Moved to a local first, so a mount() made inside the callback can store a new one without
    // replacing the one that is running.
    auto ready = std::move(web::readyCallback());
    if (ready) ready(web::gLasting);
}
