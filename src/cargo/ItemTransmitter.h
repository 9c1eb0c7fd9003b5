#pragma once
// Moves goods between holders: takes them out of a sender one at a time, parents each to the
// recipient and makes it jump to the recipient's landing position. Holds no state, so one
// transmitter can run any number of transfers at once.

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Routine.h"

class Item;
class IItemsSender;
class IItemsRecipient;

class ItemTransmitter {
public:
    /// Builds the name transfer: goods of `name` (any good with nullopt) leave `sender` at once and
    /// then one recipient ReceiveDelay apart, until the sender is empty or has none of the name.
    /// `action`, if given, is called for every good after the recipient's OnItemReceiving.
    engine::Routine MultiTransmittingCoroutine(IItemsSender& sender, IItemsRecipient& recipient,
                                               std::optional<std::string> name,
                                               std::function<void(Item&)> action = nullptr);
    /// Builds the count transfer: moves `count` goods of `nameItem`, then calls `action` one
    /// ReceiveDelay after the last one set off. When the sender runs out first, `action` is never
    /// called; a negative count moves goods until there are none of the name.
    engine::Routine MultiCountTransmittingCoroutine(int count, std::optional<std::string> nameItem,
                                                    IItemsSender& sender,
                                                    IItemsRecipient& recipient,
                                                    std::function<void()> action);
    /// Moves one good that the caller already took out of its sender.
    void TransmittingItem(Item& item, IItemsSender& sender, IItemsRecipient& recipient);

private:
    /// The single transfer: parent, hold, jump to the landing position, report the landing.
    void Transmitting(Item& item, IItemsRecipient& recipient);
};
