// TEmail: the program-wide SMTP settings, loaded from the company's document parameters.
#pragma once

#include <QString>

namespace net {
struct MailSettings;
}

namespace core {

class TDados;

class TEmail {
public:
    // From the current row of qryConfig (opened for the company it holds when closed): the
    // account, its password in clear for the mail sender (stored protected), server, port, and
    // the SSL and TLS flags ('S'). Errors propagate; the record then keeps what it had.
    static void GetEmail(TDados &dados);
    // The record into a mail sender's settings: server, port (0, the protocol's own, when the
    // text is no number), the account in lower case as user name, password, SSL and TLS.
    static void Aplica(net::MailSettings &settings);

    static inline QString usuario;
    static inline QString Senha;
    static inline QString servidor;
    static inline QString porta;
    static inline bool SSL = false;
    static inline bool TLS = false;
};

} // namespace core
