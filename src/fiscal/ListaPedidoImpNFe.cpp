// The sales picker of the item import.
#include "fiscal/ListaPedidoImpNFe.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/base/Currency.h"

namespace fiscal {

namespace {

// Searches the company's finished sales and keeps track of which are ticked for import. A title
// click sets column and direction and runs Filtrar, which drops the ticks, builds the query from
// coluna, crescente and edtLoc, and ends in MostraDetalhe for the current row's items and
// payments. Ticks are codes in marcados, shown through the calculated MARCA column. marcadas needs
// qryVendas open, because it walks those rows to put the codes in order.
const QStringList kTitulos = {QStringLiteral("Número"), QStringLiteral("Data"), QStringLiteral("Clientes"), QStringLiteral("Caixa"),
                              QStringLiteral("Vendedor"), QStringLiteral("Total")};
// Indexed by coluna like kTitulos, so both lists must keep the same order; Filtrar joins these
// expressions straight into its SQL.
const char *const kCampos[] = {"V.CODIGO", "V.DATA_EMISSAO", "P.RAZAO", "C.DESCRICAO", "D.NOME", "V.TOTAL"};

} // namespace

TfrmListaPedidoImpNFe::TfrmListaPedidoImpNFe(core::TDados &dados)
    : qryVendas(dados.Conexao), qryItens(dados.Conexao), qryPagamentos(dados.Conexao), m_dados(dados)
{
    for (db::Query *q : {&qryVendas, &qryItens, &qryPagamentos})
        q->setReadOnly(true);
    // The tick column: 'S' for a ticked row.
    qryVendas.addCalculatedField(QStringLiteral("MARCA"), db::FieldType::String, 1);
    qryVendas.onCalcFields = [this](db::Dataset &d) {
        d.fieldByName(QStringLiteral("MARCA")).setValue(marcados.count(d.fieldByName(QStringLiteral("CODIGO")).asInteger()) ? "S" : "N");
    };
    const QDate hoje = base::Clock::today();
    dtInicio = QDate(hoje.year(), hoje.month(), 1);
    dtFim = hoje;
    titulos = kTitulos;
    grpLocalizar = QStringLiteral("F5 | Localizar ");
}

void TfrmListaPedidoImpNFe::TitleClick(int i)
{
    if (i < 0 || i > 5)
        return;
    // Only a repeat click on a column that is ascending turns it descending: clicks on 2, 2, 2, 5
    // give ascending, descending, ascending, ascending.
    crescente = !(i == coluna && crescente);
    coluna = i;
    edtLoc.clear();
    // Taken afresh from kTitulos so that the column marked before loses its ">>". The search
    // caption is built before the new mark goes on and shows the plain title.
    titulos = kTitulos;
    grpLocalizar = QStringLiteral("F5 | Localizar <<") + titulos[i] + QStringLiteral(">>");
    titulos[i] = QStringLiteral(">>") + titulos[i];
    Filtrar();
}

void TfrmListaPedidoImpNFe::Filtrar()
{
    marcados.clear();
    QString sql = QStringLiteral("select V.CODIGO, V.DATA_EMISSAO, P.RAZAO, C.DESCRICAO CAIXA, D.NOME, V.TOTAL, V.DESCONTO from VENDAS_MASTER V "
                                 "left join PESSOA P on P.CODIGO = V.ID_CLIENTE left join CONTAS C on C.CODIGO = V.FK_CAIXA "
                                 "left join VENDEDORES D on D.CODIGO = V.FK_VENDEDOR "
                                 "where V.FKEMPRESA = :EMPRESA and V.SITUACAO = 'F' and V.DATA_EMISSAO between :D1 and :D2");
    QVariantMap p{{"EMPRESA", m_dados.idEmpresa}, {"D1", dtInicio}, {"D2", dtFim}};
    const QString texto = edtLoc.trimmed();
    // The text filters only once a title was clicked. Column 1, the date, has no branch here: the
    // period alone limits it.
    if (coluna >= 0 && !texto.isEmpty()) {
        if (coluna == 0) {
            bool ok = false;
            p.insert(QStringLiteral("LOC"), texto.toInt(&ok));
            // A text that is no whole number gives an empty list instead of an unfiltered one.
            sql += ok ? QStringLiteral(" and V.CODIGO = :LOC") : QStringLiteral(" and 1 = 0");
        } else if (coluna >= 2 && coluna <= 4) {
            sql += QStringLiteral(" and ") + QString::fromLatin1(kCampos[coluna]) + QStringLiteral(" starting with :LOC");
            p.insert(QStringLiteral("LOC"), texto);
        } else if (coluna == 5) {
            base::Currency valor;
            const bool ok = base::Currency::tryParse(texto, valor);
            sql += ok ? QStringLiteral(" and V.TOTAL >= :LOC") : QStringLiteral(" and 1 = 0");
            p.insert(QStringLiteral("LOC"), QVariant::fromValue(valor));
        }
    }
    if (coluna >= 0)
        sql += QStringLiteral(" order by ") + QString::fromLatin1(kCampos[coluna]) + (crescente ? QStringLiteral(" asc") : QStringLiteral(" desc"));
    qryVendas.close();
    qryVendas.setSql(sql);
    // LOC sits in the map even when the condition became "1 = 0", so a value is bound only if its
    // parameter occurs in the SQL.
    for (auto it = p.constBegin(); it != p.constEnd(); ++it)
        if (sql.contains(u':' + it.key()))
            qryVendas.paramByName(it.key()).setValue(it.value());
    qryVendas.open();
    MostraDetalhe();
}

void TfrmListaPedidoImpNFe::Marca(int venda)
{
    if (!marcados.erase(venda))
        marcados.insert(venda);
}

void TfrmListaPedidoImpNFe::MostraDetalhe()
{
    // With no current sale the code is 0, and both detail queries are still opened again so the
    // previous sale's rows do not stay on show.
    const int venda = qryVendas.active() && !qryVendas.isEmpty() ? core::campo(qryVendas, "CODIGO").asInteger() : 0;
    qryItens.close();
    qryItens.setSql(QStringLiteral("select I.ITEM, I.ID_PRODUTO, P.DESCRICAO, I.QTD, I.PRECO, I.VALOR_ITEM, I.VDESCONTO, I.TOTAL "
                                   "from VENDAS_DETALHE I left join PRODUTO P on P.CODIGO = I.ID_PRODUTO "
                                   "where I.FKVENDA = :V and coalesce(I.SITUACAO, '') <> 'C' order by I.ITEM"));
    qryItens.paramByName(QStringLiteral("V")).setValue(venda);
    qryItens.open();
    qryPagamentos.close();
    qryPagamentos.setSql(QStringLiteral("select F.ID_FORMA, G.DESCRICAO, F.VALOR from VENDAS_FPG F left join FORMA_PAGAMENTO G on G.CODIGO = F.ID_FORMA where F.VENDAS_MASTER = :V and F.VALOR > 0 order by F.CODIGO"));
    qryPagamentos.paramByName(QStringLiteral("V")).setValue(venda);
    qryPagamentos.open();
}

std::vector<int> TfrmListaPedidoImpNFe::marcadas()
{
    std::vector<int> r;
    if (!qryVendas.active())
        return r;
    // Walking the rows gives the list's own order: with 3 and 7 ticked and codes descending the
    // result is 7, 3, where the set would give 3, 7. The walk leaves qryVendas at its end.
    for (qryVendas.first(); !qryVendas.eof(); qryVendas.next()) {
        const int v = core::campo(qryVendas, "CODIGO").asInteger();
        if (marcados.count(v))
            r.push_back(v);
    }
    return r;
}

} // namespace fiscal
