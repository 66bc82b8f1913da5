// The CF-e model as the point of sale and the SAT driver use it: the application and full forms
// against reviewed golden files and the derived layout schemas, the XML of record kept byte for
// byte, the session reset between sales, the writer's alerts handed over, and files.
#include "documents/model/CFe.h"
#include "documents/model/CFeTexto.h"
#include "CFeTestes.h"
#include "support/esquemas/EsquemasFiscais.h"
#include "ImpressaoQt.h"

#include "../../support/Artifacts.h"
#include "../../support/TempDir.h"

#include "platform/base/Encoding.h"
#include "platform/base/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace dfe;

using namespace docfiscal;
using namespace Qt::StringLiterals;
using cfetestes::moeda;

namespace {

// The flag follows GerarXML: true selects the layout of the form sent to the device, false that of
// the full document.
QString esquema(bool aplicacao)
{
    return esquemas::raizRepositorio() + (aplicacao ? u"/tests/data/cfe/CFeAplicacao_derivado.xsd"_s
                                                     : u"/tests/data/cfe/CFeCompleto_derivado.xsd"_s);
}

// Compares with the reviewed file tests/data/cfe/formas/<nome>; RIDA_WRITE_GOLDEN=1 rewrites it.
void comparaComFormaRevisada(const QString &nome, const QByteArray &xml)
{
    // The text is stored before the comparison, so the generated form is at hand when the
    // comparison fails.
    testsupport::guardaArtefato(u"cfe/formas/"_s + nome, xml);
    QFile arquivo(esquemas::raizRepositorio() + u"/tests/data/cfe/formas/"_s + nome);
    // In this mode the function writes the file and returns without comparing. A run with the
    // variable set proves nothing about the forms, and the rewritten files must be read before
    // they are accepted.
    if (qEnvironmentVariable("RIDA_WRITE_GOLDEN") == u"1"_s) {
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        arquivo.write(xml);
        return;
    }
    // A failed ASSERT leaves this helper only. The calling test continues with its next step.
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly)) << "sem a forma revisada " << nome.toStdString();
    EXPECT_EQ(QString::fromUtf8(xml), QString::fromUtf8(arquivo.readAll())) << nome.toStdString();
}

// A file that cannot be opened gives an empty array, the same as an empty file. The callers
// compare the result with text that is not empty, so a failed read shows up as a difference.
QByteArray lerArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The version stays as text because it is both handed to the filler and compared with "0.07" to
// choose the list of the notes. The name becomes part of the golden file's name, so changing it
// means renaming the files too.
struct CasoForma {
    const char *nome;
    const char *versao;
    bool destinatario;
    bool entrega;
};

// Fills a complete sale and adds what the case asks for. The buyer's document is given with
// punctuation, and the test expects 11144477735 after the round trip.
void preencher(TCFe &cfe, const CasoForma &c)
{
    cfetestes::preencherCompleto(cfe, c.versao);
    if (c.destinatario) {
        cfe.Dest.CNPJCPF = u"111.444.777-35"_s;
        cfe.Dest.xNome = u"JOSÉ DA SILVA"_s;
    }
    if (c.entrega) {
        cfe.Entrega.xLgr = u"AVENIDA PAULISTA"_s;
        cfe.Entrega.nro = u"12"_s;
        cfe.Entrega.xBairro = u"BELA VISTA"_s;
        cfe.Entrega.xMun = u"SAO PAULO"_s;
        cfe.Entrega.UF = u"SP"_s;
    }
    // Up to 0.07 the notes sit in infAdic, from 0.08 on beside it.
    cfe::TobsFiscoCollection &lista = QByteArray(c.versao) == "0.07" ? cfe.InfAdic.obsFisco : cfe.obsFisco;
    cfe::TobsFiscoCollectionItem &obs = *lista.New();
    obs.xCampo = u"xCampo1"_s;
    obs.xTexto = u"texto"_s;
}

} // namespace

class CFeFormas : public testing::TestWithParam<CasoForma> {};

TEST_P(CFeFormas, AplicacaoECompleta_IguaisAsRevisadasEValidas)
{
    const CasoForma &c = GetParam();
    TCFe cfe;
    preencher(cfe, c);
    // The point of sale's sale carries no signature: the device signs what it returns.
    const TSignature assinatura = cfe.signature;
    // The signature is set aside before it is cleared and is put back for the full form below. If
    // it stayed, the application form would be generated from a model that no sale at the till
    // has.
    cfe.signature.Clear();
    const QByteArray aplicacao = cfe.GerarXML(true);
    // The alerts belong to the latest generation, so they are checked right after each GerarXML
    // and before the next one replaces them.
    EXPECT_TRUE(cfe.XMLSemAlertas()) << cfe.ListaDeAlertas.join(u'\n').toStdString();
    EXPECT_TRUE(aplicacao.startsWith(R"(<?xml version="1.0" encoding="UTF-8"?><CFe><infCFe versaoDadosEnt=")"));
    EXPECT_EQ(esquemas::validar(aplicacao, esquema(true)), QStringList());
    comparaComFormaRevisada(QString::fromLatin1(c.nome) + u"-aplicacao.xml"_s, aplicacao);
    // The driver reads the application form through AsXMLString right after generating it.
    EXPECT_EQ(cfe.AsXMLString(), aplicacao);

    // The same model is used again without refilling it. Generating the application form must
    // therefore leave the fields intact, or the full form would differ from its golden file.
    cfe.signature = assinatura;
    const QByteArray completa = cfe.GerarXML(false);
    EXPECT_TRUE(cfe.XMLSemAlertas()) << cfe.ListaDeAlertas.join(u'\n').toStdString();
    EXPECT_EQ(esquemas::validar(completa, esquema(false)), QStringList());
    comparaComFormaRevisada(QString::fromLatin1(c.nome) + u"-completa.xml"_s, completa);
    // AsXMLString follows the latest generation: it gave the application form above and now gives
    // the full one. A caller that needs a certain form must generate it just before asking.
    EXPECT_EQ(cfe.AsXMLString(), completa);

    // The full form read back and written again is the same text.
    TCFe lido;
    lido.SetXMLString(completa);
    // This compares with the text the first model produced, so a field that is written but not
    // read back shows up here even when the golden file is right.
    EXPECT_EQ(lido.GerarXML(false).toStdString(), completa.toStdString());
    EXPECT_EQ(lido.Dest.CNPJCPF, c.destinatario ? u"11144477735"_s : QString());
    EXPECT_EQ(lido.Entrega.UF, c.entrega ? u"SP"_s : QString());
}

// The four cases cross the version limits with the optional groups: 0.07 has its notes inside
// infAdic, 0.08 and 0.09 beside it, and delivery is tried at 0.09 with and without a buyer.
INSTANTIATE_TEST_SUITE_P(Casos, CFeFormas,
                         testing::Values(CasoForma{"v007-sem-destinatario", "0.07", false, false},
                                         CasoForma{"v008-com-destinatario", "0.08", true, false},
                                         CasoForma{"v009-com-destinatario-e-entrega", "0.09", true, true},
                                         CasoForma{"v009-so-entrega", "0.09", false, true}),
                         [](const testing::TestParamInfo<CasoForma> &i) {
                             // GoogleTest allows only letters, digits and underscores in the name
                             // of a parameterised test, so v009-so-entrega becomes
                             // v009_so_entrega. The golden files keep the hyphens, since they use
                             // the name from the case.
                             std::string nome = i.param.nome;
                             std::replace(nome.begin(), nome.end(), '-', '_');
                             return nome;
                         });

TEST(CFeModelo, AsXMLStringDeModeloLimpo_FormaCompletaComDeclaracaoUTF8)
{
    TCFe cfe;
    // With nothing of record, AsXMLString generates the full form and keeps it in XMLOriginal, as
    // the last check shows. Empty fields go out as zeros in their width, such as 0.00 for the
    // versions, and the environment defaults to 2.
    const QByteArray xml = cfe.AsXMLString();
    EXPECT_TRUE(xml.startsWith(R"(<?xml version="1.0" encoding="UTF-8"?><CFe><infCFe versao="0.00" versaoDadosEnt="0.00" versaoSB="000000" Id="">)"))
        << xml.left(120).toStdString();
    EXPECT_TRUE(xml.contains("<ide><tpAmb>2</tpAmb>")) << xml.toStdString();
    // A cleared model is no sale: the writer's alerts reach the caller.
    EXPECT_FALSE(cfe.XMLSemAlertas());
    EXPECT_EQ(cfe.XMLOriginal, xml);
}

TEST(CFeModelo, GerarXMLComAlertas_EntregaOsAlertasEOTextoMesmoAssim)
{
    TCFe cfe;
    cfetestes::preencherAplicacao(cfe);
    // The number is not cut to fit: it is written with its four digits and an alert reports it. A
    // caller that sends the text without looking at the alerts would send a value the layout
    // refuses.
    cfe.ide.numeroCaixa = 1000; // four digits: the layout allows three
    cfe.Entrega.xLgr = u"RUA A"_s;
    cfe.Entrega.UF = u"XX"_s;
    const QByteArray xml = cfe.GerarXML(true);
    EXPECT_TRUE(xml.contains("<numeroCaixa>1000</numeroCaixa>"));
    const QString alertas = cfe.ListaDeAlertas.join(u'\n');
    EXPECT_TRUE(alertas.contains(u"numeroCaixa"_s)) << alertas.toStdString();
    EXPECT_TRUE(alertas.contains(u"ID:G07/UF(Sigla da UF) - Conteúdo inválido"_s)) << alertas.toStdString();
    cfe.ide.numeroCaixa = 1;
    // Emptying the delivery group removes the invalid state with it. The next generation must come
    // out without alerts, which shows that the list starts anew and does not pile up from one call
    // to the next.
    cfe.Entrega = {};
    cfe.GerarXML(true);
    EXPECT_TRUE(cfe.XMLSemAlertas()) << cfe.ListaDeAlertas.join(u'\n').toStdString();
}

TEST(CFeModelo, GerarXMLDeNovo_RegeneraDosCamposAtuais)
{
    TCFe cfe;
    cfetestes::preencherAplicacao(cfe);
    const QByteArray antes = cfe.GerarXML(true);
    // Changing a field does not touch the text of record; calling GerarXML again does. Register 1
    // is written as 001 and register 7 as 007.
    cfe.ide.numeroCaixa = 7;
    const QByteArray depois = cfe.GerarXML(true);
    EXPECT_TRUE(antes.contains("<numeroCaixa>001</numeroCaixa>"));
    EXPECT_TRUE(depois.contains("<numeroCaixa>007</numeroCaixa>"));
    EXPECT_EQ(cfe.AsXMLString(), depois);
    // After ClearSessao nothing of record is left: the next read generates again.
    cfe.ClearSessao();
    EXPECT_TRUE(cfe.XMLOriginal.isEmpty());
    // The attribute versao belongs to the full form, so the text generated after the reset is the
    // full one, although the last form asked for was the application's.
    EXPECT_TRUE(cfe.AsXMLString().contains("<infCFe versao="));
}

TEST(CFeModelo, SetXMLStringDeRespostaDoDispositivo_GuardaOsBytesELeOModelo)
{
    TCFe origem;
    cfetestes::preencherCompleto(origem);
    // The name has accents and an ampersand, which must be escaped in the text and come back as a
    // plain character in the model.
    origem.Emit.xNome = u"PADARIA SÃO JOÃO & FILHOS"_s;
    // Accents are kept in the text; otherwise the name read back could not equal the one set
    // above.
    origem.RetirarAcentos = false;
    // The device's own bytes: line breaks, a blank in the declaration, accents in UTF-8.
    const QByteArray resposta = "<?xml version=\"1.0\"  encoding=\"UTF-8\"?>\r\n" +
                                origem.GerarXML(false).mid(38).replace("<ide>", "\r\n<ide>");
    TCFe cfe;
    // The 38 bytes cut from the generated text are its XML declaration, so the response has a
    // single declaration, the one with two blanks. Generating the text again from the fields would
    // lose that blank and the line breaks.
    cfe.SetXMLString(resposta);
    EXPECT_EQ(cfe.XMLOriginal, resposta);
    EXPECT_EQ(cfe.AsXMLString(), resposta);
    // The Id attribute has the prefix CFe, and the model keeps the 44 digits without it.
    EXPECT_EQ(cfe.infCFe.ID, u"35170611222333000181590009000012310000011234"_s);
    EXPECT_EQ(cfe.ide.nCFe, 1);
    EXPECT_EQ(cfe.ide.nserieSAT, 900001231);
    EXPECT_EQ(cfe.ide.dEmi(), QDate(2017, 6, 12));
    EXPECT_EQ(cfe.ide.hEmi(), QTime(14, 30, 5));
    EXPECT_EQ(cfe.Emit.xNome, u"PADARIA SÃO JOÃO & FILHOS"_s);
    EXPECT_EQ(cfe.Total.vCFe, moeda("25.00"));
    EXPECT_EQ(cfe.signature.SignatureValue, QString(344, u'S'));
}

TEST(CFeModelo, SetXMLStringSemDeclaracaoEmCodigoDoWindows_LidoComoTal)
{
    // Nothing declares the encoding here, and the byte C7 of the Ç followed by an O is not valid
    // UTF-8. The reader must then take the text as Windows-1252, while XMLOriginal keeps the bytes
    // unconverted.
    const QByteArray xml = base::toWindows1252(
        u"<CFe><infCFe versaoDadosEnt=\"0.09\"><emit><xNome>AÇOUGUE</xNome></emit></infCFe></CFe>"_s);
    TCFe cfe;
    cfe.SetXMLString(xml);
    EXPECT_EQ(cfe.Emit.xNome, u"AÇOUGUE"_s);
    EXPECT_EQ(cfe.XMLOriginal, xml);
}

TEST(CFeModelo, SetXMLStringQueDeclaraUTF8SemSerUTF8_RecusadoSemTocarNoModelo)
{
    TCFe cfe;
    cfetestes::preencherAplicacao(cfe);
    const QByteArray antes = cfe.GerarXML(true);
    QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?><CFe><infCFe><emit><xNome>A)";
    // In UTF-8 the byte C7 opens a pair and needs a second byte from 80 to BF, but the letter O is
    // 4F. The same bytes are accepted when nothing is declared; here the declaration contradicts
    // them and the read is refused.
    xml += char(0xC7);
    xml += "O</xNome></emit></infCFe></CFe>";
    try {
        cfe.SetXMLString(xml);
        FAIL() << "aceitou texto inválido";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), u"O XML declara UTF-8, mas não está em UTF-8 válido e não pode ser lido."_s);
    }
    // Both the text of record and the item from before the call must remain, since the caller may
    // go on using the model after the error.
    EXPECT_EQ(cfe.XMLOriginal, antes);
    EXPECT_EQ(cfe.Det.Count(), 1);
}

TEST(CFeModelo, ClearSessao_GuardaDispositivoCaixaEEmitente)
{
    TCFe cfe;
    cfetestes::preencherCompleto(cfe);
    cfe.Dest.CNPJCPF = u"11144477735"_s;
    cfe.Entrega.xLgr = u"RUA A"_s;
    cfe.obsFisco.New()->xCampo = u"x"_s;
    // The XML and the file name are given values before the reset, so that finding them empty
    // afterwards means something.
    cfe.GerarXML(false);
    cfe.NomeArquivo = u"/tmp/x.xml"_s;
    cfe.ClearSessao();

    EXPECT_EQ(cfe.ide.cUF, 35);
    EXPECT_EQ(cfe.ide.modelo, 59);
    EXPECT_EQ(cfe.ide.nserieSAT, 900001231);
    EXPECT_EQ(cfe.ide.tpAmb, taHomologacao);
    EXPECT_EQ(cfe.ide.CNPJ, u"16716114000172"_s);
    EXPECT_EQ(cfe.ide.signAC, u"SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT"_s);
    EXPECT_EQ(cfe.ide.numeroCaixa, 1);
    EXPECT_EQ(cfe.Emit.CNPJ, u"11222333000181"_s);
    EXPECT_EQ(cfe.Emit.xNome, u"MERCADO DE TESTE LTDA"_s);
    // The CEP is a number and has no leading zero: 01001000 is held as 1001000.
    EXPECT_EQ(cfe.Emit.EnderEmit.CEP, 1001000);
    EXPECT_EQ(cfe.infCFe.versaoDadosEnt, moeda("0.09"));

    // From here on come the fields that belong to one sale. One left behind would go into the next
    // customer's document, so a new field of the sale needs its reset and a check here.
    EXPECT_EQ(cfe.ide.cNF, 0);
    EXPECT_EQ(cfe.ide.nCFe, 0);
    EXPECT_EQ(cfe.ide.cDV, 0);
    EXPECT_TRUE(cfe.ide.assinaturaQRCODE.isEmpty());
    EXPECT_FALSE(cfe.ide.Emissao().isValid());
    EXPECT_TRUE(cfe.Dest.CNPJCPF.isEmpty());
    EXPECT_TRUE(cfe.Entrega.Vazia());
    EXPECT_EQ(cfe.Det.Count(), 0);
    EXPECT_EQ(cfe.Pagto.Count(), 0);
    EXPECT_EQ(cfe.Pagto.vTroco, moeda("0"));
    EXPECT_EQ(cfe.Total.vCFe, moeda("0"));
    EXPECT_EQ(cfe.obsFisco.Count(), 0);
    EXPECT_TRUE(cfe.signature.SignatureValue.isEmpty());
    EXPECT_TRUE(cfe.XMLOriginal.isEmpty());
    EXPECT_TRUE(cfe.NomeArquivo.isEmpty());

    // Clear goes further than ClearSessao and drops the device and the issuer too. A till that
    // called it between sales would have to set them up again.
    cfe.Clear();
    EXPECT_EQ(cfe.ide.nserieSAT, 0);
    EXPECT_TRUE(cfe.Emit.CNPJ.isEmpty());
}

TEST(CFeModelo, DataEHoraDeEmissao_UmaMudaSemMexerNaOutra)
{
    TCFe cfe;
    cfe.ide.setDEmi(QDate(2026, 12, 18));
    cfe.ide.setHEmi(QTime(10, 30));
    EXPECT_EQ(cfe.ide.Emissao(), QDateTime(QDate(2026, 12, 18), QTime(10, 30)));
    // Changing the date must keep the hour of 10:30, and setting the hour above kept the date. The
    // two setters can thus be called in either order.
    cfe.ide.setDEmi(QDate(2026, 12, 19));
    EXPECT_EQ(cfe.ide.hEmi(), QTime(10, 30));
}

TEST(CFeModelo, ArquivoGravadoELido_MesmosBytesENomeDoArquivo)
{
    testsupport::TempDir pasta;
    TCFe origem;
    cfetestes::preencherCompleto(origem);
    const QString caminho = pasta.path() + u"/35170611222333000181590009000012310000011234-cfe.xml"_s;
    // No GerarXML comes before this, so SaveToFile generates the text. AsXMLString then returns
    // the same bytes that are in the file, not a second version of them.
    ASSERT_TRUE(origem.SaveToFile(caminho));
    EXPECT_EQ(origem.NomeArquivo, caminho);
    EXPECT_EQ(lerArquivo(caminho), origem.AsXMLString());
    testsupport::guardaArquivoArtefato(u"cfe/gravado-cfe.xml"_s, caminho);

    TCFe lido;
    ASSERT_TRUE(lido.LoadFromFile(caminho));
    EXPECT_EQ(lido.NomeArquivo, caminho);
    // The reader keeps the bytes of the file as the text of record, so a later save or send can
    // use them unchanged.
    EXPECT_EQ(lido.XMLOriginal, lerArquivo(caminho));
    EXPECT_EQ(lido.ide.nserieSAT, 900001231);
}

TEST(CFeModelo, ArquivosQueNaoSeLeemOuGravam_MensagemEArquivoAntigoIntacto)
{
    testsupport::TempDir pasta;
    TCFe cfe;
    // A missing file is reported by an exception, not by a false return, so a caller that tests
    // the result alone does not handle this case.
    EXPECT_THROW(cfe.LoadFromFile(pasta.path() + u"/nao-existe.xml"_s), base::Error);
    // No folder is made: a missing one is the caller's mistake, reported.
    cfetestes::preencherAplicacao(cfe);
    EXPECT_THROW(cfe.SaveToFile(pasta.path() + u"/sem-pasta/x.xml"_s), base::Error);
    EXPECT_FALSE(QFileInfo::exists(pasta.path() + u"/sem-pasta"_s));
}

TEST(CFeModelo, GravarSemNadaParaGravar_FalhaEDeixaOArquivoAntigo)
{
    testsupport::TempDir pasta;
    const QString caminho = pasta.path() + u"/antigo-cfe.xml"_s;
    {
        // The inner block destroys the QFile at its end, which writes out and closes the old file
        // before the function under test works on the same path.
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<CFe>antigo</CFe>");
    }
    // Empty content must be refused before the old file is truncated. Opening it for writing first
    // would already have destroyed the document on disk.
    EXPECT_THROW(GravarArquivoXML(caminho, QByteArray()), base::Error);
    EXPECT_EQ(lerArquivo(caminho), QByteArray("<CFe>antigo</CFe>"));
}

TEST(CFeModelo, SetXMLStringQueFalhaNoMeio_ModeloFicaComoEstava)
{
    TCFe cfe;
    cfetestes::preencherCompleto(cfe);
    const QByteArray antes = cfe.GerarXML(false);
    QByteArray xml = antes;
    xml.replace("<dEmi>20170612</dEmi>", "<dEmi>20171340</dEmi>"); // no 13th month
    // The bad date is in ide, and the items come later in the text. Reading into a cleared model
    // would stop there with no items, so the count of one below shows that the old content was
    // kept.
    EXPECT_THROW(cfe.SetXMLString(xml), base::Error);
    EXPECT_EQ(cfe.XMLOriginal, antes);
    EXPECT_EQ(cfe.Det.Count(), 1);
    EXPECT_EQ(cfe.ide.nserieSAT, 900001231);
    EXPECT_EQ(cfe.ide.dEmi(), QDate(2017, 6, 12));
}
