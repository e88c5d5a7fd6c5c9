// Registers the dialogue screen and its layout layers for screen files.
#pragma once

namespace narrova {

void register_narrova_classes();

} // namespace narrova
