// The opening picture kept in CONFIG.TELA_ABERTURA, shown by the main window and the splash.
#pragma once

#include <QString>

namespace core {

class TDados;

// The stored picture's path when that file exists; "" otherwise (the built-in one stays).
QString imagemAbertura(TDados &dados);
// Asks for a picture file; a chosen one (not blank) is stored in CONFIG.TELA_ABERTURA and
// committed. True when one was stored; database errors reach the caller with nothing kept.
bool escolheImagemAbertura(TDados &dados);

} // namespace core
