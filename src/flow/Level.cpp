/*
 * Looks the road up once in Awake and answers length queries from that reference, throwing when it
 * is empty.
 */
#include "flow/Level.h"

#include <stdexcept>

#include "flow/Road.h"

void Level::Awake() {
    _road.Reset(GetGameObject().GetComponentInChildren<Road>());
}

int Level::LengthLevelRoad() const {
    const Road* road = _road.Get();
    if (!road) throw std::invalid_argument("level '" + GetGameObject().Name() + "' has no road");
    return road->Length();
}
