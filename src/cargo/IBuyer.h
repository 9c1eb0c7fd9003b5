#pragma once
// Role of a recipient with an order: so many goods of one name, paid or free.

#include <string>

#include "cargo/IItemsRecipient.h"

class IBuyer : public IItemsRecipient {
public:
    /// 0 marks a free order; any other value a paid one.
    virtual int OrderPrice() const = 0;
    virtual int OrderAmountItems() const = 0;
    virtual const std::string& OrderItemName() const = 0;
};
