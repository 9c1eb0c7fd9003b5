#pragma once
// A buyer's board: the count of goods received against goods ordered ("3/5") or "Free", the
// picture of the ordered goods, and a smile that pops up when a paid order is complete. The
// picture and the count sit on one plate; a free buyer's plate is a warning sign (it takes
// goods and pays nothing).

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
    /// Optional: the plate behind the picture and the count, and the warning sign a free
    /// buyer's board shows (hidden on a paid one).
    void SetPlate(engine::Image* plate);
    void SetWarning(engine::Image* warning);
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
    engine::ObjectRef<engine::Image> _plate;
    engine::ObjectRef<engine::Image> _warning;
    std::vector<std::string> _spriteSmiles;
    int _amountItems = 0;
};
