#include "desktop/SanitizerExit.h"

#if defined(__SANITIZE_ADDRESS__)
#define SWEETFALL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SWEETFALL_ASAN 1
#endif
#endif

#ifdef SWEETFALL_ASAN
#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>
#endif

namespace desktop {

void keepLoadedLibrariesUntilExit() {
#ifdef SWEETFALL_ASAN
    // The names first: dlopen must not run under dl_iterate_phdr's lock.
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && info->dlpi_name[0])
                static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            return 0;
        },
        &names);
    // A reference that is never closed, taken without loading anything new;
    // RTLD_NODELETE keeps the mapping at the last close.
    for (const std::string& name : names)
        dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

}  // namespace desktop
