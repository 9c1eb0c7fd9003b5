#pragma once
// The full-screen black cover that fades away at the start and after every screen switch.

#include "engine/core/Component.h"
#include "engine/core/Life.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"

class TransitionScreen : public engine::Component {
public:
    static constexpr float FadeDuration = 2.0f;

    /// Authored: the image that covers the screen.
    void SetImageTransition(engine::Image& image) { _imageTransition = &image; }
    engine::Image* ImageTransition() const { return _imageTransition.Get(); }

    /// Switches the cover on, opaque black, and fades it away; then switches it off and makes it
    /// opaque black again for the next time.
    void Show();
    /// Makes the cover opaque at once (at the next tween step) and switches it off.
    void Hide();

private:
    engine::ObjectRef<engine::Image> _imageTransition;
};
