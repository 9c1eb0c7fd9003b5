#pragma once
// A service that a scene runs at fixed points of its frame (physics, UI routing, camera, drawing).

#include "engine/core/Pointer.h"

namespace engine {

class GameObject;

class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    /// Frame step 1: a pointer event from the platform. Return true when it was consumed.
    virtual bool OnPointer(const PointerEvent& /*event*/) { return false; }
    /// Frame step 2, after the components' FixedUpdate: one fixed step of `dt` scaled seconds.
    virtual void FixedStep(float /*dt*/) {}
    /// Frame step 6, after the components' LateUpdate.
    virtual void LateUpdate() {}
    /// Frame step 7.
    virtual void Render() {}
    /// Frame step 9, after the objects destroyed in the frame are freed: work that would
    /// otherwise fall on the next frame's first step (a level built this frame) can be done here.
    virtual void EndFrame() {}
    /// An object is about to be freed (its components' OnDestroy already ran).
    virtual void OnObjectDestroyed(GameObject& /*object*/) {}
};

}  // namespace engine
