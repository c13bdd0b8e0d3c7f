#pragma once

namespace engine {

// What the GL renderer asks of the platform that made its context: which
// context is current (so it never deletes another context's objects) and
// where an extension's entry point is. The desktop answers through SDL, the
// browser through its WebGL context.
void* currentGlContext();
void* glProcAddress(const char* name);

}  // namespace engine
