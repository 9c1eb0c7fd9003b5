// A cart ride through our physics layer: a kinematic open-box cart runs 600 units of road made of
// static platforms moved ahead as it passes, through trigger zones that count the cart's entries,
// while 28 waves of 6 loose spheres drop into its bed. Prints one RESULT line.
//
// 12 platforms 8 x 1 x 20 (top at y = 0) laid end to end from z = 0, moved ahead by 240 once the
// cart is 30 past them; 30 trigger boxes 8 x 4 x 1 at y = 1.5, z = 4 + 8k, moved ahead by 240
// once the cart is 20 past them; the cart (inner 4 x 6, floor 0.5, walls 1.5 high and 0.5 thick)
// stands at y = 0.05 from z = 10 and moves +z at 10 units/s; a wave of 6 spheres of radius 0.25
// every 50 steps, 1 above the walls over the cart, moving with it; 3,000 steps of 1/50 s.
//
// With --weave the cart also weaves sideways, x = 1.5 sin(2 pi t / 1 s), and hops every 400
// steps, y = 16 s (1 - s) for s going from 0 to 1 over 50 steps. The RESULT line says which
// variant ran (variant=straight or variant=weave).

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

namespace {

constexpr int Steps = 3000;
constexpr int FullLoadFrom = 1500;
constexpr int Waves = 28;
constexpr int WaveEvery = 50;
constexpr float CartSpeed = 10.0f;
constexpr float FloorTop = 0.5f;  // in the cart's frame
constexpr float WallTop = FloorTop + 1.5f;
constexpr float StartY = 0.05f;
constexpr float WeaveAmplitude = 1.5f;
constexpr float WeavePeriod = 1.0f;  // seconds
constexpr int HopEvery = 400;        // steps
constexpr int HopSteps = 50;
constexpr float HopHeight = 16.0f;  // y = HopHeight s (1 - s): 4 at the top

/// Moves the cart every physics step, like a movement component would.
struct CartDriver : Component {
    bool weave = false;
    int step = 0;
    void FixedUpdate() override {
        Transform& t = GetTransform();
        vec3 p = t.Position() + vec3(0, 0, CartSpeed * Time::FixedStep);
        ++step;
        if (weave) {
            p.x = WeaveAmplitude * std::sin(Phase());
            const float s = HopProgress();
            p.y = StartY + HopHeight * s * (1.0f - s);
        }
        t.SetPosition(p);
    }
    /// The cart's velocity during the step to come, for things dropped in moving with it.
    vec3 Velocity() const {
        if (step == 0) return vec3(0);  // it has not started yet
        if (!weave) return {0, 0, CartSpeed};
        const float omega = 2.0f * std::numbers::pi_v<float> / WeavePeriod;
        const float s = HopProgress();
        const bool hopping = step % HopEvery < HopSteps;
        const float climb =
            hopping ? HopHeight * (1.0f - 2.0f * s) / (HopSteps * Time::FixedStep) : 0.0f;
        return {WeaveAmplitude * omega * std::cos(Phase()), climb, CartSpeed};
    }

private:
    float Phase() const {
        const float time = static_cast<float>(step) * Time::FixedStep;
        return 2.0f * std::numbers::pi_v<float> * time / WeavePeriod;
    }
    float HopProgress() const {
        const int intoHop = step % HopEvery;
        return intoHop <= HopSteps ? static_cast<float>(intoHop) / HopSteps : 0.0f;
    }
};

/// A zone that counts how often the cart enters it (the cart has several colliders: an entry is
/// the first of them coming in).
struct CartArea : Component {
    Rigidbody* cart = nullptr;
    int* entries = nullptr;
    int inside = 0;
    void OnTriggerEnter(Collider& other) override {
        if (other.AttachedRigidbody() != cart) return;
        if (inside++ == 0) ++*entries;
    }
    void OnTriggerExit(Collider& other) override {
        if (other.AttachedRigidbody() == cart) inside = std::max(0, inside - 1);
    }
};

/// Moves static things ahead of the cart once it has passed them.
struct Recycler : Component {
    Transform* cart = nullptr;
    float pastBy = 0;     // how far the cart must be past the far end
    float halfDepth = 0;  // half the object's length along z
    void FixedUpdate() override {
        Transform& t = GetTransform();
        const vec3 p = t.Position();
        if (cart->Position().z > p.z + halfDepth + pastBy) t.SetPosition(p + vec3(0, 0, 240));
    }
};

GameObject& AddBox(Scene& scene, const char* name, vec3 pos, vec3 size, bool trigger,
                   Transform* parent = nullptr) {
    GameObject& go = scene.CreateObject(name, parent);
    go.GetTransform().SetPosition(pos);
    auto& box = go.AddComponent<BoxCollider>();
    box.SetSize(size);
    box.SetTrigger(trigger);
    return go;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(
        v.size() - 1, static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size()))) - 1);
    return v[i];
}

double Mean(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return v.empty() ? 0 : s / static_cast<double>(v.size());
}

}  // namespace

int main(int argc, char** argv) {
    bool weave = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--weave") == 0) {
            weave = true;
        } else {
            std::fprintf(stderr, "usage: bench_cart_ride [--weave]\n");
            return 2;
        }
    }
    Scene scene(2024);
    Random& random = scene.GetRandom();

    GameObject& cart = scene.CreateObject("cart");
    cart.GetTransform().SetPosition({0, StartY, 10});
    Rigidbody& cartBody = cart.AddComponent<Rigidbody>();
    cartBody.SetKinematic(true);
    cartBody.SetUseGravity(false);
    Transform* ct = &cart.GetTransform();
    const vec3 o = ct->Position();
    AddBox(scene, "floor", o + vec3(0, 0.25f, 0), {5, 0.5f, 7}, false, ct);
    AddBox(scene, "left", o + vec3(-2.25f, 1.25f, 0), {0.5f, 1.5f, 7}, false, ct);
    AddBox(scene, "right", o + vec3(2.25f, 1.25f, 0), {0.5f, 1.5f, 7}, false, ct);
    AddBox(scene, "front", o + vec3(0, 1.25f, 3.25f), {4, 1.5f, 0.5f}, false, ct);
    AddBox(scene, "back", o + vec3(0, 1.25f, -3.25f), {4, 1.5f, 0.5f}, false, ct);
    CartDriver& driver = cart.AddComponent<CartDriver>();
    driver.weave = weave;

    for (int i = 0; i < 12; ++i) {
        GameObject& p = AddBox(scene, "platform", {0, -0.5f, 10.0f + 20.0f * static_cast<float>(i)},
                               {8, 1, 20}, false);
        auto& r = p.AddComponent<Recycler>();
        r.cart = ct;
        r.pastBy = 30;
        r.halfDepth = 10;
    }
    int entries = 0;
    for (int k = 0; k < 30; ++k) {
        GameObject& z =
            AddBox(scene, "area", {0, 1.5f, 4.0f + 8.0f * static_cast<float>(k)}, {8, 4, 1}, true);
        auto& area = z.AddComponent<CartArea>();
        area.cart = &cartBody;
        area.entries = &entries;
        auto& r = z.AddComponent<Recycler>();
        r.cart = ct;
        r.pastBy = 20;
        r.halfDepth = 0;  // measured from the zone's centre
    }

    std::vector<GameObject*> spheres;
    std::vector<double> stepMs;
    stepMs.reserve(Steps);
    for (int step = 0; step < Steps; ++step) {
        if (step % WaveEvery == 0 && step / WaveEvery < Waves) {
            for (float x : {-1.2f, 0.0f, 1.2f})
                for (float z : {-1.5f, 1.5f}) {
                    GameObject& s = scene.CreateObject("sphere", ct);
                    s.GetTransform().SetLocalPosition({x + random.Range(-0.2f, 0.2f),
                                                       WallTop + 1.0f,
                                                       z + random.Range(-0.3f, 0.3f)});
                    s.AddComponent<SphereCollider>().SetRadius(0.25f);
                    s.AddComponent<Rigidbody>().SetVelocity(driver.Velocity());
                    spheres.push_back(&s);
                }
        }
        const auto t0 = std::chrono::steady_clock::now();
        scene.Frame(Time::FixedStep);
        const auto t1 = std::chrono::steady_clock::now();
        stepMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }

    int inside = 0, lost = 0;
    for (GameObject* s : spheres) {
        const vec3 w = s->GetTransform().Position();
        const vec3 p = ct->InverseTransformPoint(w);
        if (std::fabs(p.x) < 2.0f && std::fabs(p.z) < 3.0f && p.y > FloorTop && p.y < WallTop)
            ++inside;
        if (w.y < -50.0f) ++lost;
    }
    const std::vector<double> full(stepMs.begin() + FullLoadFrom, stepMs.end());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf(
        "RESULT variant=%s mean_ms=%.4f p99_ms=%.4f fullload_mean_ms=%.4f fullload_p99_ms=%.4f "
        "inside_cart=%d "
        "lost=%d cart_area_entries=%d peak_rss_mb=%.1f\n",
        weave ? "weave" : "straight", Mean(stepMs), Percentile(stepMs, 0.99), Mean(full),
        Percentile(full, 0.99), inside, lost, entries,
        static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}
