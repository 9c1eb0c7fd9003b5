#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Texture.h"

using namespace engine;

namespace {

Texture Grey(int width, int height, int channels, const std::vector<int>& values) {
    Texture t;
    t.name = "grid";
    t.width = width;
    t.height = height;
    t.channels = channels;
    for (int v : values)
        for (int c = 0; c < channels; ++c) t.pixels.push_back(static_cast<std::uint8_t>(v));
    return t;
}

}  // namespace

// Each level down is the mean of the texels it covers; odd edges fold into their neighbours, so
// every texel of the bigger level counts once and a thin texture keeps its length's detail.
TEST(Texture, HalvedAveragesTheTexelsEachOneCovers) {
    struct Case {
        const char* what;
        int width, height, channels;
        std::vector<int> texels;  // rows from the top
        int outWidth, outHeight;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"two by two", 2, 2, 4, {0, 100, 200, 100}, 1, 1, {100}},
        {"rounded to nearest", 2, 2, 1, {0, 0, 1, 2}, 1, 1, {1}},
        {"four by two", 4, 2, 4, {0, 0, 200, 200, 100, 100, 40, 40}, 2, 1, {50, 120}},
        {"three by three folds the last row and column",
         3,
         3,
         4,
         {0, 0, 90, 0, 0, 90, 90, 90, 90},
         1,
         1,
         {50}},
        {"five by one", 5, 1, 4, {10, 30, 60, 60, 60}, 2, 1, {20, 60}},
        {"one by four", 1, 4, 1, {0, 20, 100, 200}, 1, 2, {10, 150}},
        {"one by one stays", 1, 1, 4, {77}, 1, 1, {77}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Texture t = Grey(c.width, c.height, c.channels, c.texels);
        t.smooth = true;
        t.repeat = true;
        t.border = 3;
        Texture h = t.Halved();
        EXPECT_EQ(h.width, c.outWidth);
        EXPECT_EQ(h.height, c.outHeight);
        EXPECT_EQ(h.channels, c.channels);
        EXPECT_EQ(h.name, "grid");
        EXPECT_TRUE(h.smooth && h.repeat);
        EXPECT_EQ(h.border, 3);
        EXPECT_EQ(h.pixels, Grey(c.outWidth, c.outHeight, c.channels, c.expected).pixels);
    }
}

// The colour channels and the alpha are averaged each on its own.
TEST(Texture, HalvedKeepsTheChannelsApart) {
    auto t = Texture::Create("quad", 2, 2);
    t->SetPixel(0, 0, Color(1, 0, 0, 1));
    t->SetPixel(1, 0, Color(0, 1, 0, 1));
    t->SetPixel(0, 1, Color(0, 0, 1, 0));
    t->SetPixel(1, 1, Color(0, 0, 1, 0));
    Texture h = t->Halved();
    ASSERT_EQ(h.pixels.size(), 4u);
    EXPECT_EQ(h.pixels, (std::vector<std::uint8_t>{64, 64, 128, 128}));
}
