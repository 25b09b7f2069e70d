#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// A parameter value of an analytics event: a text, a whole number or a flag.
using AnalyticsValue = std::variant<std::string, int, bool>;
// The parameters of one event, in the order they were added.
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

// The service that takes the game's named custom events. One client is current at a time: made by its
// constructor, cleared by its destructor (tests make a recording one per case). With no client, events have
// nowhere to go and their senders say so in the log.
class AnalyticsClient {
public:
    AnalyticsClient();
    virtual ~AnalyticsClient();
    AnalyticsClient(const AnalyticsClient&) = delete;
    AnalyticsClient& operator=(const AnalyticsClient&) = delete;

    static AnalyticsClient* Current();

    // Hands one event over; answers whether the service took it. May throw: senders guard the call.
    virtual bool SendCustomEvent(const std::string& eventName, const AnalyticsParameters& parameters) = 0;
    // Moves work in progress on without waiting. Safe to call any number of times per frame.
    virtual void Poll() {}
};

}  // namespace engine
