// This computer's terminal row, the company's document-parameter row and the terminal kind.
#pragma once

#include "core/Sessao.h"

#include "platform/db/Query.h"

namespace core {

class TerminalServico {
public:
    // `terminal`, `config` and `empresa` are the data module's datasets of this computer's
    // terminal row, the company's parameter row and the companies; the screens read them too.
    TerminalServico(db::Connection &conexao, Sessao &sessao, db::Query &terminal, db::Query &config, db::Query &empresa)
        : m_conexao(conexao), m_sessao(sessao), m_terminal(terminal), m_config(config), m_empresa(empresa)
    {
    }

    void CriaTerminal();
    void AbreTerminal();
    void ChecaPDV();
    void AtualizaTerminal();
    void LimpaTerminais();
    void LimpaTEF(const QString &NSU);

private:
    void garanteParametros();
    void preencheNovoTerminal(db::Dataset &d);

    db::Connection &m_conexao;
    Sessao &m_sessao;
    db::Query &m_terminal, &m_config, &m_empresa;
};

} // namespace core
