/*
 * Draws the cloth as one animated layout centred over an empty frame, dropping earlier children
 * first so repeated updates do not stack layouts.
 */
#include "game/pieces/FootClothCandySprite.h"

#include "game/pieces/AnimatedLayout.h"
#include "game/pieces/CandySpriteNames.h"

void FootClothCandySprite::updateImage(bool) {
    removeAllChildren();
    showFrame(szCandySpriteNames[Empty]);
    engine::Node* layout = createAnimatedLayout(candyPictureOf(FootCloth), false);
    const engine::Size size = getContentSize();
    layout->setPosition(size.width / 2, size.height / 2);
    addChild(layout);
}
