#include "assets/art/Art.h"

namespace art {

void addDialogs(baker::ArtBook&) {}

}  // namespace art
