// TDadosWeb: the data module of the sales-force web app: its connection ConexaoAPP to the app's
// MySQL database through the dataset layer's MySQL driver, the settings it is read from (CONFIG:
// SERVIDOR_APP host or host:port, the database, user and password kept in the suite's
// protected form) and the error text every web action reports.
#pragma once

#include "platform/db/Connection.h"

#include <QString>

#include <functional>

namespace core {
class TDados;
}

namespace orders {

class TDadosWeb {
public:
    explicit TDadosWeb(core::TDados &dados);
    ~TDadosWeb();
    TDadosWeb(const TDadosWeb &) = delete;
    TDadosWeb &operator=(const TDadosWeb &) = delete;

    // The port of a SERVIDOR_APP without one.
    static constexpr int kPortaPadrao = 3306;
    static QString prefixoErro() { return QStringLiteral("Erro de conexão com o banco de dados do servidor "); }

    db::Connection ConexaoAPP;

    // Reads the four settings and sets each connection parameter whose setting is not empty; a
    // failure is told ("Erro ao carregar os dados de conexão: ...") and answered false. The
    // settings themselves are never touched by a failed read.
    bool LeDados();
    // Empties the four settings in CONFIG, as one unit of work.
    void LimpaDados();
    // Every web action starts here: the connection closed and opened again with the settings.
    void reconecta();
    // Runs a web action; any error comes back as prefixoErro() + its own text.
    static void acao(const std::function<void()> &f);

private:
    core::TDados &m_dados;
};

// The module the programs create at start-up, right after the data module.
extern TDadosWeb *DadosWeb;

} // namespace orders
