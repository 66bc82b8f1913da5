// The checks of the back office's sale commands.
#include "sale/AbrePDV.h"

#include "core/Dados.h"

#include "platform/db/Query.h"

namespace sale {

bool CaixaDoUsuario(core::TDados &dados)
{
    // Any open account of the user counts, whatever other users have open at the same time.
    db::Query q(dados.Conexao);
    q.setSql(QStringLiteral("SELECT FIRST 1 ID_USUARIO FROM CONTAS WHERE SITUACAO=:S AND ID_USUARIO=:U"));
    q.paramByName(QStringLiteral("S")).setAsString(QStringLiteral("A"));
    q.paramByName(QStringLiteral("U")).setAsInteger(dados.idUsuario);
    q.open();
    return !q.isEmpty();
}

QString avisoNFCeOffline(core::TDados &dados)
{
    dados.qryNFCe_OFF.close();
    dados.qryNFCe_OFF.open();
    db::Query t(dados.Conexao);
    t.setSql(QStringLiteral("select EH_CAIXA from VENDAS_TERMINAIS where NOME=:N"));
    t.paramByName(QStringLiteral("N")).setAsString(core::TDados::Getcomputer());
    t.open();
    const bool caixa = !t.isEmpty() && t.field(0).asString() == QLatin1String("S");
    if (!caixa || dados.qryNFCe_OFF.isEmpty())
        return {};
    return QStringLiteral("Existem NFC-e OFFline emitidos em data anterior!\nSegundo normativa: É necessário transmiti-los em no "
                          "máximo 24 horas após emissão.");
}

} // namespace sale
