/*
 * Creates, reads, fills, crops and copies 8-bit RGBA pixel buffers. Coordinates outside the image
 * are tolerated: reads give transparent black, writes are dropped and rectangles are clipped. The
 * loops rely on the buffer holding exactly width * height * 4 bytes, as the constructor sets it
 * up.
 */
#include "engine/render/image.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Rounds, then clamps: 0.5 gives 127.5 and so 128, while 1.2 gives 306 and so 255.
uint8_t byte_of(float c) { return uint8_t(std::clamp(std::lround(double(c) * 255.0), 0L, 255L)); }
}

Image::Image(int width, int height, Color fill_color)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)), m_pixels(size_t(m_width) * size_t(m_height) * 4) {
    fill(fill_color);
}

Color Image::color_at(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return Color(0, 0, 0, 0);
    auto const* p = pixel(x, y);
    return Color::from_rgba8(p[0], p[1], p[2], p[3]);
}

void Image::set_color_at(int x, int y, Color color) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    auto* p = pixel(x, y);
    p[0] = byte_of(color.r);
    p[1] = byte_of(color.g);
    p[2] = byte_of(color.b);
    p[3] = byte_of(color.a);
}

void Image::fill(Color color) {
    uint8_t const rgba[4] = { byte_of(color.r), byte_of(color.g), byte_of(color.b), byte_of(color.a) };
    for (size_t i = 0; i < m_pixels.size(); i += 4)
        std::copy(rgba, rgba + 4, m_pixels.begin() + long(i));
}

Image Image::sub_image(int x, int y, int w, int h) const {
    int x0 = std::clamp(x, 0, m_width), y0 = std::clamp(y, 0, m_height);
    // The far edge counts from the unclamped x, so the rectangle is cut, not shifted: x = -2 with
    // w = 5 keeps columns 0 to 2.
    int x1 = std::clamp(x + std::max(w, 0), x0, m_width), y1 = std::clamp(y + std::max(h, 0), y0, m_height);
    Image out(x1 - x0, y1 - y0);
    for (int row = y0; row < y1; ++row)
        std::copy_n(pixel(x0, row), size_t(x1 - x0) * 4, out.pixel(0, row - y0));
    return out;
}

void Image::blit(Image const& src, int x, int y) {
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + src.width(), m_width), y1 = std::min(y + src.height(), m_height);
    if (x1 <= x0 || y1 <= y0)
        return;
    // x0 - x skips the source columns cut off on the left: at x = -3 copying starts from source
    // column 3.
    for (int row = y0; row < y1; ++row)
        std::copy_n(src.pixel(x0 - x, row - y), size_t(x1 - x0) * 4, pixel(x0, row));
}

// Index 3 is the first alpha byte. An empty image counts as opaque.
bool Image::is_opaque() const {
    for (size_t i = 3; i < m_pixels.size(); i += 4)
        if (m_pixels[i] != 255)
            return false;
    return true;
}

} // namespace engine
