// The product stock card: four read-only lists and their sums.
#include "registry/Cardex.h"

#include "core/Dados.h"

#include "platform/base/Format.h"

#include <QSet>

namespace registry {

using base::Currency;

// Collects one product's purchases, finished sales, NF-e items and NFC-e items in four read-only
// lists and totals them. The constructor only prepares the statements; the caller sets iCodProd
// and then calls AbrirQuerys, which must be repeated after a change of product. The overall sales
// figure starts from the sales list and adds the document items that somaDocumentos lets through.
TFrmCardex::TFrmCardex(core::TDados &dados)
    : qryCompras(dados.Conexao), qryVendas(dados.Conexao), qryNFe(dados.Conexao), qryNFCe(dados.Conexao), m_dados(dados)
{
    qryCompras.setSql(QStringLiteral(
        "select c.ID COMPRA, c.DTENTRADA, p.RAZAO FORNECEDOR, ci.QTD, ci.VL_UNITARIO, ci.VL_ITEM TOTAL "
        "from COMPRA_ITENS ci join COMPRA c on c.ID = ci.FK_COMPRA left join PESSOA p on p.CODIGO = c.FORNECEDOR "
        "where ci.FK_PRODUTO = :cod"));
    // The condition on SITUACAO also drops items without a sale header, although the join is a
    // left one.
    qryVendas.setSql(QStringLiteral(
        "select vd.ID_PRODUTO, vm.CODIGO VENDA, vm.DATA_EMISSAO, p.RAZAO CLIENTE, vd.QTD, vd.VALOR_ITEM, vd.TOTAL "
        "from VENDAS_DETALHE vd left join VENDAS_MASTER vm on vm.CODIGO = vd.FKVENDA "
        "left join PESSOA p on p.CODIGO = vm.ID_CLIENTE where vd.ID_PRODUTO = :cod and vm.SITUACAO = 'F'"));
    // SITUACAO is selected rather than filtered, so excluded documents stay visible in the list
    // and are left out only of the overall total.
    qryNFe.setSql(QStringLiteral(
        "select nm.CODIGO NFE, nm.NUMERO, nm.FKVENDA VENDA, nm.DATA_EMISSAO, nm.HORA_EMISSAO, p.RAZAO CLIENTE, nd.QTD, "
        "nd.PRECO, nd.TOTAL, nm.SITUACAO from NFE_DETALHE nd left join NFE_MASTER nm on nm.CODIGO = nd.FKNFE "
        "left join PESSOA p on p.CODIGO = nm.ID_EMITENTE where nd.ID_PRODUTO = :cod"));
    // FK_VENDA is renamed VENDA as in the NF-e list, so one routine can sum both.
    qryNFCe.setSql(QStringLiteral(
        "select nm.CODIGO NFCE, nm.NUMERO, nm.FK_VENDA VENDA, nm.DATA_EMISSAO, nm.HORA_EMISSAO, p.RAZAO CLIENTE, nd.QTD, "
        "nd.PRECO, nd.TOTAL, nm.SITUACAO from NFCE_DETALHE nd left join NFCE_MASTER nm on nm.CODIGO = nd.FKVENDA "
        "left join PESSOA p on p.CODIGO = nm.ID_EMITENTE where nd.ID_PRODUTO = :cod"));
    for (db::Query *q : {&qryCompras, &qryVendas, &qryNFe, &qryNFCe})
        q->setReadOnly(true);
}

QString TFrmCardex::valor(const Currency &v) { return QStringLiteral("R$ ") + base::formatMoney(v); }

Currency TFrmCardex::somaDocumentos(db::Query &itens, const QString &campoVenda, const QStringList &foraDoTotal,
                                    const QSet<int> &vendas)
{
    Currency soma;
    const int venda = itens.fieldIndex(campoVenda);
    const int situacao = itens.fieldIndex(QStringLiteral("SITUACAO"));
    const int total = itens.fieldIndex(QStringLiteral("TOTAL"));
    for (int r = 0; r < itens.recordCount(); ++r) {
        const QVariant v = itens.value(r, venda);
        // A document without a sale counts. The null test is needed because toInt turns a null
        // into 0, which could be taken for a sale's number.
        if (foraDoTotal.contains(itens.value(r, situacao).toString()) || (!v.isNull() && vendas.contains(v.toInt())))
            continue;
        soma += itens.value(r, total).value<Currency>();
    }
    return soma;
}

void TFrmCardex::AbrirQuerys()
{
    for (db::Query *q : {&qryCompras, &qryVendas, &qryNFe, &qryNFCe}) {
        q->close();
        q->paramByName(QStringLiteral("cod")).setAsInteger(iCodProd);
        q->open();
    }
    const QString campoTotal = QStringLiteral("TOTAL");
    // These four are plain sums of what each list shows, so the document sums include items that
    // the overall total leaves out.
    totalCompras = qryCompras.sum(campoTotal);
    totalVendas = qryVendas.sum(campoTotal);
    totalNFe = qryNFe.sum(campoTotal);
    totalNFCe = qryNFCe.sum(campoTotal);
    // Each sale once: a document issued for a listed sale repeats it, and a cancelled or voided
    // document sold nothing.
    QSet<int> vendas;
    const int venda = qryVendas.fieldIndex(QStringLiteral("VENDA"));
    for (int r = 0; r < qryVendas.recordCount(); ++r)
        vendas.insert(qryVendas.value(r, venda).toInt());
    // With sale 7 at 30.00, an NFC-e for sale 7 at 30.00 and an NF-e without a sale at 20.00, the
    // total is 30 + 0 + 20 = 50.00.
    totalGeralVendas = totalVendas + somaDocumentos(qryNFe, QStringLiteral("VENDA"), {QStringLiteral("3"), QStringLiteral("5")}, vendas)
                       + somaDocumentos(qryNFCe, QStringLiteral("VENDA"), {QStringLiteral("C"), QStringLiteral("I")}, vendas);
    // Leaves the sales list on its first row, the one titulo reads.
    qryVendas.first();
}

QString TFrmCardex::titulo()
{
    if (!qryVendas.active() || qryVendas.isEmpty())
        return {};
    return qryVendas.fieldByName(QStringLiteral("ID_PRODUTO")).asString();
}

} // namespace registry
