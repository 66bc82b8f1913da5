// The CT-e module: the parameters row read back from the component and its printer, a bad value
// that changes nothing, and the status texts in the one shared window.
#include "CTeFixture.h"

#include "core/Dados.h"
#include "transport/DmCTe.h"

#include "support/Artifacts.h"
#include "support/LeituraPdf.h"
#include "support/TempDir.h"

#include <QDir>

namespace transporttest {
namespace {

using namespace Qt::StringLiterals;

// Drives the CT-e data module against a parameters row in the database. The configuration tests
// write columns of company 1, call ConfiguraCTe and read the outcome back from the component and
// its printer. A written column reaches the component only when ConfiguraCTe runs again, so the
// order is write, configure, check. A refused value must throw and leave the previous settings in
// place. The status test sends statuses straight to the component and reads the window shared with
// the NF-e module.
class DmCTeTest : public CTeTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the module is built from the dados and nfe it
        // leaves ready.
        CTeTest::SetUp();
        cte = std::make_unique<transport::TdmCTe>(*dados, *nfe);
    }
    void TearDown() override
    {
        // Reverse of SetUp: the module goes before the base tears down, so it never outlives the
        // dados and nfe it was built from.
        cte.reset();
        CTeTest::TearDown();
    }
    // The column name goes into the SQL text, since a bound parameter can only carry a value;
    // coluna must therefore be a plain identifier. The value is bound, so an empty QVariant()
    // writes NULL. Columns written earlier in the same test keep their values.
    void parametro(const QString &coluna, const QVariant &valor)
    {
        executa(u"update VENDAS_PARAMETROS set %1=:V where EMPRESA=1"_s.arg(coluna), {{u"V"_s, valor}});
    }
    // Only composes a path under the temporary folder. Nothing is created, so a test that writes
    // there has to make the folder itself.
    QString pasta(const QString &nome) { return QDir(raiz.path()).filePath(nome); }
    cte::TConfiguracoesCTe &conf() { return cte->DAZuCTe.Configuracoes(); }

    testsupport::TempDir raiz;
    std::unique_ptr<transport::TdmCTe> cte;
};

TEST_F(DmCTeTest, LayoutVersion_ZeroOneTwoAndEmptyMapped_AnyOtherRefusedNamingTheColumn)
{
    struct Caso {
        QVariant valor;
        // An empty optional marks a value that must be refused.
        std::optional<cte::TVersaoCTe> versao;
    };
    // 0, 1 and 2 give 2.00, 3.00 and 4.00, and NULL gives 4.00 just as 2 does.
    const Caso casos[] = {{0, cte::ve200}, {1, cte::ve300}, {2, cte::ve400}, {QVariant(), cte::ve400}, {7, std::nullopt}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.valor.toString().toStdString());
        // Another version first: the result never depends on the call before.
        conf().Geral().VersaoDF = cte::ve300;
        parametro(u"VERSAO_CTE"_s, c.valor);
        // The accepted values must replace the 3.00 set above; the case expecting 3.00 is the one
        // where the setting stays equal.
        if (c.versao) {
            cte->ConfiguraCTe();
            EXPECT_EQ(conf().Geral().VersaoDF, *c.versao);
        } else {
            try {
                cte->ConfiguraCTe();
                // ADD_FAILURE records the failure without throwing, so the version check after the
                // catch still runs.
                ADD_FAILURE() << "version 7 accepted";
            } catch (const std::exception &e) {
                EXPECT_TRUE(QString::fromUtf8(e.what()).contains(u"VERSAO_CTE"_s)) << e.what();
            }
            // Still the 3.00 put there before the call: the refused 7 wrote nothing.
            EXPECT_EQ(conf().Geral().VersaoDF, cte::ve300);
        }
    }
}

TEST_F(DmCTeTest, Environment_OnlyOneIsHomologation_ForTheComponentAndTheBuilders)
{
    // Only an exact 1 selects homologation; 0, 2 and NULL all fall to production.
    const std::pair<QVariant, dfe::TpcnTipoAmbiente> casos[] = {
        {0, dfe::taProducao}, {1, dfe::taHomologacao}, {2, dfe::taProducao}, {QVariant(), dfe::taProducao}};
    for (const auto &[valor, ambiente] : casos) {
        SCOPED_TRACE(valor.toString().toStdString());
        parametro(u"AMBIENTE"_s, valor);
        cte->ConfiguraCTe();
        EXPECT_EQ(conf().WebServices().Ambiente, ambiente);
        // Called on the class with the raw value, without a configured module. It has to agree
        // with the component, or a document could be built for one environment and sent to the
        // other.
        EXPECT_EQ(transport::TdmCTe::Ambiente(valor), ambiente);
    }
}

TEST_F(DmCTeTest, ShowMessages_OnlyAnUpperCaseS)
{
    // The first pair spells out its type because the list is deduced from it. The lower-case "s"
    // comes right after "S", so it has to switch off a flag that was just switched on.
    for (const auto &[valor, visualizar] : {std::pair{u"S"_s, true}, {u"s"_s, false}, {u"N"_s, false}}) {
        parametro(u"VISUALIZAR"_s, valor);
        cte->ConfiguraCTe();
        EXPECT_EQ(conf().WebServices().Visualizar, visualizar) << valor.toStdString();
    }
}

TEST_F(DmCTeTest, Folders_TrimmedWhereTheyAreFiledKeptAsStoredElsewhere_SaveFolderIsTheCTeFolder)
{
    // The blanks around the paths show which columns are trimmed: the event, sent and schema
    // folders lose them, the PATH_INU_CTE one keeps its leading blank.
    parametro(u"PATH_EVENTO_CTE"_s, u"  "_s + pasta(u"eventos"_s) + u"  "_s);
    parametro(u"PATH_ENVIADAS_CTE"_s, u" "_s + pasta(u"enviadas"_s) + u" "_s);
    parametro(u"PATH_SALVAR_CTE"_s, u" "_s + pasta(u"salvar"_s) + u" "_s);
    parametro(u"PATH_SCHEMA_CTE"_s, pasta(u"schemas"_s) + u" "_s);
    parametro(u"PATH_INU_CTE"_s, u" "_s + pasta(u"inutilizadas"_s));
    parametro(u"PATH_PDF_CTE"_s, pasta(u"pdf"_s));
    parametro(u"LOGOMARCA"_s, pasta(u"logo.png"_s));
    cte->ConfiguraCTe();

    const cte::TArquivosConfCTe &arq = conf().Arquivos();
    EXPECT_EQ(arq.PathEvento, pasta(u"eventos"_s));
    EXPECT_EQ(arq.PathCTe, pasta(u"enviadas"_s));
    // Trimmed first and then given a slash, so the stored blank does not end up before the
    // separator.
    EXPECT_EQ(arq.PathSchemas(), pasta(u"schemas"_s) + u"/"_s);
    EXPECT_EQ(arq.PathInu, u" "_s + pasta(u"inutilizadas"_s));
    // The stored save folder has no lasting effect: it ends as the CT-e folder.
    EXPECT_FALSE(arq.PathSalvar().contains(u"salvar"_s)) << arq.PathSalvar().toStdString();
    // Only the beginning is compared, which leaves room for whatever the component appends to the
    // folder.
    EXPECT_TRUE(arq.PathSalvar().startsWith(pasta(u"enviadas"_s))) << arq.PathSalvar().toStdString();
    EXPECT_TRUE(arq.AdicionarLiteral);
    EXPECT_TRUE(arq.EmissaoPathCTe);
    EXPECT_TRUE(arq.SepararPorMes());
    EXPECT_TRUE(arq.SepararPorCNPJ);
    EXPECT_FALSE(arq.Salvar);
    EXPECT_TRUE(arq.SalvarApenasCTeProcessados);

    // The module's own printer: its PDF folder with the trailing separator, portrait, the
    // supplier's line, the site and the logo.
    const docprint::TDAZuCTeDACTeRL &dacte = cte->DAZuCTeDACTeRL1;
    // Compares addresses: the component must print through this very object, not through another
    // printer with equal settings.
    EXPECT_EQ(cte->DAZuCTe.DACTE(), &cte->DAZuCTeDACTeRL1);
    // The separator here is the platform's, a backslash on Windows, whereas the schema folder
    // above ends in a fixed slash.
    EXPECT_EQ(dacte.PathPDF, pasta(u"pdf"_s) + QDir::separator());
    EXPECT_EQ(dacte.TipoDACTE, dfe::tiRetrato);
    // The same print settings are held twice, in ajustesDACTE() and on the printer, and the checks
    // below keep the two in step.
    const transport::AjustesDACTE &a = cte->ajustesDACTE();
    EXPECT_EQ(a.PathPDF, dacte.PathPDF);
    EXPECT_EQ(a.Sistema, u"SOFTWARE CASA | (48)3333-1111 (48)99999-2222"_s);
    EXPECT_EQ(a.Site, u"www.softwarecasa.com.br"_s);
    EXPECT_EQ(a.Logo, pasta(u"logo.png"_s));
    EXPECT_FALSE(a.ExpandeLogoMarca);
    EXPECT_EQ(dacte.Sistema, a.Sistema);
    EXPECT_EQ(dacte.Site, a.Site);
    EXPECT_EQ(dacte.Logo, a.Logo);
    EXPECT_TRUE(dacte.MostraPreview);
    EXPECT_FALSE(dacte.MostraStatus);

    const dfe::TWebServicesConf &ws = conf().WebServices();
    EXPECT_EQ(ws.UF(), u"SC"_s);
    EXPECT_EQ(ws.Tentativas(), 15);
    EXPECT_EQ(ws.IntervaloTentativas(), 1000u);
    EXPECT_EQ(ws.AguardarConsultaRet, 15000u);
    EXPECT_TRUE(ws.AjustaAguardaConsultaRet);
    EXPECT_FALSE(ws.Salvar);
    // The model stays the road CT-e's; only the CT-e OS send switches it.
    EXPECT_EQ(conf().Geral().ModeloDF(), cte::moCTe);
}

TEST_F(DmCTeTest, LibraryThatIsNoNumber_StopsBeforeAnySettingChanges)
{
    // A good configuration comes first, so that the checks at the end have known settings to find
    // again.
    parametro(u"PATH_ENVIADAS_CTE"_s, pasta(u"enviadas"_s));
    parametro(u"AMBIENTE"_s, 1);
    parametro(u"VERSAO_CTE"_s, 1);
    cte->ConfiguraCTe();
    // Read back instead of written as a literal, because this test does not choose the library of
    // the first configuration.
    const dfe::TSSLCryptLib cripto = conf().Geral().SSLCryptLib();

    // Another company's values with one bad column: none of them is taken.
    parametro(u"PATH_ENVIADAS_CTE"_s, pasta(u"outra"_s));
    // The environment goes from 1 to 0, the version from 1 to 2 and the state from SC to PR, so a
    // setting applied before the bad column was noticed would show below.
    parametro(u"AMBIENTE"_s, 0);
    parametro(u"VERSAO_CTE"_s, 2);
    parametro(u"UF"_s, u"PR"_s);
    parametro(u"CRYPTLIB"_s, u"x"_s);
    try {
        cte->ConfiguraCTe();
        ADD_FAILURE() << "CRYPTLIB x accepted";
    } catch (const std::exception &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(u"CRYPTLIB"_s)) << e.what();
    }
    EXPECT_EQ(conf().Arquivos().PathCTe, pasta(u"enviadas"_s));
    EXPECT_EQ(conf().WebServices().Ambiente, dfe::taHomologacao);
    EXPECT_EQ(conf().Geral().VersaoDF, cte::ve300);
    EXPECT_EQ(conf().WebServices().UF(), u"SC"_s);
    EXPECT_EQ(conf().Geral().SSLCryptLib(), cripto);
}

TEST_F(DmCTeTest, CompanyWithoutParameters_Said)
{
    // With the row gone there is nothing to configure from, and the call has to throw instead of
    // going on with earlier settings.
    executa(u"delete from VENDAS_PARAMETROS where EMPRESA=1"_s);
    EXPECT_THROW(cte->ConfiguraCTe(), std::exception);
}

TEST_F(DmCTeTest, Statuses_ShowTheirTextsInTheOneSharedWindow_IdleHidesIt)
{
    struct Caso {
        cte::TStatusDAZuCTe status;
        QString texto;
    };
    const Caso casos[] = {{cte::stCTeStatusServico, u"Verificando Status do servico..."_s},
                          {cte::stCTeRecepcao, u"Enviando dados do CTe..."_s},
                          {cte::stCTeRetRecepcao, u"Recebendo dados do CTe..."_s},
                          {cte::stCTeConsulta, u"Consultando CTe..."_s},
                          {cte::stCTeCancelamento, u"Enviando cancelamento de CTe..."_s},
                          {cte::stCTeInutilizacao, u"Enviando pedido de Inutilização..."_s},
                          {cte::stCTeRecibo, u"Consultando Recibo de Lote..."_s},
                          {cte::stCTeCadastro, u"Consultando Cadastro..."_s},
                          {cte::stCTeEmail, u"Enviando Email..."_s}};
    // Filled in the order the statuses are sent, so the comparison below also catches a text that
    // is repeated, missing or out of turn.
    QStringList esperados;
    for (const Caso &c : casos) {
        cte->DAZuCTe.SetStatus(c.status);
        esperados << c.texto;
    }
    // Stops the test here when there is no window, since the next lines dereference it.
    ASSERT_NE(janela(), nullptr);
    EXPECT_EQ(janelasCriadas, 1);
    EXPECT_EQ(janela()->textos, esperados);
    EXPECT_TRUE(janela()->visivel);

    // The statuses without a text leave the window as it is.
    for (cte::TStatusDAZuCTe s : {cte::stCTeCCe, cte::stCTeEvento, cte::stCTeDistDFeInt, cte::stCTeEnvioWebService})
        cte->DAZuCTe.SetStatus(s);
    // The nine texts were compared above, so an unchanged count proves that these four statuses
    // added none.
    EXPECT_EQ(janela()->textos.size(), esperados.size());
    EXPECT_TRUE(janela()->visivel);

    cte->DAZuCTe.SetStatus(cte::stCTeIdle);
    EXPECT_FALSE(janela()->visivel);
    // The NF-e module's own statuses use the same window.
    nfe->MostrarStatus(u"Enviando dados da NFe..."_s);
    // Still one: the hidden window is shown again, not replaced by a second.
    EXPECT_EQ(janelasCriadas, 1);
    EXPECT_TRUE(janela()->visivel);
}

// Every print goes through ConfiguraCTe first, so the module's own DACTE writes the PDF into the
// company's folder under the name the screens look for, with the company's supplier line.
TEST_F(DmCTeTest, APrintAfterConfiguraCTe_WritesTheCompanysPdfWithItsSupplierLine)
{
    parametro(u"PATH_PDF_CTE"_s, pasta(u"pdf"_s));
    // The company's folder has to exist before the PDF is written into it.
    QDir().mkpath(pasta(u"pdf"_s));
    cte->ConfiguraCTe();
    // Stops on a failed load, because Items(0) below needs a document in the list.
    ASSERT_TRUE(cte->DAZuCTe.Conhecimentos().LoadFromFile(
        QStringLiteral(TRANSPORT_SAMPLES "/cte/43120178408960000182570010000000041000000047-cte.xml")));
    cte->DAZuCTe.Conhecimentos().ImprimirPDF();
    const QString pdf = cte->DAZuCTeDACTeRL1.ArquivoPDF(cte->DAZuCTe.Conhecimentos().Items(0).CTe());
    // The folder setting already ends in a separator, so the name is appended directly: the key of
    // the CT-e followed by "-cte.pdf".
    EXPECT_EQ(pdf, pasta(u"pdf"_s) + u"/43120178408960000182570010000000041000000047-cte.pdf"_s);
    ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
    testsupport::guardaArquivoArtefato(u"transport/dacte-modulo.pdf"_s, pdf);
    EXPECT_TRUE(testsupport::textoPdf(pdf).contains(u"SOFTWARE CASA"_s));
}

} // namespace
} // namespace transporttest
