#pragma once
// Role: takes money in.

class IAcceptingMoney {
public:
    virtual ~IAcceptingMoney() = default;
    virtual void AddMoney(int amount) = 0;
};
