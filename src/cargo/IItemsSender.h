#pragma once
// Role of a holder that gives goods out (the cart, a shop's stand).

#include <optional>
#include <string>

class Item;

class IItemsSender {
public:
    virtual ~IItemsSender() = default;

    /// Takes one good out and returns it, already off the holder's list and reported; nullptr when
    /// no suitable good is there. No name (nullopt) means any good.
    virtual Item* GetItem(const std::optional<std::string>& name) = 0;
    virtual bool IsEmpty() const = 0;
};
