#include "engine/core/log.h"

int main() {
    engine::log::info("xingye");
    return 0;
}
