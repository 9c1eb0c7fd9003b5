/*
 * Keeps a label in step with a level source by polling: Initialize stores the source and writes
 * once, then LateUpdate rewrites only when the id differs from the last one written.
 */
#include "screens/common/LevelHeader.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "flow/ILevelsInformant.h"

void LevelHeader::Initialize(ILevelsInformant& levelsInformant) {
    _levelsInformant = &levelsInformant;
    Write(levelsInformant.CurrentLevelID());
}

void LevelHeader::Write(int levelId) {
    _shownLevelId = levelId;
    // Ids count from zero, so id 0 reads "Level 1". Widening before the + 1 avoids overflow at the
    // largest int.
    if (engine::Text* header = _header.Get())
        header->SetText("Level " + std::to_string(static_cast<long long>(levelId) + 1));
}

void LevelHeader::LateUpdate() {
    // The pointer is null until Initialize has run, and updates may come before that.
    if (_levelsInformant && _levelsInformant->CurrentLevelID() != _shownLevelId)
        Write(_levelsInformant->CurrentLevelID());
}

void LevelHeader::Show() {
    GetGameObject().SetActive(true);
}

void LevelHeader::Hide() {
    GetGameObject().SetActive(false);
}
