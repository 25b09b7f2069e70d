#include "services/TestVideo.h"

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"

void TestVideo::OnEnable() {
    if (started_) return;
    started_ = true;
    moviePath = (engine::ContentPath() / "StreamingAssets" / "Video.mp4").string();
    StartCoroutine(WaitForTheEnd());
}

engine::Routine TestVideo::WaitForTheEnd() {
    co_await engine::WaitForSeconds(10.0f);
    // The line's spelling is what log readers match on.
    engine::Log::Info("VideoPlaybakcCompleted");
}
