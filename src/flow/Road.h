#pragma once
// A level's road: its edges and the platforms it is made of, collected when it is created.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Life.h"

class Platform;

class Road : public engine::Component {
public:
    /// The x of the road's left and right edges.
    static constexpr float LeftExtremePoint = -4.0f;
    static constexpr float RightExtremePoint = 4.0f;

    /// The number of platforms times Platform::Length.
    int Length() const;
    std::size_t PlatformCount() const { return _platforms.size(); }

    /// Collects the platforms on this object and its active descendants.
    void Awake() override;

private:
    std::vector<engine::ObjectRef<Platform>> _platforms;
};
