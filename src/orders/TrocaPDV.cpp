// The exchange dialog's searches; every value is bound, the text never becomes SQL.
#include "orders/TrocaPDV.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/dialogs/Dialogs.h"

namespace orders {

using core::campo;

// Runs two linked queries: Pesquisa rebuilds the product query from the typed text, and once it
// opens AtualizaVendas binds the current product's code and the dtInicio to dtFim period to a
// sales query whose SQL is fixed here. FormShow has to set that period before the first search.
// EscolheVenda then copies the current sale's code to vendaEscolhida and raises fechar.
TfrmTrocaPDV::TfrmTrocaPDV(core::TDados &dados) : qryProdutos(dados.Conexao), qryVendas(dados.Conexao), m_dados(dados)
{
    qryProdutos.setReadOnly(true);
    qryVendas.setReadOnly(true);
    // A null SITUACAO on the line would fail a bare <> 'C' test, so coalesce keeps such lines in.
    // There is one row per sale line: a sale with the product on two lines is listed twice.
    qryVendas.setSql(QStringLiteral("select VM.CODIGO, VM.DATA_SAIDA, VD.QTD, VD.PRECO, VD.TOTAL, VM.ID_CLIENTE, P.RAZAO from VENDAS_DETALHE VD "
                                    "join VENDAS_MASTER VM on VM.CODIGO = VD.FKVENDA join PESSOA P on P.CODIGO = VM.ID_CLIENTE "
                                    "where VD.ID_PRODUTO = :PRODUTO and coalesce(VD.SITUACAO, '') <> 'C' and VM.SITUACAO = 'F' "
                                    "and VM.DATA_EMISSAO between :D1 and :D2 order by VM.DATA_EMISSAO desc, VM.CODIGO desc"));
}

void TfrmTrocaPDV::FormShow()
{
    const QDate hoje = base::Clock::today();
    dtInicio = QDate(hoje.year(), hoje.month(), 1);
    dtFim = hoje;
}

void TfrmTrocaPDV::Pesquisa(const QString &texto)
{
    edtPesquisa = texto;
    // Both are closed first, so an empty text or a failed search leaves no rows of the previous
    // one behind.
    qryProdutos.close();
    qryVendas.close();
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return;
    bool numero = false;
    const qlonglong codigo = t.toLongLong(&numero);
    // A text that is no whole number is matched as text only: no range of codes comes with it.
    QString sql = QStringLiteral("select CODIGO, DESCRICAO, CODBARRA, REFERENCIA, PR_VENDA from PRODUTO where "
                                 "CODBARRA containing :BARRA or DESCRICAO containing :DESCRICAO or REFERENCIA containing :REFERENCIA");
    // The bound keeps the int cast below exact: 7891234567895 is above 2147483647, so it is
    // searched as text only.
    if (numero && codigo >= 0 && codigo <= std::numeric_limits<int>::max())
        sql += QStringLiteral(" or CODIGO = :CODIGO");
    qryProdutos.setSql(sql + QStringLiteral(" order by DESCRICAO"));
    qryProdutos.paramByName(QStringLiteral("BARRA")).setAsString(t.left(18));
    qryProdutos.paramByName(QStringLiteral("DESCRICAO")).setAsString(t.left(98));
    qryProdutos.paramByName(QStringLiteral("REFERENCIA")).setAsString(t.left(18));
    // The parameter exists only when the clause was added above.
    if (sql.contains(QLatin1String(":CODIGO")))
        qryProdutos.paramByName(QStringLiteral("CODIGO")).setAsInteger(int(codigo));
    try {
        qryProdutos.open();
    } catch (const base::Error &e) {
        ui::dialogs().error(QStringLiteral("Falha na consulta de produto: ") + e.message(), QStringLiteral("Troca"));
        return;
    }
    AtualizaVendas();
}

void TfrmTrocaPDV::AtualizaVendas()
{
    qryVendas.close();
    if (!qryProdutos.active() || qryProdutos.isEmpty())
        return;
    qryVendas.paramByName(QStringLiteral("PRODUTO")).setAsInteger(int(campo(qryProdutos, "CODIGO").asInteger()));
    qryVendas.paramByName(QStringLiteral("D1")).setAsDate(dtInicio);
    qryVendas.paramByName(QStringLiteral("D2")).setAsDate(dtFim);
    qryVendas.open();
}

void TfrmTrocaPDV::EscolheVenda()
{
    // Without a current sale the dialog stays open and vendaEscolhida keeps its value.
    if (!qryVendas.active() || qryVendas.isEmpty())
        return;
    vendaEscolhida = int(campo(qryVendas, "CODIGO").asInteger());
    fechar = true;
}

} // namespace orders
