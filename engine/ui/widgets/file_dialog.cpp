/*
 * Shows a FileBrowser's entries as clickable rows and turns clicks, buttons and the name field
 * into folder changes or one emitted path. The browser holds the folder, root and filters; after
 * changing it, the dialog calls entries_changed to bring the list, path text and Up button in
 * line. Double clicks on files and confirmed names both end in choose, which hides the dialog and
 * emits file_selected. Layout is separate: arrange places the children, and minimum_size adds up
 * the same rows, so the two must change together.
 */
#include "engine/ui/widgets/file_dialog.h"

#include <algorithm>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/io/paths.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/widgets/line_edit.h"
#include "engine/ui/widgets/option_button.h"
#include "engine/ui/widgets/virtual_list.h"
#include "engine/ui/widgets/widget_look.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Two presses on one row within this time open it.
constexpr double double_click_seconds = 0.5;
// Used for the list's rows and also in arrange and minimum_size, where two of these heights are
// the least the list gets.
constexpr float row_height = 44;

// One entry of the list: a flat button whose text is the entry's name;
// folders get a marker and a trailing slash.
class FileRow final : public Button, public VirtualListRow {
public:
    FileRow() { set_name("FileRow"); set_flat(true); set_alignment(HorizontalAlignment::Left); }
    void configure_item(int index, Value const& data) override {
        // The index is the row's position in the browser's entries, and the click handler reads it
        // back from here.
        m_index = index;
        m_folder = data["dir"].as_bool(false);
        set_text((m_folder ? "▸ " : "   ") + data["name"].as_text() + (m_folder ? "/" : ""));
        set_pressed_no_signal(data["selected"].as_bool(false));
        queue_redraw();
    }
    int index() const { return m_index; }

private:
    int m_index { -1 };
    bool m_folder { false };
};

} // namespace

FileDialog::FileDialog() : Control("FileDialog") {
    set_visible(false);
    m_title_label = add_new_child<Label>();
    m_title_label->set_name("Title");
    m_path_label = add_new_child<Label>();
    m_path_label->set_name("Path");
    m_path_label->set_vertical_alignment(VerticalAlignment::Center);
    m_up_button = add_new_child<Button>("Up", "上一级 Up");
    m_list = add_new_child<VirtualList>();
    m_list->set_name("Files");
    m_list->set_fixed_row_height(row_height);
    m_filter_button = add_new_child<OptionButton>();
    m_filter_button->set_name("Filter");
    m_name_edit = add_new_child<LineEdit>();
    m_name_edit->set_name("FileName");
    m_name_edit->set_placeholder_text("文件名 File name");
    m_open_button = add_new_child<Button>("Open", "打开 Open");
    m_cancel_button = add_new_child<Button>("Cancel", "取消 Cancel");
    m_title_label->set_text(m_title);

    m_list->set_row_factory([this] {
        auto row = std::make_unique<FileRow>();
        FileRow* raw = row.get();
        raw->set_toggle_mode(false);
        // The index is read at the time of the press: here the new row still holds -1, and each
        // configure_item call can give it another entry.
        raw->pressed.connect(this, [this, raw] { entry_clicked(raw->index()); });
        return row;
    });
    m_up_button->pressed.connect(this, [this] { go_up(); });
    m_open_button->pressed.connect(this, [this] { confirm(); });
    m_cancel_button->pressed.connect(this, [this] { cancel(); });
    m_name_edit->text_submitted.connect(this, [this](std::string const&) { confirm(); });
    m_filter_button->item_selected.connect(this, [this](int index) {
        m_browser.set_filter_index(index);
        entries_changed();
    });
    // A long folder path must not run out of the dialog.
    set_clip_contents(true);
    set_size({ 1000, 700 });
    // Comes last because it ends in entries_changed, which writes to the list, the path label and
    // the Up button; all of them must exist by then.
    set_access(FileDialogAccess::FileSystem);
}

void FileDialog::ready() {
    arrange();
}

fs::path FileDialog::access_root() const {
    switch (m_access) {
    case FileDialogAccess::Resources: return paths::resources_root();
    case FileDialogAccess::UserData: return paths::user_dir();
    case FileDialogAccess::FileSystem: break;
    }
    // An empty path tells the browser that there is no root, so the whole file system is open to
    // it.
    return {};
}

void FileDialog::set_access(FileDialogAccess access) {
    m_access = access;
    fs::path root = access_root();
    // The root has to change before the folder. set_folder checks against the root in force, so in
    // the other order the old root could pull the new folder back to itself.
    m_browser.set_root(root);
    if (root.empty()) {
        std::error_code ec;
        fs::path start = fs::current_path(ec);
        m_browser.set_folder(ec ? fs::path("/") : start);
    } else {
        m_browser.set_folder(root);
    }
    entries_changed();
}

std::string FileDialog::current_dir() const {
    if (m_access == FileDialogAccess::FileSystem)
        return m_browser.folder().string();
    // Both paths come from the browser and are normalized, so the text comparison holds. With the
    // root /game/res, the folder /game/res/ui gives "ui"; the root itself gives ".", which is
    // reported as an empty string.
    fs::path rel = m_browser.folder().lexically_relative(m_browser.root());
    return rel == "." ? std::string() : rel.generic_string();
}

void FileDialog::set_current_dir(std::string const& dir) {
    fs::path root = access_root();
    // Joining an absolute dir replaces the root, and a dir with ".." can climb above it; in both
    // cases set_folder goes back to the root when the result is outside.
    m_browser.set_folder(root.empty() ? fs::path(dir) : root / dir);
    entries_changed();
}

void FileDialog::refresh() {
    m_browser.refresh();
    entries_changed();
}

void FileDialog::add_filter(std::string const& filter) {
    // A rejected filter must not get an item: the button's item index is passed straight to
    // set_filter_index, so items and browser filters have to stay in step.
    if (!m_browser.add_filter(filter))
        return;
    m_filter_button->add_item(m_browser.filters().back().label());
    if (m_filter_button->selected() < 0)
        m_filter_button->select(0);
    entries_changed();
}

void FileDialog::clear_filters() {
    m_browser.clear_filters();
    m_filter_button->clear();
    entries_changed();
}

List FileDialog::filter_list() const {
    List out;
    for (auto const& filter : m_browser.filters()) {
        // Rebuilds the text form that add_filter parses, such as "*.png, *.jpg ; 图片", so the list
        // can be given back to set_filter_list.
        std::string text;
        for (auto const& pattern : filter.patterns())
            text += (text.empty() ? "" : ", ") + pattern;
        if (!filter.description().empty())
            text += " ; " + filter.description();
        out.push_back(text);
    }
    return out;
}

void FileDialog::set_filter_list(List const& filters) {
    clear_filters();
    for (auto const& filter : filters)
        add_filter(filter.as_text());
}

void FileDialog::set_title(std::string title) {
    m_title = std::move(title);
    m_title_label->set_text(m_title);
}

std::string FileDialog::current_file() const { return m_name_edit->text(); }

void FileDialog::set_current_file(std::string const& name) {
    m_name_edit->set_text(name);
    m_name_edit->set_caret_column(int(name.size()));
}

void FileDialog::popup_centered() {
    // The folder may have changed on disk since the last listing, so it is read again before the
    // dialog appears.
    m_browser.refresh();
    entries_changed();
    Vec2 area = parent_area_size();
    // Half of the space left over goes on each side: a 1000 by 700 dialog in a 1920 by 1080 area
    // lands at (460, 190). A dialog larger than the area gets a negative position.
    set_position((area - size()) * 0.5f);
    show();
    m_list->grab_focus();
}

void FileDialog::cancel() {
    // Hidden before the signal, so a handler that shows the dialog again is not undone by a later
    // hide.
    hide();
    canceled.emit();
}

void FileDialog::entries_changed() {
    List rows;
    auto const& entries = m_browser.entries();
    // Rows are built in the order of the entries with none skipped, which lets entry_clicked use a
    // row's index directly on the browser's entries.
    for (size_t i = 0; i < entries.size(); ++i) {
        Dict row;
        row.set("name", entries[i].name);
        row.set("dir", entries[i].is_dir);
        row.set("selected", int(i) == m_last_click);
        rows.push_back(std::move(row));
    }
    m_list->set_rows(std::move(rows));
    m_list->set_scroll_vertical(0);
    std::string shown = current_dir();
    // Under a confined root the path is shown as if that root were the top: "/" for the root
    // itself, "/ui" for its folder ui.
    m_path_label->set_text(m_access == FileDialogAccess::FileSystem ? shown : "/" + shown);
    m_up_button->set_disabled(!m_browser.can_go_up());
    queue_redraw();
}

void FileDialog::entry_clicked(int index) {
    auto const& entries = m_browser.entries();
    if (index < 0 || index >= int(entries.size()))
        return;
    // Without a scene tree the time is 0, so a second press on the same row counts as a double
    // click however late it comes.
    double now = tree() ? tree()->time() : 0;
    // Presses at 10.0 and 10.4 seconds on one row open it. At 10.0 and 10.6 they do not, but the
    // later press is stored as the first of a possible new pair.
    bool second = index == m_last_click && m_last_click_time >= 0 && now - m_last_click_time <= double_click_seconds;
    m_last_click = index;
    m_last_click_time = now;
    if (!entries[size_t(index)].is_dir)
        set_current_file(entries[size_t(index)].name);
    if (second) {
        // Forgetting the row makes a third quick press start a new pair instead of opening the
        // entry again.
        m_last_click = -1;
        activate_entry(index);
    }
}

void FileDialog::activate_entry(int index) {
    auto const& entries = m_browser.entries();
    if (index < 0 || index >= int(entries.size()))
        return;
    // A copy, because entering a folder rebuilds the browser's entries and a reference into them
    // would not survive the call.
    auto const entry = entries[size_t(index)];
    if (entry.is_dir) {
        m_last_click = -1;
        m_browser.enter(entry.name);
        entries_changed();
    } else {
        choose(m_browser.path_of(entry.name));
    }
}

void FileDialog::confirm() {
    std::string name = m_name_edit->text();
    if (name.empty())
        return;
    if (name.find('/') != std::string::npos || name == "..") {
        log::warning("FileDialog: a file name, not a path, is expected: " + name);
        return;
    }
    std::error_code ec;
    fs::path target = m_browser.path_of(name);
    // A typed folder name opens that folder and leaves the dialog up with an empty name field;
    // only an existing regular file is chosen.
    if (fs::is_directory(target, ec)) {
        m_browser.enter(name);
        m_name_edit->clear();
        entries_changed();
        return;
    }
    if (!fs::is_regular_file(target, ec)) {
        log::warning("FileDialog: no such file: " + target.string());
        return;
    }
    choose(target);
}

void FileDialog::choose(fs::path const& file) {
    // Hidden before emitting, as in cancel, so a handler may open the dialog again for another
    // file.
    hide();
    file_selected.emit(file.string());
}

bool FileDialog::go_up() {
    if (!m_browser.go_up())
        return false;
    // The remembered row belongs to the listing just left; kept, it could pair with a press on an
    // unrelated entry at the same index.
    m_last_click = -1;
    entries_changed();
    return true;
}

void FileDialog::gui_input(InputEvent const& event) {
    if (event.is_key() && event.pressed && event.is_action("ui_cancel")) {
        cancel();
        accept_event();
        return;
    }
    // The dialog's own area takes presses, so nothing beneath it reacts.
    if (event.is_mouse_button() && !event.is_wheel())
        accept_event();
}

void FileDialog::size_changed() {
    arrange();
}

namespace {

constexpr float pad = 20;
constexpr float gap = 8;

// The lower bounds of 40 for a row's height and 160 for a button's width keep short texts easy to
// hit; larger minimum sizes from the controls win.
float line_height(Control const* c) { return std::max(40.0f, c->combined_minimum_size().y); }
float button_width(Control const* c) { return std::max(160.0f, c->combined_minimum_size().x); }

} // namespace

// The rows take the height their controls need (a theme's larger font makes
// them taller); the file list gets what is left, at least two rows.
void FileDialog::arrange() {
    float const w = std::max(0.0f, size().x - pad * 2);
    float const title_h = line_height(m_title_label);
    m_title_label->set_rect(Rect2(pad, pad, w, title_h));

    float y = pad + title_h + gap;
    float const up_w = button_width(m_up_button);
    float const nav_h = std::max(line_height(m_up_button), line_height(m_path_label));
    m_up_button->set_rect(Rect2(pad, y, up_w, nav_h));
    m_path_label->set_rect(Rect2(pad + up_w + 16, y, std::max(0.0f, w - up_w - 16), nav_h));

    float const list_top = y + nav_h + gap;
    float const field_h = std::max(line_height(m_name_edit), line_height(m_filter_button));
    float const button_h = std::max(line_height(m_open_button), line_height(m_cancel_button));
    float const below_list = gap + field_h + gap + button_h;
    // For a dialog 700 high with all rows at 40, the list starts at 116 and the part below it
    // needs 96, so it gets 700 - 20 - 96 - 116 = 468. The buttons then end at 680, the bottom
    // padding's edge.
    m_list->set_rect(Rect2(pad, list_top, w, std::max(row_height * 2, size().y - pad - below_list - list_top)));

    // Follows the list's actual height, so when the two-row minimum applies the lower rows are
    // pushed down instead of overlapping the list.
    float const fields_y = list_top + m_list->size().y + gap;
    // The filter takes 40% of the width, or more if its content needs it, but never more than the
    // whole; the name field gets the rest. At 960 that is 384 for the filter and 568 for the name.
    float const filter_w = std::min(w, std::max(w * 0.4f, m_filter_button->combined_minimum_size().x));
    m_filter_button->set_rect(Rect2(pad + w - filter_w, fields_y, filter_w, field_h));
    m_name_edit->set_rect(Rect2(pad, fields_y, std::max(0.0f, w - filter_w - gap), field_h));

    float const buttons_y = fields_y + field_h + gap;
    float const cancel_w = button_width(m_cancel_button), open_w = button_width(m_open_button);
    m_cancel_button->set_rect(Rect2(pad + w - cancel_w, buttons_y, cancel_w, button_h));
    m_open_button->set_rect(Rect2(pad + w - cancel_w - 16 - open_w, buttons_y, open_w, button_h));
}

void FileDialog::child_layout_changed(Control* child) {
    (void)child;
    // A child whose needs changed, through a longer text for instance, affects both the dialog's
    // minimum and the row positions.
    update_minimum_size();
    arrange();
}

Vec2 FileDialog::minimum_size() const {
    // The widest of three rows decides, with 160 reserved for the path label and for the name
    // field. With all controls at their lower bounds the result is 376 by 320, and at that height
    // arrange gives the list exactly two rows.
    float const width = std::max({ button_width(m_up_button) + 16 + 160,
        button_width(m_open_button) + 16 + button_width(m_cancel_button),
        m_filter_button->combined_minimum_size().x + gap + 160 });
    float const height = line_height(m_title_label) + gap +
        std::max(line_height(m_up_button), line_height(m_path_label)) + gap + row_height * 2 + gap +
        std::max(line_height(m_name_edit), line_height(m_filter_button)) + gap +
        std::max(line_height(m_open_button), line_height(m_cancel_button));
    return { width + pad * 2, height + pad * 2 };
}

void FileDialog::draw(DrawContext& ctx) {
    static auto const panel = flat_box(Color(0.09f, 0.1f, 0.13f, 0.97f), 10, Color(1, 1, 1, 0.22f), 1, 16);
    look_style(*this, "panel", panel, "Panel")->draw(ctx, Rect2({}, size()));
}

} // namespace engine
