// The shipped main menu as a table of lines (depth, component name, caption; "-" separators).
#pragma once

#include <span>

namespace backoffice {

struct LinhaMenu {
    int nivel;
    const char *nome; // empty for a separator
    const char *caption;
};

std::span<const LinhaMenu> linhasMenuPrincipal();

} // namespace backoffice
