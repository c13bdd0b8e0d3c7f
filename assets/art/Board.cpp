#include "assets/art/Art.h"

namespace art {

void addBoard(baker::ArtBook&) {}

}  // namespace art
