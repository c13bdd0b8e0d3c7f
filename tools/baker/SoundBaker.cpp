#include "tools/baker/Bake.h"

namespace baker {
void bakeSounds(const BakeOptions&, const std::string&, BakeReport& report) {
    report.error("sounds are not baked yet");
}
}  // namespace baker
