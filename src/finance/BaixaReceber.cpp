// The single settlement of a receivable.
#include "finance/BaixaReceber.h"

#include "finance/RecalculoReceber.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/Dados.h"
#include "core/Insercao.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/DbSource.h"
#include "platform/report/Report.h"

namespace finance {

using base::Currency;
using core::campo;

namespace {
// Settles one payment against one receivable instalment. Abre loads the instalment and appends a
// row to qryRecebimento, which serves only as a typing buffer; the exit handlers keep its value
// and percentage columns in step. btnSalvarClick checks the buffer, copies it to a map and lets
// grava write the settlement, its cash rows and the recomputed instalment in one unit of work. The
// buffer is then cancelled, and the receipt is read back from the database by codigoBaixa. Abre
// has to succeed first, because the later steps read the instalment, company and lookup queries it
// opens.
constexpr int kHistorico = 50; // CAIXA.HISTORICO
const Currency kCem(100);

Currency round2(const Currency &v)
{
    return v.round(2);
}
} // namespace

// Text shorter than the limit comes back whole; longer text loses its end, so anything that must
// survive belongs at the front or needs room reserved for it, as insereCaixa does for the fee.
QString historicoCaixa(const QString &texto)
{
    return texto.left(kHistorico);
}

void escolhasDoRecebimento(db::Query &planos, db::Query &contas, db::Query &formas)
{
    planos.setSql(QStringLiteral("select CODIGO, DESCRICAO from PLANO where DC = 'C' order by DESCRICAO"));
    // "is distinct from" also keeps rows whose TIPO is null; a plain "<>" would drop them from the
    // list.
    contas.setSql(QStringLiteral("select CODIGO, DESCRICAO from CONTAS where TIPO is distinct from 'S' order by DESCRICAO"));
    // TAXA is selected along with the description because insereCaixa takes the fee rate from this
    // query.
    formas.setSql(QStringLiteral("select CODIGO, DESCRICAO, TAXA from FORMA_PAGAMENTO where TIPO is distinct from 'F' and "
                                 "TIPO is distinct from 'N' order by DESCRICAO"));
    for (db::Query *q : {&planos, &contas, &formas})
        q->setReadOnly(true);
}

TfrmBaixaReceber::TfrmBaixaReceber(core::TDados &dados)
    : qryReceber(dados.Conexao), qryRecebimento(dados.Conexao), qryPlano(dados.Conexao), qryContas(dados.Conexao),
      qryFPG(dados.Conexao), m_empresa(dados.Conexao), m_cliente(dados.Conexao), m_baixa(dados.Conexao), m_dados(dados)
{
    // The left join keeps an instalment whose customer row is missing; with an inner join Abre
    // would report that instalment as gone.
    qryReceber.setSql(QStringLiteral("select CR.*, P.RAZAO from CRECEBER CR left join PESSOA P on P.CODIGO = CR.FKCLIENTE "
                                     "where CR.CODIGO = :C"));
    qryRecebimento.setSql(QStringLiteral("select * from CRRECEBIMENTO where CODIGO = :C"));
    escolhasDoRecebimento(qryPlano, qryContas, qryFPG);
    m_empresa.setSql(QStringLiteral("select * from EMPRESA where CODIGO = :E"));
    m_cliente.setSql(QStringLiteral("select P.*, C.DESCRICAO as CIDADE_DESCRICAO from PESSOA P "
                                    "left join CIDADE C on C.CODIGO = P.CODMUN where P.CODIGO = :P"));
    m_baixa.setSql(QStringLiteral("select CRR.*, CR.DOC, CR.DTVENCIMENTO, CR.VALOR as VALOR_TITULO from CRRECEBIMENTO CRR "
                                  "join CRECEBER CR on CR.CODIGO = CRR.FKRECEBER where CRR.CODIGO = :C"));
    for (db::Query *q : {&qryReceber, &m_empresa, &m_cliente, &m_baixa})
        q->setReadOnly(true);
}

Currency TfrmBaixaReceber::valor(const char *coluna)
{
    return campo(qryRecebimento, coluna).asCurrency();
}

bool TfrmBaixaReceber::Abre(int codigo)
{
    qryReceber.close();
    qryReceber.paramByName(QStringLiteral("C")).setAsInteger(codigo);
    qryReceber.open();
    // Leaves before the lookups and the buffer are touched, so a failed call keeps whatever
    // settlement was being typed.
    if (qryReceber.isEmpty())
        return false;
    for (db::Query *q : {&qryPlano, &qryContas, &qryFPG})
        core::reabre(*q);
    // The company comes before the new row because the default account, the daily interest and the
    // days of grace are all taken from it.
    m_empresa.close();
    m_empresa.paramByName(QStringLiteral("E")).setAsInteger(m_dados.idEmpresa);
    m_empresa.open();

    qryRecebimento.close();
    // Code -1 serves to open the query for its columns; the row that is typed on is the one
    // appended below.
    qryRecebimento.paramByName(QStringLiteral("C")).setAsInteger(-1);
    qryRecebimento.open();
    qryRecebimento.append();
    campo(qryRecebimento, "FKCONTA").setValue(campo(m_empresa, "ID_CAIXA_GERAL").value());
    campo(qryRecebimento, "FK_FORMA_PGTO").setAsInteger(1);
    campo(qryRecebimento, "FKRECEBER").setAsInteger(codigo);
    campo(qryRecebimento, "DATA").setAsDate(base::Clock::today());
    // The base is what is still owed, not the original amount, so interest on a partly paid
    // instalment is worked out on the remainder.
    campo(qryRecebimento, "VALOR_PARCELA").setAsCurrency(campo(qryReceber, "VL_RESTANTE").asCurrency());
    // Written as explicit zeros because btnSalvarClick leaves null fields out of what it saves.
    for (const char *c : {"PERC_JUROS", "JUROS", "PERC_DESCONTO", "DESCONTO", "VALOR_RECEBIDO"})
        campo(qryRecebimento, c).setAsCurrency(Currency());
    campo(qryRecebimento, "FKKEMPRESA").setAsInteger(m_dados.idEmpresa);

    DiasAtraso = core::TDados::DiasAtraso(campo(qryReceber, "DTVENCIMENTO").asDate(), base::Clock::today(),
                                          campo(m_empresa, "CARENCIA_JUROS").asInteger());
    // The percentage is held with the column's two decimals before the value is taken from it.
    campo(qryRecebimento, "PERC_JUROS").setAsCurrency(round2(campo(m_empresa, "JUROS_DIA").asCurrency() * DiasAtraso));
    // Derives JUROS from the percentage just rounded: 0.033 a day for 7 days is 0.231, held as
    // 0.23, which on 1000.00 proposes 2.30 and not 2.31.
    PercJurosExit();
    lblAtraso = QString::number(DiasAtraso) + QStringLiteral(" dias de atraso");
    foco = QStringLiteral("FKPLANO");
    btnSalvarHabilitado = true;
    return true;
}

Currency TfrmBaixaReceber::SALDO_C_JUROS()
{
    return round2(campo(qryReceber, "VL_RESTANTE").asCurrency() + valor("JUROS"));
}

Currency TfrmBaixaReceber::TSALDO()
{
    return round2(SALDO_C_JUROS() - valor("DESCONTO"));
}

// Changes only the percentage and leaves the typed amount alone, since the way back may not
// reproduce it: 1.00 on 300.00 gives 0.33 %, which would return 0.99. A zero instalment gives zero
// instead of a division by zero.
void TfrmBaixaReceber::JurosExit()
{
    const Currency parcela = valor("VALOR_PARCELA");
    campo(qryRecebimento, "PERC_JUROS").setAsCurrency(parcela.isZero() ? Currency() : round2(valor("JUROS") * kCem / parcela));
}

void TfrmBaixaReceber::PercJurosExit()
{
    campo(qryRecebimento, "JUROS").setAsCurrency(round2(valor("PERC_JUROS") * valor("VALOR_PARCELA") / kCem));
}

void TfrmBaixaReceber::DescontoExit()
{
    const Currency base = SALDO_C_JUROS();
    campo(qryRecebimento, "PERC_DESCONTO").setAsCurrency(base.isZero() ? Currency() : round2(valor("DESCONTO") * kCem / base));
}

void TfrmBaixaReceber::PercDescontoExit()
{
    campo(qryRecebimento, "DESCONTO").setAsCurrency(round2(valor("PERC_DESCONTO") * valor("VALOR_PARCELA") / kCem));
}

// Stops at the first rule broken, shows its message and leaves in foco the column to return to. It
// writes nothing to the buffer.
bool TfrmBaixaReceber::confere()
{
    const auto recusa = [this](const char *mensagem, const char *controle) {
        ui::dialogs().information(QString::fromUtf8(mensagem));
        foco = QString::fromLatin1(controle);
        return false;
    };
    if (campo(qryRecebimento, "FKPLANO").asInteger() <= 0)
        return recusa("Digite PLANO DE CONTAS!", "FKPLANO");
    // Abre fills FKCONTA from the company's ID_CAIXA_GERAL, which is why a missing account is
    // reported as a matter of company setup.
    if (campo(qryRecebimento, "FKCONTA").asInteger() <= 0)
        return recusa("Configure a conta caixa no cadastro de empresa!", "FK_FORMA_PGTO");
    if (campo(qryRecebimento, "DATA").isNull())
        return recusa("Digite DATA DE  PAGAMENTO!", "DATA");
    const Currency saldo = TSALDO();
    const Currency recebido = round2(valor("VALOR_RECEBIDO"));
    // Part payments pass: against a balance of 105.00, 60.00 is accepted and 105.01 is refused.
    if (saldo < recebido)
        return recusa("VALOR RECEBIDO não pode ser maior que valor da conta!", "VALOR_RECEBIDO");
    // Receiving nothing is accepted when the discount brings the balance to zero, as with 100.00
    // owed and 100.00 discounted; grava then stores the settlement without cash rows.
    if (saldo > Currency() && recebido <= Currency())
        return recusa("Digite o valor Recebido!", "VALOR_RECEBIDO");
    return true;
}

bool TfrmBaixaReceber::btnSalvarClick()
{
    if (!core::editando(qryRecebimento) || !confere())
        return false;
    QVariantMap baixa;
    // Calculated fields have no table column to be inserted into, and null ones are left out of
    // the map, so grava has to cope with missing keys.
    for (int i = 0; i < qryRecebimento.fieldCount(); ++i) {
        db::Field &f = qryRecebimento.field(i);
        if (!f.calculated() && !f.isNull())
            baixa.insert(f.fieldName(), f.value());
    }
    btnSalvarHabilitado = false;
    try {
        // The settlement, its cash rows and the instalment's new totals: all stored, or none.
        db::unitOfWork(m_dados.Conexao, [&] { grava(baixa); });
    } catch (const base::Error &e) {
        // The buffer is still in edit here, so the user can correct it and save again.
        btnSalvarHabilitado = true;
        ui::dialogs().error(QStringLiteral("Erro ao Baixar parcela!\r\n") + e.message());
        return false;
    }
    // grava has inserted the row through its own statement, so the buffer is dropped; posting it
    // would store the payment twice. It also ends the edit state that a further save requires.
    qryRecebimento.cancel();
    btnSalvarHabilitado = true;
    if (ui::dialogs().question(QStringLiteral("Baixa de título efetuada com sucesso!\r\nDeseja Imprimir Comprovante?"),
                               QStringLiteral("Confirmação"))) {
        // The settlement is stored: a receipt that cannot be shown is said, and the form still closes.
        try {
            ImprimeRecibo();
        } catch (const base::Error &e) {
            ui::dialogs().error(e.message());
        }
    }
    return true;
}

// Has to run inside the unit of work opened by btnSalvarClick: it issues several writes and undoes
// none of them itself, relying on the exception to leave through the caller.
void TfrmBaixaReceber::grava(const QVariantMap &digitada)
{
    QVariantMap b = digitada;
    // A column missing from the map becomes zero here, because value<Currency>() on an empty
    // QVariant gives a default Currency.
    for (const char *c : {"JUROS", "PERC_JUROS", "DESCONTO", "PERC_DESCONTO", "VALOR_RECEBIDO"})
        b.insert(QString::fromLatin1(c), QVariant::fromValue(round2(b.value(QString::fromLatin1(c)).value<Currency>())));
    if (m_dados.vLancamentoCaixa) {
        b.insert(QStringLiteral("ID_SUBCAIXA"), m_dados.vidLote);
        b.insert(QStringLiteral("FKUSUARIO"), m_dados.idUsuario);
    } else {
        // Without cash launching the two keys are taken out, so that nothing the buffer held in
        // them is stored.
        b.remove(QStringLiteral("ID_SUBCAIXA"));
        b.remove(QStringLiteral("FKUSUARIO"));
    }
    const int codigo = m_dados.InsereNumerado(QStringLiteral("CRRECEBIMENTO"), QStringLiteral("CODIGO"), [&](int chave) {
        // The key goes into the map first because the same map supplies both the statement and its
        // values; insert replaces a CODIGO already there.
        b.insert(QStringLiteral("CODIGO"), chave);
        m_dados.Conexao.execSQL(core::instrucaoInsert(QStringLiteral("CRRECEBIMENTO"), b), b);
    });
    if (b.value(QStringLiteral("VALOR_RECEBIDO")).value<Currency>() > Currency())
        insereCaixa(b, codigo);
    // Comes after the settlement is inserted, on the same connection, so that the new totals can
    // include it.
    recalculaParcelaReceber(m_dados.Conexao, b.value(QStringLiteral("FKRECEBER")).toInt());
    // Assigned last, so an exception in an earlier step leaves the previous code in place.
    codigoBaixa = codigo;
}

void TfrmBaixaReceber::insereCaixa(const QVariantMap &baixa, int codigo)
{
    m_dados.LimpaCaixa(codigo);
    const Currency recebido = baixa.value(QStringLiteral("VALOR_RECEBIDO")).value<Currency>();
    Currency taxa;
    // When the payment method is not in the list the rate stays zero and no fee row is written.
    if (qryFPG.locate(QStringLiteral("CODIGO"), baixa.value(QStringLiteral("FK_FORMA_PGTO"))))
        taxa = campo(qryFPG, "TAXA").asCurrency();
    const int parcela = baixa.value(QStringLiteral("FKRECEBER")).toInt();
    const QString razao = campo(qryReceber, "RAZAO").asString();
    // FKRECEBER holds the settlement's code here, not the instalment's. The instalment appears
    // only in DOC: instalment 120 with settlement 45 gives REC.120/45.
    QVariantMap linha{
        {"EMISSAO", baixa.value(QStringLiteral("DATA"))},
        {"HORA_EMISSAO", base::Clock::now().time()},
        {"DT_CADASTRO", base::Clock::today()},
        {"DOC", QStringLiteral("REC.%1/%2").arg(parcela).arg(codigo)},
        {"HISTORICO", historicoCaixa(razao)},
        {"TIPO_MOVIMENTO", QStringLiteral("RE")},
        {"ECARTAO", QStringLiteral("C")},
        {"ENTRADA", QVariant::fromValue(round2(recebido))},
        {"SAIDA", QVariant::fromValue(Currency())},
        {"FKCONTA", baixa.value(QStringLiteral("FKCONTA"))},
        {"FKPLANO", baixa.value(QStringLiteral("FKPLANO"))},
        {"FPG", baixa.value(QStringLiteral("FK_FORMA_PGTO"))},
        {"FKRECEBER", codigo},
        {"TRANSFERENCIA", 0},
        {"EMPRESA", campo(qryReceber, "FKEMPRESA").value()},
        {"ID_USUARIO", m_dados.idUsuario},
    };
    if (m_dados.vLancamentoCaixa)
        linha.insert(QStringLiteral("ID_SUBCAIXA"), m_dados.vidLote);
    m_dados.InsereLinhaCaixa(linha);
    const Currency tarifa = recebido * taxa / kCem;
    // The fee is a second row built on the same map, so DOC, date, account and payment method stay
    // equal to the receipt's. 200.00 at a rate of 2.5 gives an outflow of 5.00, while the receipt
    // row keeps the full 200.00.
    if (tarifa > Currency()) {
        // The fee's mark stays readable when the name fills the column.
        const QString sufixo = QStringLiteral(" - TAXA CARTÃO");
        // The suffix has 14 characters, which leaves 36 of the 50 for the name.
        linha.insert(QStringLiteral("HISTORICO"), historicoCaixa(razao.left(kHistorico - sufixo.size()) + sufixo));
        linha.insert(QStringLiteral("ENTRADA"), QVariant::fromValue(Currency()));
        linha.insert(QStringLiteral("SAIDA"), QVariant::fromValue(round2(tarifa)));
        linha.insert(QStringLiteral("FKPLANO"), campo(m_empresa, "ID_PLANO_TAXA_CARTAO").value());
        linha.insert(QStringLiteral("EMPRESA"), m_dados.idEmpresa);
        m_dados.InsereLinhaCaixa(linha);
    }
}

bool TfrmBaixaReceber::FormKeyEscape()
{
    if (!ui::dialogs().question(QStringLiteral("Tem Certeza de que deseja sair do contas a receber?"), QStringLiteral("Confirmação")))
        return false;
    if (core::editando(qryRecebimento))
        qryRecebimento.cancel();
    return true;
}

void TfrmBaixaReceber::preparaRecibo(report::Report &relatorio)
{
    relatorio.loadFromFile(report::templatePath(QStringLiteral("\\Relatorio\\RelReciboBobina.fr3")));
    m_baixa.close();
    // The receipt shows the stored row, found by codigoBaixa, because the typing buffer has been
    // cancelled by then. qryReceber has to be open still, as it gives the customer's code.
    m_baixa.paramByName(QStringLiteral("C")).setAsInteger(codigoBaixa);
    m_baixa.open();
    m_cliente.close();
    m_cliente.paramByName(QStringLiteral("P")).setValue(campo(qryReceber, "FKCLIENTE").value());
    m_cliente.open();
    core::reabre(m_empresa);
    relatorio.setDataset(QStringLiteral("frxDBEmpresa"), report::fromDataset(m_empresa));
    relatorio.setDataset(QStringLiteral("frxDBCliente"), report::fromDataset(m_cliente));
    relatorio.setDataset(QStringLiteral("frxDBRecebimento"), report::fromDataset(m_baixa));
    relatorio.setVariable(QStringLiteral("CAIXA"), QStringLiteral("CAIXA GERAL"));
    relatorio.setVariable(QStringLiteral("USUARIO"), m_dados.vUsuario);
}

void TfrmBaixaReceber::ImprimeRecibo()
{
    std::unique_ptr<report::Report> relatorio = report::createReport();
    preparaRecibo(*relatorio);
    relatorio->showPreview();
}

} // namespace finance
