#include "track/Cash.h"

#include "cargo/ICashCollector.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"

void Cash::OnTriggerEnter(engine::Collider& other) {
    // A second collider entering in the frame before the pickup is gone takes nothing more.
    if (_collected) return;
    ICashCollector* collector = other.GetGameObject().GetComponent<ICashCollector>();
    if (!collector) return;
    _collected = true;
    collector->CollectCash(Amount);
    GetScene().Destroy(GetGameObject());
}
