// app.ini of Orvanta: section config, the keys written exactly as the program has always written
// them ("inciarwindows" included), and the panel's initial password kept as the suite keeps secrets.
#pragma once

#include <QString>

namespace indicators {

struct Configuracao {
    QString email;
    QString ligado; // "S": periodic upload on
    QString tempo;  // minutes between uploads, as typed
    QString api;    // upload address
    QString api2;   // company registration address
    bool inciarwindows = false;
    bool SincVendas = false;
    bool SincNFe = false;
    bool notificacao = false;
    // The six-digit initial password of the company's panel account, in clear only in memory;
    // app.ini holds it encrypted (key "senhapainel").
    QString senhaPainel;
};

// app.ini in the program's folder.
QString arquivoConfig();

// Missing keys take their defaults (empty, false). An initial password that cannot be decrypted
// reads as empty and `erroSenha` (when given) receives why.
Configuracao abreConfig(const QString &arquivo, QString *erroSenha = nullptr);

// Writes ligado, tempo, email, api, api2, inciarwindows, SincVendas, SincNFe, notificacao in this
// order, then the protected password. Throws base::Error when the file or the key cannot be written.
void gravaConfig(const QString &arquivo, const Configuracao &c);

// The minutes of `tempo` when it is a whole number from 1 to 999 (blanks around allowed), else 0.
int minutosValidos(const QString &tempo);

// Whether a password is the six digits the panel expects.
bool senhaPainelValida(const QString &senha);

} // namespace indicators
