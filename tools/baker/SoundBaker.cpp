#include "tools/baker/Bake.h"

#include <cstdio>

namespace baker {
void bakeSounds(const BakeOptions&, const std::string&, BakeReport&) {
    std::fprintf(stderr, "sweetfall-baker: sounds are not baked yet\n");
}
}  // namespace baker
