// trolley-dash in the browser: reads the page's URL for the same flags as the command line
// (?autoplay&levels=1&seed=7), loads the bundled content, builds the game scene and hands the
// game's one run loop (GameRunner) to the browser's animation frames. The page keeps running
// after main returns.
#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../GameRunner.h"
#include "../Options.h"
#include "../RunSetup.h"
#include "content/Autopilot.h"
#include "content/ContentError.h"
#include "content/ContentLoader.h"
#include "content/GameSession.h"
#include "engine/audio/Haptics.h"
#include "engine/core/Files.h"
#include "engine/core/Scene.h"
#include "engine/platform/web/WebPlatform.h"
#include "engine/render/Renderer.h"
#include "flow/BinarySaveSystem.h"
#include "flow/PlayerWallet.h"

namespace {

// clang-format off
EM_JS(char*, td_web_url_parameters, (), {
    // "?autoplay&levels=2" -> "autoplay\n\nlevels\n2": each name and value on a line of its
    // own; a line break inside one becomes a space, which no flag's value has.
    var lines = [];
    new URLSearchParams(window.location.search).forEach(function(value, key) {
        lines.push(key.split('\n').join(' '), value.split('\n').join(' '));
    });
    var text = lines.join('\n');
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

EM_JS(double, td_web_url_number, (const char* name, double fallback), {
    var v = new URLSearchParams(window.location.search).get(UTF8ToString(name));
    return v === null || v === "" || isNaN(Number(v)) ? fallback : Number(v);
});

EM_JS(char*, td_web_analytics_url, (), {
    // The page's own ?analytics=URL, else the deployment's analyticsUrl setting in index.html.
    var url = new URLSearchParams(window.location.search).get('analytics') ||
              (typeof Module.analyticsUrl === 'string' ? Module.analyticsUrl : "");
    if (url.indexOf("http://") !== 0 && url.indexOf("https://") !== 0) url = "";
    var size = lengthBytesUTF8(url) + 1;
    var out = _malloc(size);
    stringToUTF8(url, out, size);
    return out;
});

EM_JS(void, td_web_publish, (const char* json), {
    Module.tdState = JSON.parse(UTF8ToString(json));
});

EM_JS(void, td_web_show_error, (const char* text), {
    var el = document.getElementById('error');
    if (el) { el.textContent = UTF8ToString(text); el.style.display = 'block'; }
});
// clang-format on

/// The page's address parameters, in order.
std::vector<app::UrlParameter> UrlParameters() {
    char* text = td_web_url_parameters();
    const std::string all = text;
    std::free(text);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= all.size() && !all.empty()) {
        std::size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        lines.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    std::vector<app::UrlParameter> parameters;
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2)
        parameters.push_back({lines[i], lines[i + 1]});
    return parameters;
}

/// The save the page found in the browser's storage, as JSON ("null" when there is none).
std::string StoredSave() {
    const engine::FileRead file = engine::ReadRegularFile(
        std::filesystem::path(engine::WebPlatform::DataDir) / BinarySaveSystem::FileName,
        {.maxBytes = 4096});
    if (!file.Ok()) return "null";
    std::string error;
    std::optional<SaveData> save = BinarySaveSystem::Decode(
        {reinterpret_cast<const std::uint8_t*>(file.bytes.data()), file.bytes.size()}, error);
    if (!save) return "null";
    return "{\"level\":" + std::to_string(save->Level()) +
           ",\"money\":" + std::to_string(save->Money()) + "}";
}

void Fail(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    td_web_show_error(message.c_str());
}

/// Everything the running page keeps: it lives until the tab closes.
struct WebGame {
    content::ContentSet content;
    std::unique_ptr<app::RunSetup> setup;
    engine::WebPlatform* platform = nullptr;  // the setup's
    std::string storedSave = "null";

    /// One animation frame of the run loop; at its end the exit path runs (the save).
    bool Frame() {
        const bool go = setup->Runner().Frame();
        if (!go) setup->Runner().Finish();
        // The screen stays on while a run goes on; in the menus and end screens it may dim.
        platform->SetKeepAwake(go && setup->Session().View().running);
        Publish(!go);
        return go;
    }

    int Balance() {
        const PlayerWallet* wallet = setup->Scene().FindFirstObjectOfType<PlayerWallet>();
        return wallet ? wallet->AmountMoney() : 0;
    }

    /// What the page shows of the game to scripts (tests, figures): Module.tdState.
    void Publish(bool done) {
        const content::AutopilotView view = setup->Session().View();
        int level = -1;
        for (std::size_t i = 0; i < content.levels.size(); ++i)
            if (&content.levels[i] == view.level) level = static_cast<int>(i);
        const auto vibrations = setup->Scene().GetOrAddSystem<engine::Haptics>().Pulses();
        std::string json =
            "{\"frames\":" + std::to_string(platform->Frames()) +
            ",\"level\":" + std::to_string(level) +
            ",\"waitingForFirstTap\":" + (view.waitingForFirstTap ? "true" : "false") +
            ",\"running\":" + (view.running ? "true" : "false") +
            ",\"playerX\":" + std::to_string(view.playerX) + ",\"storedSave\":" + storedSave +
            ",\"drawCalls\":" + std::to_string(platform->DrawCalls()) +
            ",\"balance\":" + std::to_string(Balance()) +
            ",\"vibrations\":" + std::to_string(vibrations) +
            ",\"done\":" + (done ? "true" : "false") + "}";
        td_web_publish(json.c_str());
    }
};

}  // namespace

int main() {
    const auto launched = std::chrono::steady_clock::now();
    auto* game = new WebGame;  // the page's lifetime
    app::Options options;
    try {
        options = app::ParseUrlOptions(UrlParameters());
    } catch (const app::UsageError& e) {
        Fail("trolley-dash: " + e.message);
        return app::ExitUsage;
    }
    try {
        game->content = content::LoadContent("/content");
    } catch (const content::ContentError& e) {
        Fail(std::string("trolley-dash: bad content: ") + e.what());
        return app::ExitContent;
    }
    game->setup = std::make_unique<app::RunSetup>(options, game->content);
    auto platform = std::make_unique<engine::WebPlatform>(game->setup->Scene());
    game->platform = platform.get();
    engine::WebOptions web;
    web.app = app::GameRunner::Identity();
    // ?scale=S draws at S pixels per CSS pixel at most; ?aa=0 turns multisampling off.
    web.maxPixelRatio =
        static_cast<float>(std::clamp(td_web_url_number("scale", web.maxPixelRatio), 0.25, 4.0));
    web.antialias = td_web_url_number("aa", 1) != 0;
    // ?render-scale=S draws the world at S times the canvas's resolution; without it the scale
    // follows the frame rate.
    if (options.renderScale) web.renderScale = *options.renderScale;
    // An autoplayed run steps the game like the headless one, so its level lines match.
    if (options.autoplay) web.fixedDelta = 1.0f / options.fps;
    if (!platform->Open(web)) {
        Fail(platform->Error());
        return app::ExitRuntime;
    }
    try {
        platform->Attach();
    } catch (const std::exception& e) {
        Fail(std::string("trolley-dash: the renderer does not start in this browser (") + e.what() +
             ")");
        return app::ExitRuntime;
    }
    game->setup->SetPlatform(std::move(platform));
    game->storedSave = StoredSave();
    content::SessionSettings sessionSettings{engine::WebPlatform::DataDir};
    char* analyticsUrl = td_web_analytics_url();
    sessionSettings.analytics.url = analyticsUrl;
    std::free(analyticsUrl);
    game->setup->Start(sessionSettings, launched);
    game->platform->Loop([game] { return game->Frame(); });
    return 0;
}
