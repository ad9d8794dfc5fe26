#pragma once
#include <string>
#include <vector>

namespace engine {

// RGBA8 pixels, rows top to bottom (PNG through stb_image / stb_image_write).
struct ImageFile {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;

    // An empty image when the file is missing or not an image.
    static ImageFile Read(const std::string& path);
    // False (and a logged error) when the file cannot be written.
    [[nodiscard]] bool WritePng(const std::string& path) const;
    // RGBA at (x, y) with y counted from the bottom, as GL and the screen do.
    const unsigned char* PixelFromBottom(int x, int y) const {
        return &pixels[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
    }
};

}  // namespace engine
