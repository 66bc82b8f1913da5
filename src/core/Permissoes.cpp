// Rights editor: toggles and posts one right at a time, tab filters and the header boxes.
#include "core/Permissoes.h"

#include "core/Dados.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/db/UnitOfWork.h"

namespace core {

// Edits the rights of one user at a time through the data module's shared qryPermissoes, whose
// cursor and filter are the state of the grid. FormShow loads users and tabs; usuarioMudou reopens
// the query for the current user, and abaMudou narrows it by filter. Clicks and header boxes write
// to the database at once, not when the window is confirmed.
TfrmPermissoes::TfrmPermissoes(TDados &dados) : m_dados(dados) {}

const QStringList &TfrmPermissoes::colunasDireitos()
{
    // The order is part of the contract: grid column 1 is index 0 here.
    static const QStringList colunas{QStringLiteral("VISUALIZAR"), QStringLiteral("INCLUIR"), QStringLiteral("EDITAR"),
                                     QStringLiteral("EXCLUIR")};
    return colunas;
}

void TfrmPermissoes::FormShow()
{
    m_dados.qryUsuarios.close();
    m_dados.qryUsuarios.open();
    db::Query menus(m_dados.Conexao);
    menus.setSql(QStringLiteral("select TELA from TELAS where NIVEL=0 order by PAI"));
    menus.open();
    abas = QStringList{QStringLiteral("Todos")};
    // Drops the two-letter prefix, so "MnVendas" becomes "Vendas".
    for (menus.first(); !menus.eof(); menus.next())
        abas << menus.field(0).asString().mid(2);
    // The rows must be open before abaMudou filters them and moves to the first.
    usuarioMudou();
    abaMudou(0);
}

void TfrmPermissoes::usuarioMudou()
{
    db::Query &p = m_dados.qryPermissoes;
    p.close();
    // With no users the key is 0.
    p.paramByName(QStringLiteral("fk")).setAsInteger(
        m_dados.qryUsuarios.isEmpty() ? 0 : m_dados.qryUsuarios.fieldByName(QStringLiteral("CODIGO")).asInteger());
    p.open();
}

void TfrmPermissoes::abaMudou(int k)
{
    abaAtual = k;
    db::Query &p = m_dados.qryPermissoes;
    p.clearFilter();
    if (k >= 1)
        p.setFilter([k](db::Dataset &d) { return !d.fieldByName(QStringLiteral("PAI")).isNull() && d.fieldByName(QStringLiteral("PAI")).asInteger() == k - 1; });
    p.first();
}

void TfrmPermissoes::cliqueNaCelula(int linha, int coluna)
{
    db::Query &p = m_dados.qryPermissoes;
    if (coluna < 1 || coluna > colunasDireitos().size() || linha < 0 || linha >= p.recordCount())
        return;
    // Grid rows count from 0, record numbers from 1.
    p.setRecNo(linha + 1);
    db::Field &f = p.fieldByName(colunasDireitos().at(coluna - 1));
    // Any value other than "S" turns into "S".
    const QString novo = f.asString() == QLatin1String("S") ? QStringLiteral("N") : QStringLiteral("S");
    p.edit();
    db::unitOfWork(m_dados.Conexao, [&] {
        f.setAsString(novo);
        p.post();
    });
}

void TfrmPermissoes::marcaTodos(int coluna, bool marcado)
{
    db::Query &p = m_dados.qryPermissoes;
    if (coluna < 1 || coluna > colunasDireitos().size())
        return;
    const QString campo = colunasDireitos().at(coluna - 1);
    const QString valor = marcado ? QStringLiteral("S") : QStringLiteral("N");
    // One commit covers the whole loop.
    db::Transaction t(m_dados.Conexao);
    for (p.first(); !p.eof(); p.next()) {
        p.edit();
        p.fieldByName(campo).setAsString(valor);
        p.post();
    }
    t.commit();
    p.first();
}

bool TfrmPermissoes::cxButton1Click()
{
    // Declining only skips the restart; rights already posted stay changed.
    if (!ui::dialogs().confirmacao(QStringLiteral("Deseja reiniciar o sistema?"),
                                   QStringLiteral("Reinciar o sistema é necessário para aplicar as novas permissões.")))
        return false;
    m_dados.encerraPrograma();
    return true;
}

void TfrmPermissoes::FormClose()
{
    // The query belongs to the data module, so a filter left on would outlast this window.
    m_dados.qryPermissoes.clearFilter();
}

} // namespace core
