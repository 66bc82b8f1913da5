// The postings of a sale's payments, their verification and the finishing of the sale.
#include "checkout/FinanceiroVenda.h"

#include "checkout/CRParcela.h"
#include "checkout/ContaDeposito.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/Dados.h"
#include "core/Insercao.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/db/UnitOfWork.h"

namespace checkout {

using base::Currency;
using core::campo;

// Turns a sale's payments into postings, checks that they exist and marks the sale as finished.
// LancaFinanceiro reads the payment rows and sends them by their geracr letter to cash book rows,
// the instalment or deposit dialog, the customer's account or the exchange total.
// ConfereFinanceiro reads the same rows again and looks for the results, so it belongs after the
// posting. FinalizaVenda then sets the sale to 'F' and writes its account movement, which copies
// the exchange total and therefore also needs the posting done first. The methods share the sale
// code and the company row in m_dados.qryEmpresa.
void insereCaixa(core::TDados &dados, QVariantMap valores)
{
    // The map is a by-value copy, so the date and key added here do not reach the caller's map.
    valores.insert(QStringLiteral("DT_CADASTRO"), base::Clock::today());
    dados.InsereNumerado(QStringLiteral("CAIXA"), QStringLiteral("CODIGO"), [&](int chave) {
        valores.insert(QStringLiteral("CODIGO"), chave);
        dados.Conexao.execSQL(core::instrucaoInsert(QStringLiteral("CAIXA"), valores), valores);
    });
}

// Keeps a reference to dados, which must outlive this object. The windows are optional, and
// callers that only finish a sale can leave them out.
FinanceiroVenda::FinanceiroVenda(core::TDados &dados, int venda, JanelasFinanceiro janelas)
    : janelas(std::move(janelas)), m_dados(dados), m_venda(venda)
{
}

int FinanceiroVenda::empresa()
{
    return core::empresaAtual(m_dados.qryEmpresa);
}

// Reads an integer setting from the current row of qryEmpresa, so that query must be positioned on
// the company in use.
int FinanceiroVenda::deEmpresa(const char *coluna)
{
    return int(campo(m_dados.qryEmpresa, coluna).asInteger());
}

// Decides where card payments go: 'S' sends them to CAIXA, any other value to the instalment
// dialog. LancaFinanceiro and ConfereFinanceiro both ask it, so the setting must not change
// between the two or the check looks in the wrong table.
bool FinanceiroVenda::cartaoNoCaixa()
{
    return campo(m_dados.qryEmpresa, "LANCAR_CARTAO_CR").asString() == QLatin1String("S");
}

// Reads the rows into a list before anything is posted, so no cursor over VENDAS_FPG is open while
// the postings write. The left join keeps a payment whose FORMA_PAGAMENTO row is missing; without
// a geracr letter it matches no posting branch.
QList<PagamentoVenda> FinanceiroVenda::pagamentos()
{
    QList<PagamentoVenda> lista;
    core::consulta(m_dados.Conexao,
                   QStringLiteral("select P.CODIGO, P.ID_FORMA, P.TIPO, P.VALOR, F.GERACR, F.DESCRICAO, F.PARCELAS, "
                                  "F.INTERVALO, F.DIAS, F.TAXA, F.FKCONTADESTINO, F.FK_PESSOA "
                                  "from VENDAS_FPG P left join FORMA_PAGAMENTO F on F.CODIGO = P.ID_FORMA "
                                  "where P.VENDAS_MASTER = :VENDA and P.VALOR > 0 order by P.TIPO, P.CODIGO"),
                   {{"VENDA", m_venda}}, [&](db::Query &q) {
                       for (q.first(); !q.eof(); q.next()) {
                           PagamentoVenda p;
                           p.codigo = int(campo(q, "CODIGO").asInteger());
                           p.idForma = int(campo(q, "ID_FORMA").asInteger());
                           p.tipo = campo(q, "TIPO").asString();
                           p.valor = campo(q, "VALOR").asCurrency();
                           p.geracr = campo(q, "GERACR").asString();
                           p.descricao = campo(q, "DESCRICAO").asString();
                           p.parcelas = int(campo(q, "PARCELAS").asInteger());
                           p.intervalo = int(campo(q, "INTERVALO").asInteger());
                           p.dias = int(campo(q, "DIAS").asInteger());
                           p.taxa = campo(q, "TAXA").asCurrency();
                           p.fkContaDestino = int(campo(q, "FKCONTADESTINO").asInteger());
                           p.fkPessoa = int(campo(q, "FK_PESSOA").asInteger());
                           lista << p;
                       }
                   });
    return lista;
}

void FinanceiroVenda::LancaFinanceiro()
{
    // geracr chooses the kind of posting, and tipo matters only within 'R'. Letters without a
    // branch, such as 'X' or 'N', post nothing. An 'R' row with an unlisted tipo posts nothing
    // here either, yet ConfereFinanceiro still expects a CRECEBER row for it.
    for (const PagamentoVenda &p : pagamentos()) {
        if (p.geracr == QLatin1String("T")) {
            LancaTroca();
        } else if (p.geracr == QLatin1String("R")) {
            if (p.tipo == QLatin1String("Q"))
                LancaCheques(p);
            else if (p.tipo == QLatin1String("F") || p.tipo == QLatin1String("B") || p.tipo == QLatin1String("T"))
                LancaParcelas(p, QStringLiteral("F"));
            else if (p.tipo == QLatin1String("C"))
                cartaoNoCaixa() ? LancaCartaoCredito(p) : LancaParcelas(p, QStringLiteral("C"));
            else if (p.tipo == QLatin1String("E"))
                cartaoNoCaixa() ? LancaCartaoDebito(p) : LancaParcelas(p, QStringLiteral("E"));
        } else if (p.geracr == QLatin1String("D")) {
            LancaDeposito(p);
        } else if (p.geracr == QLatin1String("C")) {
            LancaFichaCliente(p);
        }
    }
}

// Prepares the instalment dialog with the payment's data and hands it to the window callback. The
// letter tells the dialog the kind of receivable: 'F', 'Q', 'C' or 'E'. If no callback is set,
// nothing is opened, and a missing receivable is left for ConfereFinanceiro to report.
void FinanceiroVenda::LancaParcelas(const PagamentoVenda &p, const QString &letra)
{
    int cliente = 0, vendedor = 0;
    core::consulta(m_dados.Conexao, QStringLiteral("select ID_CLIENTE, FK_VENDEDOR from VENDAS_MASTER where CODIGO = :V"),
                   {{"V", m_venda}}, [&](db::Query &q) {
                       cliente = int(campo(q, "ID_CLIENTE").asInteger());
                       vendedor = int(campo(q, "FK_VENDEDOR").asInteger());
                   });
    // Card receivables are owed by the card operator when the kind names one.
    if ((letra == QLatin1String("C") || letra == QLatin1String("E")) && p.fkPessoa > 0)
        cliente = p.fkPessoa;
    TfrmCRParcela parcelas(m_dados);
    // The amount travels twice, as the exact value and as the text of the total field with two
    // decimals.
    parcelas.vValor = p.valor;
    parcelas.edtTotal = base::formatFloat(QStringLiteral("0.00"), p.valor);
    parcelas.eOpcao = letra;
    parcelas.idForma = p.idForma;
    parcelas.idVenda = m_venda;
    parcelas.idCliente = cliente;
    parcelas.idvendedor = vendedor;
    parcelas.edtParcela = QString::number(p.parcelas);
    parcelas.edtIntervalo = QString::number(p.intervalo);
    m_dados.vChamaImpressao = false;
    if (janelas.parcelas)
        janelas.parcelas(parcelas);
}

void FinanceiroVenda::LancaCheques(const PagamentoVenda &p)
{
    LancaParcelas(p, QStringLiteral("Q"));
}

// Posts a card payment to CAIXA as one income row per instalment, plus a fee row for each when
// there is a fee. Credit and debit share this code and differ in dates, texts and type letters.
void FinanceiroVenda::lancaCartao(const PagamentoVenda &p, bool credito)
{
    // A count of zero or less becomes one instalment, which also keeps the divisions below from
    // dividing by zero.
    const int n = p.parcelas > 0 ? p.parcelas : 1;
    // The rate is a percentage of the whole payment: 2.5 on 100.00 gives a fee of 2.50. In three
    // instalments the shares round to 0.83 for the fee and 33.33 for the value.
    const Currency taxa = p.taxa * p.valor / Currency(100);
    const Currency taxaParcela = (taxa / Currency(n)).round(2);
    const Currency parcela = (p.valor / Currency(n)).round(2);
    const QDate hoje = base::Clock::today();
    // The account that receives card payments, else the company's general cash, for debit cards
    // as for credit cards: a row without account would be missing from every account's book.
    const int conta = p.fkContaDestino >= 1 ? p.fkContaDestino : deEmpresa("ID_CAIXA_GERAL");
    const QString venda = QString::number(m_venda);
    const QString historico = QStringLiteral("VENDA Nº") + venda +
                              (credito ? QStringLiteral(" - ") + p.descricao : QStringLiteral(" - CARTÃO DE DÉBITO"));
    // Columns common to income and fee rows. FKVENDA and FPG are also what ConfereFinanceiro
    // searches by, so both must stay filled.
    const QVariantMap comum{
        {"EMPRESA", empresa()},
        {"DOC", venda},
        {"HORA_EMISSAO", base::Clock::now().time()},
        {"ID_USUARIO", m_dados.idUsuario},
        {"FKCONTA", conta},
        {"FPG", p.idForma},
        {"FKVENDA", m_venda},
        {"TRANSFERENCIA", 0},
    };
    // One unit of work around the loop, so a failure midway does not leave a payment with part of
    // its instalments.
    db::unitOfWork(m_dados.Conexao, [&] {
        Currency somaParcelas, somaTaxas;
        for (int i = 1; i <= n; ++i) {
            const bool ultima = i == n;
            // Credit instalments fall at multiples of the interval: with 30 days they land 30, 60
            // and 90 days from today. Debit uses the fixed delay in dias for whatever rows it has.
            const QDate emissao = credito ? hoje.addDays(qint64(p.intervalo) * i) : hoje.addDays(p.dias);
            Currency entrada = parcela;
            somaParcelas += parcela;
            // The last instalment absorbs the rounding difference in either direction. For 100.00
            // in three, 3 x 33.33 is 99.99 and the last becomes 33.34; for 200.00, 3 x 66.67 is
            // 200.01 and the last becomes 66.66.
            if (ultima && somaParcelas != p.valor)
                entrada += p.valor - somaParcelas;
            QVariantMap linha = comum;
            linha.insert(QStringLiteral("EMISSAO"), emissao);
            // The text includes the payment kind's free description, so it is cut to 50
            // characters.
            linha.insert(QStringLiteral("HISTORICO"), historico.left(50));
            linha.insert(QStringLiteral("ENTRADA"), QVariant::fromValue(entrada));
            linha.insert(QStringLiteral("SAIDA"), QVariant::fromValue(Currency()));
            // ConfereFinanceiro accepts just 'CC' and 'CD' as proof of posting. The fee rows use
            // 'TC' and 'TD', so a fee cannot stand in for a missing income row.
            linha.insert(QStringLiteral("TIPO_MOVIMENTO"), credito ? QStringLiteral("CC") : QStringLiteral("CD"));
            linha.insert(QStringLiteral("FKPLANO"), deEmpresa("ID_PLANO_VENDA"));
            linha.insert(QStringLiteral("ECARTAO"), credito ? QStringLiteral("C") : QStringLiteral("D"));
            if (credito)
                linha.insert(QStringLiteral("FK_CARTAO"), p.idForma);
            insereCaixa(m_dados, linha);
            // A share of 0.00, as with a rate of zero, writes no fee row.
            if (taxaParcela > Currency()) {
                Currency saida = taxaParcela;
                somaTaxas += taxaParcela;
                // Same correction as for the value: 3 x 0.83 is 2.49, so the last fee becomes 0.83
                // + 2.50 - 2.49 = 0.84.
                if (ultima && somaTaxas != taxa)
                    saida = (saida + taxa - somaTaxas).round(2);
                QVariantMap tarifa = comum;
                tarifa.insert(QStringLiteral("EMISSAO"), emissao);
                tarifa.insert(QStringLiteral("HISTORICO"), QStringLiteral("VENDA Nº") + venda + QStringLiteral(" - TAXA CARTÃO"));
                tarifa.insert(QStringLiteral("ENTRADA"), QVariant::fromValue(Currency()));
                tarifa.insert(QStringLiteral("SAIDA"), QVariant::fromValue(saida));
                tarifa.insert(QStringLiteral("TIPO_MOVIMENTO"), credito ? QStringLiteral("TC") : QStringLiteral("TD"));
                tarifa.insert(QStringLiteral("FKPLANO"), deEmpresa("ID_PLANO_TAXA_CARTAO"));
                tarifa.insert(QStringLiteral("ECARTAO"), credito ? QStringLiteral("C") : QStringLiteral("D"));
                insereCaixa(m_dados, tarifa);
            }
        }
    });
}

void FinanceiroVenda::LancaCartaoCredito(const PagamentoVenda &p)
{
    lancaCartao(p, true);
}

void FinanceiroVenda::LancaCartaoDebito(const PagamentoVenda &p)
{
    lancaCartao(p, false);
}

// Fills the deposit dialog and shows it through the callback. Sale, kind and amount are set before
// FormCreate runs, so they are already in place when the form sets itself up.
void FinanceiroVenda::LancaDeposito(const PagamentoVenda &p)
{
    TFrmContaDeposito deposito(m_dados);
    deposito.idCodigo = m_venda;
    deposito.idForma = p.idForma;
    deposito.vValor = p.valor;
    deposito.FormCreate();
    m_dados.vChamaImpressao = false;
    if (janelas.deposito)
        janelas.deposito(deposito);
}

// Charges the payment to the customer's account as an outgoing amount, issued and due today, under
// the customer of the sale. FKVENDA is the column ConfereFinanceiro looks for.
void FinanceiroVenda::LancaFichaCliente(const PagamentoVenda &p)
{
    int cliente = 0;
    core::consulta(m_dados.Conexao, QStringLiteral("select ID_CLIENTE from VENDAS_MASTER where CODIGO = :V"), {{"V", m_venda}},
                   [&](db::Query &q) { cliente = int(campo(q, "ID_CLIENTE").asInteger()); });
    const QDate hoje = base::Clock::today();
    const QVariantMap linha{
        {"DATA_EMISSAO", hoje},
        {"DATA_VENCIMENTO", hoje},
        {"DOCUMENTO", QString::number(m_venda)},
        {"HISTORICO", QStringLiteral("REF.A VENDA Nº%1").arg(m_venda)},
        {"ENTRADA", QVariant::fromValue(Currency())},
        {"SAIDA", QVariant::fromValue(p.valor)},
        {"FKVENDA", m_venda},
        {"FKPESSOA", cliente},
        {"FKEMPRESA", empresa()},
        {"BLOQUEADO", QStringLiteral("S")},
    };
    db::unitOfWork(m_dados.Conexao, [&] {
        m_dados.InsereNumerado(QStringLiteral("PESSOA_CONTA"), QStringLiteral("CODIGO"), [&](int chave) {
            // The key goes into a copy, which leaves the prepared row without one.
            QVariantMap valores = linha;
            valores.insert(QStringLiteral("CODIGO"), chave);
            m_dados.Conexao.execSQL(core::instrucaoInsert(QStringLiteral("PESSOA_CONTA"), valores), valores);
        });
    });
}

// Stores the sum of the sale's exchange payments on the sale. It recomputes the whole sum instead
// of adding one payment, so running once per 'T' row does no harm: with rows of 30.00 and 20.00,
// both passes write 50.00. gravaMovimento later copies this total.
void FinanceiroVenda::LancaTroca()
{
    db::unitOfWork(m_dados.Conexao, [&] {
        m_dados.Conexao.execSQL(
            QStringLiteral("update VENDAS_MASTER set TOTAL_TROCA = (select coalesce(sum(P.VALOR), 0) from VENDAS_FPG P "
                           "join FORMA_PAGAMENTO F on F.CODIGO = P.ID_FORMA where P.VENDAS_MASTER = :V and P.VALOR > 0 "
                           "and F.GERACR = 'T') where CODIGO = :V"),
            {{"V", m_venda}});
    });
}

// Looks for the existence of postings and does not compare amounts. Kinds 'R' and 'C' are checked;
// deposits and exchanges pass without a lookup.
void FinanceiroVenda::ConfereFinanceiro()
{
    const QVariantMap venda{{"V", m_venda}};
    for (const PagamentoVenda &p : pagamentos()) {
        const QVariantMap daForma{{"V", m_venda}, {"F", p.idForma}};
        if (p.geracr == QLatin1String("R")) {
            // Cards the company posts to the cash book are looked for there, and every later row
            // is still verified: a missing receivable is never reported as success.
            const bool cartao = p.tipo == QLatin1String("C") || p.tipo == QLatin1String("E");
            // Must branch the same way as LancaFinanceiro, because card payments leave a CAIXA row
            // or a CRECEBER row depending on the company setting.
            if (cartao && cartaoNoCaixa()) {
                if (!core::existe(m_dados.Conexao,
                                  QStringLiteral("select 1 from CAIXA where FKVENDA = :V and FPG = :F and "
                                                 "TIPO_MOVIMENTO in ('CC', 'CD')"),
                                  daForma))
                    throw base::Error(QStringLiteral("Não foi gerado ") + p.descricao + QStringLiteral(" [CAIXA]"));
            } else if (!core::existe(m_dados.Conexao,
                                     QStringLiteral("select 1 from CRECEBER where FK_VENDA = :V and FPG_VENDA = :F"), daForma)) {
                throw base::Error(QStringLiteral("Não foi gerado ") + p.descricao + QStringLiteral(" [CONTAS RECEBER]"));
            }
        } else if (p.geracr == QLatin1String("C")) {
            if (!core::existe(m_dados.Conexao, QStringLiteral("select 1 from PESSOA_CONTA where FKVENDA = :V"), venda))
                throw base::Error(QStringLiteral("Não foi gerado ") + p.descricao + QStringLiteral(" [FICHA CLIENTE]"));
        }
    }
}

// Wraps finaliza in a unit of work, so the sale cannot end up as 'F' without its account movement
// when the movement fails.
void FinanceiroVenda::FinalizaVenda(const QString &flag)
{
    db::unitOfWork(m_dados.Conexao, [&] { finaliza(flag); });
}

void FinanceiroVenda::finaliza(const QString &flag)
{
    // This sale's own NFC-e number, or none: a sale finished without a fiscal receipt never
    // takes the number of another sale's receipt.
    QVariant numero;
    // Takes the newest receipt linked to the sale. If there is none, numero stays an invalid
    // QVariant and NECF is written as null.
    core::consulta(m_dados.Conexao,
                   QStringLiteral("select first 1 NUMERO from NFCE_MASTER where FK_VENDA = :V order by CODIGO desc"),
                   {{"V", m_venda}}, [&](db::Query &q) {
                       if (!q.isEmpty())
                           numero = campo(q, "NUMERO").value();
                   });
    m_dados.Conexao.execSQL(QStringLiteral("update VENDAS_MASTER set SITUACAO = 'F', FLAG_NFCE = :FLAG, TIPO = 'V', "
                                           "LOTE = :LOTE, NECF = :NECF where CODIGO = :V"),
                            {{"FLAG", flag}, {"LOTE", m_dados.Lote}, {"NECF", numero}, {"V", m_venda}});
    // Must follow the update above: gravaMovimento reads SITUACAO back and does nothing until it
    // is 'F'.
    gravaMovimento();
}

// Rewrites the account movement alone, for a sale that is already finished; for other sales it
// changes nothing.
void FinanceiroVenda::GravaMovimentoConta()
{
    db::unitOfWork(m_dados.Conexao, [&] { gravaMovimento(); });
}

// Keeps the sale's movement in CONTAS_MOVIMENTO up to date by updating the row already there or
// inserting the first one. It opens no unit of work itself, since both callers provide one.
void FinanceiroVenda::gravaMovimento()
{
    QString situacao;
    QVariant total, troca;
    core::consulta(m_dados.Conexao, QStringLiteral("select SITUACAO, TOTAL, TOTAL_TROCA from VENDAS_MASTER where CODIGO = :V"),
                   {{"V", m_venda}}, [&](db::Query &q) {
                       if (q.isEmpty())
                           return;
                       situacao = campo(q, "SITUACAO").asString();
                       total = campo(q, "TOTAL").value();
                       troca = campo(q, "TOTAL_TROCA").value();
                   });
    // A sale that was not found leaves situacao empty and also returns here, so no movement is
    // written for it.
    if (situacao != QLatin1String("F"))
        return;
    // Cash desk, user, lot, date and time are those of this run, so an update replaces the earlier
    // ones as well as the amounts.
    QVariantMap valores{
        {"ID_CONTA_CAIXA", m_dados.idCaixa},
        {"ID_USUARIO", m_dados.idUsuario},
        {"HISTORICO", QStringLiteral("REF.VENDA Nº%1").arg(m_venda)},
        {"DATA", base::Clock::today()},
        {"HORA", base::Clock::now().time()},
        {"ENTRADA", total},
        {"TROCA", troca},
        {"SAIDA", QVariant::fromValue(Currency())},
        {"FKVENDA", m_venda},
        {"LOTE", m_dados.Lote},
    };
    // Looking for an existing row first means a repeated call updates it and does not count the
    // sale twice. If several exist, the one with the lowest CODIGO is used.
    const int existente = core::primeiroInteiro(
        m_dados.Conexao, QStringLiteral("select first 1 CODIGO from CONTAS_MOVIMENTO where FKVENDA = :V order by CODIGO"),
        {{"V", m_venda}});
    if (existente > 0) {
        QStringList atribuicoes;
        // Builds the SET list from the map's keys, as in DATA = :DATA, ENTRADA = :ENTRADA. CODIGO
        // is added to the map only after this loop, so it is bound for the where clause but is not
        // itself assigned.
        for (auto it = valores.cbegin(); it != valores.cend(); ++it)
            atribuicoes << it.key() + QStringLiteral(" = :") + it.key();
        valores.insert(QStringLiteral("CODIGO"), existente);
        m_dados.Conexao.execSQL(QStringLiteral("update CONTAS_MOVIMENTO set ") + atribuicoes.join(QStringLiteral(", ")) +
                                    QStringLiteral(" where CODIGO = :CODIGO"),
                                valores);
    } else {
        m_dados.InsereNumerado(QStringLiteral("CONTAS_MOVIMENTO"), QStringLiteral("CODIGO"), [&](int chave) {
            QVariantMap linha = valores;
            linha.insert(QStringLiteral("CODIGO"), chave);
            m_dados.Conexao.execSQL(core::instrucaoInsert(QStringLiteral("CONTAS_MOVIMENTO"), linha), linha);
        });
    }
}

} // namespace checkout
