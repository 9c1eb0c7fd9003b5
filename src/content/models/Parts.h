#pragma once
// Small helpers the model builders share: an empty node, a node with one primitive renderer,
// a darker shade of a colour.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"

namespace content::models {

inline engine::GameObject& Node(engine::Scene& scene, const char* name, engine::Transform& parent,
                                engine::vec3 pos, engine::vec3 euler = engine::vec3(0)) {
    engine::GameObject& o = scene.CreateObject(name, &parent);
    o.GetTransform().SetLocalPosition(pos);
    if (euler != engine::vec3(0)) o.GetTransform().SetLocalEulerAngles(euler);
    return o;
}

inline engine::MeshRenderer& Part(engine::Scene& scene, const char* name, engine::Transform& parent,
                                  engine::vec3 pos, engine::MeshShape shape, engine::vec3 size,
                                  engine::Color color, engine::vec3 euler = engine::vec3(0)) {
    return Node(scene, name, parent, pos, euler)
        .AddComponent<engine::MeshRenderer>(shape, size, color);
}

inline engine::Color Darker(engine::Color c, float f = 0.75f) {
    return engine::Color(engine::vec3(c) * f, c.a);
}

}  // namespace content::models
