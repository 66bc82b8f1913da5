// The TEF client against the dial-up manager simulator: approved credit and debit, declined,
// pending then confirmed or not confirmed, a failed receipt, time-outs and managers that cannot
// work here, each with the events the program answers.
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/devices/Tef.h"
#include "support/Artifacts.h"
#include "support/SimuladorTef.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using base::Currency;
using devices::Tef;
using devices::TefGerenciador;
using devices::TefOperacaoECF;
using devices::TefOperacaoMensagem;
using devices::TefTipoRelatorio;
using Roteiro = testsupport::SimuladorTef::Roteiro;

namespace {

// The enum value is the index into the table, so the names must stand in the enum's declaration
// order. There is no bounds check: a new enumerator needs its entry here, or the read goes past
// the end of the array.
const char *nome(TefOperacaoMensagem op)
{
    static const char *const nomes[] = {"opmOK", "opmYesNo", "opmExibirMsgOperador", "opmRemoverMsgOperador",
                                        "opmExibirMsgCliente", "opmRemoverMsgCliente", "opmDestaqueVia"};
    return nomes[int(op)];
}

// Overload for the printer commands, chosen by the enum's type, with the same dependence on
// declaration order. ComandaECF writes this name alone, without a text after it.
const char *nome(TefOperacaoECF op)
{
    static const char *const nomes[] = {"opeAbreGerencial", "opeFechaGerencial", "opeFechaVinculado", "opePulaLinhas",
                                        "opeSubTotalizaCupom", "opeFechaCupom", "opeCancelaCupom", "opeImprimePagamentos"};
    return nomes[int(op)];
}

// The terminal's side: every event written down in order, the receipt gathered as the program
// gathers it, and the payment kind the sale closing sets before each card (730-732).
class TefTest : public ::testing::Test {
protected:
    // The simulator and the client get the same two folders, which is their only link: requests go
    // into req and answers come back through resp. With ativo false the simulator plays a manager
    // that is not running. The handlers set below capture this, so they may be called only while
    // the fixture lives.
    explicit TefTest(bool ativo = true)
        : simulador(pasta.file(QStringLiteral("req")), pasta.file(QStringLiteral("resp")), ativo)
    {
        tef.PastaRequisicao = pasta.file(QStringLiteral("req"));
        tef.PastaResposta = pasta.file(QStringLiteral("resp"));
        tef.ArqLOG = pasta.file(QStringLiteral("tef.log"));
        tef.Identificacao = {QStringLiteral("PDV"), QStringLiteral("1.0"), QStringLiteral("SOFTHOUSE"), QStringLiteral("123")};
        auto &e = tef.eventos;
        // Each message becomes one entry of the form "opmOK: TRANSACAO NEGADA", so the tests check
        // the kind of message and its text together. The answer is 1 whatever the question.
        e.ExibeMsg = [this](TefOperacaoMensagem op, const QString &texto) {
            eventos << QStringLiteral("%1: %2").arg(QLatin1String(nome(op)), texto);
            return 1;
        };
        // Runs at each look for the awaited file. interromper is assigned every time, not only
        // when stopping, so clearing arquivoQueInterrompe is enough to let later waits run on.
        e.AguardaResp = [this](const QString &arquivo, int segundos, bool &interromper) {
            interromper = arquivo == arquivoQueInterrompe;
            if (arquivo == arquivoQueAvanca) {
                // Noted before the clock moves, so the first entry shows the full time: a limit of
                // 3 gives 3, 2, 1, 0.
                esperas << QStringLiteral("%1 %2").arg(arquivo).arg(segundos);
                relogio.advance(1000);
            }
        };
        e.BloqueiaMouseTeclado = [this](bool b) { eventos << QStringLiteral("BloqueiaMouseTeclado = %1").arg(b ? "SIM" : "NAO"); };
        e.ComandaECF = [this](TefOperacaoECF op) {
            eventos << QString::fromLatin1(nome(op));
            return 1;
        };
        // The amount is written by Currency::toString, so 10,50 shows as "10.5" in the expected
        // lists, unlike the "15,00" in the messages the client composes.
        e.ComandaECFAbreVinculado = [this](const QString &, const QString &indice, Currency valor) {
            eventos << QStringLiteral("AbreVinculado %1 %2").arg(indice, valor.toString());
            return 1;
        };
        // The lines are gathered before the result is returned, so comprovante holds a copy even
        // when its printing is reported as failed. Each copy ends in a line feed: five lines add
        // five line feeds, which the tests count.
        e.ComandaECFImprimeVia = [this](TefTipoRelatorio tipo, int via, const QStringList &linhas) {
            eventos << QStringLiteral("ImprimeVia %1 %2").arg(tipo == TefTipoRelatorio::trGerencial ? "gerencial" : "vinculado").arg(via);
            comprovante += linhas.join(u'\n') + u'\n';
            return falhaImpressao ? 0 : 1;
        };
        // Adds fields 730 to 732 to a card request just before it is finished. Only a CRT with
        // indice set gets them: "03" writes 731 as 1 (credit) and another index writes 2 (debit).
        e.AntesFinalizarRequisicao = [this](const QString &header, int, devices::TefArquivo &requisicao) {
            if (header == QLatin1String("CRT") && !indice.isEmpty()) {
                requisicao.gravar(730, QStringLiteral("1"));
                requisicao.gravar(731, indice == QLatin1String("03") ? QStringLiteral("1") : QStringLiteral("2"));
                requisicao.gravar(732, QStringLiteral("1"));
                // One index serves one card. Without this a second CRT in the same test would
                // carry the payment kind of the first.
                indice.clear();
            }
        };
        // One entry for each confirmed answer. Its place in eventos shows that confirmation comes
        // after the receipt has been closed.
        e.DepoisConfirmarTransacoes = [this](const QList<devices::TefResposta> &lista) {
            for (const auto &r : lista)
                eventos << QStringLiteral("Confirmado: %1 Rede: %2 NSU: %3").arg(r.header, r.rede, r.nsu);
        };
    }

    // Starts the client and drops the events of the start, so the lists in the tests begin with
    // the operation itself. The simulator keeps its own record, which is why the expected headers
    // still begin with ATV. Settings that the start reads, such as PastaBackup, must be set before
    // this call.
    void inicializa()
    {
        tef.Inicializar(TefGerenciador::gpPayGo);
        eventos.clear();
    }

    // The request the manager took with header `header` (the last one).
    testsupport::CamposTef requisicao(const QString &header) const
    {
        // Kept in a local so that both ends of the reverse walk belong to the same list.
        const auto lista = simulador.requisicoes();
        // Walks from the newest request back, so after two CRT requests the second one is
        // returned.
        for (auto it = lista.crbegin(); it != lista.crend(); ++it)
            if (it->value(QStringLiteral("000-000")) == header)
                return *it;
        // With no such request the fields are empty, and a comparison with an expected value fails
        // instead of reading an invalid entry.
        return {};
    }

    // Declared first, so the clock is already fixed when the other members are built and is
    // released after they are gone.
    base::ClockOverride relogio{QDateTime(QDate(2026, 12, 18), QTime(10, 0))};
    // Must stay above simulador, whose constructor takes its paths from it. Members are destroyed
    // in reverse order, so the folder also outlives the simulator and the client.
    testsupport::TempDir pasta;
    testsupport::SimuladorTef simulador;
    Tef tef;
    // Tests compare the whole list, so an extra event or a changed order fails as surely as a lost
    // one.
    QStringList eventos;
    // Filled only for the file named in arquivoQueAvanca, as "file seconds left".
    QStringList esperas;
    // Grows with every copy printed and is not cleared between copies.
    QString comprovante;
    // Payment index for the next CRT only; the handler empties it after use, and while it is empty
    // no payment kind is sent.
    QString indice;
    // The clock stands still (no wait ever runs out) except while waiting for this file, where
    // each look at the folder is one second.
    QString arquivoQueAvanca;
    QString arquivoQueInterrompe; // the operator stops waiting for this file at once
    // Makes the printing handler answer 0, the sign of a failed copy.
    bool falhaImpressao = false;
};

// Follows a sale through its two steps: CRT gets the approval and leaves it pending, and
// ImprimirTransacoesPendentes prints the receipt and only then confirms.
TEST_F(TefTest, CreditApproved_ReceiptPrintedThenConfirmed)
{
    inicializa();
    indice = QStringLiteral("03");
    ASSERT_TRUE(tef.CRT(Currency::fromString(QStringLiteral("10,50")), QStringLiteral("01"), QStringLiteral("123")));

    const auto crt = requisicao(QStringLiteral("CRT"));
    // The amount travels in cents without a separator: 10,50 becomes 1050.
    EXPECT_EQ(crt.value(QStringLiteral("003-000")), QStringLiteral("1050"));
    EXPECT_EQ(crt.value(QStringLiteral("002-000")), QStringLiteral("123"));
    EXPECT_EQ(crt.value(QStringLiteral("730-000")), QStringLiteral("1"));
    EXPECT_EQ(crt.value(QStringLiteral("731-000")), QStringLiteral("1"));
    EXPECT_EQ(crt.value(QStringLiteral("732-000")), QStringLiteral("1"));

    // An assertion that ends the test, because first() on an empty list is invalid.
    ASSERT_EQ(tef.RespostasPendentes().size(), 1);
    const devices::TefResposta r = tef.RespostasPendentes().first();
    EXPECT_TRUE(r.aprovada());
    EXPECT_TRUE(r.credito());
    EXPECT_EQ(r.nsu, QStringLiteral("1001"));
    EXPECT_EQ(r.rede, QStringLiteral("REDECARD"));
    EXPECT_EQ(r.cnpjCredenciadora, QStringLiteral("01425787000104"));
    EXPECT_EQ(r.valor, Currency::fromString(QStringLiteral("10,50")));
    // Joins three fields so that one comparison checks them all; each must be "1".
    EXPECT_EQ(r.operacao + r.tipoCartao + r.financiamento, QStringLiteral("111"));
    EXPECT_EQ(r.comprovante.first(), QStringLiteral("COMPROVANTE DE CREDITO"));
    EXPECT_EQ(r.comprovante.size(), 5);
    // The input lock is lifted before the message is shown.
    EXPECT_EQ(eventos, (QStringList{QStringLiteral("BloqueiaMouseTeclado = SIM"), QStringLiteral("BloqueiaMouseTeclado = NAO"),
                                    QStringLiteral("opmExibirMsgOperador: TRANSACAO APROVADA")}));
    // Nothing is confirmed before the receipt is printed.
    EXPECT_FALSE(simulador.headers().contains(QStringLiteral("CNF")));

    // Leaves only the printing step in the next comparison.
    eventos.clear();
    ASSERT_TRUE(tef.ImprimirTransacoesPendentes());
    // The order is the rule being checked: open the linked receipt for the payment, print copy 1,
    // ask for it to be torn off, print copy 2, close, and confirm last.
    EXPECT_EQ(eventos, (QStringList{QStringLiteral("AbreVinculado 01 10.5"), QStringLiteral("ImprimeVia vinculado 1"),
                                    QStringLiteral("opmDestaqueVia: Destaque a 1ª Via"), QStringLiteral("ImprimeVia vinculado 2"),
                                    QStringLiteral("opeFechaVinculado"), QStringLiteral("Confirmado: CRT Rede: REDECARD NSU: 1001")}));
    EXPECT_TRUE(comprovante.contains(QStringLiteral("VALOR: R$ 10,50")));
    testsupport::guardaArtefato(QStringLiteral("tef/comprovante-credito.txt"), comprovante.toUtf8());
    EXPECT_EQ(simulador.headers(), (QStringList{QStringLiteral("ATV"), QStringLiteral("CRT"), QStringLiteral("CNF")}));
    // The confirmation must name the transaction it closes, by NSU (012), network (010) and the
    // manager's own code (027).
    const auto cnf = requisicao(QStringLiteral("CNF"));
    EXPECT_EQ(cnf.value(QStringLiteral("012-000")), QStringLiteral("1001"));
    EXPECT_EQ(cnf.value(QStringLiteral("010-000")), QStringLiteral("REDECARD"));
    EXPECT_EQ(cnf.value(QStringLiteral("027-000")), QStringLiteral("FIN-1001"));
    EXPECT_TRUE(tef.RespostasPendentes().isEmpty());

    QFile log(tef.ArqLOG);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray linhas = log.readAll();
    testsupport::guardaArtefato(QStringLiteral("tef/tef.log"), linhas);
    // Compared byte by byte with the literal, so the accents in the log must have the same
    // encoding as this source.
    EXPECT_TRUE(linhas.contains("Requisição CRT ID: "));
    EXPECT_TRUE(linhas.contains("Requisição CNF ID: "));
}

// With MultiplosCartoes set, the first approval stays pending while a second card is passed, so
// both are in the list at the end.
TEST_F(TefTest, DebitThenUnsetIndex_OnlyTheDebitCarriesThePaymentKind)
{
    tef.MultiplosCartoes = true;
    inicializa();
    indice = QStringLiteral("04");
    ASSERT_TRUE(tef.CRT(Currency(20), QStringLiteral("01")));
    EXPECT_EQ(requisicao(QStringLiteral("CRT")).value(QStringLiteral("731-000")), QStringLiteral("2"));
    EXPECT_TRUE(tef.RespostasPendentes().first().debito());
    EXPECT_EQ(tef.RespostasPendentes().first().comprovante.first(), QStringLiteral("COMPROVANTE DE DEBITO"));
    ASSERT_TRUE(tef.CRT(Currency(5), QStringLiteral("01")));
    // The index was spent by the first card, and requisicao returns the latest CRT, so this looks
    // at the second one.
    EXPECT_FALSE(requisicao(QStringLiteral("CRT")).contains(QStringLiteral("730-000")));
    EXPECT_EQ(tef.RespostasPendentes().size(), 2);
}

// A refusal makes CRT return false and leaves nothing to print or confirm.
TEST_F(TefTest, Declined_MessageAndNothingPending)
{
    inicializa();
    simulador.roteiro({Roteiro::Recusar});
    EXPECT_FALSE(tef.CRT(Currency(30), QStringLiteral("01")));
    EXPECT_TRUE(tef.RespostasPendentes().isEmpty());
    EXPECT_EQ(eventos.last(), QStringLiteral("opmOK: TRANSACAO NEGADA"));
    // Nothing pending counts as success, and the header list below shows that no further request
    // goes out.
    EXPECT_TRUE(tef.ImprimirTransacoesPendentes());
    EXPECT_EQ(simulador.headers(), (QStringList{QStringLiteral("ATV"), QStringLiteral("CRT")}));
}

TEST_F(TefTest, PendingThenNotConfirmed_SentBackUnconfirmed)
{
    inicializa();
    ASSERT_TRUE(tef.CRT(Currency(15), QStringLiteral("01")));
    eventos.clear();
    // Undoes the approval with an NCN that carries the same NSU and code as a confirmation would,
    // then tells the operator what was cancelled.
    tef.CancelarTransacoesPendentes();
    EXPECT_TRUE(tef.RespostasPendentes().isEmpty());
    EXPECT_EQ(simulador.headers(), (QStringList{QStringLiteral("ATV"), QStringLiteral("CRT"), QStringLiteral("NCN")}));
    const auto ncn = requisicao(QStringLiteral("NCN"));
    EXPECT_EQ(ncn.value(QStringLiteral("012-000")), QStringLiteral("1001"));
    EXPECT_EQ(ncn.value(QStringLiteral("027-000")), QStringLiteral("FIN-1001"));
    EXPECT_EQ(eventos, (QStringList{QStringLiteral("opmOK: Cancelada a Transação TEF\nRede: REDECARD\nNSU: 1001\nValor: 15,00")}));
}

// A failed copy must not leave the sale approved at the manager: the printing call itself sends
// the NCN, returns false and empties the pending list, with no separate cancel call.
TEST_F(TefTest, ReceiptFails_NothingConfirmed)
{
    inicializa();
    ASSERT_TRUE(tef.CRT(Currency(15), QStringLiteral("01")));
    falhaImpressao = true;
    EXPECT_FALSE(tef.ImprimirTransacoesPendentes());
    EXPECT_EQ(simulador.headers(), (QStringList{QStringLiteral("ATV"), QStringLiteral("CRT"), QStringLiteral("NCN")}));
    EXPECT_TRUE(tef.RespostasPendentes().isEmpty());
}

TEST_F(TefTest, NoAnswer_TimesOutWithTheWaitShown)
{
    inicializa();
    simulador.roteiro({Roteiro::SemResposta});
    tef.TempoMaximoResposta = 3;
    // Time must pass only during the wait for the answer. With the clock standing still here too,
    // the limit would never be reached.
    arquivoQueAvanca = QStringLiteral("IntPos.001");
    EXPECT_FALSE(tef.CRT(Currency(10), QStringLiteral("01")));
    // A limit of 3 gives four looks, the last one with 0 seconds left.
    EXPECT_EQ(esperas, (QStringList{QStringLiteral("IntPos.001 3"), QStringLiteral("IntPos.001 2"),
                                    QStringLiteral("IntPos.001 1"), QStringLiteral("IntPos.001 0")}));
    EXPECT_EQ(eventos.last(), QStringLiteral("opmOK: Tempo de espera esgotado aguardando a resposta do gerenciador TEF."));
    // The lock has to be lifted on this path too, or the terminal would stay blocked after the
    // time-out.
    EXPECT_TRUE(eventos.contains(QStringLiteral("BloqueiaMouseTeclado = NAO")));
    EXPECT_TRUE(tef.RespostasPendentes().isEmpty());
}

TEST_F(TefTest, OperatorStopsWaiting_NothingPendingAndTheLateAnswerIgnored)
{
    inicializa();
    // The single entry is spent on the first CRT; the second one finds none left and is approved.
    simulador.roteiro({Roteiro::SemResposta});
    arquivoQueInterrompe = QStringLiteral("IntPos.001");
    EXPECT_FALSE(tef.CRT(Currency(10), QStringLiteral("01")));
    EXPECT_EQ(eventos.last(), QStringLiteral("opmOK: Espera pela resposta do gerenciador TEF interrompida pelo operador."));
    EXPECT_TRUE(tef.RespostasPendentes().isEmpty());

    arquivoQueInterrompe.clear();
    // The amounts differ on purpose: 11 in the pending answer shows that it belongs to this sale
    // and not to the abandoned one of 10.
    ASSERT_TRUE(tef.CRT(Currency(11), QStringLiteral("01")));
    EXPECT_EQ(tef.RespostasPendentes().first().valor, Currency(11));
}

// ADM does everything in one call: message, both copies in a management report, and CNF, with no
// call to ImprimirTransacoesPendentes. The complete list also fixes what does not appear here: no
// input lock and no "Confirmado" entry.
TEST_F(TefTest, Administrative_VoucherPrintedAsManagementReport)
{
    inicializa();
    ASSERT_TRUE(tef.ADM());
    EXPECT_EQ(eventos, (QStringList{QStringLiteral("opmOK: TRANSACAO APROVADA"), QStringLiteral("opeAbreGerencial"),
                                    QStringLiteral("ImprimeVia gerencial 1"), QStringLiteral("opmDestaqueVia: Destaque a 1ª Via"),
                                    QStringLiteral("ImprimeVia gerencial 2"), QStringLiteral("opeFechaGerencial")}));
    EXPECT_EQ(simulador.headers(), (QStringList{QStringLiteral("ATV"), QStringLiteral("ADM"), QStringLiteral("CNF")}));
}

// The simulator is built by the base constructor, so a manager that is not running has to be
// chosen through a fixture of its own.
class TefInativoTest : public TefTest {
protected:
    TefInativoTest() : TefTest(false) {}
};

TEST_F(TefInativoTest, ManagerNotRunning_ClearMessageAfterTheStatusWait)
{
    arquivoQueAvanca = QStringLiteral("IntPos.Sts");
    // Two seconds give three looks for the status file: 2, 1 and 0.
    tef.EsperaSTS = 2;
    try {
        tef.Inicializar(TefGerenciador::gpTefDial);
        // Leaves the test at once, so the checks below run only after the expected error.
        FAIL() << "sem erro";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Gerenciador TEF TefDial não está ativo."));
    }
    EXPECT_EQ(esperas, (QStringList{QStringLiteral("IntPos.Sts 2"), QStringLiteral("IntPos.Sts 1"), QStringLiteral("IntPos.Sts 0")}));
    // The request is taken back, so the manager does not act on it when it starts.
    EXPECT_FALSE(QFile::exists(pasta.file(QStringLiteral("req/IntPos.001"))));
}

TEST(TefGerenciadorTest, ManagersWithoutALinuxLibrary_ClearMessage)
{
    struct Caso {
        TefGerenciador gerenciador;
        const char *mensagem;
    };
    const Caso casos[] = {
        {TefGerenciador::gpNenhum, "Nenhum gerenciador TEF selecionado."},
        {TefGerenciador::gpCliSiTef, "O gerenciador TEF CliSiTef precisa de uma biblioteca do fabricante que não existe no Linux."},
        {TefGerenciador::gpPayGoWeb, "O gerenciador TEF PayGoWeb precisa de uma biblioteca do fabricante que não existe no Linux."},
        {TefGerenciador::gpTefElgin, "O gerenciador TEF TefElgin precisa de uma biblioteca do fabricante que não existe no Linux."},
    };
    // Each case gets a new client, so no state passes from one manager to the next.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mensagem);
        Tef tef;
        try {
            tef.Inicializar(c.gerenciador);
            // Unlike FAIL, this does not return, so the remaining managers are still tried.
            ADD_FAILURE() << "sem erro";
        } catch (const base::Error &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.mensagem));
        }
        // A refused start must not leave the client believing that a manager was selected.
        EXPECT_EQ(tef.Gerenciador(), TefGerenciador::gpNenhum);
    }
    // The flag chooses the folder: false for requests, true for answers.
    EXPECT_EQ(Tef::pastaPadrao(TefGerenciador::gpTefDial, false), QStringLiteral("/opt/tef_dial/req"));
    EXPECT_EQ(Tef::pastaPadrao(TefGerenciador::gpPayGo, true), QStringLiteral("/opt/paygo/resp"));
}

// Checks reading and writing. A line that is no field is skipped, and a text counts as complete
// only with its closing 999-999 line, which the first sample lacks.
TEST(TefArquivoTest, ReadsTheManagersLines)
{
    bool completo = false;
    const auto a = devices::TefArquivo::interpretar("000-000 = CRT\r\n001-000 = 77\r\nlixo\r\n029-002 = \"LINHA 2\"\r\n", &completo);
    EXPECT_FALSE(completo);
    EXPECT_EQ(a.ler(0), QStringLiteral("CRT"));
    EXPECT_EQ(a.ler(1).toInt(), 77);
    // The quotes are still there at this level; TefResposta::de delivers the receipt lines without
    // them.
    EXPECT_EQ(a.ler(29, 2), QStringLiteral("\"LINHA 2\""));
    devices::TefArquivo b;
    // Written out of order on purpose: conteudo puts field 000 before 003.
    b.gravar(3, QStringLiteral("1050"));
    b.gravar(0, QStringLiteral("CRT"));
    b.gravar(29, 1, QStringLiteral("AÇÃO"));
    // Accented letters take one byte each, C7 and C3 as in Latin-1, and conteudo adds the closing
    // line by itself. A hex escape ends at the first character that is not a hex digit, here the
    // O; a letter from A to F in its place would be read as part of the escape.
    EXPECT_EQ(b.conteudo(), QByteArray("000-000 = CRT\r\n003-000 = 1050\r\n029-001 = A\xC7\xC3O\r\n999-999 = 0\r\n"));
    devices::TefArquivo::interpretar(b.conteudo(), &completo);
    EXPECT_TRUE(completo);
}

} // namespace

namespace {

TEST_F(TefTest, PendingLeftByAStoppedRun_SentBackUnconfirmedAtStart)
{
    // Set before the start, because the pending transaction is kept as a file in this folder and a
    // later start looks for it there.
    tef.PastaBackup = pasta.file(QStringLiteral("backup"));
    inicializa();
    ASSERT_TRUE(tef.CRT(Currency(42), QStringLiteral("01")));
    EXPECT_EQ(QDir(tef.PastaBackup).entryList(QDir::Files).size(), 1);

    // The program stops here; the next run finds the transaction and undoes it.
    Tef proximo;
    proximo.PastaRequisicao = tef.PastaRequisicao;
    proximo.PastaResposta = tef.PastaResposta;
    proximo.PastaBackup = tef.PastaBackup;
    // The copied handlers still point to this fixture, so the second client's events land in the
    // same list.
    proximo.eventos = tef.eventos;
    eventos.clear();
    proximo.Inicializar(TefGerenciador::gpPayGo);
    // The second client announces itself with ATV before it sends the NCN for what it found.
    EXPECT_EQ(simulador.headers(), (QStringList{QStringLiteral("ATV"), QStringLiteral("CRT"), QStringLiteral("ATV"), QStringLiteral("NCN")}));
    EXPECT_EQ(requisicao(QStringLiteral("NCN")).value(QStringLiteral("012-000")), QStringLiteral("1001"));
    EXPECT_EQ(eventos, (QStringList{QStringLiteral("opmOK: Cancelada a Transação TEF\nRede: REDECARD\nNSU: 1001\nValor: 42,00")}));
    // The file goes once the transaction is undone, so another start would not undo it again.
    EXPECT_TRUE(QDir(tef.PastaBackup).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(proximo.RespostasPendentes().isEmpty());
}

// A manager's file whose field 028 counts far more lines than it holds: reading it ran out of
// memory and the card transaction was never confirmed.
TEST_F(TefTest, ReceiptLineCountBeyondTheFile_TheLinesHeldArePrintedAndConfirmed)
{
    inicializa();
    simulador.roteiro({Roteiro::AprovarContagemEnorme});
    ASSERT_TRUE(tef.CRT(Currency(42), QStringLiteral("01")));
    ASSERT_EQ(tef.RespostasPendentes().size(), 1);
    EXPECT_EQ(tef.RespostasPendentes().first().comprovante.size(), 5);
    ASSERT_TRUE(tef.ImprimirTransacoesPendentes());
    EXPECT_EQ(comprovante.count(QStringLiteral("COMPROVANTE DE CREDITO")), 2) << "both copies printed";
    // Two copies of five lines, each line ended by one line feed, make 10.
    EXPECT_EQ(comprovante.count(u'\n'), 10) << comprovante.toStdString();
    EXPECT_EQ(simulador.headers(), (QStringList{QStringLiteral("ATV"), QStringLiteral("CRT"), QStringLiteral("CNF")}));
}

TEST(TefRespostaTest, ReceiptLines_NeverMoreThanTheFileHolds)
{
    // The count is kept as text so that values that are not numbers can be written to field 028 as
    // well.
    struct Caso {
        const char *contagem;
        QList<int> presentes; // occurrences of 029 in the file
        QStringList esperado;
    };
    // The result ends at the count or at the highest occurrence held, whichever is lower. Count 2
    // with three lines gives two; count 4 with occurrences 1 and 3 gives three, the second blank.
    // A negative or unreadable count gives none. 2147483647 is the largest 32-bit int, where a
    // loop counter going one past it would overflow.
    const QList<Caso> casos = {
        {"3", {1, 2, 3}, {"L1", "L2", "L3"}},
        {"2", {1, 2, 3}, {"L1", "L2"}},
        {"999990104", {1, 2, 3}, {"L1", "L2", "L3"}},
        {"2147483647", {1}, {"L1"}},
        {"100000", {}, {}},
        {"-5", {1, 2}, {}},
        {"lixo", {1, 2}, {}},
        {"4", {1, 3}, {"L1", "", "L3"}}, // a missing line in between stays a blank line
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.contagem);
        devices::TefArquivo a;
        a.gravar(0, QStringLiteral("CRT"));
        a.gravar(28, QString::fromLatin1(c.contagem));
        for (int i : c.presentes)
            a.gravar(29, i, QStringLiteral("\"L%1\"").arg(i));
        a.gravar(30, QStringLiteral("TRANSACAO APROVADA")); // the field after the lines
        // Goes through the written text and back, so the lines are read as they would be from a
        // manager's file.
        EXPECT_EQ(devices::TefResposta::de(devices::TefArquivo::interpretar(a.conteudo())).comprovante, c.esperado);
    }
}

// A backup left behind here would make the next start send an NCN for a sale already confirmed.
TEST_F(TefTest, ConfirmedTransaction_LeavesNoBackup)
{
    tef.PastaBackup = pasta.file(QStringLiteral("backup"));
    inicializa();
    ASSERT_TRUE(tef.CRT(Currency(42), QStringLiteral("01")));
    ASSERT_TRUE(tef.ImprimirTransacoesPendentes());
    EXPECT_TRUE(QDir(tef.PastaBackup).entryList(QDir::Files).isEmpty());
}

} // namespace
