#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// Uploads RGBA8 pixels into the bound 2D texture with every mipmap level made here rather than by
// glGenerateMipmap: a software driver compiles its mipmap code (a tenth of a second and more) the first time
// a process asks for it, and keeps none of it for the next start. The levels are the software driver's
// own, byte for byte where a side halves evenly (within one step of 255 where rounding a position differs).
// `made`: the levels below the top, from MakeMipmaps (made now when null).
using MipLevels = std::vector<std::vector<std::uint8_t>>;
void UploadWithMipmaps(int width, int height, const std::uint8_t* rgba, const MipLevels* made = nullptr);

// Every level below the top, down to 1 x 1 (needs no GL: any thread).
MipLevels MakeMipmaps(int width, int height, const std::uint8_t* rgba);

// The level below one of `width` x `height` (each side halved, at least 1), into `out`.
void HalveRgba(int width, int height, const std::uint8_t* in, std::uint8_t* out);

}  // namespace engine
