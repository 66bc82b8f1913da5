// The bulk price adjustment: the pattern's search over the active products and the row rules of
// the grid (cost and sale price recomputed, purchase above sale refused, price date kept).
#include "registry/AjustaPreco.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"

#include "platform/base/Error.h"
#include "platform/db/UnitOfWork.h"

namespace registry {

using base::Currency;
using core::campo;

const QString TFrmAjustaPreco::kAviso = QStringLiteral(
    "Ajusta os valores de Preço de Custo e Preço de venda em lote. Basta editar os valores direto na grade e clicar ENTER "
    "para ir no próximo item!");
const QString TFrmAjustaPreco::kCompraAcimaDaVenda =
    QStringLiteral("O Preço de Compra não pode ser maior que o Preço de Venda!");

namespace {

constexpr int kColunasDeBusca = 4;

Definicao definicaoAjustaPreco()
{
    Definicao d;
    d.caption = QStringLiteral("Ajusta Preço");
    d.componente = QStringLiteral("FrmAjustaPreco");
    d.menu = QStringLiteral("MnAjustaPreco");
    d.tabela = QStringLiteral("PRODUTO");
    // Every company's products; the filters of the search start with " and".
    // The grid's columns in its order (the grid shows the fields as the statement gives them);
    // nothing else of the row is read, which keeps a list of every product light.
    d.modelo = QStringLiteral("select CODIGO, REFERENCIA, CODBARRA, DESCRICAO, PR_CUSTO, PERC_CUSTO, PR_CUSTO2, MARGEM, PR_VENDA "
                              "from PRODUTO where ATIVO = 'S' /*where*/");
    const QString dinheiro = QStringLiteral("#,##0.00");
    d.colunas = {{QStringLiteral("CODIGO"), QStringLiteral("Código"), Busca::Codigo, 70},
                 {QStringLiteral("REFERENCIA"), QStringLiteral("Referência"), Busca::Inicio, 100},
                 {QStringLiteral("CODBARRA"), QStringLiteral("Cód.Barras"), Busca::Inicio, 120},
                 {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), Busca::Parte, 320},
                 {QStringLiteral("PR_CUSTO"), QStringLiteral("Pr.Compra"), Busca::Nenhuma, 90, dinheiro},
                 {QStringLiteral("PERC_CUSTO"), QStringLiteral("% Custo"), Busca::Nenhuma, 70, dinheiro},
                 {QStringLiteral("PR_CUSTO2"), QStringLiteral("Pr. Custo"), Busca::Nenhuma, 90, dinheiro},
                 {QStringLiteral("MARGEM"), QStringLiteral("Margem"), Busca::Nenhuma, 70, dinheiro},
                 {QStringLiteral("PR_VENDA"), QStringLiteral("Pr.Venda"), Busca::Nenhuma, 90, dinheiro}};
    return d;
}

} // namespace

TFrmAjustaPreco::TFrmAjustaPreco(core::TDados &dados)
    : detail::ConsultaAjuste(dados.Conexao), Cadastro(dados, qryAjusta, definicaoAjustaPreco())
{
    qryAjusta.setUpdateTable(QStringLiteral("PRODUTO"));
    for (const char *n : {"PR_CUSTO", "PERC_CUSTO", "MARGEM"})
        qryAjusta.fieldEvents(QString::fromLatin1(n)).onChange = [this](db::Field &f) { recalcula(f); };
    qryAjusta.beforeEdit = [this](db::Dataset &d) { vPrecoAnterior = campo(d, "PR_VENDA").asCurrency(); };
    qryAjusta.beforePost = [](db::Dataset &d) {
        if (campo(d, "PR_CUSTO").asCurrency() > campo(d, "PR_VENDA").asCurrency())
            throw base::Error(kCompraAcimaDaVenda);
    };
    qryAjusta.afterPost = [this](db::Dataset &d) {
        // The price date tells when the sale price last changed, not when the row was touched.
        if (campo(d, "PR_VENDA").asCurrency() != vPrecoAnterior)
            this->dados().AlteraDataPreco(int(campo(d, "CODIGO").asInteger()));
        db::commitOutsideGuard(this->dados().Conexao);
    };
}

void TFrmAjustaPreco::recalcula(db::Field &alterado)
{
    db::Dataset &d = alterado.dataset();
    const Currency compra = campo(d, "PR_CUSTO").asCurrency();
    const Currency custo = (compra + compra * campo(d, "PERC_CUSTO").asCurrency() / 100).round(2);
    campo(d, "PR_CUSTO2").setAsCurrency(custo);
    campo(d, "PR_VENDA").setAsCurrency((custo + custo * campo(d, "MARGEM").asCurrency() / 100).round(2));
}

db::Clause TFrmAjustaPreco::filtro(int c, const QString &t) const
{
    // The template already has its where clause: the column's filter joins it.
    db::Clause clausula = Cadastro::filtro(c, t);
    clausula.text.replace(conector(), QStringLiteral(" and "));
    return clausula;
}

void TFrmAjustaPreco::FormShow()
{
    idx = 0;
    pagina = Lista;
    localiza();
    foco = QStringLiteral("edtLoc");
}

void TFrmAjustaPreco::DBGrid1TitleClick(int coluna)
{
    if (coluna < 0 || coluna >= definicao().colunas.size())
        return;
    if (coluna >= kColunasDeBusca) {
        edtLoc.clear();
        idx = coluna;
        return;
    }
    m_titulosDaBusca = true;
    // "asc" (as after creation) makes the pattern's click sort ascending every time.
    vOrdem = QStringLiteral("asc");
    Cadastro::DBGrid1TitleClick(coluna);
}

QString TFrmAjustaPreco::tituloGrade(int c) const
{
    // Until the first title click the grid shows its designed titles; a click puts the search
    // captions in their place and marks the chosen one.
    static const QString kDesenho[] = {QStringLiteral("Código>>"), QStringLiteral("Referência"), QStringLiteral("Cód. Barras"),
                                       QStringLiteral("Descrição")};
    if (c >= kColunasDeBusca)
        return definicao().colunas.at(c).titulo;
    return m_titulosDaBusca ? titulo(c) : kDesenho[c];
}

} // namespace registry
