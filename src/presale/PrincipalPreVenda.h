// TFrmPrincipalPreVenda: the logic of the pre-sale program's main window ("Sistema de
// Pré-Vendas"): the current company, the footer, the clock and the close question.
#pragma once

#include <QString>

namespace core {
class TDados;
}

namespace presale {

// The current company of the program: the first row of the data module's company query, which
// the program never moves. 0 when the database holds no company.
int empresaAtual(core::TDados &dados);

class TFrmPrincipalPreVenda {
public:
    // Makes the current company the session's (the client picker lists its clients) and reopens
    // the company parameters (qryConfig) on it: the ticket entry reads the default client and
    // seller from it.
    explicit TFrmPrincipalPreVenda(core::TDados &dados);

    QString lblIP;       // footer left: "IP Local: ..."
    QString lblServidor; // footer right: "Servidor: ..."
    QString lblRelogio;  // the clock

    // On show: the footer, the clock and the settings file.
    void Padroes();
    // Every second: "dd/mm/yyyy - hh:mm".
    void tmrDataHoraTimer();
    // The close question; true when the window may close (and so the program end).
    bool FormCloseQuery();

private:
    core::TDados &m_dados;
};

} // namespace presale
