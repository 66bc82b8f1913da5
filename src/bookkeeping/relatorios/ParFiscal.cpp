// The fiscal report forms.
#include "bookkeeping/relatorios/ParFiscal.h"

#include "core/Dados.h"

namespace bookkeeping {

namespace {

const QString kWhere = QStringLiteral("where");

QString periodoOuTodos(bool marcado, const QDate &de, const QDate &ate)
{
    return marcado ? QStringLiteral("PERÍODO DE ") + TParRelatorio::dataCurta(de) + QStringLiteral(" ATÉ ") + TParRelatorio::dataCurta(ate)
                   : QStringLiteral("TODOS");
}

// The rows of the fiscal stock: one per product and document, with the quantity in and out.
// Every source is the current company's, but the stock adjustments, whose table keeps no company.
const QString kMovimentoFiscal = QStringLiteral(
    "select 'COMPRA' as tipo, i.fk_produto, cast(c.nr_nota as varchar(20)) numero, cast(c.chave as varchar(60)) chave, "
    "c.dtentrada, cast(i.e_medio as numeric(18,4)) qtde, cast(0 as numeric(18,4)) qtds from compra_itens i "
    "join compra c on c.id = i.fk_compra where c.status = 'F' and c.ehfiscal = 'S' and i.bloqueado is null and c.empresa = :EMPRESA "
    "union all select 'AJUSTE ENTRADA', a.fkproduto, cast(a.codigo as varchar(20)), cast('' as varchar(60)), a.data, a.qtd_f, 0 "
    "from acerta_estoque a where a.e_s = 'E' and a.qtd_f > 0 "
    "union all select 'AJUSTE SAIDA', a.fkproduto, cast(a.codigo as varchar(20)), cast('' as varchar(60)), a.data, 0, a.qtd_f "
    "from acerta_estoque a where a.e_s = 'S' and a.qtd_f > 0 "
    "union all select 'NFCE/SAT', d.id_produto, cast(m.numero as varchar(20)), m.chave, m.data_emissao, 0, d.qtd "
    "from nfce_detalhe d join nfce_master m on m.codigo = d.fkvenda where m.situacao in ('T', 'D', 'O') and d.bloqueado is null "
    "and m.fkempresa = :EMPRESA "
    "union all select 'NFE ENTRADA', d.id_produto, cast(m.numero as varchar(20)), m.chave, m.data_emissao, d.qtd, 0 "
    "from nfe_detalhe d join nfe_master m on m.codigo = d.fknfe join cfop f on f.codigo = d.cfop where m.situacao in ('2', '4', '7') "
    "and f.mov_es = 'E' and d.bloqueado is null and m.fkempresa = :EMPRESA "
    "union all select 'NFE SAIDA', d.id_produto, cast(m.numero as varchar(20)), m.chave, m.data_emissao, 0, d.qtd "
    "from nfe_detalhe d join nfe_master m on m.codigo = d.fknfe join cfop f on f.codigo = d.cfop where m.situacao in ('2', '4', '7') "
    "and f.mov_es = 'S' and d.bloqueado is null and m.fkempresa = :EMPRESA");

} // namespace

// ---- Items by CSOSN and CST ----

TfrmParCSOSNCST::TfrmParCSOSNCST(core::TDados &dados)
    : TParRelatorio(dados, QStringLiteral("TfrmParCSOSNCST"), QStringLiteral("Parâmetros - Inventário CSOSN/CST")),
      qryInventario(dados.Conexao)
{
    // The end is derived from the start when the form is built, so it opens on a matching range.
    // No optional period is offered, and monta uses both masks directly.
    MaskFim = fimDoMes(MaskInicio);
}

// Sums item values by document type, CST and CSOSN for the current company. The company is not a
// choice on this form: it is bound as a parameter from empresaAtual.
bool TfrmParCSOSNCST::monta()
{
    // Each source fills entrada or saida and puts 0 in the other, so NF-e entries of 100 and exits
    // of 40 with the same codes become one row with 100 and 40. UNION ALL matters: a plain UNION
    // would merge two equal items of 10 and count them once. For purchases the CST comes from the
    // item but the CSOSN from the product, which is left joined so that an item without one still
    // counts.
    abre(qryInventario,
         QStringLiteral(
             "select tipo, cst, csosn, sum(entrada) entrada, sum(saida) saida from ("
             "select 'NFCE' tipo, d.cst, d.csosn, cast(0 as numeric(18,2)) entrada, d.total saida from nfce_detalhe d "
             "join nfce_master m on m.codigo = d.fkvenda where m.situacao = 'T' and m.data_emissao between :data1 and :data2 "
             "and m.fkempresa = :EMPRESA "
             "union all select 'NFE', d.cst, d.csosn, d.total, 0 from nfe_detalhe d join nfe_master m on m.codigo = d.fknfe "
             "join cfop f on f.codigo = d.cfop where m.situacao = '2' and f.mov_es = 'E' and m.data_emissao between :data1 and :data2 "
             "and m.fkempresa = :EMPRESA "
             "union all select 'NFE', d.cst, d.csosn, 0, d.total from nfe_detalhe d join nfe_master m on m.codigo = d.fknfe "
             "join cfop f on f.codigo = d.cfop where m.situacao = '2' and f.mov_es = 'S' and m.data_emissao between :data1 and :data2 "
             "and m.fkempresa = :EMPRESA "
             "union all select 'COMPRA', i.cst_icm, p.csosn, i.vl_item, 0 from compra_itens i join compra c on c.id = i.fk_compra "
             "left join produto p on p.codigo = i.fk_produto where c.status = 'F' and c.dtentrada between :data1 and :data2 "
             "and c.empresa = :EMPRESA"
             ") group by 1, 2, 3 order by 1, 2, 3"),
         {}, {{QStringLiteral("data1"), MaskInicio}, {QStringLiteral("data2"), MaskFim}, {QStringLiteral("EMPRESA"), empresaAtual()}});
    Modelo = QStringLiteral("RelCsosn_Cst.fr3");
    dataset(QStringLiteral("frxDBInventario"), qryInventario);
    Variaveis[QStringLiteral("PARAMETRO")] =
        QStringLiteral("Lista CSOSN/CST Ref:") + dataCurta(MaskInicio) + QStringLiteral(" até ") + dataCurta(MaskFim);
    return true;
}

// ---- Fiscal stock ----

TfrmParEstoqueFI::TfrmParEstoqueFI(core::TDados &dados)
    : TParRelatorio(dados, QStringLiteral("TfrmParEstoqueFI"), QStringLiteral("Parâmetros - Estoque Fiscal")),
      qryInventarioR(dados.Conexao), qryInventarioD(dados.Conexao)
{
    lookupsProduto(QStringLiteral("  <Todos>"), QStringLiteral("  <todos os produtos>"));
    novaOpcao(QStringLiteral("cbTipo"), QStringLiteral("Tipo"), {QStringLiteral("Resumido"), QStringLiteral("Detalhado")});
    novaOpcao(QStringLiteral("cbOpcao"), QStringLiteral("Opção"),
              {QStringLiteral("Todos"), QStringLiteral("Negativo"), QStringLiteral("Zerado"), QStringLiteral("Positivo")});
    // No dates are asked for, and the queries have no date condition: the stock is the result of
    // all recorded movements, not of a period.
    periodoVisivel = false;
}

// Wraps the union in kMovimentoFiscal in one of two outer queries, totals per product or the
// single movements. The product filter applies to the union's result, so it is written once and
// not once per source.
bool TfrmParEstoqueFI::monta()
{
    db::Clause filtro;
    if (produto() != 0)
        filtro = igual(QStringLiteral(" and x.fk_produto="), QStringLiteral("PRODUTO"), produto());
    // The union names :EMPRESA in several of its selects, and this one entry supplies the value
    // for the name.
    const QVariantMap empresa{{QStringLiteral("EMPRESA"), empresaAtual()}};
    const QString tipo = opcao(QStringLiteral("cbTipo")).valor;
    if (tipo == QStringLiteral("Resumido")) {
        const QString opcaoSaldo = opcao(QStringLiteral("cbOpcao")).valor;
        // The expression is kept in one place because it is needed twice, as the saldo column and
        // in the HAVING. The coalesce calls turn a null quantity into 0, which keeps a sum of
        // nothing but nulls from making the balance null.
        const QString saldo = QStringLiteral("sum(coalesce(x.qtde, 0)) - sum(coalesce(x.qtds, 0))");
        db::Clause having;
        if (opcaoSaldo == QStringLiteral("Negativo"))
            having = db::Clause(QStringLiteral(" having ") + saldo + QStringLiteral(" < 0"));
        else if (opcaoSaldo == QStringLiteral("Zerado"))
            having = db::Clause(QStringLiteral(" having ") + saldo + QStringLiteral(" = 0"));
        else if (opcaoSaldo == QStringLiteral("Positivo"))
            having = db::Clause(QStringLiteral(" having ") + saldo + QStringLiteral(" > 0"));
        abre(qryInventarioR,
             QStringLiteral("select x.fk_produto, p.descricao, sum(coalesce(x.qtde, 0)) qtde, sum(coalesce(x.qtds, 0)) qtds, ") + saldo +
                 QStringLiteral(" saldo from (") + kMovimentoFiscal +
                 QStringLiteral(") x left join produto p on p.codigo = x.fk_produto where 1 = 1 /*where*/ group by 1, 2 /*ordem*/ "
                                "order by 2"),
             {{kWhere, filtro}, {QStringLiteral("ordem"), having}}, empresa);
        Modelo = QStringLiteral("RelEstoqueFiscalR.fr3");
        dataset(QStringLiteral("frxDBInventarioR"), qryInventarioR);
    } else if (tipo == QStringLiteral("Detalhado")) {
        // Here saldo is the effect of the row's own movement, not a running balance: a purchase of
        // 10 shows 10 and a following sale of 4 shows -4. Movements of one product lie together,
        // in date order, as far as descriptions differ between products.
        abre(qryInventarioD,
             QStringLiteral("select x.tipo, x.fk_produto, p.descricao, x.numero, x.chave, x.dtentrada, coalesce(x.qtde, 0) qtde, "
                            "coalesce(x.qtds, 0) qtds, coalesce(x.qtde, 0) - coalesce(x.qtds, 0) saldo from (") +
                 kMovimentoFiscal +
                 QStringLiteral(") x left join produto p on p.codigo = x.fk_produto where 1 = 1 /*where*/ order by p.descricao, x.dtentrada"),
             {{kWhere, filtro}}, empresa);
        Modelo = QStringLiteral("RelEstoqueFiscalD.fr3");
        dataset(QStringLiteral("frxDBInventarioD"), qryInventarioD);
    } else {
        // A value that is neither of the two layouts opens no query and sets no template, so the
        // run stops here instead of continuing with what an earlier run left.
        return false;
    }
    return true;
}

// ---- Sales by CFOP, CSOSN and CST ----

TfrmParCSOSN_CFOP::TfrmParCSOSN_CFOP(core::TDados &dados)
    : TParRelatorio(dados, QStringLiteral("TfrmParCSOSN_CFOP"), QStringLiteral("Parâmentros CFOP")), qryVendas(dados.Conexao)
{
    chkPeriodoVisivel = true;
}

// Builds the statement from parts and totals item values per code. A code is identified by tipo
// and cfop together, since the same text can occur in more than one of the three classifications.
bool TfrmParCSOSN_CFOP::monta()
{
    const QDate de = inicio(QDate(1900, 1, 1)), ate = fim(QDate(9999, 12, 31));
    // Each document kind summed three times, by CFOP, by CSOSN and by CST; the code column is
    // called CFOP for all three.
    QStringList partes;
    // Two selects are added per column, one for each document table, so the union has six parts.
    // An item of 100 is counted once under each tipo, which means totals are meaningful within one
    // tipo, and adding all rows would triple the amount.
    for (const char *coluna : {"CFOP", "CSOSN", "CST"}) {
        const QString c = QString::fromLatin1(coluna);
        // The first placeholder becomes the label in tipo and the second the column that is read.
        // Both are filled from the fixed list above, not from user input. The cast gives the three
        // codes one text type, so they can share a column in the union.
        partes << QStringLiteral("select '%1' tipo, cast(d.%2 as varchar(10)) cfop, d.total from nfce_detalhe d join nfce_master m on "
                                 "m.codigo = d.fkvenda where m.situacao = 'T' and m.data_emissao between :data1 and :data2 and "
                                 "m.fkempresa = :EMPRESA")
                      .arg(c, c.toLower());
        partes << QStringLiteral("select '%1' tipo, cast(d.%2 as varchar(10)) cfop, d.total from nfe_detalhe d join nfe_master m on "
                                 "m.codigo = d.fknfe where m.situacao = '2' and m.data_emissao between :data1 and :data2 and "
                                 "m.fkempresa = :EMPRESA")
                      .arg(c, c.toLower());
    }
    // The parts are joined with UNION ALL so that equal items are all counted. There is no clause
    // to insert, as the dates and the company are parameters in every part.
    abre(qryVendas,
         QStringLiteral("select tipo, cfop, sum(total) total from (") + partes.join(QStringLiteral(" union all ")) +
             QStringLiteral(") group by 1, 2 order by 1, 2"),
         {}, {{QStringLiteral("data1"), de}, {QStringLiteral("data2"), ate}, {QStringLiteral("EMPRESA"), empresaAtual()}});
    Modelo = QStringLiteral("RelCFOP_CST_CSOSN.fr3");
    dataset(QStringLiteral("frxDBVendas"), qryVendas);
    Variaveis[QStringLiteral("PARAMETRO")] = periodoOuTodos(chkPeriodo, de, ate);
    return true;
}

// ---- Single-phase PIS/COFINS ----

TfrmParProdutoMono::TfrmParProdutoMono(core::TDados &dados)
    : TParRelatorio(dados, QStringLiteral("TfrmParProdutoMono"), QStringLiteral("Parâmentros Produto Monofásico")),
      qryVendasR(dados.Conexao), qryVendasD(dados.Conexao)
{
    chkPeriodoVisivel = true;
    lookupsProduto(QStringLiteral(" Todos"), QStringLiteral("  <todos os produtos>"));
    // monta tests for Resumido, and any other value gives the detailed layout. This is the other
    // way round from the payment kind and chart of accounts reports, where the summary is the
    // fallback.
    novaOpcao(QStringLiteral("cbTipo"), QStringLiteral("Tipo"), {QStringLiteral("Resumido"), QStringLiteral("Detalhado")});
}

// Gathers the items of both document kinds once, then either totals them per product or lists
// them. The product's own tributacao_monofasica mark decides whether its items count, not anything
// stored on the document.
bool TfrmParProdutoMono::monta()
{
    const QDate de = inicio(QDate(1900, 1, 1)), ate = fim(QDate(9999, 12, 31));
    // The dates and the company are tested inside each part, so the outer queries deal with
    // products only. The NF-e part has further conditions on movimento and finalidade that the
    // NFC-e part does not need to match; the column lists, however, must stay in the same order
    // for the union.
    const QString itens = QStringLiteral(
        "select 'NFC-e' tipo, d.id_produto, m.numero, m.data_emissao, m.chave, d.total from nfce_detalhe d join nfce_master m on "
        "m.codigo = d.fkvenda where m.situacao in ('T', 'D', 'O') and m.data_emissao between :data1 and :data2 and m.fkempresa = :EMPRESA "
        "union all select 'NF-e', d.id_produto, m.numero, m.data_emissao, m.chave, d.total from nfe_detalhe d join nfe_master m on "
        "m.codigo = d.fknfe where m.situacao in ('2', '4', '7') and m.movimento = 'S' and m.finalidade in ('0', '1') and "
        "m.data_emissao between :data1 and :data2 and m.fkempresa = :EMPRESA");
    // The chosen product narrows both layouts.
    db::Clause filtro;
    // A product code of 0 means no product was chosen. The filter uses p.codigo, which both outer
    // queries have from their join with produto.
    if (produto() != 0)
        filtro = igual(QStringLiteral(" and p.codigo="), QStringLiteral("PRODUTO"), produto());
    const QVariantMap params{{QStringLiteral("data1"), de}, {QStringLiteral("data2"), ate}, {QStringLiteral("EMPRESA"), empresaAtual()}};
    if (opcao(QStringLiteral("cbTipo")).valor == QStringLiteral("Resumido")) {
        // The inner join leaves out items without a product record, in both layouts. Items of 15
        // and 25 for the same product, one from each document kind, make one row of 40, as the
        // document kind is not part of the grouping.
        abre(qryVendasR,
             QStringLiteral("select p.codigo, p.descricao, p.ncm, sum(x.total) total from (") + itens +
                 QStringLiteral(") x join produto p on p.codigo = x.id_produto where p.tributacao_monofasica = 'S' /*where*/ "
                                "group by 1, 2, 3 order by 1, 2"),
             {{kWhere, filtro}}, params);
        Modelo = QStringLiteral("RelProdutoMonoR.fr3");
        dataset(QStringLiteral("frxDBVendasR"), qryVendasR);
    } else {
        // One row per item, sorted by document kind before product, so a product sold on both
        // kinds appears in two places. The conditions equal the summary's, and the rows add up to
        // its totals.
        abre(qryVendasD,
             QStringLiteral("select p.codigo, x.tipo, p.descricao, x.numero, x.data_emissao, x.chave, x.total from (") + itens +
                 QStringLiteral(") x join produto p on p.codigo = x.id_produto where p.tributacao_monofasica = 'S' /*where*/ "
                                "order by x.tipo, p.codigo, p.descricao"),
             {{kWhere, filtro}}, params);
        Modelo = QStringLiteral("RelProdutoMonoD.fr3");
        dataset(QStringLiteral("frxDBVendasD"), qryVendasD);
    }
    Variaveis[QStringLiteral("PARAMETRO")] = periodoOuTodos(chkPeriodo, de, ate);
    return true;
}

} // namespace bookkeeping
