// The MDF-e data module's settings from the company's parameters row, as a table of columns and
// what they give; bad columns stop it before any setting changes; the status window's texts.
#include "MDFeFixture.h"

#include "platform/base/Error.h"

#include <gtest/gtest.h>

namespace transporttest {
namespace {

// Checks how the MDF-e module turns the company's parameters row into settings of its component
// and its DAMDFE printer. The tests write the row as SQL assignments, call ConfiguraMDFe and read
// the configuration back through conf(). A bad column or a missing row must arrive as a
// base::Error, and a bad column must leave the earlier settings in place. The status texts need no
// row, as they are asked from the class itself.
class DmMDFe : public MDFeTest {
public:
    // Public because the lambdas of the table call it through a DmMDFe reference, which protected
    // access would not allow from the derived test classes.
    mdfe::TConfiguracoesMDFe &conf() { return dm->DAZuMDFe.Configuracoes(); }
};

TEST_F(DmMDFe, ConfiguraMDFeTakesEachColumnAsItsTableSays)
{
    struct Caso {
        // Plain SQL, so quotes and NULL are written as the database expects them.
        const char *atribuicao;
        // Receives the fixture as an argument, so the lambdas capture nothing and can sit in a
        // constant table.
        std::function<bool(DmMDFe &)> confere;
    };
    // MDFE_VERSAO NULL follows 0, so its 3.00 cannot be left over from the row before, which gave
    // 1.00. The manifest and event folders are only trimmed, the save folder also gains a slash,
    // and the state is put in upper case.
    const Caso casos[] = {
        {"MDFE_VERSAO = 1", [](DmMDFe &t) { return t.conf().Geral().VersaoDF() == mdfe::ve300; }},
        {"MDFE_VERSAO = 0", [](DmMDFe &t) { return t.conf().Geral().VersaoDF() == mdfe::ve100; }},
        {"MDFE_VERSAO = NULL", [](DmMDFe &t) { return t.conf().Geral().VersaoDF() == mdfe::ve300; }},
        {"AMBIENTE = 1", [](DmMDFe &t) { return t.conf().WebServices().Ambiente == dfe::taHomologacao; }},
        {"AMBIENTE = 0", [](DmMDFe &t) { return t.conf().WebServices().Ambiente == dfe::taProducao; }},
        {"AMBIENTE = 2", [](DmMDFe &t) { return t.conf().WebServices().Ambiente == dfe::taProducao; }},
        {"AMBIENTE = NULL", [](DmMDFe &t) { return t.conf().WebServices().Ambiente == dfe::taProducao; }},
        {"VISUALIZAR = 'S'", [](DmMDFe &t) { return t.conf().WebServices().Visualizar; }},
        {"VISUALIZAR = 's'", [](DmMDFe &t) { return !t.conf().WebServices().Visualizar; }},
        {"MDFE_PATH_MDFE = '  /dados/mdfe  '", [](DmMDFe &t) { return t.conf().Arquivos().PathMDFe == u"/dados/mdfe"_s; }},
        {"MDFE_PATH_EVENTO = ' /dados/ev '", [](DmMDFe &t) { return t.conf().Arquivos().PathEvento == u"/dados/ev"_s; }},
        {"MDFE_PATH_SALVAR = '/dados/salvar'",
         [](DmMDFe &t) { return t.conf().Arquivos().PathSalvar() == u"/dados/salvar/"_s; }},
        {"UF = 'rj'", [](DmMDFe &t) { return t.conf().WebServices().UF() == u"RJ"_s; }},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.atribuicao);
        parametros(QString::fromLatin1(caso.atribuicao));
        dm->ConfiguraMDFe();
        EXPECT_TRUE(caso.confere(*this));
    }
    // What every call sets the same way.
    EXPECT_EQ(conf().WebServices().AguardarConsultaRet, 60u);
    EXPECT_EQ(conf().WebServices().Tentativas(), 1000);
    EXPECT_EQ(conf().WebServices().IntervaloTentativas(), 1000u);
    EXPECT_FALSE(conf().WebServices().Salvar);
    EXPECT_TRUE(conf().Arquivos().SepararPorMes());
    EXPECT_TRUE(conf().Arquivos().SepararPorCNPJ);
    EXPECT_TRUE(conf().Arquivos().EmissaoPathMDFe);
    EXPECT_TRUE(conf().Certificados().VerificarValidade);
    EXPECT_EQ(conf().Certificados().Senha(), u"a1-transportes"_s) << "the stored secret is read, not used as stored";
}

TEST_F(DmMDFe, ABadColumnStopsConfiguraMDFeBeforeAnySettingChanges)
{
    // Homologation and shown messages are the opposite of the 0 and 'N' written in the loop, so a
    // setting taken too early is noticed.
    parametros(u"AMBIENTE = 1, VISUALIZAR = 'S'"_s);
    dm->ConfiguraMDFe();
    struct Caso {
        const char *atribuicao;
        const char *coluna;
    };
    // The empty HTTPLIB must be refused rather than read as 0, and '4a' shows that a leading digit
    // is not enough.
    for (const Caso caso : {Caso{"MDFE_VERSAO = 2", "MDFE_VERSAO"}, Caso{"CRYPTLIB = 'x'", "CRYPTLIB"},
                            Caso{"HTTPLIB = ''", "HTTPLIB"}, Caso{"XMLSIGN = '4a'", "XMLSIGN"},
                            Caso{"UF = 'XX'", "(UF)"}}) {
        SCOPED_TRACE(caso.atribuicao);
        // Puts good values back in every column a case can spoil, so that only the current case's
        // column is bad. The case's own assignment is then written over them.
        executa(u"update VENDAS_PARAMETROS set AMBIENTE = 0, VISUALIZAR = 'N', MDFE_VERSAO = 1, CRYPTLIB = '3',"
                " HTTPLIB = '2', XMLSIGN = '4', UF = 'SP', MDFE_PATH_MDFE = '/outra' where EMPRESA = 1"_s);
        parametros(QString::fromLatin1(caso.atribuicao));
        try {
            dm->ConfiguraMDFe();
            ADD_FAILURE() << "accepted";
        } catch (const base::Error &e) {
            // Only the column's name is looked for, which is what tells the user where to correct
            // the value; the rest of the wording is free.
            EXPECT_TRUE(e.message().contains(QLatin1String(caso.coluna))) << e.message().toStdString();
        }
        EXPECT_EQ(conf().WebServices().Ambiente, dfe::taHomologacao);
        EXPECT_TRUE(conf().WebServices().Visualizar);
        EXPECT_EQ(conf().Geral().VersaoDF(), mdfe::ve300);
        // The folder of the first configuration, not the '/outra' now in the row.
        EXPECT_EQ(conf().Arquivos().PathMDFe, pasta.file(u"mdfe"_s));
    }
}

TEST_F(DmMDFe, TheCompanysPrinterSettingsReachTheModulesOwnDamdfe)
{
    // ' /dados/pdf ' loses its blanks and gains a slash, giving '/dados/pdf/'.
    parametros(u"MDFE_PATH_PDF = ' /dados/pdf '"_s);
    dm->ConfiguraMDFe();
    const docprint::TDAZuMDFeDAMDFeRL &damdfe = dm->DAZuMDFeDAMDFeRL1;
    const transport::ImpressaoDAMDFe &i = dm->Impressao();
    EXPECT_EQ(i.PathPDF, u"/dados/pdf/"_s);
    EXPECT_EQ(damdfe.PathPDF, u"/dados/pdf/"_s);
    EXPECT_EQ(i.Logo, u"/logos/boaviagem.png"_s);
    EXPECT_EQ(i.Sistema, u"TRANSPORTES BOA VIAGEM LTDA | 1133334444"_s);
    EXPECT_EQ(i.Site, u"www.boaviagem.com.br"_s);
    EXPECT_TRUE(i.MostraPreview);
    EXPECT_FALSE(i.ExpandeLogoMarca);
    EXPECT_TRUE(i.Retrato);
    // The settings are kept in Impressao() and copied to the printer, so both have to hold the
    // same values.
    EXPECT_EQ(damdfe.Logo, i.Logo);
    EXPECT_EQ(damdfe.Sistema, i.Sistema);
    EXPECT_EQ(damdfe.Site, i.Site);
    EXPECT_TRUE(damdfe.MostraPreview);
    EXPECT_FALSE(damdfe.MostraStatus);
    EXPECT_EQ(damdfe.TipoDAMDFe, dfe::tiRetrato);
    EXPECT_EQ(dm->DAZuMDFe.DAMDFE(), &damdfe);
}

TEST_F(DmMDFe, ACompanyWithoutParametersIsToldSo)
{
    // The company changes after the module was built, so ConfiguraMDFe must look at idEmpresa on
    // each call and not remember the first one.
    dados->idEmpresa = 2;
    try {
        dm->ConfiguraMDFe();
        ADD_FAILURE() << "accepted";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), u"Configure os parâmetros para emissão do MDFe!"_s);
    }
}

TEST_F(DmMDFe, EachStatusHasItsText)
{
    using mdfe::TStatusDAZuMDFe;
    // There are three outcomes: a text, an empty string for idle, and no value for statuses
    // without a text. The last two must stay apart, as an optional holding an empty string does
    // not equal nullopt.
    const std::pair<TStatusDAZuMDFe, std::optional<QString>> casos[] = {
        {mdfe::stMDFeIdle, QString()},
        {mdfe::stMDFeStatusServico, u"Verificando Status do servico..."_s},
        {mdfe::stMDFeRecepcao, u"Enviando dados do MDFe..."_s},
        {mdfe::stMDFeRetRecepcao, u"Recebendo dados do MDFe..."_s},
        {mdfe::stMDFeConsulta, u"Consultando MDFe..."_s},
        {mdfe::stMDFeRecibo, u"Consultando Recibo de Lote..."_s},
        {mdfe::stMDFeEvento, u"Enviando Evento de MDFe..."_s},
        {mdfe::stMDFeEmail, std::nullopt},
        {mdfe::stMDFeDistDFeInt, std::nullopt},
        {mdfe::stMDFeEnvioWebService, std::nullopt},
    };
    for (const auto &[status, texto] : casos) {
        SCOPED_TRACE(int(status));
        EXPECT_EQ(transport::TDmMDFe::TextoDoStatus(status), texto);
    }
}

} // namespace
} // namespace transporttest
