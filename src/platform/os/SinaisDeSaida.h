// Ends the message loop on SIGINT and SIGTERM (Ctrl+C in the terminal, a stop from a script).
#pragma once

#include <functional>

namespace os {

// Installs the handlers; call after the database engine is loaded, since the embedded engine
// takes these signals for itself and would otherwise keep the program running. `aoEncerrar`
// runs in the loop before it ends (the program marks itself as closing there).
void instalaSinaisDeSaida(std::function<void()> aoEncerrar = {});

// Called just before the main message loop starts: from its first turn on, a signal ends that
// loop cleanly. Before it (a start-up window is open in a loop of its own), a request to end
// the loop would be lost when the start-up goes on, so the program ends at once instead, as it
// would without the handlers; the database undoes whatever the start-up had pending.
void lacoPrincipalIniciando();

} // namespace os
