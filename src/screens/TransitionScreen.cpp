/*
 * Drives the black cover with fade tweens on its image: Show fades it from opaque to clear, Hide
 * jumps it to opaque. In both, the tween's completion switches the object off, so a killed fade
 * leaves it on.
 */
#include "screens/TransitionScreen.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/UITween.h"

namespace {
const engine::Color OpaqueBlack(0, 0, 0, 1);
}

void TransitionScreen::Show() {
    GetGameObject().SetActive(true);
    engine::Image* image = _imageTransition.Get();
    if (!image) return;
    // A fade cut short by the kill at a screen switch leaves the cover part-transparent: every
    // transition begins opaque.
    image->SetColor(OpaqueBlack);
    // The object may be destroyed while the fade runs, so the callback tests this reference before
    // touching the cover.
    engine::ObjectRef<TransitionScreen> self(this);
    engine::tween::Fade(*image, 0.0f, FadeDuration).OnComplete([self, image] {
        if (!self) return;
        self->GetGameObject().SetActive(false);
        image->SetColor(OpaqueBlack);
    });
}

void TransitionScreen::Hide() {
    GetGameObject().SetActive(true);
    engine::Image* image = _imageTransition.Get();
    if (!image) {
        GetGameObject().SetActive(false);
        return;
    }
    engine::ObjectRef<TransitionScreen> self(this);
    engine::tween::Fade(*image, 1.0f, 0.0f).OnComplete([self] {
        if (self) self->GetGameObject().SetActive(false);
    });
}
