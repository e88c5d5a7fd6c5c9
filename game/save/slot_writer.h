// Writes one save slot as a whole or not at all. The thumbnail and the
// record are written (atomically) to staging files beside the slot's files;
// only when both are written and the EL module has stored its data are they
// renamed over the slot's files, the record last, since the record is what
// makes a slot count as saved. A failure at any step leaves the slot's
// previous files (or its emptiness) exactly as they were.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/value.h"
#include "engine/render/image.h"

namespace game {

struct SlotWrite {
    int slot_id { -1 };
    // The source frame, any size; read only, never changed.
    std::shared_ptr<engine::Image const> frame;
    engine::Dict record;
    std::filesystem::path thumbnail_file;
    std::filesystem::path record_file;
    // Stores the EL module's data for the slot.
    std::function<bool(int)> save_el_data;
};

enum class SlotWriteOutcome { Saved, ThumbnailFailed, RecordFailed, ELFailed };

inline constexpr int THUMBNAIL_WIDTH = 384;
inline constexpr int THUMBNAIL_HEIGHT = 216;

// The frame resampled to 384 x 216 (Lanczos, whatever its aspect ratio).
engine::Image make_thumbnail(engine::Image const& frame);

// Safe to run off the main thread: it touches only the files it is given
// and the EL module's files of that slot.
SlotWriteOutcome write_slot(SlotWrite const& write);

} // namespace game
