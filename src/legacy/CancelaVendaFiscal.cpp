// The fiscal-document checks of the sale cancel.
#include "legacy/CancelaVendaFiscal.h"

#include "core/Consultas.h"
#include "core/Dados.h"

#include "platform/dialogs/Dialogs.h"

namespace legacy {

namespace {

// The count of the data core's scratch query, as the other checks of the data core run.
int conta(core::TDados &dados, const QString &sql, int venda)
{
    db::Query &q = dados.qryConsulta;
    q.close();
    q.setSql(sql);
    q.paramByName(QStringLiteral("V")).setAsInteger(venda);
    q.open();
    const int n = q.isEmpty() ? 0 : int(q.field(0).asInteger());
    q.close();
    return n;
}

} // namespace

bool TemNFCe(core::TDados &dados, int venda)
{
    // A document without status is not a cancelled one.
    return conta(dados, QStringLiteral("select count(*) from NFCE_MASTER where FK_VENDA = :V and coalesce(SITUACAO, '') <> 'C'"),
                 venda) > 0;
}

bool TemNFe(core::TDados &dados, int venda)
{
    return conta(dados, QStringLiteral("select count(*) from NFE_MASTER where FKVENDA = :V and coalesce(SITUACAO, '') <> '3'"),
                 venda) > 0;
}

bool PodeCancelarVenda(core::TDados &dados, int venda)
{
    const QString bloqueia = core::linha(dados.Conexao, QStringLiteral("select MULTI_IDIOMA from EMPRESA where CODIGO = :E"),
                                         {{QStringLiteral("E"), dados.idEmpresa}})
                                 .value(QStringLiteral("MULTI_IDIOMA"))
                                 .toString();
    if (bloqueia != QLatin1String("S"))
        return true;
    const QString recusa = QStringLiteral("Venda não pode ser cancelada!\r");
    if (TemNFCe(dados, venda)) {
        ui::dialogs().information(recusa + QStringLiteral("Existe NFCe emitido para esta venda!"));
        return false;
    }
    if (TemNFe(dados, venda)) {
        ui::dialogs().information(recusa + QStringLiteral("Existe NFe emitido para esta venda!"));
        return false;
    }
    return true;
}

} // namespace legacy
