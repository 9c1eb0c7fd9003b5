#pragma once
// Who the engine runs for: the name its messages start with, the window's title and the
// environment variable that names the font file. The app fills it and hands it to the platform,
// which passes it on to the renderer; the engine's own defaults name nobody.
//
//   engine::AppIdentity app{.name = "my-game", .title = "My Game", .fontVariable = "MY_FONT"};
//   std::fprintf(stderr, "%s\n", app.Message("no sound").c_str());   // "my-game: no sound"

#include <string>
#include <string_view>

namespace engine {

struct AppIdentity {
    /// Starts every line the engine prints ("name: ..."); none when empty.
    std::string name;
    /// The window's title.
    std::string title;
    /// The environment variable holding the font file's path; not looked at when empty.
    std::string fontVariable;

    /// `text` as the engine says it: after the app's name when there is one.
    std::string Message(std::string_view text) const {
        std::string out = name.empty() ? std::string() : name + ": ";
        out += text;
        return out;
    }
};

}  // namespace engine
