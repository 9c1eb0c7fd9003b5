/*
 * Runs transfers of goods as coroutines between two abstract ends, a sender and a recipient. Both
 * loops take a good with GetItem, pass it to TransmitOne, which parents it and starts its jump,
 * and then call OnItemReceiving while the good is still in the air. The landing is reported later,
 * from the tween, through OnItemReceived. On each pass the loops check both life tokens before
 * touching either end, because a holder may be destroyed during the wait.
 */
#include "cargo/ItemTransmitter.h"

#include "cargo/IItemsRecipient.h"
#include "cargo/IItemsSender.h"
#include "cargo/Item.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace {

// Holders are scene components; a transfer that outlives one of its two ends stops quietly
// instead of touching it. Holders that are not components are taken to live as long as needed.
template <class Role>
engine::LifePtr LifeOf(Role& role) {
    if (auto* c = dynamic_cast<engine::Component*>(&role)) return c->GetLife();
    return nullptr;
}

bool Alive(const engine::LifePtr& life) {
    return !life || life->alive;
}

void TransmitOne(Item& item, IItemsRecipient& recipient) {
    const JumpData& jump = recipient.JumpData();
    // Parenting comes before the jump because the landing point is local to the recipient and
    // LocalJump moves the good in its parent's space.
    item.SetParent(&recipient.ThisTransform());
    item.DisablePhysics();
    const engine::vec3 landing = recipient.GetPosition();
    engine::TweenHandle tween = engine::tween::LocalJump(item.GetTransform(), landing, jump.Power(),
                                                         jump.Number(), jump.Duration());
    // The tween dies with the good's object, so `good` is alive whenever this runs.
    tween.OnComplete([good = &item, to = &recipient, life = LifeOf(recipient)] {
        if (Alive(life)) to->OnItemReceived(*good);
    });
    item.BeginJump(tween);
}

// Free functions rather than members: a routine may run on after the transmitter's owner is gone.
engine::Routine NameTransfer(IItemsSender& sender, IItemsRecipient& recipient,
                             std::optional<std::string> name, std::function<void(Item&)> action) {
    const engine::LifePtr senderLife = LifeOf(sender);
    const engine::LifePtr recipientLife = LifeOf(recipient);
    const engine::WaitForSeconds wait = engine::Wait(recipient.ReceiveDelay());
    for (;;) {
        if (!Alive(senderLife) || !Alive(recipientLife)) co_return;
        // A nameless take from an empty cart or stand throws, so emptiness is checked before
        // GetItem.
        if (sender.IsEmpty()) co_return;
        Item* item = sender.GetItem(name);
        // Null means that the sender still has goods but none of this name; the transfer ends
        // instead of waiting for one.
        if (!item) co_return;
        TransmitOne(*item, recipient);
        recipient.OnItemReceiving(*item);
        if (action) action(*item);
        co_await wait;
    }
}

engine::Routine CountTransfer(int count, std::optional<std::string> name, IItemsSender& sender,
                              IItemsRecipient& recipient, std::function<void()> action) {
    const engine::LifePtr senderLife = LifeOf(sender);
    const engine::LifePtr recipientLife = LifeOf(recipient);
    const engine::WaitForSeconds wait = engine::Wait(recipient.ReceiveDelay());
    int remaining = count;
    for (;;) {
        if (!Alive(senderLife) || !Alive(recipientLife)) co_return;
        // Zero is tested after the wait, so with a count of 3 and a delay of d the goods leave at
        // 0, d and 2d, and the action runs at 3d. A count of 0 runs the action at once and takes
        // nothing.
        if (remaining == 0) {
            if (action) action();
            co_return;
        }
        Item* item = sender.GetItem(name);
        if (!item) co_return;
        TransmitOne(*item, recipient);
        recipient.OnItemReceiving(*item);
        --remaining;
        co_await wait;
    }
}

}  // namespace

void ItemTransmitter::Transmitting(Item& item, IItemsRecipient& recipient) {
    TransmitOne(item, recipient);
}

void ItemTransmitter::TransmittingItem(Item& item, IItemsSender& /*sender*/,
                                       IItemsRecipient& recipient) {
    Transmitting(item, recipient);
    // Same order as in the loops: the good is already parented and jumping when the recipient
    // hears of it.
    recipient.OnItemReceiving(item);
}

engine::Routine ItemTransmitter::MultiTransmittingCoroutine(IItemsSender& sender,
                                                            IItemsRecipient& recipient,
                                                            std::optional<std::string> name,
                                                            std::function<void(Item&)> action) {
    return NameTransfer(sender, recipient, std::move(name), std::move(action));
}

engine::Routine ItemTransmitter::MultiCountTransmittingCoroutine(
    int count, std::optional<std::string> nameItem, IItemsSender& sender,
    IItemsRecipient& recipient, std::function<void()> action) {
    return CountTransfer(count, std::move(nameItem), sender, recipient, std::move(action));
}
