// An image in memory: 8-bit RGBA (straight alpha), rows top to bottom, no
// padding. Copies are deep; pass by const reference where no copy is meant.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/value.h"

namespace engine {

class Image {
public:
    Image() = default;
    Image(int width, int height, Color fill = Color(0, 0, 0, 0));

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool is_empty() const { return m_width <= 0 || m_height <= 0; }

    uint8_t* data() { return m_pixels.data(); }
    uint8_t const* data() const { return m_pixels.data(); }
    size_t byte_size() const { return m_pixels.size(); }
    int pitch() const { return m_width * 4; }

    uint8_t* pixel(int x, int y) { return m_pixels.data() + (size_t(y) * size_t(m_width) + size_t(x)) * 4; }
    uint8_t const* pixel(int x, int y) const { return m_pixels.data() + (size_t(y) * size_t(m_width) + size_t(x)) * 4; }
    Color color_at(int x, int y) const;
    void set_color_at(int x, int y, Color color);
    void fill(Color color);

    // The part inside the given rectangle, cut to the image's bounds.
    Image sub_image(int x, int y, int w, int h) const;
    // Copies src with its top-left corner at (x, y), replacing pixels (no blending).
    void blit(Image const& src, int x, int y);
    // True when every pixel's alpha is 255.
    bool is_opaque() const;

    bool operator==(Image const&) const = default;

private:
    int m_width { 0 };
    int m_height { 0 };
    std::vector<uint8_t> m_pixels;
};

} // namespace engine
