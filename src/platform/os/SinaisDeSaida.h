// Ends the message loop on SIGINT and SIGTERM (Ctrl+C in the terminal, a stop from a script).
#pragma once

#include <functional>

namespace os {

// Holds SIGINT and SIGTERM back from the start of the program until the handlers are
// installed: the embedded engine replaces their handlers when it attaches and would swallow a
// stop that arrives before ours are back, leaving the program running. Call first in main(),
// before any thread is started, so that every thread holds them too.
void retemSinaisDeSaida();

// Installs the handlers and lets a held signal through; call after the database engine is loaded, since the embedded engine
// takes these signals for itself and would otherwise keep the program running. `aoEncerrar`
// runs in the loop before it ends (the program marks itself as closing there).
void instalaSinaisDeSaida(std::function<void()> aoEncerrar = {});

// Called just before the main message loop starts: from its first turn on, a signal ends that
// loop cleanly. Before it (a start-up window is open in a loop of its own), a request to end
// the loop would be lost when the start-up goes on, so the program ends at once instead, as it
// would without the handlers; the database undoes whatever the start-up had pending.
void lacoPrincipalIniciando();

} // namespace os
