#include "game/save/slot_writer.h"

#include "engine/io/atomic_file.h"
#include "engine/render/image_codec.h"
#include "engine/render/lanczos.h"
#include "game/save/save_files.h"
#include "game/save/save_record.h"

namespace game {

namespace fs = std::filesystem;

namespace {

void discard(fs::path const& file) {
    std::error_code ec;
    fs::remove(file, ec);
}

bool commit(fs::path const& staged, fs::path const& file) {
    std::error_code ec;
    fs::rename(staged, file, ec);
    return !ec;
}

} // namespace

engine::Image make_thumbnail(engine::Image const& frame) { return engine::resample_lanczos(frame, THUMBNAIL_WIDTH, THUMBNAIL_HEIGHT); }

SlotWriteOutcome write_slot(SlotWrite const& write) {
    std::error_code ec;
    fs::create_directories(write.record_file.parent_path(), ec);

    auto const staged_thumbnail = save_files::staging_file(write.thumbnail_file);
    auto const staged_record = save_files::staging_file(write.record_file);

    auto const png = write.frame ? engine::encode_png(make_thumbnail(*write.frame)) : std::vector<uint8_t>();
    if (png.empty()
        || !engine::write_file_atomic(staged_thumbnail, std::string_view(reinterpret_cast<char const*>(png.data()), png.size())))
        return SlotWriteOutcome::ThumbnailFailed;

    if (!engine::write_file_atomic(staged_record, record_text(write.record))) {
        discard(staged_thumbnail);
        return SlotWriteOutcome::RecordFailed;
    }

    // The EL module writes its slot file atomically too, so a refusal leaves
    // its previous data in place.
    if (!write.save_el_data || !write.save_el_data(write.slot_id)) {
        discard(staged_thumbnail);
        discard(staged_record);
        return SlotWriteOutcome::ELFailed;
    }

    // Renames within one folder fail only on a broken file system; then the
    // slot may keep its old record beside the new thumbnail, never a torn file.
    if (!commit(staged_thumbnail, write.thumbnail_file)) {
        discard(staged_thumbnail);
        discard(staged_record);
        return SlotWriteOutcome::ThumbnailFailed;
    }
    if (!commit(staged_record, write.record_file)) {
        discard(staged_record);
        return SlotWriteOutcome::RecordFailed;
    }
    return SlotWriteOutcome::Saved;
}

} // namespace game
