#include "tools/baker/Bake.h"

#include <cstdio>

namespace baker {
void bakeFonts(const BakeOptions&, const std::string&, BakeReport&) {
    std::fprintf(stderr, "sweetfall-baker: fonts are not baked yet\n");
}
}  // namespace baker
