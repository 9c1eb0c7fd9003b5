#pragma once
// Clones the level of an index from the list of level templates; keeps at most one level.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Life.h"
#include "engine/core/Template.h"

class Level;

class LevelSpawner : public engine::Component {
public:
    // Authored settings: the level templates in play order (each builds a Level at its root),
    // and optionally a level already in the scene, which the first spawn replaces.
    void SetLevels(std::vector<engine::Template> levels) { _levels = std::move(levels); }
    void AddLevel(engine::Template level) { _levels.push_back(std::move(level)); }
    void SetLevel(Level* level);

    int LevelsCount() const { return static_cast<int>(_levels.size()); }
    /// The current level's clone; nullptr before the first spawn.
    Level* CurrentLevel() const { return _level.Get(); }

    /// Destroys the current level (at the end of the frame) and clones the template of
    /// `levelID` at the root of the scene. Throws std::out_of_range for an index outside
    /// [0, LevelsCount) and std::invalid_argument for a template without a Level at its root.
    Level& Spawn(int levelID);

private:
    void RemoveLevel(Level& level);

    std::vector<engine::Template> _levels;
    engine::ObjectRef<Level> _level;
};
