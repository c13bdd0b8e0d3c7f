#include "assets/art/Art.h"

namespace art {

void addEffects(baker::ArtBook&) {}

}  // namespace art
