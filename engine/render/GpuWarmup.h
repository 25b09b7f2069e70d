#pragma once

#include <thread>

namespace engine {

class Window;

// A software driver compiles the code it generates mipmaps with the first time a texture asks for them,
// which would be a tenth of a second inside the first frame. This does it on a thread of its own while
// the first scene is built: the window's context is that thread's meanwhile, so nothing may call OpenGL
// between the constructor and Finish (scenes are built without it).
class GpuWarmup {
public:
    explicit GpuWarmup(Window& window);
    ~GpuWarmup() { Finish(); }
    GpuWarmup(const GpuWarmup&) = delete;
    GpuWarmup& operator=(const GpuWarmup&) = delete;

    // Waits for the thread; the context is the calling thread's again.
    void Finish();

private:
    Window& window_;
    std::thread thread_;
};

}  // namespace engine
