// The sales-side report forms.
#include "bookkeeping/relatorios/ParVendas.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"

#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"

namespace bookkeeping {

namespace {

const QString kWhere = QStringLiteral("where");

// A typed whole number; the user's text never reaches the query unchecked.
int inteiro(const QString &texto, const QString &rotulo)
{
    // Spaces around the number are accepted, so " 10 " gives 10. An empty text, "1,5" or a number
    // too large for an int leaves `ok` false and throws. Negative numbers pass.
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    if (!ok)
        throw base::Error(QStringLiteral("'%1' não é um valor válido para %2.").arg(texto, rotulo));
    return n;
}

// Counterpart of inteiro() for amounts. The text goes to the parser as typed, and a refused text
// throws with the field's caption, so the run stops before the query that would use it.
base::Currency decimal(const QString &texto, const QString &rotulo)
{
    base::Currency v;
    if (!base::Currency::tryParse(texto, v))
        throw base::Error(QStringLiteral("'%1' não é um valor válido para %2.").arg(texto, rotulo));
    return v;
}

} // namespace

// ---- ABC curve ----

TfrmParCurvaABC::TfrmParCurvaABC(core::TDados &dados)
    : TParRelatorio(dados, QStringLiteral("TfrmParCurvaABC"), QStringLiteral("Parâmentros Produtos")), qryVendas(dados.Conexao),
      qryCurva(dados.Conexao)
{
    lookupEmpresa();
    // Only shows the box. chkPeriodo itself stays false, so a run covers all dates until the user
    // ticks it.
    chkPeriodoVisivel = true;
}

// Classifies by the cumulative share, the product's own sales included: up to 80 is A, up to 95 is
// B, the rest C. Sales of 50, 30, 15 and 5 accumulate to 50, 80, 95 and 100 and give A, A, B, C.
// The first position is A whatever its share; otherwise a single product holding 90% of the sales
// would be B and the curve would have no A.
QChar TfrmParCurvaABC::classe(int posicao, const base::Currency &percentual)
{
    if (posicao == 0 || percentual <= base::Currency(80))
        return u'A';
    return percentual <= base::Currency(95) ? u'B' : u'C';
}

// Rebuilds the table CURVA_ABC from the finished sales of the period, then reads it back in class
// order for the template. The table holds one run at a time, whatever company or period that run
// chose.
bool TfrmParCurvaABC::monta()
{
    // Without a period the query still needs both bounds, so an open range of dates stands in for
    // "every date".
    const QDate de = inicio(QDate(1000, 1, 1)), ate = fim(QDate(9999, 12, 31));
    const Lookup &empresa = lookup(QStringLiteral("cbEmpresa"));
    db::Clause where;
    if (empresa.escolhido())
        where = igual(QStringLiteral(" and vm.fkempresa="), QStringLiteral("EMPRESA"), empresa.codigo);

    db::unitOfWork(m_dados.Conexao, [&] {
        // The key 0 (no product has it) is the run's lock: a second workstation's run waits on
        // it until this one commits, then starts again over the committed table.
        m_dados.Conexao.execSQL(QStringLiteral("update or insert into CURVA_ABC (ID_PRODUTO, QTD, TOTAL, PERCENTUAL) "
                                               "values (0, 0, 0, 0) matching (ID_PRODUTO)"));
        // Clears the previous run together with the key 0 row just written, so that row never
        // reaches the report. Deletion and inserts share one unit of work and are committed
        // together.
        m_dados.Conexao.execSQL(QStringLiteral("DELETE FROM CURVA_ABC"));
        // The descending order by total is what the loop below relies on: the cumulative share
        // only makes a curve when the largest products come first. Lines whose sale is missing or
        // has another situacao drop out, since the condition on vm fails for them.
        abre(qryVendas,
             QStringLiteral("select vd.id_produto, pro.descricao, sum(vd.qtd) qtd, sum(vd.total)total from vendas_detalhe vd "
                            "left join produto pro on pro.codigo=vd.id_produto left join vendas_master vm on vm.codigo=vd.fkvenda "
                            "where vm.situacao = 'F' and (vm.data_emissao between :data1 and :data2) /*where*/ group by 1,2 "
                            "order by 4 desc"),
             {{kWhere, where}}, {{QStringLiteral("data1"), de}, {QStringLiteral("data2"), ate}});
        // The grand total has to be known before the first insert, because each row's percentage
        // is measured against it.
        const base::Currency total = qryVendas.sum(QStringLiteral("TOTAL"));
        db::Query insere(m_dados.Conexao);
        insere.setSql(QStringLiteral("insert into CURVA_ABC (ID_PRODUTO, QTD, TOTAL, PERCENTUAL, CURVA) values (:P, :Q, :T, :PC, :C)"));
        // The running sum and the position live inside the unit of work, so if the block runs
        // again they start from zero instead of carrying on from the interrupted attempt.
        base::Currency acumulado;
        int posicao = 0;
        for (qryVendas.first(); !qryVendas.eof(); qryVendas.next(), ++posicao) {
            const base::Currency valor = core::campo(qryVendas, "TOTAL").asCurrency();
            acumulado += valor;
            base::Currency percentual;
            // Guards the division when the period has no sales value. The share is kept to two
            // decimals, and classe() compares that same figure, so the class always agrees with
            // the stored percentage. With a total of 400 and 300 accumulated, it is 75.00 and the
            // class is A.
            if (total > base::Currency(0))
                percentual = base::Currency::fromScaled((acumulado * 100 / total).toScaled(-2), -2);
            insere.paramByName(QStringLiteral("P")).setValue(core::campo(qryVendas, "ID_PRODUTO").value());
            insere.paramByName(QStringLiteral("Q")).setValue(core::campo(qryVendas, "QTD").value());
            insere.paramByName(QStringLiteral("T")).setValue(QVariant::fromValue(valor));
            insere.paramByName(QStringLiteral("PC")).setValue(QVariant::fromValue(percentual));
            // With a total of zero or less there is no share to compare, so every product is filed
            // as A.
            insere.paramByName(QStringLiteral("C")).setValue(QString(total > base::Currency(0) ? classe(posicao, percentual) : u'A'));
            insere.execSQL();
        }
    });

    qryCurva.close();
    // The class letters sort alphabetically, so A, B and C print in that order with the largest
    // totals first inside each. The left join keeps a row whose product is no longer in PRODUTO,
    // without a description.
    qryCurva.setSql(QStringLiteral("select C.*, pro.descricao from CURVA_ABC C left join produto pro on c.id_produto=pro.codigo "
                                   "ORDER BY CURVA, TOTAL DESC"));
    qryCurva.setReadOnly(true);
    qryCurva.open();
    // Reached when the period has no finished sales. The table has been emptied by then, and
    // Modelo is still blank from executa().
    if (qryCurva.isEmpty()) {
        ui::dialogs().information(QStringLiteral("Não existe nenhum registro para ser visualizado!"));
        return false;
    }
    Modelo = QStringLiteral("RelCurvaABC.fr3");
    dataset(QStringLiteral("frxDBVendas"), qryCurva);
    // The dates are printed only for a ticked period; otherwise the bounds of the open range would
    // appear in the heading.
    Variaveis[QStringLiteral("PARAMETRO")] =
        chkPeriodo ? QStringLiteral("PERÍODO DE ") + dataCurta(de) + QStringLiteral(" ATÉ ") + dataCurta(ate) : QStringLiteral("TODOS");
    Variaveis[QStringLiteral("TTOTAL")] = QVariant::fromValue(qryVendas.sum(QStringLiteral("TOTAL")));
    return true;
}

// ---- Product ranking and profitability ----

TfrmParProduto::TfrmParProduto(core::TDados &dados)
    : TParRelatorio(dados, QStringLiteral("TfrmParProduto"), QStringLiteral("Parâmentros Produtos")), qryVendas(dados.Conexao),
      qryLucro(dados.Conexao), qrySomaLucro(dados.Conexao)
{
    novaOpcao(QStringLiteral("RadioGroup1"), QStringLiteral("Ordenado Por"), {QStringLiteral("Quantidade"), QStringLiteral("Valor")});
    novoCampo(QStringLiteral("edtNumero"), QStringLiteral("Quantidade"), QStringLiteral("1"));
    novoCampo(QStringLiteral("EditMargem"), QStringLiteral("Margem (%)"), QStringLiteral("30"));
    chkPeriodoVisivel = true;
    nota = QStringLiteral("Os produtos com margem acima da informada recebem o sinal de mais (+) e os demais o sinal de menos (-).");
}

// Tag selects the report and must be set before this runs: 1 best sellers, 2 worst sellers, 3 most
// profitable, 4 least profitable, 5 profitability of the products.
void TfrmParProduto::FormCreate()
{
    TParRelatorio::FormCreate();
    Opcao &ordem = opcao(QStringLiteral("RadioGroup1"));
    Campo &quantidade = campo(QStringLiteral("edtNumero")), &margem = campo(QStringLiteral("EditMargem"));
    ordem.visivel = Tag != 3 && Tag != 4;
    quantidade.visivel = Tag != 5;
    margem.visivel = Tag >= 3;
    // The quantity is hidden for this report, but the shared query still takes :qtd as its row
    // limit, so a large number is put in its place. The list therefore stops at 100000 products.
    if (Tag == 5)
        quantidade.valor = QStringLiteral("100000");
}

bool TfrmParProduto::monta()
{
    // Parsed before any query and for every Tag, the hidden case included, so the field must
    // always hold a whole number.
    const int qtd = inteiro(campo(QStringLiteral("edtNumero")).valor, QStringLiteral("Quantidade"));
    // The period's dates are bound like every other value; no period means every date.
    db::Clause periodo;
    if (chkPeriodo)
        periodo = db::Clause(QStringLiteral(" and vm.data_emissao>=:DATA1 and  vm.data_emissao<=:DATA2 "),
                             {{QStringLiteral("DATA1"), MaskInicio}, {QStringLiteral("DATA2"), MaskFim}});
    // The typed text goes into the titles: "10" gives "10 PRODUTOS MAIS VENDIDOS".
    const QString texto = campo(QStringLiteral("edtNumero")).valor.trimmed();
    if (Tag == 1 || Tag == 2) {
        const bool valor = opcao(QStringLiteral("RadioGroup1")).valor == QStringLiteral("Valor");
        // The numbers are positions in the select list: 3 is the summed quantity, 4 the summed
        // value. Inserting a column before them would silently change the ranking.
        QString ordem = valor ? QStringLiteral(" order by 4") : QStringLiteral(" order by 3");
        if (Tag == 1)
            ordem += QStringLiteral(" desc");
        // FIRST cuts the list after the sort, so the direction of the order decides whether the
        // best or the worst sellers remain. The rows start from vendas_detalhe, so a product with
        // no finished sale in the period does not appear even among the worst sellers.
        abre(qryVendas,
             QStringLiteral(" select first :qtd vd.id_produto, pro.descricao, sum(vd.qtd) qtd, sum(vd.total)total from vendas_detalhe vd "
                            "left join produto pro on pro.codigo=vd.id_produto left join vendas_master vm on vm.codigo=vd.fkvenda "
                            "where   vm.situacao = 'F' /*where*/ group by 1,2 /*order*/"),
             {{kWhere, periodo}, {QStringLiteral("order"), db::Clause(ordem)}}, {{QStringLiteral("qtd"), qtd}});
        Modelo = QStringLiteral("RelProdutoVenda.fr3");
        dataset(QStringLiteral("frxDBVendas"), qryVendas);
        Variaveis[QStringLiteral("TITULO")] =
            texto + (Tag == 1 ? QStringLiteral(" PRODUTOS MAIS VENDIDOS") : QStringLiteral(" PRODUTOS MENOS VENDIDOS"));
    } else {
        const base::Currency margem = decimal(campo(QStringLiteral("EditMargem")).valor, QStringLiteral("Margem"));
        // Column 6 of the query is lucro and column 7 is margem, so Tag 3 and Tag 4 rank by profit
        // in money while Tag 5 ranks by percentage. The positions must follow the select list
        // below.
        const QString ordem = Tag == 3 ? QStringLiteral("order by 6 desc") : Tag == 4 ? QStringLiteral("order by 6") : QStringLiteral("order by 7 desc");
        // Cost is the product's registered pr_custo times the quantity sold, and sales are the
        // quantity times the average line price. Ten units sold at 6.50 with a cost of 5.00 give
        // custo 50, vendas 65, lucro 15 and margem (65 / 50 - 1) * 100 = 30. With 30 typed as the
        // margin the sign is '+', since an equal margin counts. A zero or null cost gives margem 0
        // through nullif and coalesce.
        abre(qryLucro,
             QStringLiteral("select first :qtd id_produto, descricao, qtd, custo, vendas, (vendas-custo) lucro, coalesce(((vendas / "
                            "nullif(custo, 0)) - 1) * 100, 0) margem, case when coalesce(((vendas / nullif(custo, 0)) - 1) * 100, 0) "
                            ">= :mag then '+' else '-' end lv from ( select vd.id_produto, pro.descricao, sum(qtd) qtd, "
                            "(max(pro.pr_custo)*SUM(vd.qtd)) custo,   (sum(VD.QTD)*avg(vd.preco)) vendas  from vendas_detalhe vd  "
                            "left join produto pro on pro.codigo=vd.id_produto  left join vendas_master vm on vm.codigo=vd.fkvenda  "
                            "where vm.situacao = 'F' /*where*/  group BY 1,2) /*ordem*/"),
             {{kWhere, periodo}, {QStringLiteral("ordem"), db::Clause(ordem)}},
             {{QStringLiteral("qtd"), qtd}, {QStringLiteral("mag"), QVariant::fromValue(margem)}});
        // The totals cover the list's own period, and a zero cost gives no margin instead of an error.
        abre(qrySomaLucro,
             QStringLiteral("select sum(vd.qtd) qtd, sum(vd.total) vlv, sum(pd.pr_custo*vd.qtd) vlc, "
                            "coalesce((((sum(vd.total)/nullif(sum(pd.pr_custo*vd.qtd), 0))-1)*100), 0) mg "
                            " from vendas_detalhe vd, vendas_master vm, produto pd where vm.situacao = 'F' "
                            "and vd.fkvenda=vm.codigo and pd.codigo=vd.id_produto /*where*/"),
             {{kWhere, periodo}});
        Modelo = QStringLiteral("RelVendasLucro.fr3");
        dataset(QStringLiteral("frxDBLucro"), qryLucro);
        dataset(QStringLiteral("frxqrysomalucro"), qrySomaLucro);
        // The title for Tag 5 leaves the number out, because its quantity is the fixed limit set
        // in FormCreate() and not something the user typed.
        Variaveis[QStringLiteral("TITULO")] = Tag == 3   ? texto + QStringLiteral(" PRODUTOS MAIS LUCRATIVOS")
                                              : Tag == 4 ? texto + QStringLiteral(" PRODUTOS MENOS LUCRATIVOS")
                                                         : QStringLiteral(" LUCRATIVIDADE DE PRODUTOS ");
        if (Tag == 5)
            Variaveis[QStringLiteral("MEMo25")] = 0;
    }
    Variaveis[QStringLiteral("PARAMETRO")] = chkPeriodo ? QStringLiteral("PERÍODO DE ") + dataCurta(MaskInicio) + QStringLiteral(" ATÉ ") +
                                                              dataCurta(MaskFim)
                                                        : QStringLiteral("TODOS");
    return true;
}

// ---- Quote history ----

TfrmParOrcamento::TfrmParOrcamento(core::TDados &dados)
    : TParRelatorio(dados, QStringLiteral("TfrmParOrcamento"), QStringLiteral("Parâmetros - Orçamento")), qryOrcamento(dados.Conexao)
{
    lookupVendedor(QStringLiteral("cbVendedor"), QStringLiteral("<Todos os vendedores>"));
    lookupCliente(QStringLiteral("cbCliente"), QStringLiteral("<todos os clientes>"));
    lookupEmpresa();
    chkPeriodoVisivel = true;
}

bool TfrmParOrcamento::monta()
{
    // As in the ABC curve, two far bounds stand for "no period", so the query text is the same
    // with or without one.
    const QDate de = inicio(QDate(100, 1, 1)), ate = fim(QDate(9999, 12, 31));
    Lookup &empresa = lookup(QStringLiteral("cbEmpresa")), &cliente = lookup(QStringLiteral("cbCliente")),
           &vendedor = lookup(QStringLiteral("cbVendedor"));
    // The filters add up: each chosen lookup appends its own AND with its own parameter name, and
    // with all three on "all" the marker is simply removed. The names must stay distinct, also
    // from data1 and data2, because they end up in one query.
    db::Clause where;
    if (empresa.escolhido())
        where += db::Clause(QStringLiteral(" AND (ORC.FKEMPRESA=:EMPRESA)"), {{QStringLiteral("EMPRESA"), empresa.codigo}});
    if (cliente.escolhido())
        where += db::Clause(QStringLiteral(" AND (ORC.FK_CLIENTE=:CLIENTE)"), {{QStringLiteral("CLIENTE"), cliente.codigo}});
    if (vendedor.escolhido())
        where += db::Clause(QStringLiteral(" AND (ORC.FKVENDEDOR=:VENDEDOR)"), {{QStringLiteral("VENDEDOR"), vendedor.codigo}});
    // The seller is joined only for the name, and nothing in the WHERE depends on it, so a quote
    // without a seller is still listed. The code breaks ties between quotes of the same day,
    // keeping the order stable.
    abre(qryOrcamento,
         QStringLiteral(" select orc.*, ve.nome vendedor from orcamento orc  left join vendedores ve on ve.codigo=orc.fkvendedor  "
                        "where (orc.data between :data1 and :data2)  /*where*/  order by orc.data, orc.codigo"),
         {{kWhere, where}}, {{QStringLiteral("data1"), de}, {QStringLiteral("data2"), ate}});
    Modelo = QStringLiteral("RelHistOrcamento.fr3");
    dataset(QStringLiteral("frxDBOrcamento"), qryOrcamento);
    // A lookup left on "all" prints its own row's text, such as "<todas as empresas>", because
    // code 0 is a real row of the list.
    QString parametro = QStringLiteral(" EMPRESA:") + empresa.texto() + QStringLiteral(" CLIENTE:") + cliente.texto() +
                        QStringLiteral(" VENDEDOR:") + vendedor.texto();
    if (chkPeriodo)
        parametro += QStringLiteral(" | PERÍODO DE:") + dataCurta(de) + QStringLiteral(" ATÉ ") + dataCurta(ate);
    Variaveis[QStringLiteral("PARAMETRO")] = parametro;
    return true;
}

// ---- Commissions ----

TfrmParComissao::TfrmParComissao(core::TDados &dados)
    : TParRelatorio(dados, QStringLiteral("TfrmParComissao"), QStringLiteral("Parâmetros - Comissão")), qryResumido(dados.Conexao),
      qryDetalhado(dados.Conexao)
{
    lookupVendedor(QStringLiteral("cbVendedor"), QStringLiteral("<todos os vendedores>"));
    // The first item is the default, so the form starts on the summary. monta() compares this text
    // literally, so renaming "Resumido" means changing it there too.
    novaOpcao(QStringLiteral("cbSituacao"), QStringLiteral("Tipo Relatório"), {QStringLiteral("Resumido"), QStringLiteral("Detalhado")});
    lookupEmpresa();
    nota = QStringLiteral("* Atenção: Só é gerada  comissão de vendas finalizadas.");
}

// Adds commissions from two sources, finished sales and NF-e, for the summary or the detailed
// list. The period always applies here, since this form does not offer the box that turns it off.
bool TfrmParComissao::monta()
{
    Lookup &empresa = lookup(QStringLiteral("cbEmpresa")), &vendedor = lookup(QStringLiteral("cbVendedor"));
    // One clause per half of the union, because company and seller are in different tables and
    // columns on each side. Both halves use the same parameter names with the same values.
    db::Clause venda, nfe;
    if (empresa.escolhido()) {
        venda += igual(QStringLiteral(" AND VM.FKEMPRESA="), QStringLiteral("EMPRESA"), empresa.codigo);
        nfe += igual(QStringLiteral(" AND NM.ID_EMITENTE="), QStringLiteral("EMPRESA"), empresa.codigo);
    }
    if (vendedor.escolhido()) {
        venda += igual(QStringLiteral(" AND vm.fk_vendedor="), QStringLiteral("VENDEDOR"), vendedor.codigo);
        nfe += igual(QStringLiteral(" AND nm.fk_vendedor="), QStringLiteral("VENDEDOR"), vendedor.codigo);
    }
    // The keys are the marker names: "where" is replaced in the sales half, "where1" in the NF-e
    // half. Swapping them would put conditions on vm where only nm exists.
    const std::map<QString, db::Clause> w{{kWhere, venda}, {QStringLiteral("where1"), nfe}};
    const QVariantMap periodo{{QStringLiteral("data1"), MaskInicio}, {QStringLiteral("data2"), MaskFim}};
    // Shared by the summary and the detailed list, so both select the same sales lines. This text
    // brings its own FROM and ends in a space, since "group by" or "union all" is glued directly
    // after it.
    const QString juncoesVenda = QStringLiteral(
        " from vendas_detalhe vd left join vendas_master vm on vm.codigo=vd.fkvenda left join vendedores ve on ve.codigo=vm.fk_vendedor "
        "left join produto pro on pro.codigo=vd.id_produto where (vm.data_emissao between :data1 and :data2)and(vm.situacao='F') /*where*/ ");
    // Unlike the sales text, this one starts at the joins, so the SELECT before it must supply
    // "from nfe_detalhe nd". It ends without a space, so whatever follows has to begin with a
    // space or a parenthesis.
    const QString juncoesNFe = QStringLiteral(
        " left join nfe_master nm on nm.codigo=nd.fknfe left join vendedores ve on ve.codigo=nm.fk_vendedor left join produto pro on "
        "pro.codigo=nd.id_produto where (Nm.data_emissao between :data1 and :data2)and(nm.situacao='2') and (nm.gera_es='S') /*where1*/");
    // Remembers which of the two queries this run opened, so that the empty test and the dataset
    // below never touch the other one, which may still hold an earlier run.
    db::Query *q = &qryResumido;
    if (opcao(QStringLiteral("cbSituacao")).valor == QStringLiteral("Resumido")) {
        // Each half totals its source by seller, and the outer select adds the two. UNION ALL is
        // needed: with a plain UNION, a seller earning 50 from sales and 50 from NF-e would have
        // the two equal rows merged into one and show 50 instead of 100. A line of 200 with a
        // discount of 20 and a cma of 5 earns 180 * 5 / 100 = 9; a null cma earns 0.
        abre(qryResumido,
             QStringLiteral("select codigo, nome, sum(comissao) as comissao from ( select ve.codigo, ve.nome,  "
                            "sum((vd.valor_item-vd.vdesconto)* coalesce(ve.cma,0)/100)comissao ") +
                 juncoesVenda +
                 QStringLiteral("group by 1,2 union all select ve.codigo, ve.nome,  sum((nd.total-nd.desconto)* coalesce(ve.cma,0)/100)comissao "
                                " from nfe_detalhe nd") +
                 juncoesNFe + QStringLiteral(" group by 1,2 ) group by 1,2 order by 2"),
             w, periodo);
        Modelo = QStringLiteral("RelComissaoResumido.fr3");
    } else {
        q = &qryDetalhado;
        // Lists every line instead of the totals, with the same base and rate as the summary.
        // UNION ALL keeps two identical lines of one sale apart. The order is by type, seller,
        // number and date, so the NFE rows come before the VENDA rows. Both halves must keep the
        // same columns in the same positions.
        abre(qryDetalhado,
             QStringLiteral("select tipo,  nome, numero, data_emissao, codigo, descricao, qtd,preco, TOTAL, perc_comissao,  valor_comissao "
                            "from( select 'VENDA' as Tipo,  ve.nome, vm.codigo as numero, vm.data_emissao, pro.codigo, pro.descricao, "
                            "vd.qtd,vd.preco, (vd.valor_item-vd.vdesconto) TOTAL, coalesce(ve.cma,0)perc_comissao,  "
                            "((vd.valor_item-vd.vdesconto)* coalesce(ve.cma/100,0)) valor_comissao") +
                 juncoesVenda +
                 QStringLiteral("union all select 'NFE' as Tipo,  ve.nome, nm.numero as numero, nm.data_emissao, pro.codigo, pro.descricao, "
                                "nd.qtd,nd.preco, (nd.total-nd.desconto) TOTAL, coalesce(ve.cma,0)perc_comissao,  "
                                "((nd.total-nd.desconto)* coalesce(ve.cma/100,0)) valor_comissao from NFE_DETALHE nd") +
                 juncoesNFe + QStringLiteral(") order by 1,2,3,4"),
             w, periodo);
        Modelo = QStringLiteral("RelComissaoDetalhado.fr3");
    }
    if (q->isEmpty()) {
        // Modelo was already filled by the branch above, so it is cleared again to leave no
        // template name behind a run that shows nothing.
        Modelo.clear();
        ui::dialogs().information(QStringLiteral("Registros não encontrado."));
        return false;
    }
    // The two templates read their rows under different dataset names, so the name has to match
    // the Modelo chosen above.
    dataset(q == &qryResumido ? QStringLiteral("frxDBResumido") : QStringLiteral("frxDBDetalhado"), *q);
    Variaveis[QStringLiteral("PARAMETRO")] = QStringLiteral("PERÍODO DE ") + dataCurta(MaskInicio) + QStringLiteral(" ATÉ ") +
                                             dataCurta(MaskFim) + QStringLiteral(" | EMPRESA: ") + empresa.texto() +
                                             QStringLiteral(" | VENDEDORES:") + vendedor.texto();
    return true;
}

// ---- Products with a changed price ----

TfrmPrecoAlterado::TfrmPrecoAlterado(core::TDados &dados)
    : TParRelatorio(dados, QStringLiteral("TfrmPrecoAlterado"), QStringLiteral("Produto Preço Alterado")), qryProduto(dados.Conexao)
{
    chkPeriodoVisivel = true;
}

// Lists the current company's products by the date in data_preco. The company is always bound, as
// this form has no company lookup. Even without a period the BETWEEN remains, so a product with a
// null data_preco is never listed.
bool TfrmPrecoAlterado::monta()
{
    const QDate de = inicio(QDate(1900, 1, 1)), ate = fim(QDate(9999, 12, 31));
    // No marker is used in this text, so the clause map is empty and everything variable goes
    // through the parameters. Sorting by location first groups the products by where they are
    // kept.
    abre(qryProduto,
         QStringLiteral("select codigo, descricao, localizacao, pr_venda from produto where data_preco between :data1 and :data2 and "
                        "empresa=:empresa order by localizacao, descricao"),
         {}, {{QStringLiteral("data1"), de}, {QStringLiteral("data2"), ate}, {QStringLiteral("empresa"), empresaAtual()}});
    Modelo = QStringLiteral("RelProdutoPreco.fr3");
    dataset(QStringLiteral("frxDBProduto"), qryProduto);
    // Without a period the variable is set to an empty text rather than left out, so the form
    // still answers PARAMETRO when the template asks for it.
    Variaveis[QStringLiteral("PARAMETRO")] =
        chkPeriodo ? QStringLiteral("PERÍODO DE ") + dataCurta(de) + QStringLiteral(" ATÉ ") + dataCurta(ate) : QString();
    return true;
}

} // namespace bookkeeping
