/*
 * Writes a price and a picture to a board, skipping either widget when it is unset or already
 * destroyed.
 */
#include "cargo/ShopDisplay.h"

#include "engine/core/Format.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

void ShopDisplay::SetItemPrice(engine::Text* label) {
    _itemPrice.Reset(label);
}

void ShopDisplay::SetItemSprite(engine::Image* image) {
    _itemSprite.Reset(image);
}

void ShopDisplay::UpdatePriceDisplay(int price, const std::string& sprite) {
    if (_itemPrice) _itemPrice->SetText(engine::Format("{0}$", price));
    if (_itemSprite) _itemSprite->SetSprite(sprite);
}
