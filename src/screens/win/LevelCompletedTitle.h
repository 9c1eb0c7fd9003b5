#pragma once
// The title of the win screen, the same for every level.

#include "engine/core/Component.h"
#include "engine/core/Life.h"
#include "engine/ui/Text.h"

class LevelCompletedTitle : public engine::Component {
public:
    // The line break splits the title over two lines.
    static constexpr const char* TitleText = "level \ncompleted";

    // Call before Show; until then the pop-up duration is 0.
    void Initialize(float durationShowAnimation) { _durationShowAnimation = durationShowAnimation; }
    void Show(int numberCompletedLevel);
    void Hide();

    void Awake() override;

private:
    void ShowAnimations();

    engine::ObjectRef<engine::Text> _title;
    float _durationShowAnimation = 0;
};
