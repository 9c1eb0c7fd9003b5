#pragma once
// The analytics service client: what the game reports about its levels. Calls never fail
// towards the game; a client that cannot deliver drops the report.

#include <map>
#include <string>

namespace engine {

class IAnalyticsClient {
public:
    using Properties = std::map<std::string, std::string>;

    virtual ~IAnalyticsClient() = default;
    virtual void GameStarted(const std::string& level) = 0;
    virtual void GameFinished(bool completed, float score, const std::string& level,
                              const Properties& eventProperties = {}) = 0;
};

}  // namespace engine
