#pragma once
// The "Level {0}" header of the main menu. It shows the level being played: it is written at
// start and rewritten whenever the current level changes (checked after every frame's updates).

#include "engine/core/Component.h"
#include "engine/core/Life.h"
#include "engine/ui/Text.h"
class ILevelsInformant;

class LevelHeader : public engine::Component {
public:
    /// Authored: the header label.
    void SetHeader(engine::Text& header) { _header = &header; }

    void Initialize(ILevelsInformant& levelsInformant);
    void Show();
    void Hide();

    void LateUpdate() override;

private:
    void Write(int levelId);

    engine::ObjectRef<engine::Text> _header;
    ILevelsInformant* _levelsInformant = nullptr;
    int _shownLevelId = 0;
};
