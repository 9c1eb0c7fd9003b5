#pragma once
// Role of whatever takes money pickups (the cart).

class ICashCollector {
public:
    virtual ~ICashCollector() = default;
    virtual void CollectCash(int cash) = 0;
};
