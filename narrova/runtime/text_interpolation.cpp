/*
 * Fills {name} placeholders from the variable store in one pass from left to right. Inserted
 * values are not scanned again, so braces inside them stay literal. A brace that encloses no valid
 * variable name is copied unchanged.
 */
#include "narrova/runtime/text_interpolation.h"

#include "engine/core/log.h"
#include "narrova/runtime/variable_store.h"
#include "narrova/timeline/expression.h"

namespace narrova {

std::string interpolate(std::string_view text, VariableStore const& variables) {
    if (text.find_first_of("{}") == std::string_view::npos)
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Tested before placeholders, so "{{hp}}" comes out as "{hp}" without a lookup.
        if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
            out += c;
            ++i;
            continue;
        }
        if (c == '{') {
            auto close = text.find('}', i + 1);
            if (close != std::string_view::npos) {
                auto name = text.substr(i + 1, close - i - 1);
                while (!name.empty() && name.front() == ' ')
                    name.remove_prefix(1);
                while (!name.empty() && name.back() == ' ')
                    name.remove_suffix(1);
                if (is_variable_name(name)) {
                    if (variables.has(name)) {
                        auto value = variables.get(name);
                        // A variable that exists but is null shows as nothing, while an unknown
                        // name stays visible with its braces.
                        out += value.is_null() ? std::string() : value.to_display();
                    } else {
                        engine::log::warning("narrova: the text names an unknown variable {" + std::string(name) + "}");
                        out.append(text.substr(i, close - i + 1));
                    }
                    // Stops on the closing brace; the loop's own increment steps past it.
                    i = close;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

} // namespace narrova
