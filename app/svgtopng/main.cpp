// svgtopng SVG PNG SIZE: the icon files of an install, drawn from the game's SVG icon at build time.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/ui/SvgImage.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: svgtopng SVG PNG SIZE\n");
        return 2;
    }
    const int size = std::atoi(argv[3]);
    std::string error;
    const auto image = engine::ui::SvgImage::Render(argv[1], size, size, &error);
    if (!image || !image->WritePng(argv[2], &error)) {
        std::fprintf(stderr, "svgtopng: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
