// Ends the message loop on SIGINT and SIGTERM (Ctrl+C in the terminal, a stop from a script).
#pragma once

// Installs the handlers; call after the database engine is loaded, since the embedded engine
// takes these signals for itself and would otherwise keep the program running.
void instalaSinaisDeSaida();
