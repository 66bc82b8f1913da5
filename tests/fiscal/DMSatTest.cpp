// The SAT data module's set-up: driver model and library, the sale data from the company, the
// software house and the cash register, the data version, the SDK identities, the regime, the
// extract printer by the terminal's printer kind, the credentials and the MF-e error text.
#include "support/config/ConfigFixture.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "fiscal/DMSat.h"

#include "platform/base/Paths.h"
#include "platform/security/SecretStore.h"
#include "support/PseudoTerminal.h"
#include "support/SimuladorIntegrador.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using devices::SatModelo;

namespace {

// Checks how the SAT module turns database rows into driver settings. SetUp() writes a complete
// set of rows and creates the module last; a test then changes single columns through terminal()
// or parametros() and calls ConfiguraSAT() again, which reads the tables anew. The module lives
// through the whole test, so a value that a set-up does not replace, such as model, version or
// regime, stays from the call before. Several tables of cases depend on that and must keep their
// order. The payment tests add a simulated integrator that records the requests.
class DMSat : public configtest::ConfigTest {
protected:
    // The base comes first, as it provides the database and dados. The computer name is set before
    // CriaTerminal(), because terminal() finds its row by that name. CONFIG holds the software
    // house and EMPRESA the shop; their different CNPJs show which one ends up where.
    void SetUp() override
    {
        ConfigTest::SetUp();
        dados->nometerminal = core::TDados::Getcomputer();
        dados->CriaTerminal();
        dados->idCaixa = 7;
        executa(QStringLiteral("update CONFIG set CNPJ = '08.723.218/0001-86', EMPRESA = 'SOFTWARE HOUSE LTDA'"));
        executa(QStringLiteral("update EMPRESA set CNPJ = '11.222.333/0001-81', IE = '110.042.490.114', IM = '1234-5', "
                               "CRT = 1, SITE = 'WWW.BOAVISTA.COM.BR', EMAIL = 'CONTATO@BOAVISTA.COM.BR' where CODIGO = 1"));
        executa(QStringLiteral("update VENDAS_PARAMETROS set CFE_VERSAO = '0.08', AMBIENTE = 1, TIPO_APLICATIVO = 'S', "
                               "CODIGO_ATIVACAO = '12345678', CODIGO_VINCULACAO = 'SGR-SAT SISTEMA DE GESTAO' where EMPRESA = 1"));
        terminal(QStringLiteral("TIPO_SAT_DLL = 'satDinamico_cdecl', CAMINHO_SAT_DLL = '/opt/sat/libsat.so', "
                                "MODELO_SAT_DLL = 'N', TIPOIMPRESSORA = '1', PORTA = 'Impressora Fiscal'"));
        sat = std::make_unique<fiscal::TDMSat>(*dados);
    }
    // The module was built on *dados, so it is released before the base takes its own state down.
    void TearDown() override
    {
        sat.reset();
        ConfigTest::TearDown();
    }
    // The assignments go into the statement as they are, so the caller writes the quotes itself.
    // Only the computer name is bound, as :N.
    void terminal(const QString &atribuicoes)
    {
        executa(QStringLiteral("update VENDAS_TERMINAIS set ") + atribuicoes + QStringLiteral(" where NOME = :N"),
                {{"N", core::TDados::Getcomputer()}});
    }
    // Changes the row of company 1 only. The module notices nothing until ConfiguraSAT() runs
    // again.
    void parametros(const QString &atribuicoes)
    {
        executa(QStringLiteral("update VENDAS_PARAMETROS set ") + atribuicoes + QStringLiteral(" where EMPRESA = 1"));
    }
    std::unique_ptr<fiscal::TDMSat> sat;
};

TEST_F(DMSat, ConfiguraSAT_TakesTheDriverAndSaleDataFromTheDatabase)
{
    sat->ConfiguraSAT();
    const devices::SatConfig &c = sat->DAZuSAT1.Config;
    EXPECT_EQ(sat->DAZuSAT1.Modelo, SatModelo::satDinamico_cdecl);
    EXPECT_EQ(sat->DAZuSAT1.NomeDLL, QStringLiteral("/opt/sat/libsat.so"));
    // The log file goes to the folder CFe/Log below the program folder, and that folder must exist
    // after the set-up.
    EXPECT_EQ(QFileInfo(sat->DAZuSAT1.ArqLOG).fileName(), QStringLiteral("DAZULOG.TXT"));
    EXPECT_TRUE(QDir(fiscal::TDMSat::PastaLog()).exists());
    EXPECT_EQ(fiscal::TDMSat::PastaLog(), base::pathJoin(base::programFolder(), QStringLiteral("CFe"), QStringLiteral("Log")));
    EXPECT_EQ(c.ide_numeroCaixa, 7);
    // Masks are removed on the way to the driver: 08.723.218/0001-86 becomes 08723218000186, and
    // the municipal registration 1234-5 becomes 12345.
    EXPECT_EQ(c.ide_CNPJ, QStringLiteral("08723218000186"));
    EXPECT_EQ(c.emit_CNPJ, QStringLiteral("11222333000181"));
    EXPECT_EQ(c.emit_IE, QStringLiteral("110042490114"));
    EXPECT_EQ(c.emit_IM, QStringLiteral("12345"));
    EXPECT_EQ(c.emit_cRegTrib, devices::SatRegTrib::RTSimplesNacional);
    // In this column 1 means the test environment; a case further down uses 0 for production.
    EXPECT_EQ(c.ide_tpAmb, devices::SatAmbiente::taHomologacao);
    EXPECT_DOUBLE_EQ(c.infCFe_versaoDadosEnt, 0.08);
    EXPECT_FALSE(c.EhUTF8);
    EXPECT_EQ(c.PaginaDeCodigo, 0);
}

TEST_F(DMSat, DataVersion_EitherSeparatorReadsTheStoredNumber_OtherTextIsRefused)
{
    // Point and comma give the same number, and blanks around it are ignored. The last pair leaves
    // 0.07 in the driver, the value that the refused texts below must not disturb.
    const std::pair<const char *, double> casos[] = {{"0.08", 0.08}, {"0,08", 0.08}, {"0,07", 0.07}, {"", 0.09}, {" 0.07 ", 0.07}};
    for (const auto &[texto, versao] : casos) {
        SCOPED_TRACE(texto);
        parametros(QStringLiteral("CFE_VERSAO = '%1'").arg(QString::fromUtf8(texto)));
        sat->ConfiguraSAT();
        EXPECT_DOUBLE_EQ(sat->DAZuSAT1.Config.infCFe_versaoDadosEnt, versao);
    }
    // A version that is no number never becomes the default silently: the column is named, and
    // the driver keeps the version it had.
    for (const char *texto : {"abc", "versão", "0.0.8", "0,08a"}) {
        SCOPED_TRACE(texto);
        // Texts such as 0.0.8 and 0,08a begin like a number. Reading just the part that fits would
        // let them through, so the whole text has to be a number.
        parametros(QStringLiteral("CFE_VERSAO = '%1'").arg(QString::fromUtf8(texto)));
        try {
            sat->ConfiguraSAT();
            ADD_FAILURE() << "sem exceção";
        } catch (const base::Error &e) {
            // The message names the column and repeats the stored text, so the user can find the
            // setting to correct.
            EXPECT_TRUE(e.message().contains(QStringLiteral("CFE_VERSAO"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(texto))) << e.message().toStdString();
        }
        // The 0.07 comes from the last accepted text. Finding it here shows that the failed set-up
        // left the version alone.
        EXPECT_DOUBLE_EQ(sat->DAZuSAT1.Config.infCFe_versaoDadosEnt, 0.07);
    }
}

TEST_F(DMSat, ModelName_OnlyTheExactNameChangesTheDriversModel)
{
    // The order counts: the second name differs from a valid one only in its case, so it must
    // leave the model set by the first pair.
    const std::pair<const char *, SatModelo> casos[] = {
        {"mfe_Integrador_XML", SatModelo::mfe_Integrador_XML},
        {"satdinamico_cdecl", SatModelo::mfe_Integrador_XML}, // other case: the model stays
        {"satNenhum", SatModelo::satNenhum},
        {"satDinamico_stdcall", SatModelo::satDinamico_stdcall},
    };
    for (const auto &[nome, modelo] : casos) {
        SCOPED_TRACE(nome);
        terminal(QStringLiteral("TIPO_SAT_DLL = '%1'").arg(QLatin1String(nome)));
        sat->ConfiguraSAT();
        EXPECT_EQ(sat->DAZuSAT1.Modelo, modelo);
    }
}

TEST_F(DMSat, RegimeAndSdkIdentities_FollowTheCompanyAndTheEmulatorSwitch)
{
    // The environment defaults to 1, so only the production case has to state it.
    struct Caso {
        const char *nome;
        int crt;
        const char *aplicativo;
        const char *emulador;
        devices::SatRegTrib regime;
        bool identidadesDoKit;
        int ambiente = 1;
    };
    // The SDK identities need three things together: application S, environment 1 and a capital S
    // as emulator switch. The first case has them, and each of the others misses one. The last
    // must follow the third: CRT 4 sets no regime, so the normal one from CRT 3 remains.
    const Caso casos[] = {
        {"Simples excesso, emulador", 2, "S", "S", devices::SatRegTrib::RTSimplesNacional, true},
        {"emulador em produção: a empresa", 2, "S", "S", devices::SatRegTrib::RTSimplesNacional, false, 0},
        {"normal, emulador minúsculo", 3, "S", "s", devices::SatRegTrib::RTRegimeNormal, false},
        {"MEI mantém o regime anterior, MF-e", 4, "M", "S", devices::SatRegTrib::RTRegimeNormal, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        executa(QStringLiteral("update EMPRESA set CRT = :C where CODIGO = 1"), {{"C", c.crt}});
        parametros(QStringLiteral("TIPO_APLICATIVO = '%1', AMBIENTE = %2").arg(QLatin1String(c.aplicativo)).arg(c.ambiente));
        terminal(QStringLiteral("MODELO_SAT_DLL = '%1'").arg(QLatin1String(c.emulador)));
        sat->ConfiguraSAT();
        const devices::SatConfig &cfg = sat->DAZuSAT1.Config;
        EXPECT_EQ(cfg.emit_cRegTrib, c.regime);
        // Shop and software house both take the same SDK number when the identities apply;
        // otherwise each has its own from the database.
        EXPECT_EQ(cfg.emit_CNPJ, c.identidadesDoKit ? QStringLiteral("11111111111111") : QStringLiteral("11222333000181"));
        EXPECT_EQ(cfg.ide_CNPJ, c.identidadesDoKit ? QStringLiteral("11111111111111") : QStringLiteral("08723218000186"));
        EXPECT_EQ(cfg.emit_IE, c.identidadesDoKit ? QStringLiteral("111111111111") : QStringLiteral("110042490114"));
    }
}

TEST_F(DMSat, WithoutParameters_RaisesAndKeepsTheDriversSettings)
{
    // A marker value, so that any write to the driver before the exception would show at the end.
    sat->DAZuSAT1.NomeDLL = QStringLiteral("anterior.so");
    executa(QStringLiteral("delete from VENDAS_PARAMETROS where EMPRESA = 1"));
    try {
        sat->ConfiguraSAT();
        ADD_FAILURE() << "sem exceção";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Módulo DF-e ainda não foi configurado, impossível continuar!"));
    }
    EXPECT_EQ(sat->DAZuSAT1.NomeDLL, QStringLiteral("anterior.so"));
    // The printer's log name is present even though the set-up stopped at the missing parameters.
    EXPECT_TRUE(sat->ArqLogImpressora.contains(QStringLiteral("POSPRINTER_")));
}

TEST_F(DMSat, PrinterKindOne_TheDrawnExtractOnTheNamedPrinter)
{
    executa(QStringLiteral("update VENDAS_PARAMETROS set LOGOMARCA = :L where EMPRESA = 1"), {{"L", QStringLiteral("/nao/existe.png")}});
    sat->ConfiguraSAT();
    // Extrato points to one of the module's two extract objects, so comparing addresses tells
    // which one was chosen.
    EXPECT_EQ(sat->Extrato, &sat->DAZuSATExtratoFortes1);
    // With printer kind 1 the PORTA column holds the name of a printer, not a device path.
    EXPECT_EQ(sat->DAZuSATExtratoFortes1.Impressora, QStringLiteral("Impressora Fiscal"));
    EXPECT_EQ(sat->Extrato->Sistema, QStringLiteral("SOFTWARE HOUSE LTDA"));
    EXPECT_EQ(sat->Extrato->Site, QStringLiteral("WWW.BOAVISTA.COM.BR"));
    EXPECT_EQ(sat->Extrato->Email, QStringLiteral("CONTATO@BOAVISTA.COM.BR"));
    EXPECT_TRUE(sat->Extrato->ImprimeCodigoEan);
    EXPECT_EQ(sat->Extrato->ImprimeDescAcrescItem, docprint::idaiNunca);
    EXPECT_TRUE(sat->Extrato->Logo.isEmpty()) << "a missing logo file prints none";
    // The receipt printer must stay closed when the drawn extract is in use.
    EXPECT_FALSE(sat->DAZuPosPrinter1.Ativo());
}

TEST_F(DMSat, OtherPrinterKinds_TheReceiptPrinterOnTheTerminalsPortActivated)
{
    // A pseudo-terminal stands in for the serial device; the printer opens its slave path like a
    // real port.
    testsupport::PseudoTerminal porta;
    // The path is placed into the text with its quotes, because terminal() binds no value besides
    // the computer name.
    terminal(QStringLiteral("TIPOIMPRESSORA = '2', PORTA = :P, VELOCIDADE = 19200, COLUNAS = 48, MODELO = 'ppEscPosEpson'")
                 .replace(QStringLiteral(":P"), QStringLiteral("'") + porta.slavePath() + QStringLiteral("'")));
    sat->ConfiguraSAT();
    EXPECT_EQ(sat->Extrato, &sat->DAZuSATExtratoESCPOS1);
    EXPECT_TRUE(sat->DAZuPosPrinter1.Ativo());
    EXPECT_EQ(sat->DAZuPosPrinter1.ColunasFonteNormal(), 48);
    EXPECT_EQ(sat->DAZuPosPrinter1.Device().baud, 19200);
    // A second set-up on another port moves the printer there.
    testsupport::PseudoTerminal outra;
    // The printer is still active on the first port. It has to be closed and opened again for the
    // new path to take effect.
    terminal(QStringLiteral("PORTA = '") + outra.slavePath() + QStringLiteral("'"));
    sat->ConfiguraSAT();
    EXPECT_TRUE(sat->DAZuPosPrinter1.Ativo());
    EXPECT_EQ(sat->DAZuPosPrinter1.Porta(), outra.slavePath());
}

TEST_F(DMSat, Credentials_StoredPlainOrProtected_GivenInTheSystemCodePage)
{
    sat->ConfiguraSAT();
    EXPECT_EQ(sat->DAZuSAT1GetcodigoDeAtivacao(), QByteArray("12345678"));
    EXPECT_EQ(sat->DAZuSAT1GetsignAC(), QByteArray("SGR-SAT SISTEMA DE GESTAO"));
    // The same column may hold protected text; the getter has to return it in clear after the next
    // set-up.
    executa(QStringLiteral("update VENDAS_PARAMETROS set CODIGO_VINCULACAO = :V where EMPRESA = 1"),
            {{"V", security::protectSecret(QStringLiteral("ASSINATURA AÇÃO"))}});
    sat->ConfiguraSAT();
    // Ç and Ã arrive as one byte each, C7 and C3. In UTF-8 each would take two.
    EXPECT_EQ(sat->DAZuSAT1GetsignAC(), QByteArray("ASSINATURA A\xC7\xC3O"));
    // The driver asks for the code through this callback, which must lead to the same value as the
    // getter.
    EXPECT_EQ(sat->DAZuSAT1.OnGetcodigoDeAtivacao(), QByteArray("12345678"));
}

// --- MF-e integrator payment messages ---

class DMSatPagamentos : public DMSat {
protected:
    // The simulator is attached to the module's own integrator, so the module has to exist first.
    void SetUp() override
    {
        DMSat::SetUp();
        integrador = std::make_unique<testsupport::SimuladorIntegrador>(sat->DAZuIntegrador1);
    }
    std::unique_ptr<testsupport::SimuladorIntegrador> integrador;
};

TEST_F(DMSatPagamentos, EnviarPagamentoPOS_OneRequestWithANewRequestKey)
{
    const QString r1 = sat->EnviarPagamentoPOS(QStringLiteral("25CFE38D-3B92-46C0-91CA-CFF751A82D3D"), QStringLiteral("7"),
                                               QStringLiteral("POS-9"), QStringLiteral("11222333000181"),
                                               base::Currency::fromString(QStringLiteral("42.30")),
                                               base::Currency::fromString(QStringLiteral("42.30")), QStringLiteral("3"));
    EXPECT_TRUE(r1.contains(QStringLiteral("<IDPagamento>123456</IDPagamento>")));
    // A second request for the same terminal and key, sent only to compare the two request keys.
    sat->EnviarPagamentoPOS(QStringLiteral("25CFE38D-3B92-46C0-91CA-CFF751A82D3D"), QStringLiteral("7"), QStringLiteral("POS-9"),
                            QStringLiteral("11222333000181"), {}, base::Currency::fromString(QStringLiteral("1")), QStringLiteral("3"));
    ASSERT_EQ(integrador->pedidos.size(), 2);
    const testsupport::SimuladorIntegrador::Pedido &p = integrador->pedidos[0];
    EXPECT_EQ(p.componente, QStringLiteral("VFP-e"));
    EXPECT_EQ(p.metodo, QStringLiteral("EnviarPagamento"));
    EXPECT_EQ(p.parametros.value(QStringLiteral("chaveAcessoValidador")), QStringLiteral("25CFE38D-3B92-46C0-91CA-CFF751A82D3D"));
    EXPECT_EQ(p.parametros.value(QStringLiteral("Estabelecimento")), QStringLiteral("7"));
    EXPECT_EQ(p.parametros.value(QStringLiteral("SerialPos")), QStringLiteral("POS-9"));
    // Amounts go out as text with a decimal point and two places.
    EXPECT_EQ(p.parametros.value(QStringLiteral("ValorTotalVenda")), QStringLiteral("42.30"));
    EXPECT_EQ(p.parametros.value(QStringLiteral("CodigoMoeda")), QStringLiteral("BRL"));
    EXPECT_EQ(p.parametros.value(QStringLiteral("OrigemPagamento")), QStringLiteral("Caixa 3"));
    // A GUID without braces has 36 characters: 32 digits and 4 hyphens. It must differ between the
    // two requests.
    EXPECT_EQ(p.parametros.value(QStringLiteral("ChaveRequisicao")).size(), 36);
    EXPECT_NE(p.parametros.value(QStringLiteral("ChaveRequisicao")), integrador->pedidos[1].parametros.value(QStringLiteral("ChaveRequisicao")));
}

TEST_F(DMSatPagamentos, AnErrorAnswerRaisesItsText)
{
    // The answer is replaced by an error. The exception has to carry just its text, without the
    // surrounding XML.
    integrador->responde = [](const testsupport::SimuladorIntegrador::Pedido &) {
        return testsupport::SimuladorIntegrador::erro(QStringLiteral("Chave de acesso do validador inválida"));
    };
    try {
        sat->EnviarPagamentoPOS(QStringLiteral("X"), QStringLiteral("1"), QStringLiteral("S"), QStringLiteral("11222333000181"), {},
                                {}, QStringLiteral("1"));
        ADD_FAILURE() << "sem exceção";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Chave de acesso do validador inválida"));
    }
}

TEST_F(DMSatPagamentos, EnviarPagamentoTEF_EachTefPaymentWithTheCompanysValidatorKey)
{
    // Sale 50 gets three payments. Numbers 1 and 3 went through TEF, number 2 did not, so two
    // requests are expected.
    executa(QStringLiteral("insert into VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, TIPO, VALOR, FEZ_TEF, CODIGOAUTORIZACAO, BIN, "
                           "DONOCARTAO, DATAEXPIRACAO, REDE, PARCELAS, CODIGOPAGAMENTO, VALORPAGAMENTO, ID_FILA, TIPO_TEF, "
                           "ULTIMOSQUATRODIGITOS) values (1, 50, 1, 'C', 30, 'S', 'A1B2', '123456', 'JOAO', '12/29', 'CIELO', 2, "
                           "'PG1', 30, 77, 'CREDITO', '0123')"));
    executa(QStringLiteral("insert into VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, TIPO, VALOR, FEZ_TEF) values (2, 50, 1, 'D', 12, 'N')"));
    // This payment has no authorisation code, card digits or network, and it must be sent all the
    // same.
    executa(QStringLiteral("insert into VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, TIPO, VALOR, FEZ_TEF, ID_FILA) "
                           "values (3, 50, 1, 'E', 10, 'S', 78)"));
    sat->EnviarPagamentoTEF(50);
    ASSERT_EQ(integrador->pedidos.size(), 2);
    const testsupport::SimuladorIntegrador::Pedido &p = integrador->pedidos[0];
    EXPECT_EQ(p.metodo, QStringLiteral("EnviarStatusPagamento"));
    // The validator key is the value stored in CODIGO_VINCULACAO, the same one that serves as the
    // signature.
    EXPECT_EQ(p.parametros.value(QStringLiteral("chaveAcessoValidador")), QStringLiteral("SGR-SAT SISTEMA DE GESTAO"));
    EXPECT_EQ(p.parametros.value(QStringLiteral("CodigoAutorizacao")), QStringLiteral("A1B2"));
    EXPECT_EQ(p.parametros.value(QStringLiteral("InstituicaoFinanceira")), QStringLiteral("CIELO"));
    // The digits stay text, so the leading zero of 0123 is not lost.
    EXPECT_EQ(p.parametros.value(QStringLiteral("UltimosQuatroDigitos")), QStringLiteral("0123"));
    EXPECT_EQ(p.parametros.value(QStringLiteral("idFila")), QStringLiteral("77"));
    EXPECT_EQ(integrador->pedidos[1].parametros.value(QStringLiteral("idFila")), QStringLiteral("78"));
}

TEST_F(DMSatPagamentos, EnviaPagamentoTeste_NoKeyBuiltIn_TheSerialAskedAndTheAnswerShown)
{
    // Two dialogs follow each other: the user types the serial number, then sees the answer of the
    // integrator.
    dialogos->expect(testsupport::ScriptedDialogs::Kind::Input, QStringLiteral("POS123"), QStringLiteral("Informe o Serial do POS"));
    dialogos->expectInformation(QStringLiteral("<IDPagamento>123456</IDPagamento>"));
    sat->EnviaPagamentoTeste(QStringLiteral("11222333000181"), base::Currency::fromString(QStringLiteral("10")),
                             base::Currency::fromString(QStringLiteral("10")));
    ASSERT_EQ(integrador->pedidos.size(), 1);
    const testsupport::SimuladorIntegrador::Pedido &p = integrador->pedidos[0];
    // The caller passes no key, so it has to come from the company's parameters.
    EXPECT_EQ(p.parametros.value(QStringLiteral("chaveAcessoValidador")), QStringLiteral("SGR-SAT SISTEMA DE GESTAO"));
    EXPECT_EQ(p.parametros.value(QStringLiteral("Estabelecimento")), QStringLiteral("1"));
    EXPECT_EQ(p.parametros.value(QStringLiteral("SerialPos")), QStringLiteral("POS123"));
    EXPECT_EQ(p.parametros.value(QStringLiteral("OrigemPagamento")), QStringLiteral("Mesa 1234"));
    EXPECT_EQ(p.parametros.value(QStringLiteral("ChaveRequisicao")).size(), 36);
}

TEST_F(DMSatPagamentos, AnMfeDriverSendsThroughItsOwnIntegrator)
{
    // With this model the payment goes through the driver's integrator instead of the module's.
    // Both are simulated, and the counts at the end show which one was used.
    terminal(QStringLiteral("TIPO_SAT_DLL = 'mfe_Integrador_XML'"));
    sat->ConfiguraSAT();
    // The folders are set before the simulator is created, since it is built on this
    // configuration.
    sat->DAZuSAT1.ConfigIntegrador.pastaInput = base::pathJoin(base::programFolder(), QStringLiteral("mfe"), QStringLiteral("in"));
    sat->DAZuSAT1.ConfigIntegrador.pastaOutput = base::pathJoin(base::programFolder(), QStringLiteral("mfe"), QStringLiteral("out"));
    testsupport::SimuladorIntegrador doDriver(sat->DAZuSAT1.ConfigIntegrador);
    sat->EnviarPagamentoPOS(QStringLiteral("K"), QStringLiteral("1"), QStringLiteral("S"), QStringLiteral("11222333000181"), {}, {},
                            QStringLiteral("1"));
    EXPECT_EQ(doDriver.pedidos.size(), 1);
    EXPECT_EQ(integrador->pedidos.size(), 0);
}

// GetErroMFe() is static, so the test needs neither database nor module.
TEST(DMSatErroMFe, TheFirstValorOfAnErrorAnswer_OtherAnswersUnchanged)
{
    // In the first answer the entity &#225; becomes á and the second Valor is ignored. An error
    // without Valor gives an empty text, not the raw XML. An answer without Erro comes back as it
    // was.
    const std::pair<const char *, const char *> casos[] = {
        {"<Integrador><Resposta><Erro>1</Erro><Valor>Chave de acesso inv&#225;lida</Valor><Valor>2</Valor></Resposta></Integrador>",
         "Chave de acesso inválida"},
        {"<Integrador><Resposta><Erro>1</Erro><retorno>Valor ausente</retorno></Resposta></Integrador>", ""},
        {"<Integrador><Resposta><retorno>ok</retorno></Resposta></Integrador>",
         "<Integrador><Resposta><retorno>ok</retorno></Resposta></Integrador>"},
    };
    for (const auto &[xml, esperado] : casos) {
        SCOPED_TRACE(xml);
        EXPECT_EQ(fiscal::TDMSat::GetErroMFe(QString::fromUtf8(xml)), QString::fromUtf8(esperado));
    }
}

} // namespace
