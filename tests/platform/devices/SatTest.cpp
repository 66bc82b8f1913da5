// The SAT driver against the device simulator library: queries, sales, cancellations, refusals,
// a missing library, the MF-e integrator's folders and the log that never holds a secret.
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/devices/Sat.h"
#include "support/Artifacts.h"
#include "support/SimuladorSat.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <thread>

using devices::Sat;
using devices::SatModelo;

namespace {

// Drives a Sat object through two fixtures and checks both what it hands back and what the other
// side received. SatTest points it at a simulator library, and each call leaves its result in
// Resposta(), which the next call replaces. IntegradorTest swaps the library for a pair of folders
// and answers from inside the driver's own waiting callback, on a clock that moves by hand. The
// activation code and application signature are fetched through callbacks, so a test changes what
// the program supplies without touching what the device expects. Sales come from one valid XML
// text that single replacements spoil.
const QByteArray kCodigo = "Cod-Ativ-123";
// A signature of the application as long as the device's field allows (344 characters).
const QByteArray kSignAC = QByteArray("SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT").leftJustified(344, 'x');
const QByteArray kEmitente = "44555666000181";

// The sale with the text `de`, when given, changed into `para`.
QByteArray vendaValida(const QByteArray &de = {}, const QByteArray &para = {})
{
    // The sums matter to the tests: 2.0000 x 12.50 gives a total of 25.00, and the 30.00 paid
    // leaves 5.00 of change. The sale itself states neither total nor change, so those two come
    // back from the device.
    QByteArray xml =
        "<CFe><infCFe versaoDadosEnt=\"0.09\">"
        "<ide><CNPJ>11222333000181</CNPJ><signAC/><numeroCaixa>001</numeroCaixa></ide>"
        "<emit><CNPJ>44555666000181</CNPJ><IE>111111111111</IE><cRegTribISSQN>1</cRegTribISSQN>"
        "<indRatISSQN>N</indRatISSQN></emit><dest><CPF>11144477735</CPF></dest>"
        "<det nItem=\"1\"><prod><cProd>7891234567895</cProd><xProd>CAFÉ TORRADO 500G</xProd><NCM>09012100</NCM>"
        "<CFOP>5102</CFOP><uCom>UN</uCom><qCom>2.0000</qCom><vUnCom>12.50</vUnCom><indRegra>A</indRegra></prod>"
        "<imposto><ICMS><ICMSSN102><Orig>0</Orig><CSOSN>102</CSOSN></ICMSSN102></ICMS></imposto></det>"
        "<total><vCFeLei12741>3.10</vCFeLei12741></total>"
        "<pgto><MP><cMP>01</cMP><vMP>30.00</vMP></MP></pgto></infCFe></CFe>";
    // Every occurrence is replaced, and an empty `para` deletes the text. A `de` that does not
    // occur leaves the sale valid without any warning, so keep the callers' strings in step with
    // the XML above.
    if (!de.isEmpty())
        xml.replace(de, para);
    return xml;
}

// Cuts from the opening tag to the end of the first matching closing tag. The group must be
// present, since neither search result is checked.
QByteArray semGrupo(QByteArray xml, const QByteArray &grupo)
{
    // The tag is searched without its closing bracket so that one with attributes, such as <det
    // nItem="1">, is found too. Any longer name with the same beginning would match as well;
    // "<det" does not match "<dest>", which comes earlier in the sale.
    const qsizetype inicio = xml.indexOf("<" + grupo);
    const QByteArray fim = "</" + grupo + ">";
    return xml.remove(inicio, xml.indexOf(fim) + fim.size() - inicio);
}

// The text of the first element `nome`, or of its attribute `atributo`.
QString leCampo(const QByteArray &xml, const QString &nome, const QString &atributo = {})
{
    // Names are compared whole, so asking for vCFe does not stop at vCFeLei12741. Malformed XML
    // also ends the loop, which means an empty result can stand for a missing element, an empty
    // one or a parse error.
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == nome)
            return atributo.isEmpty() ? r.readElementText(QXmlStreamReader::IncludeChildElements)
                                      : r.attributes().value(atributo).toString();
    }
    return {};
}

// Modulo 11 check digit, computed here independently of the driver and the simulator. Weights run
// 2 to 9 from the rightmost digit and then start again at 2. For "19" the sum is 9x2 + 1x3 = 21,
// the remainder is 10 and the digit is 1.
int digitoDaChave(const QString &chave43)
{
    int soma = 0;
    int peso = 2;
    for (int i = chave43.size() - 1; i >= 0; --i) {
        soma += chave43.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    // Remainders 0 and 1 would give 11 and 10, which do not fit one digit, so both become 0.
    return soma % 11 < 2 ? 0 : 11 - soma % 11;
}

// Gives each test a fresh simulator, folder and driver, so sale numbers and device state do not
// pass from one test to the next.
class SatTest : public ::testing::Test {
protected:
    SatTest()
        : simulador(kCodigo, kSignAC, kEmitente)
    {
        // The body only sets properties; no library is loaded yet. Tests can therefore still
        // change NomeDLL or the callbacks before the first call.
        sat.Modelo = SatModelo::satDinamico_cdecl;
        sat.NomeDLL = testsupport::SimuladorSat::biblioteca();
        sat.ArqLOG = pasta.file(QStringLiteral("Log/DAZULOG.TXT"));
        sat.PastaCFeVenda = pasta.file(QStringLiteral("Vendas"));
        sat.PastaCFeCancelamento = pasta.file(QStringLiteral("Cancelamentos"));
        // Reads the member at the moment of each call, so a test that assigns `codigo` later
        // changes what the driver sends. The simulator keeps the code it was built with.
        sat.OnGetcodigoDeAtivacao = [this] { return codigo; };
        sat.OnGetsignAC = [] { return kSignAC; };
    }

    // Declaration order counts: `sat` comes last and is destroyed first, while the code its
    // callback reads, the simulator and the folder still exist.
    testsupport::TempDir pasta;
    testsupport::SimuladorSat simulador;
    QByteArray codigo = kCodigo;
    Sat sat;
};

TEST_F(SatTest, ConsultarSAT_AnswersInOperation)
{
    // Called explicitly only here and in the test with a false library. The other tests go
    // straight to a device function, which loads the library by itself.
    sat.Inicializar();
    EXPECT_TRUE(sat.ConsultarSAT().contains(QLatin1String("8000")));
    EXPECT_EQ(sat.Resposta().codigoDeRetorno, 8000);
    EXPECT_EQ(sat.Resposta().codigoDeErro, 0);
    EXPECT_EQ(sat.Resposta().mensagemRetorno, QStringLiteral("SAT em operação"));
    // The session number in the answer must be the one the driver generated for this call, which
    // ties the answer to its request.
    EXPECT_EQ(sat.Resposta().numeroSessao, sat.numeroSessao());
    // Six-digit session numbers, a new one for each call.
    EXPECT_GE(sat.numeroSessao(), 100000);
    EXPECT_LE(sat.numeroSessao(), 999999);
    const int anterior = sat.numeroSessao();
    sat.ConsultarSAT();
    EXPECT_NE(sat.numeroSessao(), anterior);
}

TEST_F(SatTest, EnviarDadosVenda_IssuesCFeWithKeyNumberAndDate)
{
    sat.EnviarDadosVenda(vendaValida());
    ASSERT_EQ(sat.Resposta().codigoDeRetorno, 6000) << sat.Resposta().textoCompleto.toStdString();
    const QByteArray cfe = sat.CFeRetornado();
    testsupport::guardaArtefato(QStringLiteral("sat/cfe-venda.xml"), cfe);

    const QString id = leCampo(cfe, QStringLiteral("infCFe"), QStringLiteral("Id"));
    // The Id is the prefix "CFe" (3 characters) followed by a 44-digit key.
    ASSERT_EQ(id.size(), 47);
    EXPECT_TRUE(id.startsWith(QLatin1String("CFe")));
    const QString chave = id.mid(3);
    // Inside the key, counting from 0, the issuer's CNPJ takes positions 6 to 19, the document
    // model 59 takes 20 and 21, and the last digit checks the 43 before it.
    EXPECT_EQ(chave.mid(6, 14), QString::fromLatin1(kEmitente));
    EXPECT_EQ(chave.mid(20, 2), QStringLiteral("59"));
    EXPECT_EQ(chave.right(1).toInt(), digitoDaChave(chave.left(43)));
    // The sale sent carries no number, date or time, so these values were added on the device
    // side. They are fixed, which lets the test compare them exactly.
    EXPECT_EQ(leCampo(cfe, QStringLiteral("nCFe")), QStringLiteral("000001"));
    EXPECT_EQ(leCampo(cfe, QStringLiteral("dEmi")), QStringLiteral("20261218"));
    EXPECT_EQ(leCampo(cfe, QStringLiteral("hEmi")), QStringLiteral("103000"));
    EXPECT_EQ(leCampo(cfe, QStringLiteral("vCFe")), QStringLiteral("25.00"));
    EXPECT_EQ(leCampo(cfe, QStringLiteral("vTroco")), QStringLiteral("5.00"));
    // The application's signature came from the program's callback into the blank field.
    EXPECT_EQ(leCampo(cfe, QStringLiteral("signAC")).toLatin1(), kSignAC);
    EXPECT_EQ(leCampo(cfe, QStringLiteral("xProd")), QStringLiteral("CAFÉ TORRADO 500G"));
    EXPECT_FALSE(leCampo(cfe, QStringLiteral("SignatureValue")).isEmpty());
    // Fields are counted from 0, with the session number as field 0. Field 8 of a sale's answer is
    // the key with its "CFe" prefix.
    EXPECT_EQ(sat.Resposta().campo(8), id);

    // The issued CF-e is kept as AD + key.
    EXPECT_EQ(sat.ArquivoCFe(), pasta.file(QStringLiteral("Vendas/AD") + chave + QStringLiteral(".xml")));
    QFile arquivo(sat.ArquivoCFe());
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    // The saved file must equal the returned XML byte for byte, since a change of encoding or line
    // ends would break the signature it carries.
    EXPECT_EQ(arquivo.readAll(), cfe);

    // The same sale sent again is a new document with the next number; the device does not treat
    // it as a repeat.
    sat.EnviarDadosVenda(vendaValida());
    EXPECT_EQ(leCampo(sat.CFeRetornado(), QStringLiteral("nCFe")), QStringLiteral("000002"));
}

TEST_F(SatTest, CancelarUltimaVenda_AnswersCancellationXml)
{
    sat.EnviarDadosVenda(vendaValida());
    ASSERT_EQ(sat.Resposta().codigoDeRetorno, 6000);
    // This keeps the "CFe" prefix, which both the chCanc attribute and the driver's argument
    // carry.
    const QString chave = sat.Resposta().campo(8);
    const QByteArray pedido = "<CFeCanc><infCFe chCanc=\"" + chave.toLatin1()
        + "\"><ide><CNPJ>11222333000181</CNPJ><signAC/><numeroCaixa>001</numeroCaixa></ide>"
          "<emit/><dest/><total/><infAdic/></infCFe></CFeCanc>";
    sat.CancelarUltimaVenda(chave, pedido);
    ASSERT_EQ(sat.Resposta().codigoDeRetorno, 7000) << sat.Resposta().textoCompleto.toStdString();
    const QByteArray cancelamento = sat.CFeCanceladoRetornado();
    testsupport::guardaArtefato(QStringLiteral("sat/cfe-cancelamento.xml"), cancelamento);
    EXPECT_EQ(leCampo(cancelamento, QStringLiteral("infCFe"), QStringLiteral("chCanc")), chave);
    // A cancellation is a document of its own with its own key. Its file is named after that key,
    // not after the cancelled sale's.
    const QString idCancelamento = leCampo(cancelamento, QStringLiteral("infCFe"), QStringLiteral("Id"));
    EXPECT_EQ(idCancelamento.size(), 47);
    EXPECT_NE(idCancelamento, chave);
    EXPECT_EQ(leCampo(cancelamento, QStringLiteral("vCFe")), QStringLiteral("25.00"));
    EXPECT_EQ(sat.ArquivoCFe(), pasta.file(QStringLiteral("Cancelamentos/ADC") + idCancelamento.mid(3) + QStringLiteral(".xml")));

    // Only the last sale can be cancelled, and only once.
    sat.CancelarUltimaVenda(chave, pedido);
    EXPECT_EQ(sat.Resposta().codigoDeRetorno, 7007);
    // The first cancellation had filled this value, so finding it empty shows that a refused call
    // does not leave the previous XML behind.
    EXPECT_TRUE(sat.CFeCanceladoRetornado().isEmpty());
}

TEST_F(SatTest, WrongActivationCode_ReachesTheCallersMessage)
{
    // Only the program's side changes; the simulator still expects kCodigo, so every call below is
    // refused.
    codigo = "errado-999";
    // The call is held as a function so that it runs inside the loop, under the trace that names
    // it.
    struct Caso {
        const char *funcao;
        std::function<void()> chama;
        int retorno;
    };
    // Each function has its own return code for the same refusal: 6001 for a sale, 7001 for a
    // cancellation and so on. The expected text is built from it, as in "6001 - Código de ativação
    // inválido".
    const Caso casos[] = {
        {"EnviarDadosVenda", [this] { sat.EnviarDadosVenda(vendaValida()); }, 6001},
        {"CancelarUltimaVenda", [this] { sat.CancelarUltimaVenda(QStringLiteral("CFe1"), "<CFeCanc/>"); }, 7001},
        {"ConsultarStatusOperacional", [this] { sat.ConsultarStatusOperacional(); }, 10001},
        {"BloquearSAT", [this] { sat.BloquearSAT(); }, 16001},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.funcao);
        c.chama();
        EXPECT_EQ(sat.Resposta().codigoDeRetorno, c.retorno);
        EXPECT_EQ(sat.Resposta().descricaoErro(), QStringLiteral("%1 - Código de ativação inválido").arg(c.retorno));
        EXPECT_TRUE(sat.CFeRetornado().isEmpty());
    }
}

TEST_F(SatTest, MalformedSale_RefusedWithTheDevicesRejectionCode)
{
    struct Caso {
        const char *nome;
        QByteArray dados;
        int rejeicao;
    };
    // Each case spoils one thing in the valid sale, so the rejection code shows which check caught
    // it. In the signAC case the field is already filled, and the 1002 shows that the driver
    // passes such a value on instead of putting the callback's signature over it. Paying 20.00 for
    // a total of 25.00 gives 1008.
    const Caso casos[] = {
        {"xml quebrado", vendaValida("</CFe>"), 1999},
        {"outra raiz", vendaValida("<CFe>", "<NFe>"), 1999},
        {"sem versao", vendaValida(" versaoDadosEnt=\"0.09\""), 1010},
        {"CNPJ da software house", vendaValida("11222333000181", "11222333000182"), 1001},
        {"signAC de outro aplicativo", vendaValida("<signAC/>", "<signAC>OUTRO</signAC>"), 1002},
        {"numero do caixa", vendaValida("<numeroCaixa>001<", "<numeroCaixa>1<"), 1003},
        {"CNPJ do emitente", vendaValida("44555666000181", "44555666000182"), 1004},
        {"IE do emitente", vendaValida("<IE>111111111111<", "<IE>ISENTA<"), 1005},
        {"sem itens", semGrupo(vendaValida(), "det"), 1006},
        {"sem pagamento", vendaValida("<MP><cMP>01</cMP><vMP>30.00</vMP></MP>"), 1007},
        {"pago menos que o total", vendaValida("<vMP>30.00<", "<vMP>20.00<"), 1008},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        testsupport::guardaArtefato(QStringLiteral("invalid/sat/venda-%1.xml").arg(c.rejeicao), c.dados);
        sat.EnviarDadosVenda(c.dados);
        // Every refusal shares the return code 6010 and the reason is in codigoDeErro. The
        // description starts with the reason, for example "1004 - Rejeição", and not with 6010.
        EXPECT_EQ(sat.Resposta().codigoDeRetorno, 6010);
        EXPECT_EQ(sat.Resposta().codigoDeErro, c.rejeicao);
        EXPECT_TRUE(sat.Resposta().descricaoErro().startsWith(QStringLiteral("%1 - Rejeição").arg(c.rejeicao)))
            << sat.Resposta().descricaoErro().toStdString();
        EXPECT_TRUE(sat.CFeRetornado().isEmpty());
    }
    // After all the refusals the sales folder still does not exist, so nothing was saved and the
    // folder is not created ahead of need.
    EXPECT_FALSE(QDir(sat.PastaCFeVenda).exists());
}

TEST_F(SatTest, DeviceToldToFail_AnswerReachesTheCaller)
{
    // The text starts at the return code, without a session number. Its error field is 0000, so
    // the description falls back to the return code, 6098.
    simulador.falharCom("06098|0000|SAT em processamento. Tente novamente.|||");
    sat.EnviarDadosVenda(vendaValida());
    EXPECT_EQ(sat.Resposta().codigoDeRetorno, 6098);
    EXPECT_EQ(sat.Resposta().descricaoErro(), QStringLiteral("6098 - SAT em processamento. Tente novamente."));
    // An empty text puts the simulator back to normal answers, and the same Sat object goes on
    // working after the failure.
    simulador.falharCom({});
    sat.EnviarDadosVenda(vendaValida());
    EXPECT_EQ(sat.Resposta().codigoDeRetorno, 6000);
}

TEST_F(SatTest, NoLibraryOrUnusableModel_ClearMessage)
{
    struct Caso {
        const char *nome;
        SatModelo modelo;
        QString biblioteca;
        QString mensagem;
    };
    // The stdcall case names a library that does exist, so its message can only come from the
    // model being refused.
    const Caso casos[] = {
        {"biblioteca ausente", SatModelo::satDinamico_cdecl, pasta.file(QStringLiteral("libsat-nao-existe.so")),
         QStringLiteral("Biblioteca do SAT não encontrada: ") + pasta.file(QStringLiteral("libsat-nao-existe.so"))},
        {"biblioteca nao informada", SatModelo::satDinamico_cdecl, QString(), QStringLiteral("Biblioteca do SAT não informada (NomeDLL).")},
        {"stdcall", SatModelo::satDinamico_stdcall, testsupport::SimuladorSat::biblioteca(),
         QStringLiteral("O modelo satDinamico_stdcall só existe no Windows. Use satDinamico_cdecl com a biblioteca do SAT para Linux.")},
        {"nenhum", SatModelo::satNenhum, QString(), QStringLiteral("Modelo do SAT não definido (satNenhum).")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // A separate object without callbacks or log path: the error has to come up before either
        // is needed.
        Sat outro;
        outro.Modelo = c.modelo;
        outro.NomeDLL = c.biblioteca;
        try {
            outro.ConsultarSAT();
            // Records the failure without leaving the test, so the remaining cases still run;
            // FAIL() would stop at the first.
            ADD_FAILURE() << "sem erro";
        } catch (const base::Error &e) {
            EXPECT_EQ(e.message(), c.mensagem);
        }
        EXPECT_FALSE(outro.Inicializado());
    }
}

TEST_F(SatTest, FileThatIsNotALibrary_ClearMessage)
{
    // The file exists, which gets past the "não encontrada" message of the previous test and makes
    // the load itself fail.
    QFile falso(pasta.file(QStringLiteral("libsat.so")));
    ASSERT_TRUE(falso.open(QIODevice::WriteOnly));
    falso.write("isto não é uma biblioteca");
    falso.close();
    sat.NomeDLL = falso.fileName();
    try {
        sat.Inicializar();
        FAIL() << "sem erro";
    } catch (const base::Error &e) {
        // Only the beginning is compared, because the rest of the message is not fixed by this
        // test.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Não foi possível carregar a biblioteca do SAT ") + falso.fileName()));
    }
}

TEST_F(SatTest, Log_NeverHoldsTheActivationCodeOrTheSignature)
{
    // These calls take secrets along different routes: the callbacks, the sale's XML, a
    // configuration text and direct arguments. The return codes are asserted because a call that
    // failed early would leave nothing to find in the log.
    sat.ConsultarSAT();
    sat.EnviarDadosVenda(vendaValida());
    // A short configuration would fit a log line whole; its pass phrase must not.
    sat.ConfigurarInterfaceDeRede("<config><tipoInter>WIFI</tipoInter><codigo>Frase-Wifi-9</codigo></config>");
    ASSERT_EQ(sat.Resposta().codigoDeRetorno, 12000);
    sat.TrocarCodigoDeAtivacao(1, "Novo-Codigo-77");
    ASSERT_EQ(sat.Resposta().codigoDeRetorno, 18000);
    sat.AssociarAssinatura(QStringLiteral("11.222.333/0001-81"), kSignAC);
    QFile log(sat.ArqLOG);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray texto = log.readAll();
    testsupport::guardaArtefato(QStringLiteral("sat/DAZULOG.TXT"), texto);
    // Shows that the log was really written; an empty file would pass every check for absence
    // below.
    EXPECT_TRUE(texto.contains("ConsultarSAT"));
    EXPECT_TRUE(texto.contains("06000"));
    EXPECT_TRUE(texto.contains("ConfigurarInterfaceDeRede"));
    // The first 40 characters of the signature are searched as well, to catch a line that was cut
    // short. The Base64 form catches an encoded copy, its 40 characters standing for the first 30
    // bytes.
    for (const QByteArray &segredo : {kCodigo, QByteArray("Novo-Codigo-77"), kSignAC, kSignAC.left(40), kSignAC.toBase64().left(40),
                                      QByteArray("Frase-Wifi-9")})
        EXPECT_FALSE(texto.contains(segredo)) << segredo.left(20).constData();
}

// One long sequence on one device, where the order counts: the sale is refused while blocked, the
// session query needs the sale before it, and the log is read after a sale has succeeded.
TEST_F(SatTest, OtherFunctions_ChangeTheDevicesState)
{
    sat.BloquearSAT();
    EXPECT_EQ(sat.Resposta().codigoDeRetorno, 16000);
    sat.EnviarDadosVenda(vendaValida());
    EXPECT_EQ(sat.Resposta().codigoDeRetorno, 6006);
    sat.DesbloquearSAT();
    EXPECT_EQ(sat.Resposta().codigoDeRetorno, 17000);

    const QByteArray rede = "<config><tipoInter>ETHE</tipoInter><tipoLan>DHCP</tipoLan><proxy>0</proxy></config>";
    sat.ConfigurarInterfaceDeRede(rede);
    EXPECT_EQ(sat.Resposta().codigoDeRetorno, 12000);
    EXPECT_EQ(simulador.ultimaConfiguracaoDeRede(), rede);

    sat.EnviarDadosVenda(vendaValida());
    ASSERT_EQ(sat.Resposta().codigoDeRetorno, 6000);
    // Saved first because the query below is itself a call and gets a new session number.
    const int sessaoDaVenda = sat.numeroSessao();
    sat.ConsultarNumeroSessao(sessaoDaVenda);
    // The query answers with the stored result of that session, so the code is the sale's 6000.
    EXPECT_EQ(sat.Resposta().codigoDeRetorno, 6000);

    sat.TrocarCodigoDeAtivacao(1, "Novo-Codigo-77");
    EXPECT_EQ(sat.Resposta().codigoDeRetorno, 18000);
    // The device already has the new code while the callback still gives the old one, hence 10001.
    // The driver does not remember the new code by itself; the program must start returning it.
    sat.ConsultarStatusOperacional();
    EXPECT_EQ(sat.Resposta().codigoDeRetorno, 10001);
    codigo = "Novo-Codigo-77";
    sat.ConsultarStatusOperacional();
    EXPECT_EQ(sat.Resposta().codigoDeRetorno, 10000);

    sat.ExtrairLogs();
    EXPECT_EQ(sat.Resposta().codigoDeRetorno, 15000);
    // Field 5 holds the device's log in Base64, and the earlier sale must appear in it.
    EXPECT_TRUE(QByteArray::fromBase64(sat.Resposta().campo(5).toLatin1()).contains("|06000|"));
    sat.AtualizarSoftwareSAT();
    EXPECT_EQ(sat.Resposta().codigoDeRetorno, 14000);
    sat.ComunicarCertificadoICPBRASIL("CERTIFICADO");
    EXPECT_EQ(sat.Resposta().codigoDeRetorno, 5000);
    sat.TesteFimAFim(vendaValida());
    EXPECT_EQ(sat.Resposta().codigoDeRetorno, 9000);
    sat.AtivarSAT(1, QStringLiteral("44.555.666/0001-81"), 35);
    EXPECT_EQ(sat.Resposta().codigoDeRetorno, 4000);
}

// Each callback is removed in turn, and the driver must stop with its own message instead of
// sending an empty value.
TEST_F(SatTest, SecretsComeOnlyFromTheCallbacks)
{
    sat.OnGetcodigoDeAtivacao = nullptr;
    try {
        sat.EnviarDadosVenda(vendaValida());
        FAIL() << "sem erro";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Código de ativação do SAT não informado."));
    }
    // With the code supplied again, the signature is the only thing missing. The sale's <signAC/>
    // is blank, so the driver has to ask for it.
    sat.OnGetcodigoDeAtivacao = [] { return kCodigo; };
    sat.OnGetsignAC = nullptr;
    try {
        sat.EnviarDadosVenda(vendaValida());
        FAIL() << "sem erro";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Assinatura do Aplicativo Comercial (signAC) não informada."));
    }
}

TEST(SatRespostaTest, SplitsTheDevicesAnswers)
{
    struct Caso {
        const char *texto;
        int sessao, retorno, erro;
        const char *mensagem;
    };
    // The third field decides the layout: if it is a number it is the error code and the message
    // follows, otherwise it is the message itself. Without an error field, a refusal such as 06001
    // is repeated as the error, while 08000 and 10000 give 0.
    const Caso casos[] = {
        {"123456|08000|SAT em operação||", 123456, 8000, 0, "SAT em operação"},
        {"1|06000|0000|Emitido com sucesso + conteúdo notas.|||QUJD|20261218103000|CFe1|25.00||Q", 1, 6000, 0,
         "Emitido com sucesso + conteúdo notas."},
        {"2|06010|1004|Rejeição: CNPJ do emitente inválido|||", 2, 6010, 1004, "Rejeição: CNPJ do emitente inválido"},
        {"3|06001|Código de ativação inválido||", 3, 6001, 6001, "Código de ativação inválido"},
        {"4|10000|Resposta com Sucesso.|||900004019|DHCP", 4, 10000, 0, "Resposta com Sucesso."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        const auto r = devices::interpretaRespostaSat(QString::fromUtf8(c.texto));
        EXPECT_EQ(r.numeroSessao, c.sessao);
        EXPECT_EQ(r.codigoDeRetorno, c.retorno);
        EXPECT_EQ(r.codigoDeErro, c.erro);
        EXPECT_EQ(r.mensagemRetorno, QString::fromUtf8(c.mensagem));
    }
    // An empty text, one without separators and one whose codes are not numbers all raise an error
    // rather than giving a reply full of zeros.
    for (const char *lixo : {"", "erro", "abc|def|x"}) {
        SCOPED_TRACE(lixo);
        EXPECT_THROW(devices::interpretaRespostaSat(QString::fromUtf8(lixo)), base::Error);
    }
}

} // namespace

namespace {

// The MF-e integrator as the test plays it: while the driver waits, it reads the request from
// the input folder and writes the answer the device would give into the output folder.
class IntegradorTest : public ::testing::Test {
protected:
    IntegradorTest()
    {
        sat.Modelo = SatModelo::mfe_Integrador_XML;
        sat.ConfigIntegrador.pastaInput = pasta.file(QStringLiteral("Input"));
        sat.ConfigIntegrador.pastaOutput = pasta.file(QStringLiteral("Output"));
        sat.ConfigIntegrador.timeout = 3;
        sat.OnGetcodigoDeAtivacao = [] { return kCodigo; };
        sat.OnGetsignAC = [] { return kSignAC; };
        // The driver calls this while it waits, with the seconds left. Moving the clock here makes
        // time pass without real waiting, and returning false lets the wait go on.
        sat.ConfigIntegrador.aguardando = [this](int restantes) {
            esperas << restantes;
            relogio.advance(1000);
            if (!resposta.isEmpty())
                responde();
            return false;
        };
        QDir().mkpath(sat.ConfigIntegrador.pastaOutput);
    }

    // Plays one exchange. Exactly one request must be in the folder, so it is deleted once read;
    // otherwise the next call would find two. A failed ASSERT leaves only this function, and the
    // driver then waits until its time runs out.
    void responde()
    {
        const QDir entrada(sat.ConfigIntegrador.pastaInput);
        const QStringList pedidos = entrada.entryList({QStringLiteral("*.xml")}, QDir::Files);
        ASSERT_EQ(pedidos.size(), 1);
        QFile f(entrada.filePath(pedidos.first()));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        pedido = f.readAll();
        f.close();
        f.remove();
        // The request's identifier goes into both the name and the body of the answer, which ties
        // the two together.
        const QString id = devices::primeiroElemento(pedido, QStringLiteral("Identificador"));
        QFile saida(QDir(sat.ConfigIntegrador.pastaOutput).filePath(QStringLiteral("resposta-%1.xml").arg(id)));
        ASSERT_TRUE(saida.open(QIODevice::WriteOnly));
        // The file is closed when the function returns, so the whole answer is on disk before the
        // driver looks again.
        saida.write("<Integrador><Identificador><Valor>" + id.toLatin1() + "</Valor></Identificador>"
                    "<Resposta><retorno>" + resposta + "</retorno></Resposta></Integrador>");
    }

    // Replaces the current time for the life of the fixture; it moves only through advance().
    base::ClockOverride relogio{QDateTime(QDate(2026, 12, 18), QTime(10, 0))};
    testsupport::TempDir pasta;
    Sat sat;
    QByteArray resposta;
    QByteArray pedido;
    QList<int> esperas;
};

TEST_F(IntegradorTest, Request_InInputFolder_AnswerReadFromOutputFolder)
{
    resposta = "777|08000|SAT em operação||";
    sat.ConsultarSAT();
    EXPECT_EQ(sat.Resposta().codigoDeRetorno, 8000);
    EXPECT_EQ(sat.Resposta().mensagemRetorno, QStringLiteral("SAT em operação"));
    EXPECT_EQ(leCampo(pedido, QStringLiteral("Componente"), QStringLiteral("Nome")), QStringLiteral("MF-e"));
    EXPECT_EQ(leCampo(pedido, QStringLiteral("Metodo"), QStringLiteral("Nome")), QStringLiteral("ConsultarSAT"));
    EXPECT_TRUE(pedido.contains("<Nome>numeroSessao</Nome><Valor>" + QByteArray::number(sat.numeroSessao()) + "</Valor>"));
    // The driver removes the answer once read, so it cannot be taken for the answer to a later
    // call.
    EXPECT_TRUE(QDir(sat.ConfigIntegrador.pastaOutput).isEmpty());

    // The canned answer is still the one for a query, so only the request that was written is
    // checked here.
    sat.EnviarDadosVenda(vendaValida());
    EXPECT_EQ(leCampo(pedido, QStringLiteral("Metodo"), QStringLiteral("Nome")), QStringLiteral("EnviarDadosVenda"));
    EXPECT_TRUE(pedido.contains("<Nome>codigoDeAtivacao</Nome>"));
    EXPECT_TRUE(pedido.contains("CAFÉ TORRADO"));
}

// With `resposta` left empty the callback only moves the clock.
TEST_F(IntegradorTest, NoAnswer_TimesOutWithAMessage)
{
    try {
        sat.ConsultarSAT();
        FAIL() << "sem erro";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Tempo de espera esgotado aguardando a resposta do Integrador para ConsultarSAT."));
    }
    // A timeout of 3 gives four calls, the last with 0 seconds left, before the error is raised.
    EXPECT_EQ(esperas, (QList<int>{3, 2, 1, 0}));
}

} // namespace
