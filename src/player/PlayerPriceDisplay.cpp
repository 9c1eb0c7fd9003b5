/*
 * Formats the cargo value into a text label and keeps the display from sitting too low over the
 * character.
 */
#include "player/PlayerPriceDisplay.h"

#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "format/ShortScale.h"

void PlayerPriceDisplay::SetPriceHeader(engine::Text* header) {
    _priceHeader.Reset(header);
}

std::string PlayerPriceDisplay::PriceText(int price) {
    return "$" + ShortScale::ParseInt(price, 3, 1000, true);
}

void PlayerPriceDisplay::Start() {
    engine::Transform& t = GetTransform();
    engine::vec3 p = t.LocalPosition();
    // Only y changes: a display authored at 3.0 is raised to 4.3, one at 5.0 stays.
    if (p.y < MinHeight) t.SetLocalPosition({p.x, MinHeight, p.z});
}

void PlayerPriceDisplay::UpdatePrice(int price) {
    if (engine::Text* header = _priceHeader.Get()) header->SetText(PriceText(price));
}

void PlayerPriceDisplay::Hide() {
    GetGameObject().SetActive(false);
}
