// libFuzzer target: image decoding from untrusted bytes (a save's thumbnail,
// a modded asset), then the operations that follow a successful decode.
#include <cstdlib>
#include <span>

#include "engine/render/image_codec.h"
#include "engine/render/lanczos.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    engine::Image image = engine::decode_image(std::span(data, size), "fuzz input");
    if (image.is_empty() || int64_t(image.width()) * image.height() > 1 << 20)
        return 0;
    engine::Image small = engine::resample_lanczos(image, 1 + image.width() % 7, 1 + image.height() % 5);
    auto png = engine::encode_png(small);
    if (engine::decode_image(png, "fuzz round trip") != small)
        std::abort(); // what we write must read back exactly
    return 0;
}
