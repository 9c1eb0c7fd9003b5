#pragma once
// A buyer's board: the count of goods received against goods ordered ("3/5") or "Free", the
// picture of the ordered goods, and a smile that pops up when a paid order is complete.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Life.h"

namespace engine {
class Text;
class Image;
}  // namespace engine

class BuyerDisplay : public engine::Component {
public:
    // Authored settings.
    void SetCountHeader(engine::Text* label);
    void SetItem(engine::Image* image);
    void SetSmile(engine::Image* image);
    /// The smiles to choose from (sprite names); at least one.
    void SetSpriteSmiles(std::vector<std::string> sprites) { _spriteSmiles = std::move(sprites); }

    void Initialize(int orderPrice, int amountItems, const std::string& orderSprite);
    void UpdateCountItems(int currentAmountItems);
    /// Replaces the count and the picture by a randomly chosen smile. Throws std::out_of_range
    /// when there are no smiles to choose from.
    void ShowSmile();

private:
    engine::ObjectRef<engine::Text> _countHeader;
    engine::ObjectRef<engine::Image> _item;
    engine::ObjectRef<engine::Image> _smile;
    std::vector<std::string> _spriteSmiles;
    int _amountItems = 0;
};
