/*
 * Drives a buyer's board through its states: Initialize sets up the paid or free look and hides
 * the smile, UpdateCountItems rewrites the count, and ShowSmile swaps the order for a smile.
 * Initialize has to come first, since it stores the ordered amount that later counts are shown
 * against. Each widget is optional and is skipped when its reference is empty.
 */
#include "cargo/BuyerDisplay.h"

#include <stdexcept>

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {
const engine::Color FreeColor(1, 0, 0, 1);
const engine::Color PlateColor(0.08f, 0.08f, 0.12f, 0.55f);
const engine::Color WarningPlateColor(1.0f, 0.86f, 0.25f, 0.95f);
constexpr float SmilePopDuration = 0.5f;
}  // namespace

void BuyerDisplay::SetCountHeader(engine::Text* label) {
    _countHeader.Reset(label);
}
void BuyerDisplay::SetItem(engine::Image* image) {
    _item.Reset(image);
}
void BuyerDisplay::SetSmile(engine::Image* image) {
    _smile.Reset(image);
}

void BuyerDisplay::SetPlate(engine::Image* plate) {
    _plate.Reset(plate);
}
void BuyerDisplay::SetWarning(engine::Image* warning) {
    _warning.Reset(warning);
}

void BuyerDisplay::Initialize(int orderPrice, int amountItems, const std::string& orderSprite) {
    if (engine::Text* label = _countHeader.Get()) {
        if (orderPrice != 0) {
            label->SetText(engine::Format("{0}/{1}", 0, amountItems));
        } else {
            // The free text stays as it is as long as UpdateCountItems is not called; the buyer
            // returns before that call when its price is 0.
            label->SetText("Free");
            label->SetColor(FreeColor);
        }
    }
    if (_item) _item->SetSprite(orderSprite);
    const bool free = orderPrice == 0;
    if (_plate) _plate->SetColor(free ? WarningPlateColor : PlateColor);
    if (_warning) _warning->GetGameObject().SetActive(free);
    _amountItems = amountItems;
    if (_smile) _smile->GetGameObject().SetActive(false);
}

void BuyerDisplay::UpdateCountItems(int currentAmountItems) {
    if (_countHeader)
        _countHeader->SetText(engine::Format("{0}/{1}", currentAmountItems, _amountItems));
}

void BuyerDisplay::ShowSmile() {
    if (_countHeader) _countHeader->GetGameObject().SetActive(false);
    if (_item) _item->GetGameObject().SetActive(false);
    if (_plate) _plate->GetGameObject().SetActive(false);
    engine::Image* smile = _smile.Get();
    if (!smile) return;
    engine::Transform& t = smile->GetTransform();
    // The scale drops to zero before the object is activated, so the smile never appears at full
    // size ahead of its pop.
    t.SetLocalScale(engine::vec3(0));
    smile->GetGameObject().SetActive(true);
    // Reached only when a smile image is set: a board without one returns earlier and needs no
    // sprites.
    if (_spriteSmiles.empty())
        throw std::out_of_range("buyer board '" + GetGameObject().Name() + "' has no smiles");
    const int index = GetScene().GetRandom().Range(0, static_cast<int>(_spriteSmiles.size()));
    smile->SetSprite(_spriteSmiles.at(static_cast<std::size_t>(index)));
    // OutBack overshoots the target and then settles, so the smile swells briefly past scale 1.
    engine::tween::Scale(t, 1.0f, SmilePopDuration).SetEase(engine::Ease::OutBack);
}
