// Payables and receivables: the reference members of the report-parameter forms.
#include "bookkeeping/relatorios/ParContas.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/base/Format.h"

namespace bookkeeping {

// Produces the payables and receivables reports with one form. A LadoConta describes the side: its
// table, alias, columns, labels, template and dataset. The constructor offers the filters, monta
// turns the choices into one select with its order, opens it and then takes the totals from the
// opened rows. The two small classes at the end supply the description of their side, and the
// receivables one also adds calculated late-interest columns to the shared query.
TfrmParContas::TfrmParContas(core::TDados &dados, LadoConta l)
    : TParRelatorio(dados, l.classe, l.caption), qryRelatorio(dados.Conexao), lado(std::move(l))
{
    lookupEmpresa();
    // Reads from lado, as l has been moved from by now. The filter column is a flag on the person:
    // P.FORN = 'S' lists suppliers, P.CLI = 'S' customers.
    novoLookup(QStringLiteral("cbPessoa"), lado.rotuloPessoa, QStringLiteral("RAZAO"),
               Lookup::comTodos(QStringLiteral("SELECT P.CODIGO, P.RAZAO FROM PESSOA P WHERE P.") + lado.filtroPessoa + QStringLiteral(" = 'S'"),
                                QStringLiteral("RAZAO"), lado.todasPessoas, QStringLiteral("RAZAO")));
    // The entries serve as keys as well as labels: monta compares the chosen text with
    // lado.aberta, lado.quitada and "Atrasadas", so the texts must be the same in both places.
    novaOpcao(QStringLiteral("cbSituacao"), QStringLiteral("Situação"),
              {QStringLiteral("<Todos>"), lado.aberta, lado.quitada, QStringLiteral("Atrasadas")});
    novaOpcao(QStringLiteral("cbPeriodo"), QStringLiteral("Tipo de Período"),
              {QStringLiteral("<Todos>"), QStringLiteral("Emissão"), QStringLiteral("Vencimento"), lado.tipoQuitacao});
}

bool TfrmParContas::monta()
{
    const QString a = lado.alias;
    const QString tipo = opcao(QStringLiteral("cbPeriodo")).valor;
    QString coluna = QStringLiteral("DATA");
    if (tipo == QStringLiteral("Vencimento"))
        coluna = QStringLiteral("DTVENCIMENTO");
    else if (tipo == lado.tipoQuitacao)
        coluna = lado.colunaQuitacao;

    QDate de = MaskInicio, ate = MaskFim;
    if (tipo == QStringLiteral("<Todos>")) {
        // The whole table, from its oldest to its newest issue date.
        db::Query limites(m_dados.Conexao);
        // The limits come from the whole table, without regard to the company or person chosen, so
        // they can be wider than the rows shown but never narrower. On an empty table both are
        // null.
        limites.setSql(QStringLiteral("select min(data) menor, max(data) maior from ") + lado.tabela);
        limites.open();
        de = limites.fieldByName(QStringLiteral("MENOR")).asDate();
        ate = limites.fieldByName(QStringLiteral("MAIOR")).asDate();
    }

    db::Clause where;
    if (const Lookup &e = lookup(QStringLiteral("cbEmpresa")); e.escolhido())
        where += igual(QStringLiteral(" AND %1.FKEMPRESA=").arg(a), QStringLiteral("EMPRESA"), e.codigo);
    if (const Lookup &p = lookup(QStringLiteral("cbPessoa")); p.escolhido())
        where += igual(QStringLiteral(" AND %1.%2=").arg(a, lado.colunaPessoa), QStringLiteral("PESSOA"), p.codigo);
    const QString situacao = opcao(QStringLiteral("cbSituacao")).valor;
    // Shared by the open and the overdue conditions, which use both parameters. The settled
    // condition has no :HOJE in its text and therefore gets a map of its own.
    const QVariantMap hoje{{QStringLiteral("HOJE"), base::Clock::today()}, {QStringLiteral("QUITADA"), QStringLiteral("T")}};
    // Open and overdue do not overlap. An unsettled account due today is open; one due yesterday
    // is listed only under "Atrasadas". Accounts with situacao 'T' are settled, whatever their due
    // date.
    if (situacao == lado.aberta)
        where += db::Clause(QStringLiteral(" and %1.dtvencimento>=:HOJE and %1.situacao<>:QUITADA").arg(a), hoje);
    else if (situacao == lado.quitada)
        where += db::Clause(QStringLiteral(" and %1.situacao=:QUITADA").arg(a), {{QStringLiteral("QUITADA"), QStringLiteral("T")}});
    else if (situacao == QStringLiteral("Atrasadas"))
        where += db::Clause(QStringLiteral(" and %1.dtvencimento<:HOJE and %1.situacao<>:QUITADA").arg(a), hoje);
    // The order is appended to the same clause as the conditions, so it has to come after the last
    // of them. Outside the first case, CODIGO breaks ties between equal dates.
    if (tipo == QStringLiteral("<Todos>") && a == QStringLiteral("CP"))
        where += db::Clause(QStringLiteral(" order by cp.data"));
    else
        where += db::Clause(QStringLiteral(" order by %1.%2, %1.CODIGO").arg(a, coluna));

    // For payables the placeholders give "from cpagar CP left join pessoa on
    // pessoa.codigo=cp.fkfornece". The pattern bound to :doc is a bare "%", which matches any
    // document text that is not null.
    const QString sql = QStringLiteral(" select %1.*, pessoa.razao from %2 %1  left join pessoa on pessoa.codigo=%3.%4 "
                                       "where %3.doc like :doc and %3.%5 between :data1 and :data2 /*where*/  /*ordem*/ ")
                            .arg(a, lado.tabela, a.toLower(), lado.colunaPessoa.toLower(), coluna);
    abre(qryRelatorio, sql, {{QStringLiteral("where"), where}},
         {{QStringLiteral("doc"), QStringLiteral("%")}, {QStringLiteral("data1"), de}, {QStringLiteral("data2"), ate}});

    Modelo = lado.modelo;
    dataset(lado.dataset, qryRelatorio);
    // Without a period type the heading says so instead of showing the dates that were read from
    // the table.
    Variaveis[QStringLiteral("PARAMETRO")] = tipo == QStringLiteral("<Todos>")
                                                 ? QStringLiteral("<TODO O PERÍODO>")
                                                 : tipo + QStringLiteral(" DE ") + dataCurta(de) + QStringLiteral(" ATÉ ") + dataCurta(ate);
    Variaveis[QStringLiteral("SALDO")] = base::formatFloat(QStringLiteral(",0.00"), base::Currency());
    // The totals are summed over the opened query, so they follow the same filters as the printed
    // rows and must come after abre.
    Variaveis[QStringLiteral("TTOTAL")] = QVariant::fromValue(qryRelatorio.sum(QStringLiteral("VALOR")));
    // Adds up the stored JUROS column; the interest calculated for late receivables is a separate
    // column, JUROS_ATRASO, and is not part of it.
    Variaveis[QStringLiteral("TJUROS")] = QVariant::fromValue(qryRelatorio.sum(QStringLiteral("JUROS")));
    Variaveis[QStringLiteral("TDESCONTO")] = QVariant::fromValue(qryRelatorio.sum(QStringLiteral("DESCONTO")));
    // The column name depends on the side: VLPAGO for payables, VRECEBIDO for receivables.
    Variaveis[QStringLiteral("TRECEBIDO")] = QVariant::fromValue(qryRelatorio.sum(lado.colunaPago));
    Variaveis[QStringLiteral("TSALDO")] = QVariant::fromValue(qryRelatorio.sum(QStringLiteral("VL_RESTANTE")));
    return true;
}

// The texts are matched to LadoConta by position. As they are all strings, two swapped ones would
// still compile and only show up as a wrong label or a failing select.
TfrmParPagar::TfrmParPagar(core::TDados &dados)
    : TfrmParContas(dados, LadoConta{QStringLiteral("TfrmParPagar"), QStringLiteral("Parâmetros - Contas à Pagar"),
                                     QStringLiteral("cpagar"), QStringLiteral("CP"), QStringLiteral("FKFORNECE"),
                                     QStringLiteral("Fornecedor"), QStringLiteral("<todos os fornecedores>"), QStringLiteral("FORN"),
                                     QStringLiteral("À Pagar"), QStringLiteral("Pagas"), QStringLiteral("DATA_PAGAMENTO"),
                                     QStringLiteral("Pagamento"), QStringLiteral("VLPAGO"), QStringLiteral("RelPagar.fr3"),
                                     QStringLiteral("frxDBPagar")})
{
}

TfrmParReceber::TfrmParReceber(core::TDados &dados)
    : TfrmParContas(dados, LadoConta{QStringLiteral("TfrmParReceber"), QStringLiteral("Parâmetros - Contas à Receber"),
                                     QStringLiteral("creceber"), QStringLiteral("CR"), QStringLiteral("FKCLIENTE"),
                                     QStringLiteral("Cliente"), QStringLiteral("<todos os clientes>"), QStringLiteral("CLI"),
                                     QStringLiteral("À Receber"), QStringLiteral("Recebidas"), QStringLiteral("DATA_RECEBIMENTO"),
                                     QStringLiteral("Recebimento"), QStringLiteral("VRECEBIDO"), QStringLiteral("RelReceber.fr3"),
                                     QStringLiteral("frxDBReceber")})
{
    // The calculated columns are declared in the constructor, so they exist before monta opens the
    // query. They are not in the select; the handler below fills them for each row.
    qryRelatorio.addCalculatedField(QStringLiteral("DIAS_ATRASO"), db::FieldType::Integer);
    qryRelatorio.addCalculatedField(QStringLiteral("JUROS_ATRASO"), db::FieldType::Numeric, 18, 2);
    qryRelatorio.onCalcFields = [this](db::Dataset &ds) {
        // The grace days come from the company row and go into the day count together with the due
        // date and today's date.
        const int carencia = int(core::campo(m_dados.qryEmpresa, "CARENCIA_JUROS").asInteger());
        const int dias = core::TDados::DiasAtraso(core::campo(ds, "DTVENCIMENTO").asDate(), base::Clock::today(), carencia);
        core::campo(ds, "DIAS_ATRASO").setValue(dias);
        // Simple interest on what is still owed, with JUROS_DIA as a percentage per day: 0.10
        // times 10 days times 200.00, divided by 100, gives 2.00. With 0 days the interest is 0.
        const base::Currency juros = core::campo(m_dados.qryEmpresa, "JUROS_DIA").asCurrency() * dias *
                                     core::campo(ds, "VL_RESTANTE").asCurrency() / 100;
        core::campo(ds, "JUROS_ATRASO").setValue(QVariant::fromValue(juros));
    };
}

} // namespace bookkeeping
