#pragma once
// A shop's price board: the goods' price ("25$") and picture.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Life.h"

namespace engine {
class Text;
class Image;
}  // namespace engine

class ShopDisplay : public engine::Component {
public:
    // Authored settings.
    void SetItemPrice(engine::Text* label);
    void SetItemSprite(engine::Image* image);

    void UpdatePriceDisplay(int price, const std::string& sprite);

private:
    engine::ObjectRef<engine::Text> _itemPrice;
    engine::ObjectRef<engine::Image> _itemSprite;
};
