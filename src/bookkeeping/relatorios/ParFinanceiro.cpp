// The cash and finance report forms.
#include "bookkeeping/relatorios/ParFinanceiro.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"

#include "platform/base/Format.h"
#include "platform/dialogs/Dialogs.h"

namespace bookkeeping {

namespace {

const QString kWhere = QStringLiteral("where");
const QString kWhere1 = QStringLiteral("where1");
const QString kWhere2 = QStringLiteral("where2");

// The pattern asks for digit grouping, at least one digit before the decimal mark and two after
// it, so 1234.5 shows grouped with ".50"-style decimals and zero still shows as a number instead
// of blank.
QString dinheiro(const base::Currency &valor)
{
    return base::formatFloat(QStringLiteral(",0.00"), valor);
}

} // namespace

// ---- Cash book ----

TfrmParCaixa::TfrmParCaixa(core::TDados &dados)
    : TParRelatorio(dados, QStringLiteral("TfrmParCaixa"), QStringLiteral("Parâmetros - Caixa")), qryCaixa(dados.Conexao),
      qrySaldo(dados.Conexao)
{
    // The list leaves out accounts of TIPO 'S', the same exclusion both queries in monta make, so
    // the user cannot pick an account whose movements the report would then drop. The string
    // "cbConta" is the key monta uses to find the choice again; rename it in both places.
    novoLookup(QStringLiteral("cbConta"), QStringLiteral("Conta"), QStringLiteral("DESCRICAO"),
               Lookup::comTodos(QStringLiteral("SELECT C.CODIGO, C.DESCRICAO FROM CONTAS C WHERE C.TIPO <> 'S'"),
                                QStringLiteral("DESCRICAO"), QStringLiteral("<todas as contas>"), QStringLiteral("DESCRICAO")));
    novoLookup(QStringLiteral("cbPlano"), QStringLiteral("Plano de Contas"), QStringLiteral("DESCRICAO"),
               Lookup::comTodos(QStringLiteral("SELECT P.CODIGO, P.DESCRICAO FROM PLANO P"), QStringLiteral("DESCRICAO"),
                                QStringLiteral("<todas os plano de contas>"), QStringLiteral("DESCRICAO")));
    lookupEmpresa();
    // Offering the period as a check box means monta must also cope with no period at all, which
    // it does through the fallback dates it passes to inicio and fim.
    chkPeriodoVisivel = true;
}

// Builds one filter and runs it through two queries, the movements of the period and the balance
// before it, then derives the closing balance from both. The sums can be taken only after qryCaixa
// is open.
bool TfrmParCaixa::monta()
{
    // The arguments are the dates that apply when no period is asked for. With de at 1 January
    // 1000 the opening query has practically nothing earlier to add up, so the balance then
    // consists of the movements alone.
    const QDate de = inicio(QDate(1000, 1, 1)), ate = fim(QDate(9999, 12, 1));
    const Lookup &conta = lookup(QStringLiteral("cbConta")), &plano = lookup(QStringLiteral("cbPlano")),
                 &empresa = lookup(QStringLiteral("cbEmpresa"));
    // Each condition starts with " AND" because it is appended to a WHERE that already has fixed
    // conditions. The values travel as named parameters with the clause, so both queries that use
    // it get the text and its values together.
    db::Clause where;
    if (conta.escolhido())
        where += db::Clause(QStringLiteral(" AND (LC.FKCONTA=:CONTA)"), {{QStringLiteral("CONTA"), conta.codigo}});
    if (plano.escolhido())
        where += db::Clause(QStringLiteral(" AND (LC.FKPLANO=:PLANO)"), {{QStringLiteral("PLANO"), plano.codigo}});
    if (empresa.escolhido())
        where += db::Clause(QStringLiteral(" AND (LC.EMPRESA=:EMPRESA)"), {{QStringLiteral("EMPRESA"), empresa.codigo}});

    // The marker stands at the very end of the statement, so the ORDER BY can ride along behind
    // the conditions. It is added here and not to the clause itself, because the balance query
    // below is a single aggregate row and takes the plain conditions. CT.TIPO<>'S' is also not
    // true for a null type, so movements without a matching account are left out despite the left
    // join.
    abre(qryCaixa,
         QStringLiteral(" SELECT LC.*, TP.DESCRICAO VIRTUAL_PLANO, CT.DESCRICAO VIRTUAL_CONTA, CT1.DESCRICAO VIRTUAL_CONTA2  FROM CAIXA LC "
                        " LEFT JOIN PLANO TP on TP.CODIGO=LC.FKPLANO  LEFT JOIN contas CT on CT.CODIGO=LC.FKCONTA "
                        " LEFT JOIN contas CT1 on CT1.CODIGO=LC.FK_CONTA1  WHERE  (LC.EMISSAO between :data1 and :data2) "
                        "  AND (CT.TIPO<>'S')  /*where*/ "),
         {{kWhere, where + db::Clause(" ORDER BY LC.EMISSAO, LC.CODIGO")}},
         {{QStringLiteral("data1"), de}, {QStringLiteral("data2"), ate}});
    // The balance brought forward covers the same accounts as the movements (no register's
    // account), so that the closing balance does not depend on where the period starts.
    abre(qrySaldo,
         QStringLiteral(" SELECT coalesce(SUM(LC.ENTRADA-LC.SAIDA),0) SALDO FROM CAIXA LC LEFT JOIN contas CT on CT.CODIGO=LC.FKCONTA "
                        "WHERE LC.EMISSAO<:DATA AND (CT.TIPO<>'S') /*where*/"),
         {{kWhere, where}}, {{QStringLiteral("DATA"), de}});

    // Totals of the rows just opened, so they follow the same account, plan, company and period
    // filters. For example, an opening balance of 100 with entries of 50 and exits of 30 closes at
    // 120.
    const base::Currency entradas = qryCaixa.sum(QStringLiteral("ENTRADA")), saidas = qryCaixa.sum(QStringLiteral("SAIDA"));
    // The closing balance carries the opening one also through a period without movement.
    Saldo = core::campo(qrySaldo, "SALDO").asCurrency() + entradas - saidas;

    // Template, datasets and variables are the three things a successful run leaves behind for the
    // report. The dataset names are what a template refers to, so they are independent of the
    // query members' names.
    Modelo = QStringLiteral("RelCaixa.fr3");
    dataset(QStringLiteral("frxDBCaixa"), qryCaixa);
    dataset(QStringLiteral("frxDBSaldo"), qrySaldo);
    // The template's summary by payment kind belongs to the cash book screen; empty here.
    dataset(QStringLiteral("frxDBResumo"), std::make_shared<report::Table>(QStringList{
                                               "TIPO", "VIRTUAL_MOVIMENTO", "ENTRADA", "SAIDA", "TENTRADA", "TSAIDA", "TSALDO"}));
    // The balance is handed over as finished text, while the two totals below go as Currency
    // values. A template expression can calculate with the totals but not with this one.
    Variaveis[QStringLiteral("SALDO")] = dinheiro(Saldo);
    Variaveis[QStringLiteral("TENTRADA")] = QVariant::fromValue(entradas);
    Variaveis[QStringLiteral("TSAIDA")] = QVariant::fromValue(saidas);
    Variaveis[QStringLiteral("TITULO")] = lookup(QStringLiteral("cbConta")).texto();
    // The heading names a single filter although the queries apply all that were chosen. The
    // period comes first, so with both a period and an account selected it is the dates that are
    // printed.
    QString parametro;
    if (chkPeriodo)
        parametro = QStringLiteral("PERÍODO DE ") + dataCurta(de) + QStringLiteral(" ATÉ ") + dataCurta(ate);
    else if (empresa.lista.active()) // the company box always holds a choice, "all" (0) included
        parametro = QStringLiteral("EMPRESA:") + QString::number(empresa.codigo);
    else if (conta.codigo > 0)
        parametro = QStringLiteral("CONTA:") + QString::number(conta.codigo);
    else if (plano.codigo > 0)
        parametro = QStringLiteral("PLANO:") + QString::number(plano.codigo);
    else
        parametro = QStringLiteral("<Todos>");
    Variaveis[QStringLiteral("PARAMETRO")] = parametro;
    return true;
}

// ---- Registers' daily movement ----

TfrmParDiario::TfrmParDiario(core::TDados &dados)
    : TParRelatorio(dados, QStringLiteral("TfrmParDiario"), QStringLiteral("Parâmetros - Diário de Caixa")), qryDiario(dados.Conexao)
{
    // Here the condition is the reverse of the cash book's: the list holds accounts of TIPO 'S'
    // and no others. The two reports therefore offer separate sets of accounts from the same
    // CONTAS table.
    novoLookup(QStringLiteral("cbCaixa"), QStringLiteral("Caixa"), QStringLiteral("DESCRICAO"),
               Lookup::comTodos(QStringLiteral("SELECT C.CODIGO, C.DESCRICAO FROM CONTAS C WHERE C.TIPO = 'S'"),
                                QStringLiteral("DESCRICAO"), QStringLiteral("<todos os contas>"), QStringLiteral("DESCRICAO")));
    novoLookup(QStringLiteral("cbUsuario"), QStringLiteral("Usuário"), QStringLiteral("LOGIN"),
               Lookup::comTodos(QStringLiteral("SELECT U.CODIGO, U.LOGIN FROM USUARIOS U"), QStringLiteral("LOGIN"),
                                QStringLiteral("<Todos os usuários>"), QStringLiteral("LOGIN")));
    // The form works with one date, and monta reads it from MaskInicio. That field starts out with
    // the value of MaskFim, so the two agree until the user picks another day.
    umaData = true;
    MaskInicio = MaskFim;
}

// Lists the movements of a single date from contas_movimento, optionally narrowed to one register
// and one user. The two filters are independent: with neither chosen, the clause stays empty and
// the whole day is listed.
bool TfrmParDiario::monta()
{
    db::Clause where;
    // igual takes the condition up to its equals sign, then the parameter's name and its value.
    // The "all" row does not count as chosen, so it adds nothing.
    if (const Lookup &c = lookup(QStringLiteral("cbCaixa")); c.escolhido())
        where += igual(QStringLiteral(" AND CM.ID_CONTA_CAIXA="), QStringLiteral("CAIXA"), c.codigo);
    if (const Lookup &u = lookup(QStringLiteral("cbUsuario")); u.escolhido())
        where += igual(QStringLiteral(" AND CM.ID_USUARIO="), QStringLiteral("USUARIO"), u.codigo);
    // The marker sits before the ORDER BY, so the added conditions still belong to the WHERE. Rows
    // run by time within the day, and the sale number settles the order of movements that share
    // the same time. Users and registers are left joined, so a movement without one of them is
    // still listed.
    abre(qryDiario,
         QStringLiteral(" select cm.fkvenda as numero, cm.historico, usu.login, co.descricao, cm.data, cm.hora, cm.entrada, cm.saida, "
                        " cm.troca, cm.saldo from contas_movimento cm left join usuarios usu on usu.codigo=cm.id_usuario left join "
                        "contas co on co.codigo=cm.id_conta_caixa WHERE DATA=:DATA /*where*/ order by cm.data, cm.hora,cm.fkvenda"),
         {{kWhere, where}}, {{QStringLiteral("DATA"), MaskInicio}});
    Modelo = QStringLiteral("RelDiario.fr3");
    dataset(QStringLiteral("frxDBDiario"), qryDiario);
    Variaveis[QStringLiteral("PARAMETRO")] = QStringLiteral("DATA:") + dataCurta(MaskInicio);
    return true;
}

// ---- Sales by payment kind ----

TfrmParFPG::TfrmParFPG(core::TDados &dados)
    : TParRelatorio(dados, QStringLiteral("TfrmParFPG"), QStringLiteral("Parâmetros - Vendas por Forma de Pgto")), qryFPG(dados.Conexao),
      qryFPGD(dados.Conexao)
{
    lookupEmpresa();
    chkPeriodoVisivel = true;
    // monta compares the choice with the text DETALHADO and treats anything else as the summary.
    // Changing the wording here without changing it there would make the detailed layout
    // unreachable.
    novaOpcao(QStringLiteral("cbTipo"), QStringLiteral("Tipo"), {QStringLiteral("RESUMIDO"), QStringLiteral("DETALHADO")});
}

// Chooses between two layouts, each with its own query, template and dataset, over the same period
// and company. Only the query of the chosen layout is opened, so the other one keeps whatever
// state it had.
bool TfrmParFPG::monta()
{
    const QDate de = inicio(QDate(1900, 1, 1)), ate = fim(QDate(9999, 12, 1));
    Lookup &empresa = lookup(QStringLiteral("cbEmpresa"));
    db::Clause where;
    if (empresa.escolhido())
        where = igual(QStringLiteral(" and vm.fkempresa="), QStringLiteral("EMPRESA"), empresa.codigo);
    // The keys are the parameter names in the SQL, and both layouts use the same pair. The
    // company's value is not in here because it travels with its clause.
    const QVariantMap periodo{{QStringLiteral("data1"), de}, {QStringLiteral("data2"), ate}};
    if (opcao(QStringLiteral("cbTipo")).valor == QStringLiteral("DETALHADO")) {
        // One row per payment, so a sale paid half in one kind and half in another appears twice,
        // once under each kind. The conditions on vm drop payments without a sale, even though the
        // join is a left one.
        abre(qryFPGD,
             QStringLiteral("select fpg.descricao, vm.codigo, vm.data_emissao, co.descricao as caixa, usu.login, vf.total as valor "
                            "from vendas_fpg vf  left join forma_pagamento fpg on fpg.codigo=vf.id_forma "
                            " left join vendas_master vm on vm.codigo=vf.vendas_master  left join usuarios usu on "
                            "usu.codigo=vm.fk_usuario  left join contas co on co.codigo=vm.fk_caixa  where  vf.situacao='F' and "
                            "vm.data_emissao between :data1 and :data2 and vf.tipo<>'T' and vf.total>0  /*where*/  order by "
                            "fpg.descricao, vm.codigo"),
             {{kWhere, where}}, periodo);
        Modelo = QStringLiteral("RelVendasFPGD.fr3");
        dataset(QStringLiteral("frxDBFPGD"), qryFPGD);
    } else {
        // The payment conditions are the same as in the detailed query, so its rows add up to
        // these sums. Payments of 30 and 20 under one description give a single row of 50.
        // Grouping is by the description, so two kinds described alike share a row.
        abre(qryFPG,
             QStringLiteral("select fpg.descricao, sum(vf.TOTAL)valor from vendas_fpg vf left join forma_pagamento fpg on "
                            "fpg.codigo=vf.id_forma left join vendas_master vm on vm.codigo=vf.vendas_master where "
                            "vf.situacao='F' and vm.data_emissao between :data1 and :data2 and vf.tipo<>'T' and vf.total>0 "
                            "/*where*/ group by 1 order by 1"),
             {{kWhere, where}}, periodo);
        Modelo = QStringLiteral("RelVendasFpg.fr3");
        dataset(QStringLiteral("frxDBFPG"), qryFPG);
    }
    // The dates the report covers, not the pickers' when no period was asked for.
    Variaveis[QStringLiteral("PARAMETRO")] =
        QStringLiteral("Empresa:") + empresa.texto() +
        (chkPeriodo ? QStringLiteral(" | Periodo de :") + dataCurta(de) + QStringLiteral(" até") + dataCurta(ate)
                    : QStringLiteral(" | TODOS"));
    return true;
}

// ---- Financial summary by account ----

TfrmParFinanceiro::TfrmParFinanceiro(core::TDados &dados)
    : TParRelatorio(dados, QStringLiteral("TfrmParFinanceiro"), QStringLiteral("Parâmetros - Resumo Financeiro")),
      qryFinanceiro(dados.Conexao)
{
    lookupEmpresa();
    // As in the daily movement, a single date is used and MaskInicio carries it, but here it is an
    // upper limit: everything up to and including that day counts.
    umaData = true;
    MaskInicio = MaskFim;
}

// Produces one row per account description plus one row each for receivables and payables, all as
// of one date. The company filter must be repeated for each of the three source tables, since each
// names its company column under its own alias.
bool TfrmParFinanceiro::monta()
{
    Lookup &empresa = lookup(QStringLiteral("cbEmpresa"));
    // "All companies" sets no company condition at all.
    std::map<QString, db::Clause> w;
    // All three clauses use the parameter name ID1 with the same value, so they can meet in one
    // statement without conflicting. Giving one of them another company would need another
    // parameter name.
    if (empresa.escolhido()) {
        w[kWhere] = igual(QStringLiteral(" AND CX.empresa="), QStringLiteral("ID1"), empresa.codigo);
        w[kWhere1] = igual(QStringLiteral(" AND CR.fkempresa="), QStringLiteral("ID1"), empresa.codigo);
        w[kWhere2] = igual(QStringLiteral(" AND CP.fkempresa="), QStringLiteral("ID1"), empresa.codigo);
    } else {
        w[kWhere2] = db::Clause();
    }
    // The account part is grouped, so an account description without movement gives no row. The
    // other two parts are ungrouped sums and give exactly one row even when nothing is due; their
    // null sum becomes 0 through the outer coalesce. For example, an account with 500 in and 200
    // out shows a saldo of 300, and open payables of 80 show -80.
    abre(qryFinanceiro,
         QStringLiteral("select conta, coalesce(entrada,0) entrada, coalesce(saida,0) saida, (coalesce(entrada,0)-coalesce(saida,0)) as saldo "
                        "from ( select CO.descricao AS CONTA, SUM(cx.ENTRADA) AS ENTRADA, SUM(cx.SAIDA) AS SAIDA  from caixa cx "
                        "LEFT join contas CO on co.codigo=cx.fkconta WHERE (CX.emissao<=:DATA) /*where*/ AND (co.tipo in "
                        "('X','B','C')) GROUP BY 1 UNION ALL select 'CONTAS A RECEBER', SUM(cr.vl_restante) AS ENTRADA, SUM(0) AS "
                        "SAIDA  from creceber cr WHERE (CR.dtvencimento<=:DATA) /*where1*/ UNION ALL select 'CONTAS A PAGAR', "
                        "SUM(0) AS ENTRADA, SUM(cp.vl_restante) AS SAIDA  from cpagar cp WHERE (Cp.dtvencimento<=:DATA) /*where2*/ )"),
         w, {{QStringLiteral("DATA"), MaskInicio}});
    Modelo = QStringLiteral("RelFinanceiro.fr3");
    // The daily movement report registers its data under this name too, with different columns.
    // The name says which dataset the template asks for, not which query fills it.
    dataset(QStringLiteral("frxDBDiario"), qryFinanceiro);
    Variaveis[QStringLiteral("PARAMETRO")] = QStringLiteral("DATA:") + dataCurta(MaskInicio) + QStringLiteral(" | EMPRESA:") + empresa.texto();
    return true;
}

// ---- Balance sheet ----

TfrmParBalanco::TfrmParBalanco(core::TDados &dados)
    : TParRelatorio(dados, QStringLiteral("TfrmParBalanco"), QStringLiteral("Parâmetros - Balanço Financeiro")), qryBalanco(dados.Conexao)
{
    lookupEmpresa();
    // The end date is worked out from the start date, so the form opens on a range that belongs
    // together. This is done once, at construction; the line does not keep the two in step
    // afterwards.
    MaskFim = fimDoMes(MaskInicio);
}

// Puts account balances and the open documents due in the period into one list. There is no
// optional period here, so both masks are used as they are, with no fallback dates.
bool TfrmParBalanco::monta()
{
    Lookup &empresa = lookup(QStringLiteral("cbEmpresa"));
    // The keys pair each condition with the alias of its own part of the union: cx for the cash
    // book, cr for receivables and cp for payables.
    std::map<QString, db::Clause> w;
    if (empresa.escolhido()) {
        w[kWhere] = igual(QStringLiteral(" and cx.empresa="), QStringLiteral("ID1"), empresa.codigo);
        w[kWhere1] = igual(QStringLiteral(" and cr.fkempresa="), QStringLiteral("ID1"), empresa.codigo);
        w[kWhere2] = igual(QStringLiteral(" and cp.fkempresa="), QStringLiteral("ID1"), empresa.codigo);
    } else {
        w[kWhere2] = db::Clause();
    }
    // Shared by the two account selects below, which differ in the column that takes the sum and
    // in the HAVING that follows. It ends with the GROUP BY so that a HAVING can come next, and
    // both selects must keep the same first three columns for "1,2,3" to fit. Only data2 limits
    // it: an account's balance includes everything before the period as well.
    const QString caixa = QStringLiteral("from caixa cx left join contas co on  co.codigo=cx.fkconta where co.tipo<>'S' and "
                                         "cx.emissao<=:data2 /*where*/ group by 1,2,3 ");
    // The tests >0 and <=0 exclude each other, so an account with a non-null sum lands in exactly
    // one of the two halves: a sum of 150 goes to entrada with saida 0, and a sum of zero goes to
    // the second half. Receivables and payables come one row per document, by due date between
    // data1 and data2, and those in situation 'T' are left out. UNION ALL keeps documents that
    // look identical.
    abre(qryBalanco,
         QStringLiteral("SELECT CONTA, DATA, NOME, ENTRADA, SAIDA FROM ( select 'CAIXA E BANCOS' AS CONTA, current_date as data , "
                        "co.descricao as nome, sum(cx.entrada-cx.saida) entrada, 0 as Saida ") +
             caixa +
             QStringLiteral("having sum(cx.entrada-cx.saida)>0 union all select 'CAIXA E BANCOS' AS CONTA, current_date as data, "
                            "co.descricao as nome,0 as entrada,  sum(cx.entrada-cx.saida) as Saida ") +
             caixa +
             QStringLiteral("having sum(cx.entrada-cx.saida)<=0 union all select 'CONTAS À RECEBER' AS CONTA, CR.dtvencimento as data, "
                            "(cr.historico||'-'||pes.fantasia) as nome, cr.vl_restante as entrada, 0 as saida from creceber cR "
                            "left join pessoa pes on  pes.codigo=cr.fkcliente where cR.dtvencimento between :data1 and :data2  AND "
                            "not(CR.situacao in ('T')) /*where1*/ union all select 'CONTAS À PAGAR' AS CONTA, cp.dtvencimento as "
                            "data, (cp.historico||'-'||pes.fantasia) as nome,  0 as entrada, cp.vl_restante as saida from cpagar cp "
                            "left join pessoa pes on  pes.codigo=cp.fkfornece where not (cp.situacao='T') and cp.dtvencimento "
                            "between :data1 and :data2 /*where2*/ ) order by conta,data"),
         w, {{QStringLiteral("data1"), MaskInicio}, {QStringLiteral("data2"), MaskFim}});
    Modelo = QStringLiteral("RelBalancoFi.fr3");
    dataset(QStringLiteral("frxDBBalanco"), qryBalanco);
    Variaveis[QStringLiteral("PARAMETRO")] = QStringLiteral("PERÍODO DE :") + dataCurta(MaskInicio) + QStringLiteral("ATÉ: ") +
                                             dataCurta(MaskFim) + QStringLiteral(" | EMPRESA:") + empresa.texto();
    return true;
}

// ---- Card receipts ----

TfrmParFinanceiroCartao::TfrmParFinanceiroCartao(core::TDados &dados)
    : TParRelatorio(dados, QStringLiteral("TfrmParFinanceiroCartao"), QStringLiteral("Parâmetros - Financeiro Cartão")),
      qryCartao(dados.Conexao)
{
    // The two texts are also the values monta tests, accent included, so they have to stay the
    // same in both places.
    novaOpcao(QStringLiteral("cbLocal"), QStringLiteral("Local"), {QStringLiteral("CAIXA"), QStringLiteral("CONTAS À RECEBER")});
    lookupEmpresa();
    chkPeriodoVisivel = true;
}

// Reads card entries from one of two tables, yet gives both queries the same four output columns.
// That is why a single query member, template and dataset are enough for either choice.
bool TfrmParFinanceiroCartao::monta()
{
    const QDate de = inicio(QDate(1900, 1, 1)), ate = fim(QDate(9999, 12, 1));
    Lookup &empresa = lookup(QStringLiteral("cbEmpresa"));
    const QVariantMap periodo{{QStringLiteral("data1"), de}, {QStringLiteral("data2"), ate}};
    if (opcao(QStringLiteral("cbLocal")).valor == QStringLiteral("CONTAS À RECEBER")) {
        // The period is tested against cr.data, and the rows are sorted by it, while the date
        // shown as data_credito is the due date. A receivable entered inside the period can
        // therefore show a date outside it.
        abre(qryCartao,
             QStringLiteral(" select cr.codigo, cr.dtvencimento as data_credito,  cr.historico, cast(cr.valor as float) AS ENTRADA "
                            "from creceber cr  where cr.data between :data1 and :data2 and cr.tipo in ('R') AND CR.valor > 0 "
                            "/*where*/ order by cR.data"),
             {{kWhere, empresa.escolhido() ? igual(" and cr.fkempresa=", "EMPRESA", empresa.codigo) : db::Clause()}}, periodo);
    } else {
        // In the cash book one date, emissao, serves as filter, order and data_credito. The card
        // movements are picked by the ecartao codes, and those without a positive entry are
        // skipped.
        abre(qryCartao,
             QStringLiteral("select cx.codigo, cx.emissao as data_credito,  cx.historico, cast(cx.entrada as float) as entrada from "
                            "caixa cx  left join vendas_master vm on vm.codigo = cx.fkvenda where cx.emissao  between :data1 and "
                            ":data2 and cx.ecartao in ('S', 'C', 'D') AND  cx.ENTRADA > 0 /*where*/ order by cx.emissao "),
             {{kWhere, empresa.escolhido() ? igual(" and cx.empresa=", "EMPRESA", empresa.codigo) : db::Clause()}}, periodo);
    }
    Modelo = QStringLiteral("RelFinanceiroCartao.fr3");
    dataset(QStringLiteral("frxCartao"), qryCartao);
    Variaveis[QStringLiteral("PARAMETRO")] = QStringLiteral("Empresa:") + empresa.texto() + QStringLiteral(" | Periodo de :") +
                                             dataCurta(de) + QStringLiteral(" até ") + dataCurta(ate);
    return true;
}

// ---- Chart of accounts ----

TfrmParPlanoConta::TfrmParPlanoConta(core::TDados &dados)
    : TParRelatorio(dados, QStringLiteral("TfrmParPlanoConta"), QStringLiteral("Parâmetros - Financeiro Plano Conta")),
      qryPlanoR(dados.Conexao), qryPlanoD(dados.Conexao)
{
    lookupEmpresa();
    novoLookup(QStringLiteral("cbPlano"), QStringLiteral("Plano de Contas"), QStringLiteral("DESCRICAO"),
               Lookup::comTodos(QStringLiteral("SELECT P.CODIGO, P.DESCRICAO FROM PLANO P"), QStringLiteral("DESCRICAO"),
                                QStringLiteral("<Todos os planos de contas >"), QStringLiteral("DESCRICAO")));
    chkPeriodoVisivel = true;
    // As with the sales by payment kind, DETALHADO is the text monta looks for, and any other
    // value leads to the summary.
    novaOpcao(QStringLiteral("cbTipo"), QStringLiteral("Tipo"), {QStringLiteral("RESUMIDO"), QStringLiteral("DETALHADO")});
}

// Both layouts read the cash book over the same period with the same clause, so switching between
// them changes the level of detail but not the movements covered.
bool TfrmParPlanoConta::monta()
{
    const QDate de = inicio(QDate(1900, 1, 1)), ate = fim(QDate(9999, 12, 1));
    Lookup &empresa = lookup(QStringLiteral("cbEmpresa"));
    // Conditions are added up, not replaced, so a company and a plan can apply together. Each uses
    // its own parameter name, since both may end up in the same statement.
    db::Clause where;
    if (empresa.escolhido())
        where += igual(QStringLiteral(" and cx.empresa="), QStringLiteral("EMPRESA"), empresa.codigo);
    if (const Lookup &plano = lookup(QStringLiteral("cbPlano")); plano.escolhido())
        where += igual(QStringLiteral(" and cx.FKPLANO="), QStringLiteral("PLANO"), plano.codigo);
    const QVariantMap periodo{{QStringLiteral("data1"), de}, {QStringLiteral("data2"), ate}};
    if (opcao(QStringLiteral("cbTipo")).valor == QStringLiteral("DETALHADO")) {
        // One row per movement, sorted by plan description first so that the movements of one plan
        // lie together, then by date and code. The left join keeps movements that have no plan.
        abre(qryPlanoD,
             QStringLiteral("select cx.codigo, cx.doc, cx.emissao, p.descricao as plano, p.conta_completa, cx.historico, cx.entrada, "
                            "cx.saida from caixa cx left join plano p on p.codigo=cx.fkplano where cx.emissao between :data1 and "
                            ":data2  /*where*/ order by p.descricao, cx.emissao, cx.codigo"),
             {{kWhere, where}}, periodo);
        Modelo = QStringLiteral("RelFinanceiroPlanoD.fr3");
        dataset(QStringLiteral("frxPlanoD"), qryPlanoD);
    } else {
        // Grouping includes the plan's code, so two plans with the same description stay apart.
        // Movements without a plan collect in one row whose plan columns are null.
        abre(qryPlanoR,
             QStringLiteral("select p.codigo, p.descricao as plano, p.conta_completa,  sum(cx.entrada) as entrada, sum(cx.saida) as "
                            "Saida from caixa cx left join plano p on p.codigo=cx.fkplano where cx.emissao between :data1 and :data2 "
                            "/*where*/ group by 1,2, 3 order by p.descricao"),
             {{kWhere, where}}, periodo);
        Modelo = QStringLiteral("RelFinanceiroPlanoR.fr3");
        dataset(QStringLiteral("frxPlanoR"), qryPlanoR);
    }
    Variaveis[QStringLiteral("PARAMETRO")] = QStringLiteral("Empresa:") + empresa.texto() + QStringLiteral(" | Periodo de :") +
                                             dataCurta(de) + QStringLiteral(" até ") + dataCurta(ate);
    return true;
}

// ---- Register shift summary ----

TfrmParResumoCaixa::TfrmParResumoCaixa(core::TDados &dados)
    : TParRelatorio(dados, QStringLiteral("TfrmParResumoCaixa"), QStringLiteral("Parâmetros - Resumo  Caixa")), qryLotes(dados.Conexao)
{
    // Every user by login, and no "all" row: the summary is one user's.
    novoLookup(QStringLiteral("CbUsuario"), QStringLiteral("Usuário"), QStringLiteral("LOGIN"),
               QStringLiteral("SELECT U.CODIGO, U.LOGIN FROM USUARIOS U ORDER BY U.LOGIN"));
    // The list starts empty because the shifts depend on the user and the date. CbUsuarioExit
    // fills it once either of them changes.
    novaOpcao(QStringLiteral("cbCaixa"), QStringLiteral("Caixa"), {});
    umaData = true;
    MaskInicio = MaskFim;
}

// Rebuilds the shift list for the current user and date. It fills cbCaixa's items and lotes side
// by side, so that the item at a position describes the batch at the same position; monta depends
// on this pairing.
void TfrmParResumoCaixa::CbUsuarioExit()
{
    const Lookup &usuario = lookup(QStringLiteral("CbUsuario"));
    // The query is reused for each user and date, so the previous result is closed before the text
    // and parameters are set again.
    qryLotes.close();
    qryLotes.setSql(QStringLiteral("select cm.id_usuario, cm.lote, co.descricao, min(hora) inicio, max(hora) fim from contas_movimento cm "
                                   "left join contas co on co.codigo = cm.id_conta_caixa where data=:data and cm.id_usuario=:id "
                                   "group by 1,2,3"));
    qryLotes.paramByName(QStringLiteral("data")).setValue(MaskInicio);
    // Without a chosen user the query still runs, with -1 as the user, so the code below empties
    // the list by the same path as for a user without shifts.
    qryLotes.paramByName(QStringLiteral("id")).setValue(usuario.escolhido() ? usuario.codigo : -1);
    qryLotes.open();
    Opcao &caixa = opcao(QStringLiteral("cbCaixa"));
    caixa.itens.clear();
    // The old choice goes together with the old items. Otherwise a shift of the previous user or
    // date would still appear to be selected.
    caixa.valor.clear();
    lotes.clear();
    // One row per batch and register, from its first to its last movement. Movements at 08:05,
    // 10:30 and 12:40 in one batch give the item "08:05 - 12:40". Both lists grow once per pass,
    // which keeps their positions equal.
    for (qryLotes.first(); !qryLotes.eof(); qryLotes.next()) {
        caixa.itens << core::campo(qryLotes, "INICIO").value().toTime().toString(QStringLiteral("hh:mm")) + QStringLiteral(" - ") +
                           core::campo(qryLotes, "FIM").value().toTime().toString(QStringLiteral("hh:mm"));
        lotes.push_back(int(core::campo(qryLotes, "LOTE").asInteger()));
    }
}

// Either of the two inputs of the shift query triggers a reload. Changes to other fields, such as
// the shift itself, must not, because a reload clears the chosen shift.
void TfrmParResumoCaixa::escolhaMudou(const QString &nome)
{
    if (nome == QStringLiteral("CbUsuario") || nome == QStringLiteral("MaskInicio"))
        CbUsuarioExit();
}

// Checks the two choices and passes them on to the closing summary instead of opening a report. A
// missing choice is told to the user, and nothing is handed over.
bool TfrmParResumoCaixa::monta()
{
    Lookup &usuario = lookup(QStringLiteral("CbUsuario"));
    if (!usuario.escolhido()) {
        ui::dialogs().information(QStringLiteral("Selecione o usuário!"));
        return false;
    }
    const Opcao &caixa = opcao(QStringLiteral("cbCaixa"));
    // The shift is known only by its text, so its position in the items leads to the batch.
    // indexOf gives -1 for a text that is not in the list, and that must be caught before the cast
    // to an unsigned index.
    const qsizetype turno = caixa.itens.indexOf(caixa.valor);
    if (caixa.valor.isEmpty() || turno < 0 || size_t(turno) >= lotes.size()) {
        ui::dialogs().information(QStringLiteral("Selecione o Caixa!"));
        return false;
    }
    // Calling an empty std::function would throw, so the handover is skipped until a handler is
    // installed. The batch comes from lotes at the position of the chosen item.
    if (abreResumo)
        abreResumo(Passagem{QStringLiteral("Fechamento de Caixa - Usuário:") + usuario.texto(), 2, lotes[size_t(turno)], usuario.codigo});
    return false; // no report of its own
}

} // namespace bookkeeping
