#include "services/AdsFunctions.h"

// No advertising service in this build; a real one would set _rewardedAdDone and call the reward paths of
// the callers when a video is watched to the end.
void AdsFunctions::ShowAd(const std::string& typeOfAd) {}
