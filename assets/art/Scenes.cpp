#include "assets/art/Art.h"

namespace art {

void addScenes(baker::ArtBook&) {}

}  // namespace art
