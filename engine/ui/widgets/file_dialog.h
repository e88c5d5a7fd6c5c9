// A file-open dialog: the current folder's sub-folders and the files the
// chosen filter lets through, navigation into folders and up, a file name
// field, and Open / Cancel. Choosing a file emits file_selected with its
// path and hides the dialog; Cancel (or the cancel action) emits canceled.
//
// The dialog browses the file system, or only the game's resources or the
// player's data folder (navigation then never leaves that folder).
#pragma once

#include <string>

#include "engine/core/signal.h"
#include "engine/ui/control.h"
#include "engine/ui/widgets/file_browser.h"

namespace engine {

class Button;
class Label;
class LineEdit;
class OptionButton;
class VirtualList;

enum class FileDialogAccess { Resources = 0, UserData = 1, FileSystem = 2 };

class FileDialog : public Control {
public:
    FileDialog();
    std::string_view class_name() const override { return "FileDialog"; }

    // ---- Where it browses
    FileDialogAccess access() const { return m_access; }
    void set_access(FileDialogAccess access);
    // A folder: inside the access root for Resources and UserData (relative
    // to it, "" being the root itself), any folder for FileSystem.
    std::string current_dir() const;
    void set_current_dir(std::string const& dir);
    // Makes the dialog read its folder again.
    void refresh();

    // ---- Filters, "*.png, *.jpg ; 图片" each
    void add_filter(std::string const& filter);
    void clear_filters();
    List filter_list() const;
    void set_filter_list(List const& filters);

    // ---- Texts
    std::string const& title() const { return m_title; }
    void set_title(std::string title);
    // The name in the file name field.
    std::string current_file() const;
    void set_current_file(std::string const& name);

    // ---- Showing
    // Shows the dialog centred in its parent's area, reading the folder again.
    void popup_centered();
    void cancel();

    // ---- What the player does, also for tests and scripts
    // Opens an entry of the list: a folder is entered, a file chosen.
    void activate_entry(int index);
    // The Open button: the name field's file (or folder).
    void confirm();
    bool go_up();

    FileBrowser const& browser() const { return m_browser; }
    VirtualList* file_list() const { return m_list; }

    Signal<std::string const&> file_selected;
    Signal<> canceled;

    Vec2 minimum_size() const override;
    void draw(DrawContext& ctx) override;
    void gui_input(InputEvent const& event) override;

protected:
    void size_changed() override;
    void child_layout_changed(Control* child) override;
    void ready() override;

private:
    std::filesystem::path access_root() const;
    void entries_changed();
    void entry_clicked(int index);
    void choose(std::filesystem::path const& file);
    void arrange();

    FileDialogAccess m_access { FileDialogAccess::FileSystem };
    FileBrowser m_browser;
    std::string m_title { "打开文件 Open File" };
    int m_last_click { -1 };
    double m_last_click_time { -1 };
    Label* m_title_label { nullptr };
    Label* m_path_label { nullptr };
    Button* m_up_button { nullptr };
    VirtualList* m_list { nullptr };
    OptionButton* m_filter_button { nullptr };
    LineEdit* m_name_edit { nullptr };
    Button* m_open_button { nullptr };
    Button* m_cancel_button { nullptr };
};

} // namespace engine
