// trolley-dash: the game's entry point.
#include <cstdio>
#include <cstring>

#include "engine/core/Scene.h"
#include "engine/platform/headless/HeadlessPlatform.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::puts("usage: trolley-dash [--headless] [--frames N]");
            return 0;
        }
    }
    engine::Scene scene;
    engine::HeadlessPlatform platform(scene);
    platform.Step(60);
    return 0;
}
