#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "content/art/AppIcon.h"

using content::art::IconShape;
using content::art::PaintAppIcon;
using engine::Color;

namespace {

float Distance(Color a, Color b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) + std::abs(a.a - b.a);
}

/// The mean colour of one cell of a grid of n × n over the icon.
Color Cell(const engine::Texture& t, int n, int cx, int cy) {
    Color sum(0);
    int count = 0;
    for (int y = cy * t.height / n; y < (cy + 1) * t.height / n; ++y)
        for (int x = cx * t.width / n; x < (cx + 1) * t.width / n; ++x, ++count)
            sum += t.GetPixel(x, y);
    return sum / static_cast<float>(count);
}

}  // namespace

TEST(AppIcon, FullBleedShapesHaveNoTransparentPixelAndTheRoundedOneHasClearCorners) {
    struct Case {
        IconShape shape;
        int size;
        bool clearCorners;
    };
    for (const Case& c :
         {Case{IconShape::Rounded, 192, true}, Case{IconShape::Rounded, 512, true},
          Case{IconShape::Maskable, 512, false}, Case{IconShape::Square, 180, false}}) {
        SCOPED_TRACE(c.size);
        const auto icon = PaintAppIcon(c.size, c.shape);
        ASSERT_EQ(icon->width, c.size);
        ASSERT_EQ(icon->height, c.size);
        int clear = 0;
        for (std::size_t i = 3; i < icon->pixels.size(); i += 4) clear += icon->pixels[i] < 255;
        if (c.clearCorners) {
            EXPECT_GT(clear, 0);
            EXPECT_EQ(icon->GetPixel(0, 0).a, 0.0f);
            EXPECT_EQ(icon->GetPixel(c.size - 1, c.size - 1).a, 0.0f);
            EXPECT_EQ(icon->GetPixel(c.size / 2, c.size / 2).a, 1.0f);
        } else {
            EXPECT_EQ(clear, 0) << "a launcher shows transparent pixels as black";
        }
    }
}

// A launcher crops a maskable icon to its own shape, which always keeps the middle circle: the
// art must lie inside it, with only the plain backdrop (a sky that changes from row to row, the
// road) beyond. Every row outside the circle is one colour, its edge pixel's.
TEST(AppIcon, TheMaskableArtKeepsInsideTheSafeCircle) {
    const int size = 512;
    const auto icon = PaintAppIcon(size, IconShape::Maskable);
    const float c = size * 0.5f, r = size * content::art::MaskableSafeRadius;
    int outside = 0, inside = 0;
    for (int y = 0; y < size; ++y) {
        const Color backdrop = icon->GetPixel(0, y);
        for (int x = 0; x < size; ++x) {
            const float d =
                std::hypot(static_cast<float>(x) + 0.5f - c, static_cast<float>(y) + 0.5f - c);
            const bool differs = Distance(icon->GetPixel(x, y), backdrop) > 0.02f;
            if (d > r + 1)
                outside += differs;
            else
                inside += differs;
        }
    }
    EXPECT_EQ(outside, 0) << "art pixels a circular mask would cut off";
    EXPECT_GT(inside, size * size / 10) << "the art itself";
}

// The small icon is the big one drawn smaller, not another picture or a blank.
TEST(AppIcon, TheSmallIconShowsTheSamePictureAsTheLargeOne) {
    const auto small = PaintAppIcon(192, IconShape::Rounded);
    const auto large = PaintAppIcon(512, IconShape::Rounded);
    constexpr int N = 8;
    float worst = 0, spread = 0;
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            worst = std::max(worst, Distance(Cell(*small, N, x, y), Cell(*large, N, x, y)));
            spread = std::max(spread, Distance(Cell(*large, N, x, y), Cell(*large, N, 0, N / 2)));
        }
    EXPECT_LT(worst, 0.12f);
    EXPECT_GT(spread, 0.5f) << "the picture has art, not one colour";
}

TEST(AppIcon, ASizeTooSmallToDrawIsRefused) {
    EXPECT_THROW(PaintAppIcon(15, IconShape::Rounded), std::out_of_range);
    EXPECT_THROW(PaintAppIcon(0, IconShape::Square), std::out_of_range);
    EXPECT_NO_THROW(PaintAppIcon(16, IconShape::Maskable));
}
