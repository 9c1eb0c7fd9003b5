#pragma once
// The font of labels: one begun baking before the GL context existed, or the default font.

#include <future>
#include <memory>

#include "engine/core/AppIdentity.h"

namespace engine {

class Font;

class LabelFont {
public:
    LabelFont();
    ~LabelFont();

    /// Takes the font still baking in `baking` when given, else loads the default one now.
    void Begin(const AppIdentity& app, std::future<std::unique_ptr<Font>> baking);
    /// The font, waited for when it is still baking; nullptr when there is none.
    const Font* Get();
    /// The default font (Font::FindDefault with the app's font variable); nullptr, said on
    /// stderr, when there is none.
    static std::unique_ptr<Font> LoadDefault(const AppIdentity& app);

private:
    std::future<std::unique_ptr<Font>> _baking;
    std::unique_ptr<Font> _font;
};

}  // namespace engine
