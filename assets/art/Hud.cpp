#include "assets/art/Art.h"

namespace art {

void addHud(baker::ArtBook&) {}

}  // namespace art
