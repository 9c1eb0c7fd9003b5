#pragma once
// Role of a holder that sells its goods to a buyer on the buyer's order (the cart).

#include "engine/core/Routine.h"

class IBuyer;

class IItemsSeller {
public:
    virtual ~IItemsSeller() = default;

    /// Starts, on the seller, the paid sale of the buyer's order.
    virtual void TryGetItemForMoney(IBuyer& buyer) = 0;
    /// Builds the free sale to `buyer`, not yet started: the buyer starts it on itself and may
    /// stop it.
    virtual engine::Routine TryGetItemForFree(IBuyer& buyer) = 0;
};
