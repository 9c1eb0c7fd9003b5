#pragma once
// A shop's stand: fills itself with 28 goods of one kind, one every 0.1 s, laid out in 7 sloping
// rows of 4, and gives them out earliest-made first. Never refilled.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cargo/IItemsSender.h"
#include "cargo/ItemData.h"
#include "engine/core/Component.h"
#include "engine/core/Life.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

class Item;

class ItemsStand : public engine::Component, public IItemsSender {
public:
    // Authored setting: position of the first slot, local to the stand.
    void SetStartPosition(const engine::vec3& p) { _startPosition = p; }
    const engine::vec3& StartPosition() const { return _startPosition; }

    void Initialize(std::shared_ptr<const ItemData> data);
    /// Starts filling the stand.
    void AddAllItems();

    /// Takes the earliest-made good; `name` is ignored. Throws std::out_of_range when empty.
    Item* GetItem(const std::optional<std::string>& name) override;
    bool IsEmpty() const override;

    std::vector<Item*> Items() const;
    std::size_t Count() const { return Items().size(); }

private:
    void AddItem();
    engine::vec3 GetPositionFreeStance();
    engine::Routine AddingAllItemsDelayCoroutin();
    int _capacity() const { return _maxWidth * _maxLength; }

    engine::vec3 _startPosition{0.6f, 0.25f, -2.7f};
    std::vector<engine::ObjectRef<Item>> _items;
    std::shared_ptr<const ItemData> _data;
    int _maxWidth = 4;
    int _maxLength = 7;
    int _nextXPosition = 0;
    int _nextYPosition = 0;
    int _nextZPosition = 0;
    float _stepPositionX = -0.4f;
    float _stepPositionY = -0.2f;
    float _stepPositionZ = 0.5f;
    float _delay = 0.1f;
};
