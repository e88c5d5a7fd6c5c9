// Small helpers the screens share: folder scans of the game's resources,
// screenshots beside the executable, file dialog and drop-down set-up, BBCode
// markup for rich-text labels, the typewriter reveal, the slide-out-and-back
// of a notification, and a pool of screen instances.
//
// Tool keeps no state of its own. What an animation must remember lives on
// the control it animates, as attached values under the names below, so a
// second call finds and stops the first one's animation.
#pragma once

#include <array>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/value.h"

namespace engine {
class Control;
class FileDialog;
class Image;
class Node;
class OptionButton;
class RichTextLabel;
class Tween;
} // namespace engine

namespace game {

class FrameSource;

class Tool {
public:
    Tool() = delete;

    // ---- Rich-text effects: the tags put around a marked piece of text
    struct RichEffect {
        std::string_view name;
        std::string_view open;
        std::string_view close;
    };
    static constexpr std::array<RichEffect, 12> RICH_EFFECTS { {
        { "bold", "[b]", "[/b]" },
        { "italic", "[i]", "[/i]" },
        { "underline", "[u]", "[/u]" },
        { "strike", "[s]", "[/s]" },
        { "focus", "[color=#ffd76a]", "[/color]" },
        { "highlight", "[bg_color=#ffd76a33]", "[/bg_color]" },
        { "warn", "[color=#ff6b6b]", "[/color]" },
        { "success", "[color=#7bd88f]", "[/color]" },
        { "info", "[color=#7ec8ff]", "[/color]" },
        { "glow", "[color=#fff1b8][outline_size=6][outline_color=#ffd76a]", "[/outline_color][/outline_size][/color]" },
        { "key", "[color=#ff9f43][b]", "[/b][/color]" },
        { "mute", "[color=#9aa3b2]", "[/color]" },
    } };
    // The entry of that name, or null.
    static RichEffect const* find_rich_effect(std::string_view name);

    // ---- Names of the values the animations attach to their control
    // std::shared_ptr<engine::Tween>
    static constexpr char const* TYPEWRITER_TWEEN = "typewriter_tween";
    // std::shared_ptr<engine::Tween>
    static constexpr char const* SLIDE_TWEEN = "slide_tween";
    // engine::Vec2: where the control rests between slides
    static constexpr char const* SLIDE_ORIGINAL_POS = "slide_original_pos";

    // ---- Folder scans
    // Folders are resource paths ("assets/character/苏墨遥"); an absolute path
    // is read as it stands. Entries come in the file system's order, hidden
    // ones (a leading ".") never; a folder that cannot be read gives nothing.

    // Whether this run is a packaged one: resources from an installed tree
    // (engine::paths::is_installed_run), where each image may be listed as
    // its name followed by ".import".
    static bool is_packaged_build();
    // In a packaged build, "picture.png.import" is "picture.png"; otherwise,
    // and for any other name, the name as it is.
    static std::string normalize_scanned_file_name(std::string_view file_name);
    // The lower-case text after the last ".", empty when there is no ".".
    static std::string file_extension(std::string_view file_name);

    static inline std::vector<std::string> const DEFAULT_IMAGE_EXTENSIONS { "png", "jpg", "jpeg", "webp" };

    // The (normalised) names of the files whose extension is one of the given
    // lower-case extensions; names only, without the folder.
    static std::vector<std::string> scan_dir_images(std::string_view dir_path,
                                                    std::vector<std::string> const& extensions = DEFAULT_IMAGE_EXTENSIONS);
    // The names of the sub-folders. Hidden folders never appear in a listing,
    // so skip_hidden changes nothing today; it is kept for callers that say so.
    static std::vector<std::string> scan_sub_dirs(std::string_view dir_path, bool skip_hidden = true);
    // Depth-first: each image as the folder path joined with its normalised
    // name, a sub-folder's images where the sub-folder is listed.
    static std::vector<std::string> scan_dir_images_recursive(std::string_view dir_path,
                                                              std::vector<std::string> const& extensions = DEFAULT_IMAGE_EXTENSIONS);

    // ---- Screenshots
    // The file name of a capture taken at that local time: "2025-03-07_14-05-09.png".
    static std::string screenshot_file_name(std::tm const& local_time);
    // Writes the frame as PNG into sub_dir beside the executable (created
    // when missing), named after the local date and time; a second capture
    // in the same second gets "_2" before ".png", a third "_3", and so on.
    // Gives the file's full path, or the empty text when there is no frame
    // or the file could not be written (logged).
    static std::string save_viewport_screenshot(engine::Image const& frame, std::string_view sub_dir = "screenshots",
                                                std::time_t when = std::time(nullptr));
    // The same with the frame the view last kept. The view keeps a frame only
    // when asked before it is drawn: request_capture(), wait for a drawn frame,
    // then call this.
    static std::string save_viewport_screenshot(FrameSource* view, std::string_view sub_dir = "screenshots");

    // ---- Dialogs and lists
    // Adds the PNG, JPEG and WebP filters, in that order.
    static void setup_image_filters(engine::FileDialog* dialog);
    // Replaces the entries of the list with the text form of each item.
    static void setup_dropdown(engine::OptionButton* dropdown, engine::List const& items);

    // ---- BBCode markup
    // Wraps every occurrence of target in the effect's tags. An effect is a
    // name of RICH_EFFECTS or a custom "opening|closing" pair; anything else
    // logs a warning and uses "focus".
    static std::string rich_text_apply_effect(std::string_view text, std::string_view target, std::string_view effect = "focus");
    // rich_text_apply_effect on the label's text; with replace_mode the label
    // shows the result. No label gives the empty text.
    static std::string rich_label_apply_effect(engine::RichTextLabel* label, std::string_view target,
                                               std::string_view effect = "focus", bool replace_mode = false);
    // prefix + "[b]" + value + "[/b]"
    static std::string rich_text_bold_value(std::string_view prefix, std::string_view value);
    // prefix + "[b][color=" + color_hex + "]" + value + "[/color][/b]"
    static std::string rich_text_colored_value(std::string_view prefix, std::string_view value, std::string_view color_hex);
    // Bold after the first colon ("：" or ":"), the colon itself not; all of
    // it bold when there is none.
    static std::string rich_text_bold_after_colon(std::string_view text);

    // ---- Animations
    // Reveals the label's shown characters from none to all, linearly, at
    // chars_per_sec (0 or less: at once). The animation is bound to the label
    // and attached to it as TYPEWRITER_TWEEN; a running earlier one is stopped.
    // Null without a label, or for one outside the tree or without a parent.
    static std::shared_ptr<engine::Tween> typewriter_play(engine::RichTextLabel* label, double chars_per_sec = 8.0);
    // Moves the control by distance along direction over in_duration, holds
    // it there for hold seconds and moves it back, with quadratic in-out
    // easing. The animation belongs to the tree, not the control. A call
    // during a slide first puts the control back where it rests, so it never
    // drifts. Null for a control outside the tree.
    static std::shared_ptr<engine::Tween> animate_slide_in_out(engine::Control* node, engine::Vec2 direction, double distance,
                                                               double in_duration, double hold);

    // ---- Pool of screen instances
    using NodePool = std::vector<std::unique_ptr<engine::Node>>;
    // The last pooled node (still hidden), or a new instance of the screen
    // file; null when the file cannot be loaded (the loader logs why).
    static std::unique_ptr<engine::Node> pool_acquire(NodePool& pool, std::string const& screen_file);
    // Detaches the node from its parent, hides it and keeps it. A node
    // without a parent has no owner to take it from and must be handed over
    // as a unique_ptr instead; it is left alone, with a log line.
    static void pool_release(NodePool& pool, engine::Node* object);
    static void pool_release(NodePool& pool, std::unique_ptr<engine::Node> object);
};

} // namespace game
