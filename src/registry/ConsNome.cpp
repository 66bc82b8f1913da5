// The two name pickers over VENDEDORES and ENTREGADOR.
#include "registry/ConsNome.h"

#include "core/Dados.h"

namespace registry {

// Searches one table for names that begin with the typed text. The SQL is set once; FormShow and
// edtLocChange both run busca(), which binds the text again and lets aposBusca() move the cursor,
// and escolhe() copies the current row into codigo and vNome.
ConsultaPorNome::ConsultaPorNome(core::TDados &dados, const QString &tabela) : qry(dados.Conexao)
{
    qry.setReadOnly(true);
    qry.setSql(QStringLiteral("select CODIGO, NOME from ") + tabela + QStringLiteral(" where NOME like :nome order by NOME"));
}

void ConsultaPorNome::FormShow()
{
    busca();
}

void ConsultaPorNome::edtLocChange(const QString &texto)
{
    edtLoc = texto;
    busca();
}

void ConsultaPorNome::busca()
{
    qry.close();
    qry.paramByName(QStringLiteral("nome")).setAsString(edtLoc + QStringLiteral("%"));
    qry.open();
    qry.first();
    aposBusca();
}

bool ConsultaPorNome::escolhe()
{
    // An empty list still closes the dialog, with the caller's preset values untouched.
    if (!qry.active() || qry.isEmpty())
        return true;
    codigo = qry.fieldByName(QStringLiteral("CODIGO")).asInteger();
    vNome = qry.fieldByName(QStringLiteral("NOME")).asString();
    return true;
}

TFrmConsVendedor::TFrmConsVendedor(core::TDados &dados) : ConsultaPorNome(dados, QStringLiteral("VENDEDORES")) {}

void TFrmConsVendedor::aposBusca()
{
    // idVendedor is a reference to codigo, so this looks for the preset seller.
    qry.locate(QStringLiteral("CODIGO"), idVendedor);
}

TFrmConsEntregador::TFrmConsEntregador(core::TDados &dados) : ConsultaPorNome(dados, QStringLiteral("ENTREGADOR")) {}

} // namespace registry
