#pragma once
// An analytics line as the game's analytics bridge wrote it: the record fields the client adds
// to every line (ids, time, version, platform) taken out, the bridge's own fields in their order.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace testsupport {

inline std::string BridgeFields(const std::string& line) {
    nlohmann::ordered_json record = nlohmann::ordered_json::parse(line);
    for (const char* key : {"event_id", "install_id", "session_id", "time", "version", "platform"})
        record.erase(key);
    return record.dump();
}

inline std::vector<std::string> BridgeFields(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& line : lines) out.push_back(BridgeFields(line));
    return out;
}

}  // namespace testsupport
