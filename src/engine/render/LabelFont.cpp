/*
 * Supplies the font for labels, either from a bake already under way or loaded on the spot;
 * failures in LoadDefault end as nullptr.
 */
#include "engine/render/LabelFont.h"

#include <cstdio>
#include <exception>
#include <string>
#include <utility>

#include "engine/render/Font.h"

namespace engine {

// Defined here, where Font is complete, because unique_ptr needs the full type to delete it.
LabelFont::LabelFont() = default;

LabelFont::~LabelFont() = default;

void LabelFont::Begin(const AppIdentity& app, std::future<std::unique_ptr<Font>> baking) {
    if (baking.valid())
        _baking = std::move(baking);
    else
        _font = LoadDefault(app);
}

const Font* LabelFont::Get() {
    // Taking the result makes the future invalid, so the wait happens once; an exception from the
    // baking is rethrown here.
    if (_baking.valid()) _font = _baking.get();
    return _font.get();
}

std::unique_ptr<Font> LabelFont::LoadDefault(const AppIdentity& app) {
    std::string fontPath = Font::FindDefault(app.fontVariable);
    if (fontPath.empty()) {
        const std::string hint = app.fontVariable.empty() ? "" : " (set " + app.fontVariable + ")";
        std::fprintf(
            stderr, "%s\n",
            app.Message("DejaVuSans-Bold.ttf not found" + hint + "; labels are not drawn").c_str());
        return nullptr;
    }
    try {
        return Font::Load(fontPath);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n",
                     app.Message(std::string(e.what()) + "; labels are not drawn").c_str());
        return nullptr;
    }
}

}  // namespace engine
