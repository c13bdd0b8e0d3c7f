#include "assets/art/Art.h"

namespace art {

void addBlockers(baker::ArtBook&) {}

}  // namespace art
