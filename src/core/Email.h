// TEmail: the program-wide SMTP settings, loaded from the company's document parameters.
#pragma once

#include <QString>

namespace core {

class TDados;

class TEmail {
public:
    // From the current row of qryConfig (opened for the company it holds when closed): the
    // account, its password in clear for the mail sender (stored protected), server, port, and
    // the SSL and TLS flags ('S'). Errors propagate; the record then keeps what it had.
    static void GetEmail(TDados &dados);

    static inline QString usuario;
    static inline QString Senha;
    static inline QString servidor;
    static inline QString porta;
    static inline bool SSL = false;
    static inline bool TLS = false;
};

} // namespace core
