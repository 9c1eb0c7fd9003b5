#pragma once
// The cargo value over the character, as a dollar amount in short-scale text ("$2M").

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Life.h"

namespace engine {
class Text;
}

class PlayerPriceDisplay : public engine::Component {
public:
    // Authored setting: the label.
    void SetPriceHeader(engine::Text* header);
    engine::Text* PriceHeader() const { return _priceHeader.Get(); }

    void UpdatePrice(int price);
    /// Deactivates the label's own object.
    void Hide();

    /// "$" and the short-scale text of `price`: 1999 gives "$1K", -20 gives "$-20".
    static std::string PriceText(int price);

    /// The label rides at least this high over the character, clear of the cart's cash pop-up
    /// below it, so the two never print over each other.
    static constexpr float MinHeight = 4.3f;
    void Start() override;

private:
    engine::ObjectRef<engine::Text> _priceHeader;
};
