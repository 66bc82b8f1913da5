// The sales and purchase history form.
#include "bookkeeping/relatorios/Parametros.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/report/Report.h"

namespace bookkeeping {

namespace {

// Builds the sales and purchase history reports behind one selector form, whose vtipo decides
// which choices show and which query runs. FormCreate fits the form to vtipo, FormActivate resets
// the choices, and monta turns them into an open master query, a layout name, the report's
// datasets and its printed parameter line. liga then ties the detail queries to the master row, so
// items and payments are fetched row by row while the report runs. vtipo has to be set before
// FormCreate, and monta has to run before liga, which reads the layout name left in Modelo.
const QString kWhere = QStringLiteral("where");
const QString kCliente = QStringLiteral("DBLookupComboboxEh2");
const QString kVendedor = QStringLiteral("DBLookupComboboxEh3");
const QString kFornecedor = QStringLiteral("DBLookupComboboxEh1");

} // namespace

// The choices of all report kinds are declared here, because vtipo is still empty while the
// constructor runs; FormCreate later shows the ones that apply. The queries share the connection
// of dados, so dados has to outlive the form.
TFrmParametros::TFrmParametros(core::TDados &dados)
    : TParRelatorio(dados, QStringLiteral("TFrmParametros"), QString()), qryRel(dados.Conexao), qryItensV(dados.Conexao),
      qryItensNFe(dados.Conexao), qryFPG(dados.Conexao), qryFPG_NFE(dados.Conexao), qryCompraD(dados.Conexao), qryItensCO(dados.Conexao)
{
    novoLookup(kCliente, QStringLiteral("Cliente"), QStringLiteral("RAZAO"),
               Lookup::comTodos(QStringLiteral("SELECT P.CODIGO, P.RAZAO FROM PESSOA P WHERE P.CLI = 'S' OR P.PARC = 'S'"),
                                QStringLiteral("RAZAO"), QStringLiteral("<todos os clientes>"), QStringLiteral("RAZAO")));
    lookupVendedor(kVendedor, QStringLiteral("<Todos os vendedores>"));
    novoLookup(kFornecedor, QStringLiteral("Fornecedor"), QStringLiteral("RAZAO"),
               Lookup::comTodos(QStringLiteral("SELECT P.CODIGO, P.RAZAO FROM PESSOA P WHERE P.FORN = 'S'"), QStringLiteral("RAZAO"),
                                QStringLiteral("<todos os fornecedores>"), QStringLiteral("RAZAO")));
    chkPeriodoVisivel = true;
    // The entries stay empty for now because they depend on vtipo; FormCreate fills them.
    novaOpcao(QStringLiteral("cbOrdem"), QStringLiteral("Ordernado Por"), {});
    novaOpcao(QStringLiteral("cbTipo"), QStringLiteral("Tipo"), {QStringLiteral("RESUMIDO"), QStringLiteral("DETALHADO")});
}

void TFrmParametros::FormCreate()
{
    TParRelatorio::FormCreate();
    static const QMap<QString, QString> captions{{QStringLiteral("1"), QStringLiteral("Rel. de Vendas p/ Cliente")},
                                                 {QStringLiteral("2"), QStringLiteral("Rel. de Vendas p/ Vendedor")},
                                                 {QStringLiteral("3"), QStringLiteral("Histórico de Compras")},
                                                 {QStringLiteral("4"), QStringLiteral("Histórico de Vendas")}};
    // A vtipo outside the map gives an empty caption, since QMap::value falls back to an empty
    // string.
    Caption = captions.value(vtipo);
    // vendas reads the customer and seller choices whether or not they are shown, so a hidden one
    // has to stay on the code 0 that FormActivate gives it, or it would filter the list unseen.
    lookup(kCliente).visivel = vtipo == QStringLiteral("1") || vtipo == QStringLiteral("4");
    lookup(kVendedor).visivel = vtipo == QStringLiteral("2") || vtipo == QStringLiteral("4");
    lookup(kFornecedor).visivel = vtipo == QStringLiteral("3");
    Opcao &ordem = opcao(QStringLiteral("cbOrdem"));
    // These texts are also the keys that vendas and compras compare against. An entry renamed here
    // alone would silently fall back to ordering by issue date.
    ordem.itens = vtipo == QStringLiteral("3")
                      ? QStringList{QStringLiteral("EMISSÃO"), QStringLiteral("ENTRADA"), QStringLiteral("VALOR")}
                      : QStringList{QStringLiteral("DATA"), QStringLiteral("VALOR")};
    ordem.valor = ordem.itens.first();
}

void TFrmParametros::FormActivate()
{
    TParRelatorio::FormActivate();
    for (auto &l : lookups) {
        l->abre();
        l->codigo = 0;
    }
    MaskInicio = inicioDoMes();
    MaskFim = base::Clock::today();
}

bool TFrmParametros::monta()
{
    // Any vtipo other than "3" goes to vendas, so the three sales reports share one query and
    // differ in the filters shown and in the parameter line.
    return vtipo == QStringLiteral("3") ? compras() : vendas();
}

// Lists counter sales and NF-e through one union. An NF-e linked to a sale by fkvenda is left out,
// because the sale stands for it: a sale of 100 with its own NF-e of 100 adds 100 to the total,
// not 200. The NF-e's expenses, freight, other costs, IPI and insurance are added up to fill the
// surcharge column that a sale stores directly.
bool TFrmParametros::vendas()
{
    // The query compares against both dates in any case, so limits are needed without a period
    // too; the defaults passed here are wide enough to let ordinary dates through.
    const QDate de = inicio(QDate(1900, 1, 1)), ate = fim(QDate(9999, 12, 31));
    // The halves of the union name their tables vm and nm, so one choice needs two clauses:
    // customer 12 is compared with vm.id_cliente in the first and nm.id_cliente in the second.
    db::Clause venda, nfe;
    const Lookup &cliente = lookup(kCliente), &vendedor = lookup(kVendedor);
    if (cliente.escolhido()) {
        venda += igual(QStringLiteral(" AND vm.id_cliente="), QStringLiteral("CLIENTE"), cliente.codigo);
        nfe += igual(QStringLiteral(" AND nm.id_cliente="), QStringLiteral("CLIENTE"), cliente.codigo);
    }
    if (vendedor.escolhido()) {
        venda += igual(QStringLiteral(" AND vm.fk_vendedor="), QStringLiteral("VENDEDOR"), vendedor.codigo);
        nfe += igual(QStringLiteral(" AND nm.fk_vendedor="), QStringLiteral("VENDEDOR"), vendedor.codigo);
    }
    // The order applies to the united list, so it uses the column names of the outer select.
    // NUMERO settles the order of rows with the same total or date.
    const QString ordem = opcao(QStringLiteral("cbOrdem")).valor == QStringLiteral("VALOR") ? QStringLiteral(" order by TOTAL DESC, NUMERO")
                                                                                         : QStringLiteral(" order by EMISSAO, NUMERO");
    // ID is each row's own key (the sale's or the NF-e's), which its items and payments follow;
    // NUMERO is what the list shows. Only finished sales are sales.
    abre(qryRel,
         QStringLiteral("select tipo, id, emissao, numero, cliente, vendedor, subtotal, desconto, acrescimo, total from ( "
                        "select 'PDV' AS tipo, vm.codigo as id, vm.data_emissao as emissao, vm.codigo as numero, VM.subtotal, VM.desconto, "
                        "VM.acrescimo, vm.total, cli.razao cliente, ven.nome vendedor from Vendas_Master VM left join pessoa cli on "
                        "cli.codigo=vm.id_cliente left join vendedores ven on ven.codigo=vm.fk_vendedor where (VM.situacao = 'F') "
                        "and data_emissao>=:data1 and data_emissao<=:data2 /*where*/ union all select 'NFE' as tipo, nm.codigo as id, "
                        "nm.data_emissao as emissao, nm.numero as numero, NM.subtotal, NM.desconto, "
                        "(NM.despesas+NM.frete+NM.outros+NM.total_ipi+NM.seguro)AS ACRESCIMOS ,nm.total, cli.razao cliente, ven.nome "
                        "vendedor from nfe_master NM left join pessoa cli on cli.codigo=nm.id_cliente left join vendedores VEN on "
                        "ven.codigo=nm.fk_vendedor where nm.situacao ='2' and (fkvenda IS NULL) and (gera_es='S') and "
                        "data_emissao>=:data1 and data_emissao<=:data2 /*where1*/) /*ordem*/"),
         {{kWhere, venda}, {QStringLiteral("where1"), nfe}, {QStringLiteral("ordem"), db::Clause(ordem)}},
         {{QStringLiteral("data1"), de}, {QStringLiteral("data2"), ate}});
    // liga compares this name to decide whether the row details are hooked up, so a renamed layout
    // has to be changed there as well.
    Modelo = opcao(QStringLiteral("cbTipo")).valor == QStringLiteral("DETALHADO") ? QStringLiteral("RelHist_Vendas_D.fr3")
                                                                                 : QStringLiteral("RelHist_Vendas.fr3");
    dataset(QStringLiteral("frxDBRel"), qryRel);
    // The four detail queries are still closed here. Registering them makes them known to the
    // layout, and abreItens later opens the pair that fits the current row.
    dataset(QStringLiteral("frxDBItensV"), qryItensV);
    dataset(QStringLiteral("frxDBItensNFe"), qryItensNFe);
    dataset(QStringLiteral("frxDBFPG"), qryFPG);
    dataset(QStringLiteral("frxDBFPG_NFE"), qryFPG_NFE);
    // Has to follow the opening of qryRel, as the sum is taken over its rows: sales and NF-e
    // together, after the filters.
    Variaveis[QStringLiteral("TTOTAL")] = QVariant::fromValue(qryRel.sum(QStringLiteral("TOTAL")));
    QString parametro;
    if (vtipo == QStringLiteral("1"))
        parametro = QStringLiteral(" CLIENTE:") + lookup(kCliente).texto();
    else if (vtipo == QStringLiteral("2"))
        parametro = QStringLiteral(" VENDEDOR:") + lookup(kVendedor).texto();
    else
        parametro = QStringLiteral(" CLIENTE:") + lookup(kCliente).texto() + QStringLiteral(" VENDEDOR:") + lookup(kVendedor).texto();
    // The dates are printed only for a chosen period, which keeps the wide default limits off the
    // paper.
    if (chkPeriodo)
        parametro += QStringLiteral(" | PERÍODO DE:") + dataCurta(de) + QStringLiteral(" ATÉ ") + dataCurta(ate);
    Variaveis[QStringLiteral("PARAMETRO")] = parametro;
    return true;
}

void TFrmParametros::abreItens(int linha)
{
    // All four are closed before anything else, so an NF-e row cannot still show the items of the
    // sale before it, and a row outside the list leaves no details open.
    for (db::Query *q : {&qryItensV, &qryItensNFe, &qryFPG, &qryFPG_NFE})
        q->close();
    if (linha < 0 || linha >= qryRel.recordCount())
        return;
    // linha counts from 0 and record numbers from 1: in a list of five, row 0 is record 1 and row
    // 4 is record 5.
    qryRel.setRecNo(linha + 1);
    const QVariant id = core::campo(qryRel, "ID").value();
    // The ID alone does not identify the row. Sales and NF-e take their keys from separate tables,
    // so both may have an ID 7, and TIPO tells which tables to read.
    if (core::campo(qryRel, "TIPO").asString() == QStringLiteral("PDV")) {
        qryItensV.setSql(QStringLiteral("select vd.*, pro.descricao from vendas_detalhe vd left join produto pro on pro.codigo=vd.id_produto "
                                        "where vd.fkvenda=:numero order by item"));
        qryItensV.paramByName(QStringLiteral("numero")).setValue(id);
        qryItensV.open();
        qryFPG.setSql(QStringLiteral("select fpg.descricao, vfpg.valor from vendas_fpg  vfpg left join forma_pagamento fpg on "
                                     "fpg.codigo=vfpg.id_forma where vfpg.vendas_master=:CODIGO and valor>0 order by vfpg.codigo"));
        qryFPG.paramByName(QStringLiteral("CODIGO")).setValue(id);
        qryFPG.open();
    } else {
        qryItensNFe.setSql(QStringLiteral("select vd.id_produto, pro.descricao, vd.qtd,vd.preco, vd.total from nfe_detalhe vd left join "
                                          "produto pro on pro.codigo=vd.id_produto where vd.fknfe=:numero order by item"));
        qryItensNFe.paramByName(QStringLiteral("numero")).setValue(id);
        qryItensNFe.open();
        // An NF-e's payments are put together from the cash book's down payment and the sum of its
        // receivables. With 100 down and two instalments of 100, the lines are A VISTA 100 and A
        // PRAZO 200. Without receivables COALESCE turns the empty sum into 0, and the outer
        // condition drops that line.
        qryFPG_NFE.setSql(QStringLiteral("SELECT DESCRICAO, VALOR FROM( select cast('A VISTA' as varchar(10)) as descricao, entrada AS VALOR "
                                         "from caixa where fk_nfe =:nfe union all select 'A PRAZO' as descricao, "
                                         "COALESCE(SUM(VALOR),0) VALOR from creceber where fk_nfe =:nfe) WHERE VALOR>0"));
        qryFPG_NFE.paramByName(QStringLiteral("nfe")).setValue(id);
        qryFPG_NFE.open();
    }
}

// Covers finished purchases in two layouts with separate master queries. The detailed one fills
// the form's own qryCompraD, whose rows abreItensCompra follows; the summary uses the data
// module's qryCompra and has no item query.
bool TFrmParametros::compras()
{
    QDate de = MaskInicio, ate = MaskFim;
    if (!chkPeriodo) {
        db::Query limites(m_dados.Conexao);
        limites.setSql(QStringLiteral("select min(dtemissao) menor, max(dtemissao) maior from COMPRA CO where STATUS='F'"));
        limites.open();
        de = core::campo(limites, "MENOR").asDate();
        ate = core::campo(limites, "MAIOR").asDate();
    }
    const QString ordem = opcao(QStringLiteral("cbOrdem")).valor;
    // The order choice also picks the date that the period filters: ENTRADA tests the entry date,
    // while EMISSÃO and VALOR both test the issue date.
    const QString coluna = ordem == QStringLiteral("ENTRADA") ? QStringLiteral("CO.DTENTRADA") : QStringLiteral("CO.DTEMISSAO");
    // Carries the supplier filter and the order together into the single marker, so the order by
    // has to be added last; a condition after it would be invalid SQL.
    db::Clause where;
    if (const Lookup &f = lookup(kFornecedor); f.escolhido())
        where += igual(QStringLiteral(" AND CO.FORNECEDOR="), QStringLiteral("FORNECEDOR"), f.codigo);
    where += db::Clause(ordem == QStringLiteral("ENTRADA") ? QStringLiteral(" order by CO.DTENTRADA")
                        : ordem == QStringLiteral("VALOR") ? QStringLiteral(" order by CO.TOTAL DESC")
                                                           : QStringLiteral(" order by CO.DTEMISSAO"));
    const QVariantMap periodo{{QStringLiteral("DATA1"), de}, {QStringLiteral("DATA"), ate}};
    if (opcao(QStringLiteral("cbTipo")).valor == QStringLiteral("DETALHADO")) {
        abre(qryCompraD,
             QStringLiteral("select co.*, pes.razao from compra co left join pessoa pes on pes.codigo=co.fornecedor where %1>=:DATA1 "
                            "AND %1<=:DATA AND CO.STATUS='F' /*where*/")
                 .arg(coluna),
             {{kWhere, where}}, periodo);
        Modelo = QStringLiteral("RelHist_ComprasD.fr3");
        dataset(QStringLiteral("frxDBCompraD"), qryCompraD);
        dataset(QStringLiteral("frxDBItensCO"), qryItensCO);
    } else {
        // The data module's purchase query keeps this text afterwards; its other users set their own.
        abre(m_dados.qryCompra,
             QStringLiteral("select co.*, pes.razao from compra co left join pessoa pes on pes.codigo=co.fornecedor where pes.forn='S' "
                            "and %1>=:DATA1 AND %1<=:DATA AND CO.STATUS='F' /*where*/ /*ordem*/")
                 .arg(coluna),
             {{kWhere, where}}, periodo);
        Modelo = QStringLiteral("RelHist_Compras.fr3");
        dataset(QStringLiteral("frxDBCompra"), m_dados.qryCompra);
    }
    QString parametro = QStringLiteral(" FORNECEDOR:") + lookup(kFornecedor).texto();
    if (chkPeriodo)
        parametro += QStringLiteral(" | PERÍODO DE:") + dataCurta(de) + QStringLiteral(" ATÉ ") + dataCurta(ate);
    Variaveis[QStringLiteral("PARAMETRO")] = parametro;
    return true;
}

void TFrmParametros::abreItensCompra(int linha)
{
    // Closed before the range check, so that an invalid row leaves no items of the previous
    // purchase behind.
    qryItensCO.close();
    if (linha < 0 || linha >= qryCompraD.recordCount())
        return;
    qryCompraD.setRecNo(linha + 1);
    qryItensCO.setSql(QStringLiteral("select ci.*, pro.descricao, ci.fk_produto_forn from compra_itens ci left join produto pro on "
                                     "pro.codigo=ci.fk_produto where ci.fk_compra=:ID order by item"));
    qryItensCO.paramByName(QStringLiteral("ID")).setValue(core::campo(qryCompraD, "ID").value());
    qryItensCO.open();
}

void TFrmParametros::liga(report::Report &relatorio)
{
    if (vtipo == QStringLiteral("3")) {
        // A negative row is taken as the last one: with five purchases, -1 becomes 4. In an empty
        // list it becomes 0 - 1 = -1, which abreItensCompra answers by leaving the items closed.
        if (Modelo == QStringLiteral("RelHist_ComprasD.fr3"))
            relatorio.setDetailReopen(QStringLiteral("frxDBCompraD"), QStringLiteral("frxDBItensCO"),
                                      [this](int linha) { abreItensCompra(linha < 0 ? qryCompraD.recordCount() - 1 : linha); });
        return;
    }
    // Only the detailed layout prints the items and payments of each row.
    if (Modelo != QStringLiteral("RelHist_Vendas_D.fr3"))
        return;
    // The four details share abreItens, so a call for one of them reopens the whole set for that
    // row. The callbacks hold this, so the form has to stay alive while the report runs.
    for (const char *detalhe : {"frxDBItensV", "frxDBItensNFe", "frxDBFPG", "frxDBFPG_NFE"})
        relatorio.setDetailReopen(QStringLiteral("frxDBRel"), QString::fromLatin1(detalhe),
                                  [this](int linha) { abreItens(linha < 0 ? qryRel.recordCount() - 1 : linha); });
}

} // namespace bookkeeping
