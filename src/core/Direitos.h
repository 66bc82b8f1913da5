// The screen registry and users' rights: full rights for new screens and new users, the window
// recorded per screen, and the button rights of one window.
#pragma once

#include "core/Sessao.h"

#include "platform/db/Query.h"

#include <QPair>
#include <QSet>

namespace core {

class Direitos {
public:
    // `telas`, `usuarios` and `permissoesBotao` are the data module's datasets of every screen,
    // every user and one window's rights; the screens read them too.
    Direitos(db::Connection &conexao, Sessao &sessao, db::Query &telas, db::Query &usuarios, db::Query &permissoesBotao)
        : m_conexao(conexao), m_sessao(sessao), m_telas(telas), m_usuarios(usuarios), m_permissoesBotao(permissoesBotao)
    {
    }

    // Full rights for the user and the screen on which the users and screens datasets stand; commits.
    void InserePermissoes();
    // See TDados::AjustaPermissoes.
    void AjustaPermissoes(int novoUsuario, const QSet<int> &telasNovas);
    void UpdateTela(const QString &aform);
    void Habilitacoes(const QString &aform);

private:
    void inserePermissao(int usuario, int tela);
    QSet<QPair<int, int>> direitosGravados(); // (FKUSUARIO, FKTELA) of every stored right

    db::Connection &m_conexao;
    Sessao &m_sessao;
    db::Query &m_telas, &m_usuarios, &m_permissoesBotao;
};

} // namespace core
