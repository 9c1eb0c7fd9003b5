/*
 * Checks that a material's colours can be read and written by name, and that handing one material
 * to two renderers gives each an independent copy.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

TEST(Material, ColorPropertyIsTheMainColour) {
    Material m(Color(0.2f, 0.4f, 0.6f, 1));
    EXPECT_EQ(m.GetColor("_Color"), Color(0.2f, 0.4f, 0.6f, 1));
    m.SetColor("_Color", Color(1, 0, 0, 1));
    EXPECT_EQ(m.GetColor(), Color(1, 0, 0, 1));
    // The emission colour is stored apart, so the red set through "_Color" must survive this
    // write.
    m.SetColor("_EmissionColor", Color(0, 1, 0, 1));
    EXPECT_EQ(m.GetColor(), Color(1, 0, 0, 1));
    EXPECT_EQ(m.GetColor("_EmissionColor"), Color(0, 1, 0, 1));
    // A name that was never set is absent, yet reading it gives white instead of failing.
    EXPECT_FALSE(m.HasProperty("_Tint"));
    EXPECT_EQ(m.GetColor("_Tint"), Color(1, 1, 1, 1));
}

TEST(MeshRenderer, EachRendererOwnsItsMaterial) {
    Scene scene;
    Material shared(Color(0, 0, 1, 1));
    auto& a = scene.CreateObject("a").AddComponent<MeshRenderer>(MeshShape::Box);
    auto& b = scene.CreateObject("b").AddComponent<MeshRenderer>(MeshShape::Box);
    a.SetMaterial(shared);
    b.SetMaterial(shared);
    a.GetMaterial().SetColor(Color(1, 0, 0, 1));
    EXPECT_EQ(b.GetMaterial().GetColor(), Color(0, 0, 1, 1));
    EXPECT_EQ(shared.GetColor(), Color(0, 0, 1, 1));
}
