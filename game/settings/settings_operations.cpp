// The public operations of Settings, callable by name (the test driver's
// `call Settings.set_setting font_size 32`). Arguments arrive as values read
// from JSON where they parse, as text otherwise.
#include "engine/core/operations.h"
#include "game/settings/settings.h"

namespace game {

using engine::List;
using engine::Value;

namespace {

// Reads a missing argument as null, so `get_setting font_size` with no second argument passes a
// null fallback, which get_setting treats as none given.
Value const& argument(List const& arguments, size_t index) {
    return index < arguments.size() ? arguments[index] : Value::null_value();
}

} // namespace

// Each name is the prefix plus the word given to bind, such as "Settings.save_settings", which
// UILayer::back_main_menu looks up as a string; renaming that entry makes it skip the save
// silently.
void Settings::register_operations() {
    auto& ops = engine::Operations::instance();
    std::string const prefix = std::string(SERVICE_NAME) + ".";
    // Every call finds the service again: an operation must never reach a
    // freed one.
    auto bind = [&](std::string_view name, std::function<Value(Settings&, List const&)> run) {
        // The stored lambda owns run and a weak reference, while ops and prefix are borrowed by
        // bind alone, which does not outlive this function.
        ops.add_sync(prefix + std::string(name), [self = engine::WeakRef<Settings>(this), run = std::move(run)](List const& arguments) {
            Settings* settings = self.get();
            // Once the service is gone a call yields null, the same result set_setting gives on
            // success.
            return settings ? run(*settings, arguments) : Value();
        });
    };

    bind("get_setting", [](Settings& s, List const& a) { return s.get_setting(argument(a, 0).as_text(), argument(a, 1)); });
    bind("set_setting", [](Settings& s, List const& a) {
        s.set_setting(argument(a, 0).as_text(), argument(a, 1));
        return Value();
    });
    bind("set_settings_batch", [](Settings& s, List const& a) {
        s.set_settings_batch(argument(a, 0).as_dict());
        return Value();
    });
    bind("reset_setting", [](Settings& s, List const& a) {
        s.reset_setting(argument(a, 0).as_text());
        return Value();
    });
    bind("reset_all_settings", [](Settings& s, List const&) {
        s.reset_all_settings();
        return Value();
    });
    bind("get_resolution", [](Settings& s, List const&) {
        auto const r = s.get_resolution();
        // The same two-element shape that set_resolution accepts in its bracketed form.
        return Value(List { r.width, r.height });
    });
    // "set_resolution 1280 720" or "set_resolution [1280, 720]".
    bind("set_resolution", [](Settings& s, List const& a) {
        List const& pair = argument(a, 0).is_list() ? argument(a, 0).as_list() : a;
        // `set_resolution 1280` leaves one entry and `set_resolution 1280 wide` leaves text at
        // index 1; both give false and change nothing.
        if (pair.size() < 2 || !pair[0].is_number() || !pair[1].is_number())
            return Value(false);
        s.set_resolution({ int(pair[0].as_int()), int(pair[1].as_int()) });
        // True means two numbers were passed on, not that the file was written.
        return Value(true);
    });
    bind("save_settings", [](Settings& s, List const&) { return Value(s.save_settings()); });
    bind("scan_fonts", [](Settings& s, List const&) {
        List fonts;
        for (auto const& record : s.scan_fonts())
            fonts.push_back(engine::Dict { { "name", record.name }, { "path", record.path } });
        return Value(std::move(fonts));
    });
    bind("get_font_options", [](Settings& s, List const&) {
        List names;
        for (auto const& name : s.get_font_options())
            names.push_back(name);
        return Value(std::move(names));
    });
    // An unknown name gives empty text, not null.
    bind("get_font_path", [](Settings& s, List const& a) { return Value(s.get_font_path(argument(a, 0).as_text())); });
    bind("is_quitting", [](Settings& s, List const&) { return Value(s.is_quitting()); });
}

} // namespace game
