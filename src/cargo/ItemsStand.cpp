/*
 * Fills a grid of slots with cloned goods over time and hands them out from the front of a list.
 * AddAllItems starts a routine that calls AddItem once per slot; AddItem takes the next slot,
 * clones the template and appends the good. Initialize must come first, since AddItem throws
 * without goods data. The list holds references that turn empty when a good is destroyed, so
 * readers skip or drop those.
 */
#include "cargo/ItemsStand.h"

#include <algorithm>
#include <stdexcept>

#include "cargo/Item.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"

namespace {
constexpr float GrowDuration = 0.3f;
}

void ItemsStand::Initialize(std::shared_ptr<const ItemData> data) {
    _data = std::move(data);
}

void ItemsStand::AddAllItems() {
    StartRoutine(AddingAllItemsDelayCoroutin());
}

engine::Routine ItemsStand::AddingAllItemsDelayCoroutin() {
    const engine::WaitForSeconds wait = engine::Wait(_delay);
    for (int i = 0; i < _capacity(); ++i) {
        co_await wait;
        AddItem();
    }
}

engine::vec3 ItemsStand::GetPositionFreeStance() {
    // X and Y step together and start over with each row. With the default settings slot 0 is
    // (0.6, 0.25, -2.7), slot 1 is (0.2, 0.05, -2.7), slot 3 is (-0.6, -0.35, -2.7), and slot 4
    // opens the next row at (0.6, 0.25, -2.2).
    const engine::vec3 p(_startPosition.x + _stepPositionX * static_cast<float>(_nextXPosition),
                         _startPosition.y + _stepPositionY * static_cast<float>(_nextYPosition),
                         _startPosition.z + _stepPositionZ * static_cast<float>(_nextZPosition));
    ++_nextXPosition;
    ++_nextYPosition;
    if (_nextXPosition >= _maxWidth) {
        _nextXPosition = 0;
        _nextYPosition = 0;
        // After the last row the grid starts again at slot 0.
        if (++_nextZPosition >= _maxLength) _nextZPosition = 0;
    }
    return p;
}

void ItemsStand::AddItem() {
    if (!_data) throw std::invalid_argument("stand '" + GetGameObject().Name() + "' has no goods");
    const engine::vec3 slot = GetPositionFreeStance();
    engine::GameObject& clone = GetScene().Instantiate(_data->Item());
    Item* item = clone.GetComponent<Item>();
    if (!item) {
        // The clone is already in the scene, so it is destroyed before the throw to leave no stray
        // object behind.
        GetScene().Destroy(clone);
        throw std::invalid_argument("goods template '" + _data->Item().Name() +
                                    "' carries no Item");
    }
    engine::Transform& t = clone.GetTransform();
    t.SetPosition(slot);
    item->Initialize(_data->ItemName(), _data->Price());
    // Starts from nothing, so that the tween below grows the good to full size.
    t.SetLocalScale(engine::vec3(0));
    t.SetParent(&GetTransform(), false);
    engine::tween::Scale(t, 1.0f, GrowDuration);
    _items.emplace_back(item);
}

Item* ItemsStand::GetItem(const std::optional<std::string>& /*name*/) {
    // Dropping dead references first makes the front entry a live good.
    std::erase_if(_items, [](const auto& ref) { return !ref; });
    if (_items.empty()) throw std::out_of_range("a good was asked of an empty stand");
    Item* item = _items.front().Get();
    _items.erase(_items.begin());
    return item;
}

bool ItemsStand::IsEmpty() const {
    return std::none_of(_items.begin(), _items.end(), [](const auto& ref) { return bool(ref); });
}

std::vector<Item*> ItemsStand::Items() const {
    std::vector<Item*> out;
    for (const auto& ref : _items)
        if (Item* item = ref.Get()) out.push_back(item);
    return out;
}
