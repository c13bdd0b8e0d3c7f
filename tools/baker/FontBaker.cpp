#include "tools/baker/Bake.h"

namespace baker {
void bakeFonts(const BakeOptions&, const std::string&, BakeReport& report) {
    report.error("fonts are not baked yet");
}
}  // namespace baker
