#pragma once

namespace desktop {

// In a build with the address sanitizer: keeps every shared library loaded so
// far mapped until the process ends, so a later dlclose (the GL driver's, at
// eglTerminate) does not unmap it. Its static data holds the only pointers to
// memory it still owns; once unmapped, the leak check at exit sees that
// memory as leaked and the process exits with an error. Does nothing in
// other builds.
void keepLoadedLibrariesUntilExit();

}  // namespace desktop
