/*
 * Rebuilds the platform list on Awake and takes the length from the platform count, every platform
 * counting equally.
 */
#include "flow/Road.h"

#include "flow/Platform.h"

void Road::Awake() {
    _platforms.clear();
    for (Platform* p : GetGameObject().GetComponentsInChildren<Platform>())
        _platforms.emplace_back(p);
}

int Road::Length() const {
    return static_cast<int>(_platforms.size()) * Platform::Length;
}
