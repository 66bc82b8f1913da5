// The TEF form's logic: the client's set-up and transactions, its events answered on the
// receipt text and the panels, and the transactions recorded on the sale's payment rows.
#include "terminal/TEF.h"

#include "terminal/FormExibeMensagem.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/DMImpressao.h"
#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/base/Paths.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/db/UnitOfWork.h"

#include <QThread>

#include <memory>

namespace terminal {

using base::Currency;
using core::campo;
using devices::TefGerenciador;
using devices::TefOperacaoECF;
using devices::TefOperacaoMensagem;

namespace {

// Gives the log a readable operation name. There is no default case, so a compiler can warn when
// an enumerator is added without a name; a value outside the list gets the empty text.
const char *nomeOperacao(TefOperacaoECF op)
{
    switch (op) {
    case TefOperacaoECF::opeAbreGerencial: return "opeAbreGerencial";
    case TefOperacaoECF::opeFechaGerencial: return "opeFechaGerencial";
    case TefOperacaoECF::opeFechaVinculado: return "opeFechaVinculado";
    case TefOperacaoECF::opePulaLinhas: return "opePulaLinhas";
    case TefOperacaoECF::opeSubTotalizaCupom: return "opeSubTotalizaCupom";
    case TefOperacaoECF::opeFechaCupom: return "opeFechaCupom";
    case TefOperacaoECF::opeCancelaCupom: return "opeCancelaCupom";
    case TefOperacaoECF::opeImprimePagamentos: return "opeImprimePagamentos";
    }
    return "";
}

// Two decimals, halves to the even cent, as the manager expects the amount still to pay.
Currency arredondaPar(Currency valor)
{
    // With four decimals, 12.345 is 123450: 1234 cents and a rest of 50, and as 1234 is even it
    // stays 12.34. 12.355 gives 1235 and 50, which is odd and goes up to 12.36. Division truncates
    // towards zero, so a negative amount has a negative rest and needs the second branch: -12.355
    // becomes -12.36.
    const qint64 bruto = valor.raw();  // four decimals
    qint64 centavos = bruto / 100;
    const qint64 resto = bruto % 100;
    if (resto > 50 || (resto == 50 && (centavos % 2) != 0))
        ++centavos;
    else if (resto < -50 || (resto == -50 && (centavos % 2) != 0))
        --centavos;
    return Currency::fromScaled(centavos, -2);
}

QString texto(Currency valor)
{
    return base::formatFloat(QStringLiteral("0.00"), valor);
}

// The one form of the program, created by FrmTEF on its first call.
std::unique_ptr<TFrmTEF> g_frmTEF;

} // namespace

// Leaves the client wired but not initialised: that happens in AtivarTEF, once the terminal's
// settings are in place.
TFrmTEF::TFrmTEF(core::TDados &dados) : m_dados(dados)
{
    DAZuTEFD1.EsperaSTS = 7;
    // Default wait: pending messages are handled first, then the calling thread sleeps.
    // processaMensagens is looked up at each call, so it may be set after construction.
    aguarda = [this](int ms) {
        if (processaMensagens)
            processaMensagens();
        QThread::msleep(ulong(ms));
    };
    ligaEventos();
}

// Connects each client event to the method of the same name. The lambdas hold this, so the form
// must stay at its address for as long as the client can raise events.
void TFrmTEF::ligaEventos()
{
    devices::TefEventos &e = DAZuTEFD1.eventos;
    e.ExibeMsg = [this](TefOperacaoMensagem op, const QString &t) { return DAZuTEFD1ExibeMsg(op, t); };
    // The interrupt flag travels by reference: the handler stops the wait by setting it.
    e.AguardaResp = [this](const QString &a, int s, bool &i) { DAZuTEFD1AguardaResp(a, s, i); };
    e.BloqueiaMouseTeclado = [this](bool b) { DAZuTEFD1BloqueiaMouseTeclado(b); };
    e.ComandaECF = [this](TefOperacaoECF op) { return DAZuTEFD1ComandaECF(op); };
    e.ComandaECFAbreVinculado = [this](const QString &c, const QString &i, Currency v) {
        return DAZuTEFD1ComandaECFAbreVinculado(c, i, v);
    };
    e.ComandaECFImprimeVia = [this](devices::TefTipoRelatorio t, int v, const QStringList &l) {
        return DAZuTEFD1ComandaECFImprimeVia(t, v, l);
    };
    e.ComandaECFPagamento = [this](const QString &i, Currency v) { return DAZuTEFD1ComandaECFPagamento(i, v); };
    e.ComandaECFSubtotaliza = [this](Currency v) { DAZuTEFD1ComandaECFSubtotaliza(v); };
    e.InfoECF = [this](devices::TefInfoECF i) { return DAZuTEFD1InfoECF(i); };
    // The request is passed by reference, which lets the handler add fields before it is sent.
    e.AntesFinalizarRequisicao = [this](const QString &h, int id, devices::TefArquivo &r) {
        DAZuTEFD1AntesFinalizarRequisicao(h, id, r);
    };
    e.DepoisConfirmarTransacoes = [this](const QList<devices::TefResposta> &c) { DAZuTEFD1DepoisConfirmarTransacoes(c); };
    e.GravarLog = [this](const QString &l) { DAZuTEFD1GravarLog(l); };
}

void TFrmTEF::log(const QString &linha)
{
    mLog << linha;
}

// True for gpPayGo alone; gpPayGoWeb is a manager of its own and does not match.
bool TFrmTEF::comPayGo() const
{
    return DAZuTEFD1.Gerenciador() == TefGerenciador::gpPayGo;
}

// Fills in the client's settings without starting it. ConfiguraDoTerminal calls this before
// AtivarTEF, so the manager is initialised with the values already set.
void TFrmTEF::ConfigurarTEF(const QString &arquivoLog, bool viaReduzida, const QString &versao, const QString &aplicacao,
                            const QString &registro, const QString &softHouse, int maxCartoes, bool multiplosCartoes,
                            Currency trocoMaximo)
{
    DAZuTEFD1.ArqLOG = arquivoLog;
    DAZuTEFD1.ImprimirViaClienteReduzida = viaReduzida;
    DAZuTEFD1.Identificacao.VersaoAplicacao = versao;
    DAZuTEFD1.Identificacao.NomeAplicacao = aplicacao;
    DAZuTEFD1.Identificacao.RegistroCertificacao = registro;
    DAZuTEFD1.Identificacao.SoftwareHouse = softHouse;
    DAZuTEFD1.NumeroMaximoCartoes = maxCartoes;
    DAZuTEFD1.MultiplosCartoes = multiplosCartoes;
    DAZuTEFD1.TrocoMaximo = trocoMaximo;
    // Discount and withdrawal are declared as supported for every terminal; no column of the
    // terminal's row turns them off.
    DAZuTEFD1.SuportaDesconto = true;
    DAZuTEFD1.SuportaSaque = true;
}

// Reads the terminal's row, hands its settings to ConfigurarTEF and then starts the manager the
// row names. Without a row it throws, and the manager is not initialised.
void TFrmTEF::ConfiguraDoTerminal()
{
    // Kept outside the callback so that the manager starts after the query has ended.
    int gerenciador = 0;
    // A terminal without a configured name is looked up by the computer's name.
    core::consulta(m_dados.Conexao, QStringLiteral("select * from VENDAS_TERMINAIS where NOME = :N"),
                   {{"N", m_dados.nometerminal.isEmpty() ? core::TDados::Getcomputer() : m_dados.nometerminal}},
                   [&](db::Query &q) {
                       if (q.isEmpty())
                           throw base::Error(QStringLiteral("Terminal não cadastrado: ") + m_dados.nometerminal);
                       const auto t = [&](const char *c) { return campo(q, c).asString(); };
                       // Flags are stored as text: "S" is true and any other content, the empty
                       // text included, is false.
                       ConfigurarTEF(t("TEF_LOG"), t("TEF_VIA_REDUZIDA") == QLatin1String("S"), t("TEF_VERSAO"),
                                     t("TEF_APLICACAO"), t("TEF_REGISTRO"), t("TEF_SOFT_HOUSE"),
                                     int(campo(q, "TEF_MAX_CARTOES").asInteger()),
                                     t("TEF_MULTIPLO_CARTOES") == QLatin1String("S"), campo(q, "TEF_TROCO_MAXIMO").asCurrency());
                       gerenciador = int(campo(q, "TEF_GERENCIADOR").asInteger());
                   });
    AtivarTEF(gerenciador);
}

void TFrmTEF::AtivarTEF(int gerenciador)
{
    log(QStringLiteral("- AtivarTEF"));
    // The number comes from the terminal's row, so it is checked before the cast: from 0 up to
    // gpTefElgin, which must remain the last manager for this test to hold.
    if (gerenciador < 0 || gerenciador > int(TefGerenciador::gpTefElgin))
        throw base::Error(QStringLiteral("Gerenciador TEF inválido: %1").arg(gerenciador));
    DAZuTEFD1.Inicializar(TefGerenciador(gerenciador));
}

// Takes the text before the dash, "00 ", trims it and converts it to 0, the value for which
// DAZuTEFD1AntesFinalizarRequisicao adds no test fields.
void TFrmTEF::VerificarTestePayGo()
{
    // The certification-test choice is fixed on "00 - Livre".
    FTestePayGo = QStringLiteral("00 - Livre").section(u'-', 0, 0).trimmed().toInt();
}

void TFrmTEF::StatusPagamento()
{
    StatusVenda = TStatusVenda::stsEmPagamento;
}

// Drops what an earlier operation left behind; otherwise an old cancel request would interrupt the
// first wait of the next one.
void TFrmTEF::IniciarOperacao()
{
    FCanceladoPeloOperador = false;
    FTempoDeEspera = 0;
}

// Sends one payment to the client: index 02 as a cheque, 03, 04 and 05 as a card. Any other index
// sends nothing and returns true, so the caller may go on. On success the answer is written to the
// payment row FCodigo.
bool TFrmTEF::AdicionarPagamento(const QString &Indice, int FCodigo, Currency, Currency AValor)
{
    // Set before the request, because DAZuTEFD1AntesFinalizarRequisicao reads it while the card
    // request is being prepared.
    FIndicePagto = Indice;
    bool feita = false;
    bool aceita = true;
    if (Indice == QLatin1String("02")) {
        feita = true;
        aceita = DAZuTEFD1.CHQ(AValor, QStringLiteral("01"));
    } else if (Indice == QLatin1String("03") || Indice == QLatin1String("04") || Indice == QLatin1String("05")) {
        // Marks the next request: under gpPayGo, 27 makes DAZuTEFD1AntesFinalizarRequisicao add
        // its extra fields to a CRT and then return the mark to 0.
        if (Indice == QLatin1String("05"))
            FTestePayGo = 27;
        feita = true;
        aceita = DAZuTEFD1.CRT(AValor, QStringLiteral("01"));
    }
    StatusVenda = TStatusVenda::stsEmPagamento;
    // The newest pending answer is taken as this payment's. A refused payment, or one that left no
    // pending answer, does not touch the row.
    if (feita && aceita && !DAZuTEFD1.RespostasPendentes().isEmpty())
        registraNaLinha(FCodigo, Indice, DAZuTEFD1.RespostasPendentes().constLast());
    return aceita;
}

// Copies the answer to the payment row with the given key, in a unit of work. Most texts are cut
// to a fixed length before storing, and an answer with 0 instalments is stored as 1. FEZ_TEF = 'S'
// is the mark by which TVenda finds the row, and CancelarVenda undoes it through the NSU saved
// here.
void TFrmTEF::registraNaLinha(int codigo, const QString &indice, const devices::TefResposta &r)
{
    // The card data is kept too: the MF-e payment messages read the authorisation, BIN, holder,
    // expiry, instalments and last digits from the row.
    db::unitOfWork(m_dados.Conexao, [&] {
        m_dados.Conexao.execSQL(
            QStringLiteral("update VENDAS_FPG set NSU = :NSU, INDICE = :INDICE, REDE = :REDE, REDECNPJ = :REDECNPJ, "
                           "FEZ_TEF = 'S', CODIGOAUTORIZACAO = :AUT, BIN = :BIN, DONOCARTAO = :DONO, DATAEXPIRACAO = :EXP, "
                           "PARCELAS = :PARC, ULTIMOSQUATRODIGITOS = :ULT where CODIGO = :CODIGO"),
            {{"NSU", r.nsu.left(50)},
             {"INDICE", indice.left(10)},
             {"REDE", r.rede.left(50)},
             {"REDECNPJ", r.cnpjCredenciadora.left(50)},
             {"AUT", r.autorizacao.left(50)},
             {"BIN", r.bin()},
             {"DONO", r.portador.left(100)},
             {"EXP", r.validade.left(20)},
             {"PARC", r.parcelas > 0 ? r.parcelas : 1},
             {"ULT", r.ultimosQuatroDigitos()},
             {"CODIGO", codigo}});
    });
}

// Prints the receipts of the pending transactions and cancels the sale when that fails.
void TFrmTEF::FinalizarVenda()
{
    // Emptied first, so the receipt text holds lines of this printing alone.
    mImpressao.clear();
    // Set before printing, since the client may ask for the state during it; DAZuTEFD1InfoECF then
    // answers "L".
    StatusVenda = TStatusVenda::stsFinalizada;
    bool impresso = false;
    try {
        impresso = DAZuTEFD1.ImprimirTransacoesPendentes();
    } catch (const std::exception &e) {
        log(QString::fromUtf8(e.what()));
    }
    // A false result and an exception end alike: impresso is still false, and the transactions are
    // cancelled instead of standing without a printed receipt.
    if (!impresso)
        CancelarVenda();
}

void TFrmTEF::CancelarVenda()
{
    log(QStringLiteral("- CancelarVenda"));
    // The rows paid by the transactions sent back no longer hold a card payment: they are
    // offered to the card step again instead of passing for paid.
    QStringList nsus;
    // The NSUs are collected before the cancellation, as the list belongs to the client and may
    // change with that call.
    for (const devices::TefResposta &r : DAZuTEFD1.RespostasPendentes())
        nsus << r.nsu;
    // The client comes first and the rows after it: if this throws, the rows keep FEZ_TEF = 'S'
    // and the sale its status.
    DAZuTEFD1.CancelarTransacoesPendentes();
    db::unitOfWork(m_dados.Conexao, [&] {
        for (const QString &nsu : std::as_const(nsus))
            m_dados.Conexao.execSQL(QStringLiteral("update VENDAS_FPG set FEZ_TEF = 'N' where NSU = :NSU and FEZ_TEF = 'S'"),
                                    {{"NSU", nsu}});
    });
    StatusVenda = TStatusVenda::stsCancelada;
}

// Runs the manager's administrative function and keeps its receipt in a file and, if a printer is
// active, on paper.
void TFrmTEF::Administrativo()
{
    log(QStringLiteral("- btAdministrativoClick"));
    IniciarOperacao();
    StatusVenda = TStatusVenda::stsOperacaoTEF;
    // The destructor sets the final status on each way out: the early return without a receipt, an
    // exception from the set-up or the client, and the normal end.
    struct Fim {
        TFrmTEF &f;
        ~Fim() { f.StatusVenda = TStatusVenda::stsFinalizada; }
    } fim{*this};
    // The settings are read again for each administrative operation, so changes to the terminal's
    // row take effect here.
    ConfiguraDoTerminal();
    // Cleared before ADM, whose events fill it; what is there afterwards belongs to this
    // operation, and an empty list means that nothing was captured.
    mImpressao.clear();
    DAZuTEFD1.ADM();
    if (mImpressao.isEmpty()) {
        log(QStringLiteral("Nenhuma linha de comprovante capturada após ADM."));
        return;
    }
    const QString textoComprovante = mImpressao.join(u'\n');
    // Saved before printing, so the text is kept even when no printer is active. Each operation
    // with a receipt replaces the file.
    base::writeFileAtomically(base::pathJoin(base::programFolder(), QStringLiteral("tef_adm.txt")), textoComprovante.toUtf8());
    if (core::DMImpressao && core::DMImpressao->DAZuPosPrinter1.Ativo())
        core::DMImpressao->ImprimeTexto(textoComprovante);
}

QString TFrmTEF::SolicitaCPF()
{
    // The file-exchange managers have no customer-data capture on the pin pad; the managers
    // that have one need a maker's library that does not exist here.
    log(QStringLiteral("Captura do CPF no pinpad não disponível neste gerenciador."));
    return {};
}

// Rebuilds FVenda from scratch: the items start empty and are read from the sale's payment rows in
// the order of their codes. Just the rows already paid by card count, those with FEZ_TEF = 'S', a
// positive value and a form that uses TEF.
void TFrmTEF::TVenda(int codigo, int colunas, Currency totalTef, Currency totalCartao)
{
    FVenda = Venda{codigo, colunas, totalTef, totalCartao, {}};
    core::consulta(m_dados.Conexao,
                   QStringLiteral("select P.TIPO, P.VALOR from VENDAS_FPG P join FORMA_PAGAMENTO F on F.CODIGO = P.ID_FORMA "
                                  "where P.VENDAS_MASTER = :V and P.VALOR > 0 and P.FEZ_TEF = 'S' and F.USA_TEF = 'S' "
                                  "and P.TIPO in ('C', 'E') order by P.CODIGO"),
                   {{"V", codigo}}, [&](db::Query &q) {
                       for (q.first(); !q.eof(); q.next()) {
                           // The query lets through types C and E, so what is not credit here is
                           // debit. The indexes 03 and 04 are the ones AdicionarPagamento sends as
                           // a card.
                           const bool credito = campo(q, "TIPO").asString() == QLatin1String("C");
                           FVenda.itens << ItemTEF{credito ? QStringLiteral("03") : QStringLiteral("04"),
                                                   credito ? QStringLiteral("CARTÃO DE CRÉDITO") : QStringLiteral("CARTÃO DE DÉBITO"),
                                                   campo(q, "VALOR").asCurrency()};
                       }
                   });
}

void TFrmTEF::mensagens()
{
    if (processaMensagens)
        processaMensagens();
}

// Messages are handled right after the change, so that the window can show the text while the
// client's call still holds the thread.
void TFrmTEF::painelOperador(const QString &t)
{
    pMensagemOperador = t;
    mensagens();
}

void TFrmTEF::painelCliente(const QString &t)
{
    pMensagemCliente = t;
    mensagens();
}

// Shows the text with a three-second countdown, then puts the earlier operator message back.
void TFrmTEF::destacaVia(const QString &t)
{
    const QString anterior = pMensagemOperador;
    const QDateTime fim = base::Clock::now().addMSecs(3000);
    // The end is fixed on the clock rather than by a number of turns, so slow message handling
    // does not lengthen the countdown.
    for (qint64 resta = base::Clock::now().msecsTo(fim); resta > 0; resta = base::Clock::now().msecsTo(fim)) {
        // Rounds up, unlike the timed box: 3000 and 2001 ms show 3, 2000 shows 2 and 1 ms still
        // shows 1, so 0 is not displayed.
        painelOperador(t + u' ' + QString::number((resta + 999) / 1000));
        if (aguarda)
            aguarda(200);
    }
    painelOperador(anterior);
}

// Answers 1 for everything shown or removed; 0 comes back solely from a question answered with no.
int TFrmTEF::DAZuTEFD1ExibeMsg(TefOperacaoMensagem operacao, const QString &t)
{
    switch (operacao) {
    case TefOperacaoMensagem::opmOK:
        // This manager's messages must not hold up the operation: a blank one clears the
        // operator's panel, and any other goes to a box that closes by itself after 5000 ms.
        if (DAZuTEFD1.Gerenciador() == TefGerenciador::gpPayGoWeb) {
            if (t.trimmed().isEmpty()) {
                painelOperador(QString());
                return 1;
            }
            TFormExibeMensagem caixa;
            caixa.setMensagem(t);
            caixa.TempoEspera = 5000;
            if (exibeMensagem)
                exibeMensagem(caixa);
            return 1;
        }
        ui::dialogs().information(t);
        return 1;
    case TefOperacaoMensagem::opmYesNo:
        return ui::dialogs().question(t) ? 1 : 0;
    case TefOperacaoMensagem::opmExibirMsgOperador: painelOperador(t); return 1;
    case TefOperacaoMensagem::opmRemoverMsgOperador: painelOperador(QStringLiteral(" ")); return 1;
    case TefOperacaoMensagem::opmExibirMsgCliente: painelCliente(t); return 1;
    case TefOperacaoMensagem::opmRemoverMsgCliente: painelCliente(QStringLiteral(" ")); return 1;
    case TefOperacaoMensagem::opmDestaqueVia: destacaVia(t); return 1;
    }
    return 1;
}

// Called while the client waits for an answer: passes on a cancel request, reports the wait and
// keeps the window alive.
void TFrmTEF::DAZuTEFD1AguardaResp(const QString &arquivo, int segundos, bool &interromper)
{
    // The request is used up as it is passed on, so it stops one wait and not the following one.
    if (FCanceladoPeloOperador) {
        FCanceladoPeloOperador = false;
        interromper = true;
    }
    const TefGerenciador g = DAZuTEFD1.Gerenciador();
    const bool pinpad = g == TefGerenciador::gpCliSiTef || g == TefGerenciador::gpVeSPague || g == TefGerenciador::gpPayGoWeb;
    if (pinpad) {
        // Runs when the input is still blocked. Unblocking sets habilitado, so the message is not
        // logged again at each call, and the keyboard is free for the <ESC> it mentions.
        if (arquivo == QLatin1String("23") && !habilitado) {
            DAZuTEFD1BloqueiaMouseTeclado(false);
            // From here on DAZuTEFD1InfoECF reports the state as "O".
            StatusVenda = TStatusVenda::stsAguardandoTEF;
            log(QStringLiteral("Aguardando Resposta do Pinpad.  Pressione <ESC> para Cancelar"));
        }
    } else if (segundos != int(FTempoDeEspera)) {
        // Logged when the second has changed, so several calls within one second leave one line.
        log(QStringLiteral("Aguardando: ") + arquivo + u' ' + QString::number(segundos));
    }
    FTempoDeEspera = segundos;
    mensagens();
}

// Records the state in habilitado, which DAZuTEFD1AguardaResp reads to know whether the input
// still has to be released.
void TFrmTEF::DAZuTEFD1BloqueiaMouseTeclado(bool bloqueia)
{
    habilitado = !bloqueia;
    log(QStringLiteral("BloqueiaMouseTeclado = ") + (bloqueia ? QStringLiteral("SIM") : QStringLiteral("NAO")));
    mensagens();
}

// Turns the client's printer commands into tags of the receipt text or steps of the sale.
// Exceptions end here: they are logged and answered with 0, so they do not pass into the client.
int TFrmTEF::DAZuTEFD1ComandaECF(TefOperacaoECF operacao)
{
    log(QStringLiteral("DAZuTEFD1ComandaECF: ") + QLatin1String(nomeOperacao(operacao)));
    try {
        switch (operacao) {
        case TefOperacaoECF::opeAbreGerencial: mImpressao << QStringLiteral("</zera>"); break;
        case TefOperacaoECF::opeFechaGerencial:
        case TefOperacaoECF::opeFechaVinculado:
            mImpressao << QStringLiteral("</pular_linhas>") << QStringLiteral("</corte>");
            // Closing the report ends an administrative operation; a sale in payment keeps its
            // status.
            if (StatusVenda == TStatusVenda::stsOperacaoTEF)
                StatusVenda = TStatusVenda::stsFinalizada;
            break;
        case TefOperacaoECF::opePulaLinhas: mImpressao << QStringLiteral("</pular_linhas>") << QStringLiteral("</corte>"); break;
        case TefOperacaoECF::opeSubTotalizaCupom:
            // Moves on from stsIniciada alone, so a repeated subtotal cannot bring a finished or
            // cancelled sale back into payment.
            if (StatusVenda == TStatusVenda::stsIniciada)
                StatusVenda = TStatusVenda::stsEmPagamento;
            break;
        case TefOperacaoECF::opeFechaCupom: FinalizarVenda(); break;
        case TefOperacaoECF::opeCancelaCupom: CancelarVenda(); break;
        // Nothing is added to the receipt for this command, yet it is answered with 1 like the
        // others.
        case TefOperacaoECF::opeImprimePagamentos: break;
        }
    } catch (const std::exception &e) {
        log(QString::fromUtf8(e.what()));
        return 0;
    }
    return 1;
}

void TFrmTEF::DAZuTEFD1ComandaECFSubtotaliza(Currency descontoAcrescimo)
{
    log(QStringLiteral("DAZuTEFD1ComandaECFSubtotaliza: DescAcre: ") + texto(descontoAcrescimo));
    if (StatusVenda == TStatusVenda::stsIniciada)
        StatusVenda = TStatusVenda::stsEmPagamento;
}

// Accepts and logs; the payment row itself is written by registraNaLinha.
int TFrmTEF::DAZuTEFD1ComandaECFPagamento(const QString &indice, Currency valor)
{
    log(QStringLiteral("DAZuTEFD1ComandaECFPagamento, IndiceECF: ") + indice + QStringLiteral(" Valor: ") + texto(valor));
    return 1;
}

// The COO, index and value go to the log; the receipt gets just the opening tags, and
// DAZuTEFD1ComandaECFImprimeVia appends the lines.
int TFrmTEF::DAZuTEFD1ComandaECFAbreVinculado(const QString &coo, const QString &indice, Currency valor)
{
    log(QStringLiteral("DAZuTEFD1ComandaECFAbreVinculado, COO:") + coo + QStringLiteral(" IndiceECF: ") + indice +
        QStringLiteral(" Valor: ") + texto(valor));
    mImpressao << QStringLiteral("</zera>") << QStringLiteral("</linha_dupla>");
    return 1;
}

int TFrmTEF::DAZuTEFD1ComandaECFImprimeVia(devices::TefTipoRelatorio, int via, const QStringList &linhas)
{
    log(QStringLiteral("DAZuTEFD1ComandaECFImprimeVia: ") + QString::number(via));
    mImpressao << linhas;
    return 1;
}

// Answers the client's questions about the sale as text: amounts with two decimals, the state as
// one letter, and an empty text for a question it does not know.
QString TFrmTEF::DAZuTEFD1InfoECF(devices::TefInfoECF info)
{
    switch (info) {
    case devices::TefInfoECF::ineSubTotal: return texto(FTotalVenda);
    case devices::TefInfoECF::ineEstadoECF:
        switch (StatusVenda) {
        case TStatusVenda::stsIniciada: return QStringLiteral("V");
        case TStatusVenda::stsEmPagamento: return QStringLiteral("P");
        case TStatusVenda::stsAguardandoTEF: return QStringLiteral("O");
        // Covers the finished and cancelled sale and also the administrative operation, none of
        // which has a receipt open for payment.
        default: return QStringLiteral("L");
        }
    case devices::TefInfoECF::ineTotalAPagar: {
        // What the sale still owes: its total less what was paid and what the pending card
        // transactions cover.
        Currency pendente;
        for (const devices::TefResposta &r : DAZuTEFD1.RespostasPendentes())
            pendente += r.valor;
        // With a total of 100.00, 30.00 paid and 50.00 pending, the answer is 20.00. Pending
        // amounts count as covered, so the same part is not charged again.
        return texto(arredondaPar(FTotalVenda - (FTotalPago + pendente)));
    }
    }
    return {};
}

// Last step before a request goes out: resets the wait for every manager and, for gpPayGo, adds
// the fields that depend on the payment index and the test mark.
void TFrmTEF::DAZuTEFD1AntesFinalizarRequisicao(const QString &header, int id, devices::TefArquivo &requisicao)
{
    log(QStringLiteral("Enviando: ") + header + QStringLiteral(" ID: ") + QString::number(id));
    FCanceladoPeloOperador = false;
    FTempoDeEspera = 0;
    if (!comPayGo())
        return;
    const bool crt = header == QLatin1String("CRT");
    if (crt) {
        // Index 03 writes "1" in field 731 and index 04 writes "2"; for other indexes the three
        // fields are left out.
        if (FIndicePagto == QLatin1String("03") || FIndicePagto == QLatin1String("04")) {
            requisicao.gravar(730, QStringLiteral("1"));
            requisicao.gravar(731, FIndicePagto == QLatin1String("03") ? QStringLiteral("1") : QStringLiteral("2"));
            requisicao.gravar(732, QStringLiteral("1"));
        }
        // Used once, so a later CRT does not inherit the index of this payment.
        FIndicePagto.clear();
    }
    if (FTestePayGo == 27 && crt) {
        requisicao.gravar(10, QStringLiteral("CERTIF"));
        requisicao.gravar(749, QStringLiteral("8"));
        requisicao.gravar(750, QStringLiteral("1"));
    }
    // The mark serves one request and is dropped even if that request was not a CRT.
    if (FTestePayGo != 0)
        FTestePayGo = 0;
}

// Logs the confirmed transactions and changes neither rows nor status.
void TFrmTEF::DAZuTEFD1DepoisConfirmarTransacoes(const QList<devices::TefResposta> &confirmadas)
{
    const auto flag = [](bool b) { return b ? QStringLiteral("-1") : QStringLiteral("0"); };
    for (const devices::TefResposta &r : confirmadas) {
        log(QStringLiteral("Confirmado: ") + r.header + QStringLiteral(" ID: ") + QString::number(r.id));
        log(QStringLiteral("- Rede: ") + r.rede + QStringLiteral(", NSU: ") + r.nsu);
        log(QStringLiteral("- É Débito: ") + flag(r.debito()) + QStringLiteral(", É Crédito: ") + flag(r.credito()) +
            QStringLiteral(", Valor: ") + base::formatFloat(QStringLiteral("###,###,##0.00"), r.valor));
    }
}

void TFrmTEF::DAZuTEFD1GravarLog(const QString &linha)
{
    mLog << linha;
}

// The first call creates the form with its dados; later calls return that same form, whatever
// dados they pass.
TFrmTEF &FrmTEF(core::TDados &dados)
{
    if (!g_frmTEF)
        g_frmTEF = std::make_unique<TFrmTEF>(dados);
    return *g_frmTEF;
}

} // namespace terminal
