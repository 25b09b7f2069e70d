/*
 * Keeps one pointer to the latest client made; destroying an earlier client leaves a later one
 * current.
 */
#include "engine/platform/AnalyticsClient.h"

namespace engine {
namespace {
AnalyticsClient* current = nullptr;
}

AnalyticsClient::AnalyticsClient() {
    current = this;
}

AnalyticsClient::~AnalyticsClient() {
    if (current == this) current = nullptr;
}

AnalyticsClient* AnalyticsClient::Current() {
    return current;
}

}  // namespace engine
