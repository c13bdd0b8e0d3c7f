#include "assets/art/Art.h"

namespace art {

void addBackgrounds(baker::ArtBook&) {}

}  // namespace art
