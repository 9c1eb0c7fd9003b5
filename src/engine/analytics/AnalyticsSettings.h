#pragma once
// How a deployment sets up the analytics client: where the events go and what every line says
// of the build.

#include <string>

namespace engine {

struct AnalyticsSettings {
    /// The ClickHouse HTTP endpoint the lines are uploaded to (http://host:8123/); empty: the
    /// lines stay in the data folder and nothing leaves the device.
    std::string url;
    /// The game's version, on every line.
    std::string version;
    /// "linux" or "web"; empty: the platform this build runs on.
    std::string platform;
    /// The player's say, for a client that uploads: off, no line is written or sent and the
    /// unsent ones are deleted. A client without a URL writes its lines whatever this says.
    bool enabled = true;
};

}  // namespace engine
