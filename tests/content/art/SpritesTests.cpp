/*
 * Checks that the sprites added to the engine's library can be fetched by name, have visible
 * pixels and cover each icon an item may use.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "content/ItemLooks.h"
#include "content/art/Sprites.h"
#include "engine/core/Scene.h"
#include "engine/render/SpriteLibrary.h"

using namespace engine;

TEST(GameSprites, EveryOneHasAPictureAndIsPaintedOnce) {
    Scene scene;
    auto& lib = scene.GetOrAddSystem<SpriteLibrary>();
    content::art::AddSprites(lib);
    ASSERT_FALSE(content::art::SpriteNames().empty());
    for (const std::string& name : content::art::SpriteNames()) {
        SCOPED_TRACE(name);
        TextureRef t = lib.Get(name);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->name, name);
        ASSERT_GT(t->width, 0);
        std::size_t opaque = 0;
        // The pixels are four bytes each with alpha last, so the walk starts at 3 and steps by 4.
        for (std::size_t i = 3; i < t->pixels.size(); i += 4) opaque += t->pixels[i] > 100;
        EXPECT_GT(opaque, 0u);
        // A second request must return the same texture, not a newly painted equal one.
        EXPECT_EQ(lib.Get(name), t);
    }
    // The engine's blob shadow stays beside them.
    EXPECT_TRUE(lib.Has("shadow"));
}

TEST(GameSprites, EveryIconItemsJsonMayNameIsPainted) {
    const auto& names = content::art::SpriteNames();
    for (std::string_view icon : content::ItemIcons)
        EXPECT_NE(std::find(names.begin(), names.end(), icon), names.end()) << icon;
}
