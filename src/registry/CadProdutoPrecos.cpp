// The product screen's prices: how the price fields recompute each other, the kit's prices from
// its composition, and the internal barcode of a product without one.
#include "registry/CadProduto.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/Dados.h"

#include "platform/fiscalutil/Gtin.h"
#include "platform/db/UnitOfWork.h"

namespace registry {

using base::Currency;
using core::campo;

namespace {

// Recomputes the product's price fields from one another as each is left: PR_CUSTO plus PERC_CUSTO
// gives PR_CUSTO2, and PR_CUSTO2 plus MARGEM gives PR_VENDA. The exit handlers follow that chain
// forwards, or work backwards to a percentage, and touch the row only while it is being edited.
// The composition query calls atualizaPrecoKit after a component is posted or deleted, and the
// product's prices then follow from the stored rows. preparaComposicao must run before
// abreComposicao, because it supplies the statement and the events. A blank barcode is filled from
// the product code.
const Currency kCem(100);

// R2(base + base × percent / 100).
Currency comPercentual(const Currency &base, const Currency &percentual) { return (base + base * percentual / kCem).round(2); }

} // namespace

Currency TFrmCadProduto::preco(const char *nome) { return campo(qryProdutos, nome).asCurrency(); }

void TFrmCadProduto::calculaPrecoCusto()
{
    // A purchase price of 80.00 with 25 % costs gives 100.00.
    campo(qryProdutos, "PR_CUSTO2").setAsCurrency(comPercentual(preco("PR_CUSTO"), preco("PERC_CUSTO")));
}

void TFrmCadProduto::calculaPrecoVenda()
{
    campo(qryProdutos, "PR_VENDA").setAsCurrency(comPercentual(preco("PR_CUSTO2"), preco("MARGEM")));
}

void TFrmCadProduto::PrecoCompraExit()
{
    if (editando())
        calculaPrecoCusto();
}

void TFrmCadProduto::PercCustoExit()
{
    if (!editando())
        return;
    // The cost price goes first, since calculaPrecoVenda reads the PR_CUSTO2 written here.
    calculaPrecoCusto();
    calculaPrecoVenda();
}

void TFrmCadProduto::PrecoCustoExit()
{
    if (!editando())
        return;
    const Currency compra = preco("PR_CUSTO");
    // Without a purchase price there is nothing to take the costs from: "% Custos" stays.
    if (compra > Currency()) {
        // The inverse of calculaPrecoCusto: purchase 80.00 and cost 100.00 give 100 * 100 / 80 -
        // 100 = 25.
        const Currency percentual = (preco("PR_CUSTO2") * kCem / compra - kCem).round(2);
        // A cost below the purchase price would give a negative percentage; 0 is stored instead
        // and the typed cost stays.
        campo(qryProdutos, "PERC_CUSTO").setAsCurrency(std::max(percentual, Currency()));
    }
    calculaPrecoVenda();
}

void TFrmCadProduto::MargemExit()
{
    if (editando())
        calculaPrecoVenda();
}

void TFrmCadProduto::PrecoVendaExit()
{
    if (!editando())
        return;
    const Currency custo = preco("PR_CUSTO2");
    // A zero cost would divide by zero: the margin keeps its value.
    if (preco("PR_CUSTO") <= Currency() || custo <= Currency())
        return;
    // The inverse of calculaPrecoVenda: cost 50.00 and sale 75.00 give a margin of 50. Unlike
    // PERC_CUSTO, the result is not rounded to two decimals here.
    const Currency margem = preco("PR_VENDA") * kCem / custo - kCem;
    campo(qryProdutos, "MARGEM").setAsCurrency(std::max(margem, Currency()));
}

QString TFrmCadProduto::codigoBarrasInterno(qint64 codigoProduto)
{
    // Code 42 becomes 777000000042, and the check digit follows. Padding never cuts, so the length
    // of twelve holds for codes up to 999999999.
    const QString doze = QStringLiteral("777") + QString::number(codigoProduto).rightJustified(9, QLatin1Char('0'));
    return doze + QString::number(fiscalutil::gtinDigito(doze));
}

void TFrmCadProduto::preencheCodigoInterno(const char *coluna)
{
    // Blanks count as empty; a code already typed is never replaced.
    if (editando() && texto(coluna).trimmed().isEmpty())
        campo(qryProdutos, coluna).setAsString(codigoBarrasInterno(codigo()));
}

void TFrmCadProduto::CodBarraExit() { preencheCodigoInterno("CODBARRA"); }
void TFrmCadProduto::CodBarraAtacadoExit() { preencheCodigoInterno("COD_BARRA_ATACADO"); }
void TFrmCadProduto::CodBalancaExit() { preencheCodigoInterno("CODBARRA"); }

void TFrmCadProduto::preparaComposicao()
{
    qryComposicao.setSql(QStringLiteral("select PC.*, P.DESCRICAO DESCRICAO_SL from PRODUTO_COMPOSICAO PC "
                                        "left join PRODUTO P on P.CODIGO = PC.ID_PRODUTO where PC.FK_PRODUTO = :P"));
    // The statement also reads PRODUTO for the description, so the table to write is named
    // explicitly.
    qryComposicao.setUpdateTable(QStringLiteral("PRODUTO_COMPOSICAO"));
    qryComposicao.onNewRecord = [this](db::Dataset &d) { novoComponente(d); };
    qryComposicao.fieldEvents(QStringLiteral("ID_PRODUTO")).onChange = [this](db::Field &) { componenteEscolhido(); };
    // TOTAL is derived at each post, so it matches the quantity and price stored with it: 3 at
    // 2.50 gives 7.50.
    qryComposicao.beforePost = [](db::Dataset &d) {
        campo(d, "TOTAL").setAsCurrency((campo(d, "QUANTIDADE").asCurrency() * campo(d, "PRECO").asCurrency()).round(2));
    };
    qryComposicao.afterPost = [this](db::Dataset &) { atualizaPrecoKit(); };
    qryComposicao.afterDelete = [this](db::Dataset &) { atualizaPrecoKit(); };
}

void TFrmCadProduto::abreComposicao()
{
    qryComposicao.close();
    qryComposicao.paramByName(QStringLiteral("P")).setAsInteger(codigo());
    qryComposicao.open();
}

Currency TFrmCadProduto::totalComposicao() { return qryComposicao.active() ? qryComposicao.sum(QStringLiteral("TOTAL")) : Currency(); }

void TFrmCadProduto::novoComponente(db::Dataset &d)
{
    campo(d, "FK_PRODUTO").setAsInteger(codigo());
    campo(d, "QUANTIDADE").setAsCurrency(Currency(1));
    campo(d, "PRECO").setAsCurrency(Currency());
    campo(d, "TOTAL").setAsCurrency(Currency());
}

void TFrmCadProduto::componenteEscolhido()
{
    if (!core::editando(qryComposicao))
        return;
    // These stay zero and empty when the product is unknown or inactive, which clears what an
    // earlier choice had put in the row.
    Currency venda;
    QString descricao;
    core::consulta(m_dados.Conexao, QStringLiteral("select PR_VENDA, DESCRICAO from PRODUTO where CODIGO = :C and ATIVO = 'S'"),
                   {{QStringLiteral("C"), campo(qryComposicao, "ID_PRODUTO").value()}}, [&](db::Query &q) {
                       if (!q.isEmpty()) {
                           venda = campo(q, "PR_VENDA").asCurrency();
                           descricao = campo(q, "DESCRICAO").asString();
                       }
                   });
    campo(qryComposicao, "PRECO").setAsCurrency(venda);
    campo(qryComposicao, "DESCRICAO_SL").setAsString(descricao);
}

void TFrmCadProduto::atualizaPrecoKit()
{
    // The kit's rows written so far and the product's new prices are stored together.
    db::unitOfWork(m_dados.Conexao, [&] {
        // Summed in the database rather than through totalComposicao, which depends on the list
        // being open. The coalesce turns a kit left without components into 0.
        Currency soma;
        core::consulta(m_dados.Conexao, QStringLiteral("select coalesce(sum(TOTAL), 0) from PRODUTO_COMPOSICAO where FK_PRODUTO = :P"),
                       {{QStringLiteral("P"), codigo()}}, [&](db::Query &q) { soma = q.field(0).asCurrency(); });
        // The event comes from the composition's row, so the product itself may not be in edit
        // yet.
        if (!editando())
            qryProdutos.edit();
        // Must precede the sale price, which reads PR_CUSTO back: components of 50.00 with a
        // margin of 20 sell at 60.00.
        campo(qryProdutos, "PR_CUSTO").setAsCurrency(std::max(soma, Currency()));
        // The kit's price comes from its purchase price, not from the cost price.
        campo(qryProdutos, "PR_VENDA").setAsCurrency(comPercentual(preco("PR_CUSTO"), preco("MARGEM")));
        gravaProduto();
    });
}

} // namespace registry
