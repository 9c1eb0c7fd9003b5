// Renderer throughput: 2,000 boxes of one mesh and one colour under one directional light, seen
// by a perspective camera that moves along the rows, drawn in a 720 x 1280 window with vsync off.
// Prints one line: RESULT scene=... mean_ms=... p99_ms=... fps=... draw_calls=...
//
// The floors of the same window, measured the same way, put the figure in proportion:
//   bench_render_boxes clear   nothing but clearing and presenting the frame
//   bench_render_boxes quad    one full-screen textured quad (the cost of touching every pixel)
//   bench_render_boxes         the boxes (the default; "boxes" says the same)
//
// The scene was described for cameras that look down their -z axis; ours look down +z, so the
// same view (camera pitched 25 degrees down towards the rows at negative z, light from above)
// is Euler (25, 180, 0) for the camera and (50, 210, 0) for the light.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIBuild.h"

using namespace engine;

int main(int argc, char** argv) {
    std::string what = argc > 1 ? argv[1] : "boxes";
    if (what != "boxes" && what != "clear" && what != "quad") {
        std::fprintf(stderr, "usage: bench_render_boxes [boxes|clear|quad]\n");
        return 2;
    }
    SdlOptions options;
    options.app.title = "bench_render_boxes";
    options.width = 720;
    options.height = 1280;
    options.vsync = false;
    options.frameCap = 0;
    options.msaa = 0;
    options.audio = false;
    SdlPlatform platform;
    if (!platform.Open(options)) {
        std::fprintf(stderr, "%s\n", platform.Error().c_str());
        return 1;
    }
    Scene scene;
    platform.Attach(scene);

    for (int i = 0; what == "boxes" && i < 2000; ++i) {
        auto& box = scene.CreateObject("Box");
        box.GetTransform().SetPosition(
            vec3(static_cast<float>(i % 10) - 5, 0.4f, -std::floor(static_cast<float>(i) / 10)));
        box.AddComponent<MeshRenderer>(MeshShape::Box, vec3(0.8f), Color(0.9f, 0.5f, 0.2f, 1));
    }
    if (what == "quad") {
        auto& canvas = ui::CreateCanvas(scene, "Canvas");
        auto& quad = ui::CreateElement(scene, "Quad", canvas.GetTransform());
        quad.SetAnchorMin({0, 0}).SetAnchorMax({1, 1}).SetSizeDelta({0, 0});
        quad.GetGameObject().AddComponent<Image>("coin");
    }
    auto& sun = scene.CreateObject("Light");
    sun.GetTransform().SetEulerAngles(vec3(50, 210, 0));
    sun.AddComponent<DirectionalLight>(Color(1, 1, 1, 1), 1.0f);
    auto& eye = scene.CreateObject("Camera");
    eye.GetTransform().SetPosition(vec3(0, 6, 8));
    eye.GetTransform().SetEulerAngles(vec3(25, 180, 0));
    auto& camera = eye.AddComponent<Camera>();
    camera.SetFarClipPlane(300);

    constexpr int Warmup = 30, Measured = 300;
    std::vector<double> ms;
    ms.reserve(Measured);
    int drawCalls = 0;
    using Clock = std::chrono::steady_clock;
    // TD_SCREENSHOT=file.png keeps a picture of the last frame.
    const char* shot = std::getenv("TD_SCREENSHOT");
    for (int f = 0; f < Warmup + Measured; ++f) {
        eye.GetTransform().Translate(vec3(0, 0, -0.05f), Space::World);
        if (shot && f == Warmup + Measured - 1) {
            PlatformHooks hooks;
            hooks.afterFrame = [&] { return platform.Screenshot(shot); };
            platform.SetHooks(std::move(hooks));
        }
        auto t0 = Clock::now();
        if (!platform.RunFrame()) break;
        auto t1 = Clock::now();
        if (f >= Warmup) {
            ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            drawCalls = platform.GetRenderer()->LastFrame().drawCalls;
        }
    }
    if (ms.empty()) return 1;
    double mean = 0;
    for (double v : ms) mean += v;
    mean /= static_cast<double>(ms.size());
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    double p99 = sorted[std::min(
        sorted.size() - 1, static_cast<std::size_t>(static_cast<double>(sorted.size()) * 0.99))];
    std::fprintf(stderr, "gl: %s; frames: %zu; instances: %d\n", platform.GlVersion().c_str(),
                 ms.size(), platform.GetRenderer()->LastFrame().instances);
    std::printf("RESULT scene=%s mean_ms=%.2f p99_ms=%.2f fps=%.1f draw_calls=%d\n", what.c_str(),
                mean, p99, 1000.0 / mean, drawCalls);
    std::fflush(stdout);
    return 0;
}
