#include "web/PageMessage.h"

#include <emscripten/emscripten.h>

namespace web {
namespace {

// index.html defines Module.showMessage; a page without it still logs.
// clang-format off
EM_JS(void, jsShowMessage, (const char* kind, const char* text), {
    const k = UTF8ToString(kind);
    const t = UTF8ToString(text);
    console.warn("sweetfall: " + t);
    if (Module.showMessage) Module.showMessage(k, t);
});

EM_JS(void, jsClearMessage, (const char* kind), {
    if (Module.clearMessage) Module.clearMessage(UTF8ToString(kind));
});
// clang-format on

}  // namespace

void showPageMessage(const std::string& kind, const std::string& text) {
    jsShowMessage(kind.c_str(), text.c_str());
}

void clearPageMessage(const std::string& kind) {
    jsClearMessage(kind.c_str());
}

}  // namespace web
