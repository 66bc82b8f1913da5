// The single settlement of a payable, and the recomputation and cash row every payment shares.
#include "finance/BaixaPagar.h"

#include "finance/BaixaReceber.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/Dados.h"
#include "core/Insercao.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"

namespace finance {

using base::Currency;
using core::campo;

namespace {
// Converts between amounts and percentages in the four handlers that run on leaving an interest or
// discount field.
const Currency kCem(100);
// The largest remainder RecalculaPagar still counts as settled, so a one-cent rounding difference
// does not keep an instalment open.
const Currency kCentavo = Currency::fromScaled(1, -2); // 0.01

// Brings a result to cents before it is compared or stored; with longer fractions, a payment equal
// to the balance on screen could still compare as larger in confere.
Currency round2(const Currency &v)
{
    return v.round(2);
}
} // namespace

// Derives the instalment's figures afresh from its stored payments instead of adding to the old
// ones, so running it twice gives the same result. A new payment must be inserted, or a reversed
// one deleted, before the call.
void RecalculaPagar(core::TDados &dados, int parcela, const QDate &data)
{
    // The aggregate returns one row even when the instalment has no payments, and coalesce turns
    // its null sums into zero; the remainder is then the full VALOR again.
    const QVariantMap s = core::linha(dados.Conexao,
                                      QStringLiteral("select coalesce(sum(JUROS), 0) as JUROS, coalesce(sum(DESCONTO), 0) as DESCONTO, "
                                                     "coalesce(sum(VALOR_RECEBIDO), 0) as PAGO from CPPAGAMENTO where FKPAGAR = :C"),
                                      {{"C", parcela}});
    const auto soma = [&](const char *c) { return s.value(QString::fromLatin1(c)).value<Currency>(); };
    const Currency valorParcela =
        core::linha(dados.Conexao, QStringLiteral("select VALOR from CPAGAR where CODIGO = :C"), {{"C", parcela}})
            .value(QStringLiteral("VALOR"))
            .value<Currency>();
    // Interest is paid on top, so it does not lower the debt, while a discount lowers it without
    // money. With VALOR 100, PAGO 52, JUROS 2 and DESCONTO 5 the remainder is 100 - (52 - 2 + 5) =
    // 45, and the instalment is 'P'.
    const Currency restante = valorParcela - (soma("PAGO") - soma("JUROS") + soma("DESCONTO"));
    // The remainder is rounded for the SITUACAO test but stored as computed. With 0.01 left the
    // instalment is 'T', with 0.02 it is 'P'; a negative remainder also gives 'T'.
    dados.Conexao.execSQL(QStringLiteral("update CPAGAR set DATA_PAGAMENTO = :D, DESCONTO = :DS, JUROS = :J, VLPAGO = :P, "
                                         "VL_RESTANTE = :V, SITUACAO = :S where CODIGO = :C"),
                          {{"D", data},
                           {"DS", QVariant::fromValue(soma("DESCONTO"))},
                           {"J", QVariant::fromValue(soma("JUROS"))},
                           {"P", QVariant::fromValue(soma("PAGO"))},
                           {"V", QVariant::fromValue(restante)},
                           {"S", round2(restante) <= kCentavo ? QStringLiteral("T") : QStringLiteral("P")},
                           {"C", parcela}});
}

void LimpaSelecaoPagar(core::TDados &dados, int fornecedor, int empresa)
{
    dados.Conexao.execSQL(QStringLiteral("update CPAGAR set FLAG = 'N', FK_USUARIO = null where FKFORNECE = :F and FKEMPRESA = :E"),
                          {{"F", fornecedor}, {"E", empresa}});
}

void LimpaCaixaPagamento(core::TDados &dados, int pagamento)
{
    // CAIXA.FKPAGAR holds the payment's code, whereas CPPAGAMENTO.FKPAGAR holds the instalment's.
    // Passing an instalment code here would delete the cash row of whichever payment has that
    // number.
    dados.Conexao.execSQL(QStringLiteral("delete from CAIXA where FKPAGAR = :P"), {{"P", pagamento}});
}

void GravaCaixaPagamento(core::TDados &dados, const CaixaPagamento &c)
{
    // A payment code can come back after a reversal: what an earlier payment of that code left goes.
    LimpaCaixaPagamento(dados, c.pagamento);
    // Payment 45 of instalment 120 gets the DOC "PAG.120/45". The amount goes to SAIDA and ENTRADA
    // is an explicit zero, because paying a payable takes money out of the account.
    QVariantMap linha{
        {"EMISSAO", c.emissao},
        {"HORA_EMISSAO", base::Clock::now().time()},
        {"DT_CADASTRO", base::Clock::today()},
        {"DOC", QStringLiteral("PAG.%1/%2").arg(c.parcela).arg(c.pagamento)},
        {"HISTORICO", historicoCaixa(c.fornecedor)},
        {"TIPO_MOVIMENTO", QStringLiteral("PA")},
        {"ENTRADA", QVariant::fromValue(Currency())},
        {"SAIDA", QVariant::fromValue(round2(c.valor))},
        {"FKCONTA", c.conta},
        {"FKPLANO", c.plano},
        // The payment's own method; without one, the lowest-coded cash method.
        {"FPG", c.forma > 0 ? c.forma : dados.buscafpg(QStringLiteral("D"))},
        {"FKPAGAR", c.pagamento},
        {"TRANSFERENCIA", 0},
        {"EMPRESA", c.empresa},
        {"ID_USUARIO", dados.idUsuario},
    };
    // The key is known only inside the callback, so CODIGO joins the row there. One map both
    // builds the statement and supplies its values, which keeps columns and parameters in step.
    dados.InsereNumerado(QStringLiteral("CAIXA"), QStringLiteral("CODIGO"), [&](int chave) {
        linha.insert(QStringLiteral("CODIGO"), chave);
        dados.Conexao.execSQL(core::instrucaoInsert(QStringLiteral("CAIXA"), linha), linha);
    });
}

TfrmBaixaPagar::TfrmBaixaPagar(core::TDados &dados)
    : qryPagar(dados.Conexao), qryPagamento(dados.Conexao), qryPlano(dados.Conexao), qryContas(dados.Conexao),
      m_empresa(dados.Conexao), m_dados(dados)
{
    // The left join keeps an instalment whose supplier has no PESSOA row; RAZAO is then null, and
    // Abre still finds the instalment.
    qryPagar.setSql(QStringLiteral("select CP.*, P.RAZAO from CPAGAR CP left join PESSOA P on P.CODIGO = CP.FKFORNECE "
                                   "where CP.CODIGO = :C"));
    qryPagamento.setSql(QStringLiteral("select * from CPPAGAMENTO where CODIGO = :C"));
    qryPlano.setSql(QStringLiteral("select CODIGO, DESCRICAO from PLANO where DC = 'D' order by DESCRICAO"));
    // "is distinct from" also keeps accounts whose TIPO is null, which a plain <> comparison would
    // drop.
    qryContas.setSql(QStringLiteral("select CODIGO, DESCRICAO from CONTAS where TIPO is distinct from 'S' order by DESCRICAO"));
    m_empresa.setSql(QStringLiteral("select * from EMPRESA where CODIGO = :E"));
    // qryPagamento is left out because Abre appends a row to it and the handlers write into that
    // row.
    for (db::Query *q : {&qryPagar, &qryPlano, &qryContas, &m_empresa})
        q->setReadOnly(true);
}

Currency TfrmBaixaPagar::valor(const char *coluna)
{
    return campo(qryPagamento, coluna).asCurrency();
}

// Loads the instalment first and gives up before touching the payment buffer when it is not found.
// The company row must be open before the buffer is filled, since the default account comes from
// it.
bool TfrmBaixaPagar::Abre(int codigo)
{
    qryPagar.close();
    qryPagar.paramByName(QStringLiteral("C")).setAsInteger(codigo);
    qryPagar.open();
    if (qryPagar.isEmpty())
        return false;
    for (db::Query *q : {&qryPlano, &qryContas})
        core::reabre(*q);
    m_empresa.close();
    m_empresa.paramByName(QStringLiteral("E")).setAsInteger(m_dados.idEmpresa);
    m_empresa.open();

    qryPagamento.close();
    // The code -1 is there to match no stored payment: the query is opened for its columns, and
    // the appended row is the one being typed.
    qryPagamento.paramByName(QStringLiteral("C")).setAsInteger(-1);
    qryPagamento.open();
    qryPagamento.append();
    // A company without a general cash account leaves this unset, and confere then refuses the
    // save.
    campo(qryPagamento, "FKCONTA").setValue(campo(m_empresa, "ID_CAIXA_GERAL").value());
    campo(qryPagamento, "FK_FORMA_PGTO").setAsInteger(1);
    campo(qryPagamento, "FKPAGAR").setAsInteger(codigo);
    campo(qryPagamento, "DATA").setAsDate(base::Clock::today());
    // VALOR_PARCELA starts from what is still owed, not from the original VALOR, so after a
    // partial payment the percentages apply to the remaining balance.
    campo(qryPagamento, "VALOR_PARCELA").setAsCurrency(campo(qryPagar, "VL_RESTANTE").asCurrency());
    for (const char *c : {"PERC_JUROS", "JUROS", "PERC_DESCONTO", "DESCONTO", "VALOR_RECEBIDO"})
        campo(qryPagamento, c).setAsCurrency(Currency());
    campo(qryPagamento, "FKKEMPRESA").setAsInteger(m_dados.idEmpresa);
    foco = QStringLiteral("FKPLANO");
    btnSalvarHabilitado = true;
    return true;
}

Currency TfrmBaixaPagar::SALDO_C_JUROS()
{
    // Takes the balance from the instalment and the interest from the buffer: 100 owed and 2
    // interest give 102.
    return round2(campo(qryPagar, "VL_RESTANTE").asCurrency() + valor("JUROS"));
}

Currency TfrmBaixaPagar::TSALDO()
{
    // The ceiling confere sets on the amount paid. A balance of 102 with interest and a discount
    // of 5 give 97.
    return round2(SALDO_C_JUROS() - valor("DESCONTO"));
}

void TfrmBaixaPagar::JurosExit()
{
    const Currency parcela = valor("VALOR_PARCELA");
    // Interest of 3 on a balance of 150 gives 3 * 100 / 150 = 2%. A zero balance gives 0% instead
    // of a division by zero.
    campo(qryPagamento, "PERC_JUROS").setAsCurrency(parcela.isZero() ? Currency() : round2(valor("JUROS") * kCem / parcela));
}

void TfrmBaixaPagar::PercJurosExit()
{
    // The reverse of JurosExit: 2% on a balance of 150 gives 3.00.
    campo(qryPagamento, "JUROS").setAsCurrency(round2(valor("PERC_JUROS") * valor("VALOR_PARCELA") / kCem));
}

void TfrmBaixaPagar::DescontoExit()
{
    const Currency parcela = valor("VALOR_PARCELA");
    // The discount is measured against the balance without interest, with the same guard against a
    // zero balance as JurosExit.
    campo(qryPagamento, "PERC_DESCONTO").setAsCurrency(parcela.isZero() ? Currency() : round2(valor("DESCONTO") * kCem / parcela));
}

void TfrmBaixaPagar::PercDescontoExit()
{
    campo(qryPagamento, "DESCONTO").setAsCurrency(round2(valor("PERC_DESCONTO") * valor("VALOR_PARCELA") / kCem));
}

bool TfrmBaixaPagar::confere()
{
    // Shows the message, points foco at the field to correct and returns false, so a check can
    // refuse in a single statement.
    const auto recusa = [this](const char *mensagem, const char *controle) {
        ui::dialogs().information(QString::fromUtf8(mensagem));
        foco = QString::fromLatin1(controle);
        return false;
    };
    if (campo(qryPagamento, "FKPLANO").asInteger() <= 0)
        return recusa("Digite o TIPO DE CONTA!", "FKPLANO");
    if (campo(qryPagamento, "DATA").isNull())
        return recusa("Digite DATA DE  PAGAMENTO!", "DATA");
    const Currency saldo = TSALDO();
    const Currency pago = round2(valor("VALOR_RECEBIDO"));
    // With 100 owed, 2 interest and 5 discount, 97.00 passes and 97.01 is refused.
    if (pago > saldo)
        return recusa("VALOR PAGO não pode ser maior que valor da conta!", "VALOR_RECEBIDO");
    if (campo(qryPagamento, "FKCONTA").asInteger() <= 0)
        return recusa("Configure a conta caixa no cadastro de empresa!", "FKCONTA");
    // A zero payment is accepted when the discount has already brought the balance to zero; grava
    // then stores the payment without a cash row.
    if (saldo > Currency() && pago <= Currency())
        return recusa("Digite o valor Pago!", "VALOR_RECEBIDO");
    return true;
}

bool TfrmBaixaPagar::btnSalvarClick()
{
    foco = QStringLiteral("DATA");
    if (!core::editando(qryPagamento) || !confere())
        return false;
    QVariantMap pagamento;
    // Null and calculated fields stay out of the map, so the insert names just the columns that
    // hold a value.
    for (int i = 0; i < qryPagamento.fieldCount(); ++i) {
        db::Field &f = qryPagamento.field(i);
        if (!f.calculated() && !f.isNull())
            pagamento.insert(f.fieldName(), f.value());
    }
    btnSalvarHabilitado = false;
    try {
        // The payment, its cash row and the instalment's new totals: all stored, or none.
        db::unitOfWork(m_dados.Conexao, [&] { grava(pagamento); });
    } catch (const base::Error &e) {
        // The buffer is still in edit at this point, so the user can correct the payment and save
        // again.
        btnSalvarHabilitado = true;
        ui::dialogs().error(QStringLiteral("Erro ao Baixar parcela!\r") + e.message());
        return false;
    }
    // grava has already inserted the payment with its own statement, so the buffer is dropped, not
    // posted.
    qryPagamento.cancel();
    btnSalvarHabilitado = true;
    ui::dialogs().information(QStringLiteral("Baixa de título efetuada com sucesso!"));
    return true;
}

// Runs inside the unit of work opened by btnSalvarClick. The map is taken by value because
// rounding and the new CODIGO change it.
void TfrmBaixaPagar::grava(QVariantMap b)
{
    // An amount left null is missing from the map; reading it yields a zero Currency, so the
    // column is stored as 0.
    for (const char *c : {"JUROS", "PERC_JUROS", "DESCONTO", "PERC_DESCONTO", "VALOR_RECEBIDO"})
        b.insert(QString::fromLatin1(c), QVariant::fromValue(round2(b.value(QString::fromLatin1(c)).value<Currency>())));
    const int codigo = m_dados.InsereNumerado(QStringLiteral("CPPAGAMENTO"), QStringLiteral("CODIGO"), [&](int chave) {
        b.insert(QStringLiteral("CODIGO"), chave);
        m_dados.Conexao.execSQL(core::instrucaoInsert(QStringLiteral("CPPAGAMENTO"), b), b);
    });
    const int parcela = b.value(QStringLiteral("FKPAGAR")).toInt();
    const Currency pago = b.value(QStringLiteral("VALOR_RECEBIDO")).value<Currency>();
    // A settlement made by discount alone moves no money and gets no cash row.
    if (pago > Currency()) {
        CaixaPagamento c;
        c.pagamento = codigo;
        c.parcela = parcela;
        c.emissao = b.value(QStringLiteral("DATA")).toDate();
        c.conta = b.value(QStringLiteral("FKCONTA")).toInt();
        c.plano = b.value(QStringLiteral("FKPLANO")).toInt();
        c.forma = b.value(QStringLiteral("FK_FORMA_PGTO")).toInt();
        // The cash row goes to the instalment's own company, which is read from qryPagar and not
        // from the payment's FKKEMPRESA.
        c.empresa = campo(qryPagar, "FKEMPRESA").asInteger();
        c.fornecedor = campo(qryPagar, "RAZAO").asString();
        c.valor = pago;
        GravaCaixaPagamento(m_dados, c);
    }
    // Must follow the insert above, because the sums are read from CPPAGAMENTO and would otherwise
    // miss this payment.
    RecalculaPagar(m_dados, parcela, b.value(QStringLiteral("DATA")).toDate());
    codigoPagamento = codigo;
}

bool TfrmBaixaPagar::FormKeyEscape()
{
    if (!ui::dialogs().question(QStringLiteral("Tem Certeza de que deseja sair da baixa de contas a pagar?"),
                                QStringLiteral("Confirmação")))
        return false;
    // Reached after the user has confirmed; answering no leaves the typed payment as it was.
    if (core::editando(qryPagamento))
        qryPagamento.cancel();
    return true;
}

} // namespace finance
