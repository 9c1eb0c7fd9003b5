/*
 * Replaces the current level with a clone of the requested template and remembers the clone for
 * the next replacement.
 */
#include "flow/LevelSpawner.h"

#include <stdexcept>

#include "engine/core/Scene.h"
#include "flow/Level.h"

void LevelSpawner::SetLevel(Level* level) {
    _level.Reset(level);
}

Level& LevelSpawner::Spawn(int levelID) {
    // The old level goes before the index is checked, so a bad index throws with no current level
    // left.
    if (Level* old = _level.Get()) RemoveLevel(*old);
    if (levelID < 0 || levelID >= LevelsCount())
        throw std::out_of_range("level index " + std::to_string(levelID) + " outside the " +
                                std::to_string(LevelsCount()) + " levels");
    engine::GameObject& clone = GetScene().Instantiate(_levels[static_cast<std::size_t>(levelID)]);
    Level* level = clone.GetComponent<Level>();
    if (!level) {
        // The clone is already in the scene and would stay there unowned after the throw.
        GetScene().Destroy(clone);
        throw std::invalid_argument("level template '" +
                                    _levels[static_cast<std::size_t>(levelID)].Name() +
                                    "' has no Level at its root");
    }
    _level.Reset(level);
    return *level;
}

void LevelSpawner::RemoveLevel(Level& level) {
    GetScene().Destroy(level.GetGameObject());
    _level.Reset();
}
