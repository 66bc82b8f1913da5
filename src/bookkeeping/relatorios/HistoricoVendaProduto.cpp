// The product sales history forms.
#include "bookkeeping/relatorios/HistoricoVendaProduto.h"

#include "core/Dados.h"

namespace bookkeeping {

namespace {

// Builds the product sales histories from one shared join, in six forms: three families, each as a
// summary or in detail. The constructor creates the filters under fixed names, and monta looks
// them up by those names, so a renamed filter has to be changed in both places. monta turns the
// choices into conditions and a select, opens one of the two queries and sets the template,
// dataset and parameter line that go with it. The join text ends in a marker where the conditions
// go, and each select adds its own grouping or order after it.
const QString kJuncoes = QStringLiteral(
    " from vendas_detalhe vd left join produto pro on pro.codigo=vd.id_produto left join grupo gr on gr.codigo=pro.grupo "
    "left join vendas_master vm on vm.codigo=vd.fkvenda left join vendedores ve on ve.codigo=vm.fk_vendedor "
    "left join pessoa pe on pe.codigo=vm.id_cliente where vm.situacao<>'C' and VM.data_emissao BETWEEN :DATA1 AND :DATA2 /*where*/ ");

} // namespace

// The family fixes the class name and caption given to the base. It is also kept in m_familia,
// since monta needs it later to choose the select and to decide which filters count.
THistoricoVendaProduto::THistoricoVendaProduto(core::TDados &dados, Familia familia)
    : TParRelatorio(dados,
                    familia == Familia::Geral     ? QStringLiteral("TfrmHistoricoVendaProduto")
                    : familia == Familia::Cliente ? QStringLiteral("TfrmHistoricoVendaProduto_Cliente")
                                                  : QStringLiteral("TfrmHistoricoVendaProduto_VDD"),
                    familia == Familia::Geral     ? QStringLiteral("Histórico de Vendas de Produtos - Data")
                    : familia == Familia::Cliente ? QStringLiteral("Histórico de Vendas de Produtos p/ Clientes")
                                                  : QStringLiteral("Histórico de Vendas de Produtos p/ Vendedor")),
      qryHistoricoR(dados.Conexao), qryHistorico(dados.Conexao), m_familia(familia)
{
    lookupsProduto(familia == Familia::Geral ? QStringLiteral(" Todos") : QStringLiteral("  <Todos>"),
                   QStringLiteral("  <todos os produtos>"));
    novoLookup(QStringLiteral("cbCliente"), QStringLiteral("Cliente"), QStringLiteral("RAZAO"),
               Lookup::comTodos(QStringLiteral("SELECT P.CODIGO, TRIM(P.RAZAO) AS RAZAO FROM PESSOA P"), QStringLiteral("RAZAO"),
                                QStringLiteral("  <Todos os Clientes>"), QStringLiteral("RAZAO")));
    // The seller filter is created for the customer family too and only hidden there, because
    // monta looks it up whatever the family is.
    novoLookup(QStringLiteral("cbVendedor"), QStringLiteral("Vendedor"), QStringLiteral("NOME"),
               Lookup::comTodos(QStringLiteral("SELECT V.CODIGO, TRIM(V.NOME) AS NOME FROM VENDEDORES V"), QStringLiteral("NOME"),
                                QStringLiteral("  <Todos os Vendedores>"), QStringLiteral("NOME")))
        .visivel = familia != Familia::Cliente;
    novoLookup(QStringLiteral("cbGrupo"), QStringLiteral("Grupo"), QStringLiteral("DESCRICAO"),
               Lookup::comTodos(QStringLiteral("SELECT G.CODIGO, TRIM(G.DESCRICAO) AS DESCRICAO FROM GRUPO G"), QStringLiteral("DESCRICAO"),
                                QStringLiteral("  <Todos os Grupos>"), QStringLiteral("DESCRICAO")));
    // monta compares the chosen text with "Resumido", so the entry has to keep exactly this
    // spelling; any other value gives the detailed report.
    novaOpcao(QStringLiteral("cbTipo"), QStringLiteral("Tipo"), {QStringLiteral("Resumido"), QStringLiteral("Detalhado")});
    chkPeriodoVisivel = true;
}

bool THistoricoVendaProduto::monta()
{
    // The arguments reach from year 1000 to 9999, so the period condition in the join can stay in
    // place when no real limits are set.
    const QDate de = inicio(QDate(1000, 1, 1)), ate = fim(QDate(9999, 12, 31));
    // A choice of "all" sets no condition: sales without a customer or seller, and products
    // without a group, are sales too.
    db::Clause where;
    const Lookup &cliente = lookup(QStringLiteral("cbCliente")), &vendedor = lookup(QStringLiteral("cbVendedor")),
                 &grupo = lookup(QStringLiteral("cbGrupo"));
    // Product 0 stands for all products and sets no condition.
    if (produto() != 0)
        where += igual(QStringLiteral(" and vd.id_produto="), QStringLiteral("PRODUTO"), produto());
    // A chosen customer is compared with the joined person row, so sales without a customer drop
    // out as soon as one is picked.
    if (cliente.escolhido())
        where += igual(QStringLiteral(" and pe.codigo="), QStringLiteral("RAZAO"), cliente.codigo);
    // The family is tested as well, so that the hidden seller filter of the customer report can
    // never narrow its result.
    if (vendedor.escolhido() && m_familia != Familia::Cliente)
        where += igual(QStringLiteral(" and ve.codigo="), QStringLiteral("VENDEDOR"), vendedor.codigo);
    if (grupo.escolhido())
        where += igual(QStringLiteral(" and gr.codigo="), QStringLiteral("GRUPO"), grupo.codigo);
    // Fills the two period parameters of the join. BETWEEN takes in both end dates, and the join
    // also leaves out sales whose situacao is 'C'.
    const QVariantMap periodo{{QStringLiteral("DATA1"), de}, {QStringLiteral("DATA2"), ate}};
    const bool resumido = opcao(QStringLiteral("cbTipo")).valor == QStringLiteral("Resumido");
    // coalesce makes a missing quantity or total count as 0. Quantities of 2, null and 3 give 5,
    // and a group with nothing but nulls gives 0 instead of null.
    const QString somas = QStringLiteral(", sum(coalesce(vd.qtd,0)) as qtd, sum(coalesce(vd.total,0)) as total");
    QString sql;
    switch (m_familia) {
    case Familia::Geral:
        // The grouping goes by column position, so a new column before the sums must also be added
        // to the "group by" list. The detailed form has no grouping and returns one row per sale
        // item.
        sql = resumido ? QStringLiteral("select vd.id_produto as codigo, pro.referencia, pro.descricao") + somas + kJuncoes +
                             QStringLiteral("group by 1,2,3 order by pro.descricao")
                       : QStringLiteral("select VM.data_emissao data,  vd.fkvenda as numero,  vd.id_produto as codigo, pro.referencia, "
                                        "pro.descricao, coalesce(vd.qtd,0) qtd, vd.total") +
                             kJuncoes + QStringLiteral("order by data, vd.id_produto");
        Modelo = resumido ? QStringLiteral("RelProdutoVendaR.fr3") : QStringLiteral("RelHistoricoVendaProduto.fr3");
        break;
    case Familia::Cliente:
        // Position 4 is the product description, so the summary lists by product, with the
        // customers of a product next to each other. The detailed form goes by customer name, then
        // date.
        sql = resumido ? QStringLiteral("select pe.codigo as cliente, pe.razao, vd.id_produto as codigo, pro.descricao, gr.descricao as grupo") +
                             somas + kJuncoes + QStringLiteral("group by 1,2,3,4,5 order by 4")
                       : QStringLiteral("select pe.codigo as cliente, pe.razao, vm.data_emissao as data, vd.fkvenda as numero, "
                                        "vd.id_produto as codigo, pro.referencia, pro.descricao, gr.descricao as grupo, "
                                        "coalesce(vd.qtd,0) qtd, vd.total") +
                             kJuncoes + QStringLiteral("order by pe.razao, vm.data_emissao, vd.id_produto");
        Modelo = resumido ? QStringLiteral("RelHistoricoVendaProdutoClienteR.fr3") : QStringLiteral("RelHistoricoVendaProdutoCliente.fr3");
        break;
    case Familia::Vendedor:
        // Positions 1 and 4 are the seller's name and the product code, so each seller's products
        // follow each other in code order.
        sql = resumido ? QStringLiteral("select ve.nome as vendedor, pe.codigo as cliente, pe.razao, vd.id_produto as codigo, pro.descricao, "
                                        "gr.descricao as grupo") +
                             somas + kJuncoes + QStringLiteral("group by 1,2,3,4,5,6 order by 1,4")
                       : QStringLiteral("select ve.nome as vendedor, pe.codigo as cliente, pe.razao, vm.data_emissao as data, "
                                        "vd.fkvenda as numero, vd.id_produto as codigo, pro.referencia, pro.descricao, "
                                        "gr.descricao as grupo, coalesce(vd.qtd,0) qtd, vd.total") +
                             kJuncoes + QStringLiteral("order by ve.nome, vm.data_emissao, vd.id_produto");
        Modelo = resumido ? QStringLiteral("RelHistoricoVendaProdutoVddR.fr3") : QStringLiteral("RelHistoricoVendaProdutoVdd.fr3");
        break;
    }
    // The summary and the detail have separate queries. The same flag picks the select, the
    // template, the query and the dataset name, and these four must stay matched, as their columns
    // differ.
    db::Query &q = resumido ? qryHistoricoR : qryHistorico;
    abre(q, sql, {{QStringLiteral("where"), where}}, periodo);
    dataset(resumido ? QStringLiteral("frxDBHistoricoR") : QStringLiteral("frxDBHistorico"), q);

    QString parametro;
    if (cliente.escolhido())
        parametro += QStringLiteral("CLIENTE:") + lookup(QStringLiteral("cbCliente")).texto();
    // Every part after the customer begins with a space, so the parts can be joined in any
    // combination, as in "CLIENTE:X VENDEDOR:Y".
    if (m_familia == Familia::Geral && vendedor.escolhido())
        parametro += QStringLiteral(" VENDEDOR:") + lookup(QStringLiteral("cbVendedor")).texto();
    if (m_familia != Familia::Vendedor && grupo.escolhido())
        parametro += QStringLiteral(" GRUPO:") + lookup(QStringLiteral("cbGrupo")).texto();
    // The dates are printed only with the period switched on, which keeps the wide default limits
    // out of the heading.
    if (chkPeriodo)
        parametro += QStringLiteral(" PERÍODO DE:") + dataCurta(de) + QStringLiteral(" ATÉ ") + dataCurta(ate);
    Variaveis[QStringLiteral("PARAMETRO")] = parametro.isEmpty() ? QStringLiteral("<Todos>") : parametro;
    return true;
}

} // namespace bookkeeping
