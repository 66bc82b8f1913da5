// TDados' screen registry and users' rights: full rights for new screens and new users, the
// window recorded per screen, and the button rights of one window.
#include "core/Dados.h"

#include <QSet>

namespace {
const QString kInsere = QStringLiteral(
    "INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, EXCLUIR, EDITAR, INCLUIR, VISIVEL) "
    "VALUES ( :FKUSUARIO, :FKTELA, :VISUALIZAR, :EXCLUIR, :EDITAR, :INCLUIR, :VISIVEL);");
}

void TDados::InserePermissoes(int aTela)
{
    (void)aTela; // the screen is the current row of qryTelas, whose code callers pass
    inserePermissao(qryUsuarios.fieldByName(QStringLiteral("CODIGO")).asInteger(),
                    qryTelas.fieldByName(QStringLiteral("CODIGO")).asInteger());
    Conexao.commit();
}

void TDados::inserePermissao(int usuario, int tela)
{
    const QString s = QStringLiteral("S");
    Conexao.execSQL(kInsere, {{QStringLiteral("FKUSUARIO"), usuario}, {QStringLiteral("FKTELA"), tela},
                              {QStringLiteral("VISUALIZAR"), s}, {QStringLiteral("EXCLUIR"), s},
                              {QStringLiteral("EDITAR"), s}, {QStringLiteral("INCLUIR"), s}, {QStringLiteral("VISIVEL"), s}});
}

QSet<QPair<int, int>> TDados::direitosGravados()
{
    db::Query existentes(Conexao);
    existentes.setSql(QStringLiteral("select FKUSUARIO, FKTELA from PEMISSOES"));
    existentes.open();
    QSet<QPair<int, int>> direitos;
    direitos.reserve(existentes.recordCount());
    for (existentes.first(); !existentes.eof(); existentes.next())
        direitos.insert({existentes.field(0).asInteger(), existentes.field(1).asInteger()});
    return direitos;
}

void TDados::AjustaPermissoes(int novoUsuario, const QSet<int> &telasNovas)
{
    // A missing row means no right. Full rights are given only where nobody can have decided
    // yet: on a screen the menu registration has just inserted (new in this release) and to the
    // user the users screen has just created. A screen with no row left is not taken for a new
    // one: its rows may all have been deleted on purpose, and they must not come back.
    // The rows are read once: this runs at every sign-in, over every user and every screen.
    qryTelas.close();
    qryTelas.open();
    qryUsuarios.close();
    qryUsuarios.open();
    if (novoUsuario == 0 && telasNovas.isEmpty())
        return;
    const QSet<QPair<int, int>> gravados = direitosGravados();
    for (qryUsuarios.first(); !qryUsuarios.eof(); qryUsuarios.next()) {
        const int usuario = qryUsuarios.fieldByName(QStringLiteral("CODIGO")).asInteger();
        for (qryTelas.first(); !qryTelas.eof(); qryTelas.next()) {
            const int tela = qryTelas.fieldByName(QStringLiteral("CODIGO")).asInteger();
            if (gravados.contains({usuario, tela}))
                continue;
            if (usuario == novoUsuario || telasNovas.contains(tela))
                InserePermissoes(tela);
        }
    }
}

void TDados::UpdateTela(const QString &aform)
{
    // A failure here must not cost the caller its pending work: the write runs in a savepoint
    // of its own, undone alone when it fails.
    const QString ponto = QStringLiteral("RIDA_UPDATETELA");
    try {
        Conexao.execSQL(QStringLiteral("SAVEPOINT ") + ponto);
        Conexao.execSQL(QStringLiteral("update telas set grupo=:grupo where tela=:tela"),
                        {{QStringLiteral("grupo"), aform}, {QStringLiteral("tela"), aMenu}});
        Conexao.execSQL(QStringLiteral("RELEASE SAVEPOINT ") + ponto);
        Conexao.commit();
    } catch (const base::Error &) {
        // The screen still opens; its rights are read with whatever GRUPO is stored.
        try {
            if (Conexao.inTransaction()) {
                Conexao.execSQL(QStringLiteral("ROLLBACK TO SAVEPOINT ") + ponto);
                Conexao.execSQL(QStringLiteral("RELEASE SAVEPOINT ") + ponto);
            }
        } catch (const base::Error &) {
        }
    }
}

void TDados::Habilitacoes(const QString &aMenuTela, const QString &aform)
{
    (void)aMenuTela; // the record is keyed by the session field aMenu, which callers pass here
    UpdateTela(aform);
    qryPermissoesBotao.close();
    qryPermissoesBotao.paramByName(QStringLiteral("GRUPO")).setAsString(aform);
    qryPermissoesBotao.paramByName(QStringLiteral("USUARIO")).setAsInteger(idUsuario);
    qryPermissoesBotao.open();
}

void TDados::GetComponentes() {}
void TDados::SetComponentes() {}
void TDados::Permissoes_NavBar() {}
