#pragma once
// The two-line title of the lose screen: "level {0}", then "Failed".

#include "engine/core/Component.h"
#include "engine/core/Life.h"
#include "engine/ui/Text.h"

class LevelFailedTitle : public engine::Component {
public:
    /// Authored: the first line (the level) and the second ("Failed").
    void SetTitles(engine::Text& titleLevel, engine::Text& titleFailed) {
        _titleLevel = &titleLevel;
        _titleFailed = &titleFailed;
    }

    void Initialize(float durationShowAnimation) { _durationShowAnimation = durationShowAnimation; }
    void Show(int numberfailedLevel);
    void Hide();

private:
    void ShowAnimations();

    engine::ObjectRef<engine::Text> _titleLevel;
    engine::ObjectRef<engine::Text> _titleFailed;
    float _durationShowAnimation = 0;
};
