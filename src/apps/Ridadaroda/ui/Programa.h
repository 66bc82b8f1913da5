// The back office's program block after the application object: single-instance guard, the
// login window, the data modules in their order, the main window's creation, the sign-in and the
// message loop.
#pragma once

#include <functional>

namespace backofficeui {

// Moments of the start that the start-up benchmark waits for (nothing is installed otherwise).
struct MarcosPartida {
    std::function<void()> loginNaTela; // the login window is on screen, before the database is reached
    std::function<void()> loginPronto;    // it takes input (the password box has the focus)
    std::function<void()> loginComListas; // its lists are filled too, inside its own loop
};

// Runs the program to its end; the exit code.
int executaPrograma(const MarcosPartida &marcos = {});

} // namespace backofficeui
