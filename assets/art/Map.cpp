#include "assets/art/Art.h"

namespace art {

void addMap(baker::ArtBook&) {}

}  // namespace art
