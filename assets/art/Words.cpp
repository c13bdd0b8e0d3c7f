#include "assets/art/Art.h"

namespace art {

void addWords(baker::ArtBook&) {}

}  // namespace art
