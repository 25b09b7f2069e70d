#include <gtest/gtest.h>

#include "engine/audio/AudioClips.h"

// Nobody hears a test: its clips are read from their recipes and know their lengths, but no samples are made,
// as in a headless run (making the menu's music alone was half of a map test's time). The sound's own suites
// (engine/audio) are built without this and make every sample.
namespace {

class SilentClips : public ::testing::Environment {
public:
    void SetUp() override { engine::AudioClips::SetSilent(true); }
};

[[maybe_unused]] ::testing::Environment* const silentClips = ::testing::AddGlobalTestEnvironment(new SilentClips);

}  // namespace
