// The transfer between accounts.
#include "finance/Transferencia.h"

#include "finance/BaixaReceber.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"

namespace finance {

using base::Currency;
using core::campo;

namespace {
// "is distinct from" keeps accounts whose TIPO is null, which a plain <> 'S' would drop. An ORIGEM
// of -1 leaves out no account, as the codes listed start at 0.
const char *const kContas = "select CODIGO, DESCRICAO from CONTAS where CODIGO >= 0 and TIPO is distinct from 'S' "
                            "and CODIGO <> :ORIGEM order by DESCRICAO";
}

// Both lists run the same statement and differ just in ORIGEM. Nothing is opened here: FormShow
// opens the origins and, through OrigemChange, the destinations.
TfrmTransferencia::TfrmTransferencia(core::TDados &dados) : qryOrigem(dados.Conexao), qryDestino(dados.Conexao), m_dados(dados)
{
    qryOrigem.setSql(QString::fromLatin1(kContas));
    qryDestino.setSql(QString::fromLatin1(kContas));
    qryOrigem.setReadOnly(true);
    qryDestino.setReadOnly(true);
}

void TfrmTransferencia::FormShow()
{
    qryOrigem.close();
    qryOrigem.paramByName(QStringLiteral("ORIGEM")).setAsInteger(-1);
    qryOrigem.open();
    edtData = base::formatDateTime(QStringLiteral("dd/mm/yyyy"), base::Clock::today());
    edtValor = QStringLiteral("0,00");
    cbOrigem = cbDestino = 0;
    OrigemChange(0);
}

// Reopens the destinations without the new origin and keeps the chosen destination if it is still
// listed. With origin 3 and destination 5, changing the origin to 5 sets the destination back to
// 0, so the user has to choose again.
void TfrmTransferencia::OrigemChange(int conta)
{
    cbOrigem = conta;
    qryDestino.close();
    qryDestino.paramByName(QStringLiteral("ORIGEM")).setAsInteger(conta > 0 ? conta : -1);
    qryDestino.open();
    if (cbDestino == conta || !qryDestino.locate(QStringLiteral("CODIGO"), cbDestino))
        cbDestino = 0;
}

QString TfrmTransferencia::descricao(int conta)
{
    return core::linha(m_dados.Conexao, QStringLiteral("select DESCRICAO from CONTAS where CODIGO = :C"), {{"C", conta}})
        .value(QStringLiteral("DESCRICAO"))
        .toString();
}

// The inner coalesce lets a row with just one side filled count, and the outer one turns an
// account without rows into 0 instead of null. Rows of 100.00 in and 30.00 out give 70.00.
Currency TfrmTransferencia::Saldo(int conta, const QDate &data)
{
    return core::linha(m_dados.Conexao,
                       QStringLiteral("select coalesce(sum(coalesce(ENTRADA, 0) - coalesce(SAIDA, 0)), 0) as S from CAIXA "
                                      "where FKCONTA = :C and EMISSAO <= :D"),
                       {{"C", conta}, {"D", data}})
        .value(QStringLiteral("S"))
        .value<Currency>();
}

// The question comes before any check, so answering No closes the dialog even with fields empty or
// wrong. After Yes the checks run in order and the first that fails ends the call with its own
// message; grava runs once all have passed.
bool TfrmTransferencia::btnTransferirClick()
{
    if (!btnTransferirHabilitado)
        return false;
    if (!ui::dialogs().question(QStringLiteral("Deseja realmente fazer transferência?"), QStringLiteral("Confirmação")))
        return true;
    // Shows the message, names the control to focus when there is one, and returns false so that
    // the dialog stays open. Without a control, foco keeps its earlier value.
    const auto recusa = [this](const QString &mensagem, const char *controle = nullptr) {
        ui::dialogs().information(mensagem);
        if (controle)
            foco = QString::fromLatin1(controle);
        return false;
    };
    if (cbOrigem <= 0)
        return recusa(QStringLiteral("Selecione Conta de origem!"), "cbOrigem");
    if (cbDestino <= 0)
        return recusa(QStringLiteral("Selecione Conta de Destino!"), "cbDestino");
    // The descriptions are compared, not the codes, so two accounts with different codes and the
    // same description are refused as well.
    if (descricao(cbOrigem) == descricao(cbDestino))
        return recusa(QStringLiteral("Transferência não pode ser feita pra mesma conta!"));
    if (edtValor.trimmed().isEmpty())
        return recusa(QStringLiteral("Informe o valor!"), "edtValor");
    Currency valor;
    if (!Currency::tryParse(edtValor, valor))
        return recusa(QStringLiteral("'") + edtValor + QStringLiteral("' não é um valor válido"), "edtValor");
    if (valor.isZero())
        return recusa(QStringLiteral("Valor não pode ser zero!"), "edtValor");
    if (valor < Currency())
        return recusa(QStringLiteral("'") + edtValor + QStringLiteral("' não é um valor válido"), "edtValor");
    // A date that is no date stops the transfer before anything is read or written.
    const QDate data = base::strToDateDef(edtData, QDate());
    if (!data.isValid())
        return recusa(QStringLiteral("'") + edtData + QStringLiteral("' não é uma data válida"), "edtData");
    const Currency saldo = Saldo(cbOrigem, data);
    // An amount equal to the balance passes: 100.00 out of 100.00 leaves the account at zero.
    if (valor > saldo)
        return recusa(QStringLiteral("Saldo da Conta ") + descricao(cbOrigem) + QStringLiteral(" Insuficiente!") + QChar(u'\r') +
                      QStringLiteral("Saldo Atual:") + base::formatFloat(QStringLiteral(",0.00"), saldo));
    btnTransferirHabilitado = false;
    try {
        // Both rows and the update that links them share one unit of work, so an error in the
        // second row also undoes the first.
        db::unitOfWork(m_dados.Conexao, [&] { grava(data, valor); });
    } catch (const base::Error &e) {
        btnTransferirHabilitado = true;
        // grava sets the codes as its last step, so after a failure they would still point at the
        // rows of an earlier transfer; zero says nothing was written.
        codigoOrigem = codigoDestino = 0;
        ui::dialogs().error(QStringLiteral("Transferência não foi realizada! ") + e.message());
        return false;
    }
    btnTransferirHabilitado = true;
    ui::dialogs().information(QStringLiteral("Transferência realizada com sucesso!"));
    return true;
}

// Appends one cash row from a map of field name to value and returns its code. It goes through the
// shared dataset, so whatever that had open before is closed.
int TfrmTransferencia::posta(const QVariantMap &valores)
{
    db::Query &c = m_dados.qryCaixa;
    // The shared cash dataset on an empty period: only the row appended matters.
    c.close();
    c.paramByName(QStringLiteral("id")).setAsInteger(m_dados.idEmpresa);
    // The period starts in year 2 and ends in year 1, so no date can fall inside it.
    c.paramByName(QStringLiteral("data1")).setAsDate(QDate(2, 1, 1));
    c.paramByName(QStringLiteral("data2")).setAsDate(QDate(1, 1, 1));
    c.open();
    c.append();
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        c.fieldByName(it.key()).setValue(it.value());
    try {
        m_dados.Posta(c);
    } catch (...) {
        // A row still being edited would stay pending in the shared dataset for its next user, so
        // it is dropped first. The rethrow then makes the unit of work fail.
        if (core::editando(c))
            c.cancel();
        throw;
    }
    return int(c.fieldByName(QStringLiteral("CODIGO")).asInteger());
}

// Writes the outgoing row, then the incoming one, and links them at the end, because the link is
// the outgoing row's code, known once that row is posted. Must run inside a unit of work, as it
// undoes nothing itself.
void TfrmTransferencia::grava(const QDate &data, const Currency &valor)
{
    const QVariantMap planos = core::linha(m_dados.Conexao,
                                           QStringLiteral("select ID_PLANO_TRANSFERENCIA_D, ID_PLANO_TRANSFERENCIA_C from EMPRESA "
                                                          "where CODIGO = :E"),
                                           {{"E", m_dados.idEmpresa}});
    const QString origem = descricao(cbOrigem), destino = descricao(cbDestino);
    // Values common to both rows, read once so that the two carry the same time. EMISSAO is the
    // date typed by the user, while DT_CADASTRO is the day of entry, so the two differ in a
    // transfer dated on another day.
    const QVariantMap comum{
        {"EMISSAO", data},
        {"EMPRESA", m_dados.idEmpresa},
        {"HORA_EMISSAO", base::Clock::now().time()},
        {"ID_USUARIO", m_dados.idUsuario},
        {"FKVENDA", 0},
        // Written last, once the origin row has its code: the shared dataset's mirror rule
        // (TRANSFERENCIA 1) must never see these rows.
        {"TRANSFERENCIA", 0},
        {"DT_CADASTRO", base::Clock::today()},
    };
    QVariantMap saida = comum;
    // Each row's history names the account on the other side: the outgoing row the destination,
    // the incoming one the origin.
    saida.insert(QStringLiteral("HISTORICO"), historicoCaixa(QStringLiteral("TRANSFERÊNCIA P/ ") + destino));
    saida.insert(QStringLiteral("ENTRADA"), QVariant::fromValue(Currency()));
    saida.insert(QStringLiteral("SAIDA"), QVariant::fromValue(valor));
    saida.insert(QStringLiteral("TIPO_MOVIMENTO"), QStringLiteral("TS"));
    saida.insert(QStringLiteral("FKPLANO"), planos.value(QStringLiteral("ID_PLANO_TRANSFERENCIA_D")));
    saida.insert(QStringLiteral("FKCONTA"), cbOrigem);
    const int codigoSaida = posta(saida);
    QVariantMap entrada = comum;
    entrada.insert(QStringLiteral("HISTORICO"), historicoCaixa(QStringLiteral("TRANSFERÊNCIA - ") + origem));
    entrada.insert(QStringLiteral("ENTRADA"), QVariant::fromValue(valor));
    entrada.insert(QStringLiteral("SAIDA"), QVariant::fromValue(Currency()));
    entrada.insert(QStringLiteral("TIPO_MOVIMENTO"), QStringLiteral("TE"));
    entrada.insert(QStringLiteral("FKPLANO"), planos.value(QStringLiteral("ID_PLANO_TRANSFERENCIA_C")));
    entrada.insert(QStringLiteral("FKCONTA"), cbDestino);
    const int codigoEntrada = posta(entrada);
    // Plain SQL, so the link does not pass through the shared dataset. With codes 51 (out) and 52
    // (in), both rows get TRANSFERENCIA 51, while DOC becomes TRF.51 and TRF.52, each from its own
    // code.
    m_dados.Conexao.execSQL(QStringLiteral("update CAIXA set TRANSFERENCIA = :T, DOC = 'TRF.' || CODIGO where CODIGO in (:A, :B)"),
                            {{"T", codigoSaida}, {"A", codigoSaida}, {"B", codigoEntrada}});
    // Left closed, so that nobody finds the shared dataset open on the empty period posta gave it.
    m_dados.qryCaixa.close();
    codigoOrigem = codigoSaida;
    codigoDestino = codigoEntrada;
}

} // namespace finance
