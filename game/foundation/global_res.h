// The constants that more than one screen or service reads, and three small
// lookups: weekday names, chapter titles and stored colour texts.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace game {

class GlobalRes {
public:
    GlobalRes() = delete;

    // ---- Lookups
    // "周日" for 0 up to "周六" for 6; the empty text outside 0-6.
    static std::string _weekday_name(int weekday);
    // The title of a timeline by its resource path as the runner reports it
    // ("narrova/timeline/0-0Prologue.timeline"); "未知章节" when unknown.
    static std::string get_chapter_name(std::string_view timeline_path);
    // The hex digits (no "#") of a colour stored as text: hex as given,
    // "Color(r, g, b, a)" and "(r, g, b[, a])" as six lower-case digits,
    // anything else "FFFFFF".
    static std::string color_to_hex(std::string_view color_str);

    // ---- Timings
    static constexpr int AUTO_SAVE_INTERVAL = 300; // seconds

    // ---- Resource folders (callers append file names directly)
    static constexpr std::string_view CHARA_DIR = "assets/character/";
    static constexpr std::string_view BG_DIR = "assets/background/";
    static constexpr std::string_view CG_FULL_DIR = "assets/cg/full/";
    static constexpr std::string_view CG_THUMB_DIR = "assets/cg/thumb/";
    // Beside the executable.
    static constexpr std::string_view SCREENSHOT_SUB_DIR = "screenshots";

    // ---- Screen files and styles
    static constexpr std::string_view SCENE_MAIN_MENU = "scenes/main_menu";
    static constexpr std::string_view SCENE_CONFIRM_DIALOG = "scenes/confirm_dialog";
    static constexpr std::string_view DEFAULT_BOX_PANEL = "narrova/style/customstyle/default_stylebox";
    static constexpr std::string_view SAVE_SLOT_SCENE = "narrova/style/customstyle/save_load_slot";

    // ---- Character viewer
    static constexpr double CHARA_MIN_SCALE = 0.5;
    static constexpr double CHARA_MAX_SCALE = 5.0;
    // The index is the heroine's number.
    static constexpr std::array<std::string_view, 3> CHARA_NAMES { "苏墨遥", "祁蔓", "顾晚棠" };

    // ---- Gallery
    // Lower case.
    static constexpr std::array<std::string_view, 4> IMAGE_EXTENSIONS { "png", "jpg", "jpeg", "webp" };
    static constexpr int THUMB_WIDTH = 480;
    static constexpr int THUMB_HEIGHT = 270;
    struct CgCategory {
        std::string_view key;
        std::string_view title;
        std::string_view prefix; // start of the category's CG file names
    };
    static constexpr std::array<CgCategory, 4> CG_CATEGORIES { {
        { "cat1", "苏墨遥", "cg_a" },
        { "cat2", "祁蔓", "cg_b" },
        { "cat3", "顾晚棠", "cg_c" },
        { "catQ", "SD", "cg_q" },
    } };

    // ---- Text box and save notification (pixels, seconds)
    static constexpr double PORTRAIT_CONTAINER_WIDTH = 384.0;
    static constexpr double TEXTBOX_BASE_MARGIN = 8.0;
    static constexpr double NOTIFICATION_SLIDE_DIST = 192.0;
    static constexpr double NOTIFICATION_SLIDE_DURATION = 0.4;
    static constexpr double NOTIFICATION_HOLD_TIME = 1.6;

    // ---- Save/load menu pages: ten manual pages 0-9, then auto and quick saves
    static constexpr int PAGE_AUTO_SAVE = 10;
    static constexpr int PAGE_QUICK_SAVE = 11;
    static constexpr int TOTAL_PAGES = 12;
    // Full-width colon between a speaker's name and the line in the save preview.
    static constexpr std::string_view NAME_DELIMITER = "：";

    // ---- Settings screen: the setting that switches each confirmation, and
    // the question asked when it is switched on
    struct ConfirmMessage {
        std::string_view key;
        std::string_view message;
    };
    static constexpr std::array<ConfirmMessage, 8> CONFIRM_MESSAGES { {
        { "confirm_quick_save", "是否在执行快速存档时显示确认弹窗？" },
        { "confirm_quick_load", "是否在执行快速读档时显示确认弹窗？" },
        { "confirm_overwrite", "是否在覆盖存档时显示确认弹窗？" },
        { "confirm_load", "是否在读取存档时显示确认弹窗？" },
        { "confirm_delete", "是否在删除存档时显示确认弹窗？" },
        { "confirm_reset", "是否在初始化设置时显示确认弹窗？" },
        { "confirm_return_title", "是否在回到标题时显示确认弹窗？" },
        { "confirm_quit", "是否在结束游戏时显示确认弹窗？" },
    } };

    // The chapter table itself, for tools and tests.
    struct ChapterEntry {
        std::string_view timeline_path;
        std::string_view title;
    };
    static constexpr size_t CHAPTER_COUNT = 41;
    static std::array<ChapterEntry, CHAPTER_COUNT> const& chapter_table();
};

} // namespace game
