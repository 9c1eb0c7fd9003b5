#pragma once
// Data asset describing one kind of goods: its name (also the name buyers order it by), its
// price, its picture on the boards, and the template cloned to make one good.

#include <string>
#include <utility>

#include "engine/core/Template.h"

class ItemData {
public:
    ItemData(std::string itemName, int price, std::string icon, engine::Template itemPrefab)
        : _itemName(std::move(itemName)),
          _price(price),
          _icon(std::move(icon)),
          _itemPrefab(std::move(itemPrefab)) {}

    const std::string& ItemName() const { return _itemName; }
    int Price() const { return _price; }
    /// Sprite name of the goods' picture.
    const std::string& Icon() const { return _icon; }
    /// The template of one good; it carries an Item (or Tomatoes), a rigid body and a collider.
    const engine::Template& Item() const { return _itemPrefab; }

private:
    std::string _itemName;
    int _price;
    std::string _icon;
    engine::Template _itemPrefab;
};
