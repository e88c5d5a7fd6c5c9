// Variable references in shown text: "{Tarot.last_card_name}" becomes the
// variable's value. "{{" and "}}" stand for single braces. A reference to a
// variable that does not exist stays as written (and is logged once per
// call), so that a typo shows on screen instead of vanishing.
#pragma once

#include <string>
#include <string_view>

namespace narrova {

class VariableStore;

std::string interpolate(std::string_view text, VariableStore const& variables);

} // namespace narrova
