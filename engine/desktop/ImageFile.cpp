/*
 * Reads PNG files into RGBA pixels and writes them back through the stb libraries, whose
 * implementations are compiled into this unit.
 */
#include "engine/desktop/ImageFile.h"

#include <cstring>

#include "engine/core/Log.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace engine {

ImageFile ImageFile::Read(const std::string& path) {
    ImageFile img;
    int w = 0, h = 0, n = 0;
    // The final 4 makes stb expand any image to RGBA; n only receives the file's own channel
    // count.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) return img;
    img.width = w, img.height = h;
    img.pixels.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return img;
}

bool ImageFile::WritePng(const std::string& path) const {
    // The size test stops an empty image before stb sees it.
    if (width <= 0 || height <= 0 || !stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4)) {
        Log::Error("Desktop: cannot write the screenshot '" + path + "'");
        return false;
    }
    return true;
}

}  // namespace engine
