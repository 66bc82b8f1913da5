// The screen registry and users' rights.
#include "core/Direitos.h"

#include "platform/base/Error.h"
#include "platform/db/UnitOfWork.h"

namespace core {

namespace {
const QString kInsere = QStringLiteral(
    "INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, EXCLUIR, EDITAR, INCLUIR, VISIVEL) "
    "VALUES ( :FKUSUARIO, :FKTELA, :VISUALIZAR, :EXCLUIR, :EDITAR, :INCLUIR, :VISIVEL);");
}

void Direitos::InserePermissoes()
{
    db::unitOfWork(m_conexao, [&] {
        inserePermissao(m_usuarios.fieldByName(QStringLiteral("CODIGO")).asInteger(),
                        m_telas.fieldByName(QStringLiteral("CODIGO")).asInteger());
    });
}

void Direitos::inserePermissao(int usuario, int tela)
{
    const QString s = QStringLiteral("S");
    m_conexao.execSQL(kInsere, {{QStringLiteral("FKUSUARIO"), usuario}, {QStringLiteral("FKTELA"), tela},
                                {QStringLiteral("VISUALIZAR"), s}, {QStringLiteral("EXCLUIR"), s},
                                {QStringLiteral("EDITAR"), s}, {QStringLiteral("INCLUIR"), s}, {QStringLiteral("VISIVEL"), s}});
}

QSet<QPair<int, int>> Direitos::direitosGravados()
{
    db::Query existentes(m_conexao);
    existentes.setSql(QStringLiteral("select FKUSUARIO, FKTELA from PEMISSOES"));
    existentes.open();
    QSet<QPair<int, int>> direitos;
    direitos.reserve(existentes.recordCount());
    for (existentes.first(); !existentes.eof(); existentes.next())
        direitos.insert({existentes.field(0).asInteger(), existentes.field(1).asInteger()});
    return direitos;
}

void Direitos::AjustaPermissoes(int novoUsuario, const QSet<int> &telasNovas)
{
    // A missing row means no right. Full rights are given only where nobody can have decided
    // yet: on a screen the menu registration has just inserted (new in this release) and to the
    // user the users screen has just created. A screen with no row left is not taken for a new
    // one: its rows may all have been deleted on purpose, and they must not come back.
    // The rows are read once: this runs at every sign-in, over every user and every screen.
    m_telas.close();
    m_telas.open();
    m_usuarios.close();
    m_usuarios.open();
    if (novoUsuario == 0 && telasNovas.isEmpty())
        return;
    const QSet<QPair<int, int>> gravados = direitosGravados();
    for (m_usuarios.first(); !m_usuarios.eof(); m_usuarios.next()) {
        const int usuario = m_usuarios.fieldByName(QStringLiteral("CODIGO")).asInteger();
        for (m_telas.first(); !m_telas.eof(); m_telas.next()) {
            const int tela = m_telas.fieldByName(QStringLiteral("CODIGO")).asInteger();
            if (gravados.contains({usuario, tela}))
                continue;
            if (usuario == novoUsuario || telasNovas.contains(tela))
                InserePermissoes();
        }
    }
}

void Direitos::UpdateTela(const QString &aform)
{
    // A failure here must not cost the caller its pending work: the write is a unit of its own
    // (a part of the caller's, under a savepoint, where the caller has work), undone alone.
    try {
        db::unitOfWork(m_conexao, [&] {
            m_conexao.execSQL(QStringLiteral("update telas set grupo=:grupo where tela=:tela"),
                              {{QStringLiteral("grupo"), aform}, {QStringLiteral("tela"), m_sessao.aMenu}});
        });
    } catch (const base::Error &) {
        // The screen still opens; its rights are read with whatever GRUPO is stored.
    }
}

void Direitos::Habilitacoes(const QString &aform)
{
    UpdateTela(aform);
    m_permissoesBotao.close();
    m_permissoesBotao.paramByName(QStringLiteral("GRUPO")).setAsString(aform);
    m_permissoesBotao.paramByName(QStringLiteral("USUARIO")).setAsInteger(m_sessao.idUsuario);
    m_permissoesBotao.open();
}

} // namespace core
