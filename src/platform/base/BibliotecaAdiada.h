// A shared library opened on its first use instead of when the program starts: the back office
// shows its login window before most of what it links is needed, and each library loaded at
// start delays that window. The library's functions are defined by the user of this header with
// RIDA_REPASSA, each calling the real one, so the callers keep the library's own interface.
#pragma once

#include <dlfcn.h>

namespace base {

class BibliotecaAdiada {
public:
    // `global`: its names join the program's own, as a linked library's do (for the plugins a
    // library loads itself).
    explicit BibliotecaAdiada(const char *arquivo, bool global = false)
        : m_biblioteca(::dlopen(arquivo, RTLD_NOW | (global ? RTLD_GLOBAL : RTLD_LOCAL)))
    {
    }

    // The function of this name; null when the library or the name cannot be found.
    template <typename F>
    F funcao(const char *nome) const
    {
        return m_biblioteca ? reinterpret_cast<F>(::dlsym(m_biblioteca, nome)) : nullptr;
    }

private:
    void *m_biblioteca;
};

} // namespace base

// Defines the function `nome` to call the real one of `biblioteca()` (a function returning the
// BibliotecaAdiada), or to return `falha` when the library cannot be loaded.
#define RIDA_REPASSA(biblioteca, tipo, nome, falha, parametros, argumentos)                                            \
    tipo nome parametros                                                                                               \
    {                                                                                                                  \
        static const auto real = biblioteca().funcao<tipo(*) parametros>(#nome);                                       \
        if (!real)                                                                                                     \
            return falha;                                                                                              \
        return real argumentos;                                                                                        \
    }
