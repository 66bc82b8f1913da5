// The MDF-e settings: defaults, the ini keys of the version and the six file members, and the
// folders of manifests and events by the path rule every document shares.
#include "documents/mdfe/model/ConfiguracoesMDFe.h"
#include "platform/base/IniFile.h"
#include "platform/base/Paths.h"
#include "support/Artifacts.h"
#include "support/TempDir.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace mdfe;
using namespace Qt::StringLiterals;

namespace {

// Each test runs with a temporary folder standing in for the program's folder, so paths the
// settings derive on their own can be compared as whole strings, and the folders the path getters
// create land inside it.
class MdfeSettings : public ::testing::Test {
protected:
    // Declared before the override, which takes its path: members are built in this order and
    // destroyed in reverse, so the folder outlives the override that points to it.
    testsupport::TempDir pasta;
    base::ProgramFolderOverride programa{pasta.path()};
    const QDate marco2024{2024, 3, 15};
    // Passed with punctuation, while the expected folders hold the fourteen digits alone:
    // 12.345.678/0001-95 must become 12345678000195.
    const QString cnpj = u"12.345.678/0001-95"_s;

    // Folders by CNPJ, model and month, the literal as asked: the shop's usual choice.
    static void separa(TArquivosConfMDFe &a, bool literal)
    {
        a.SepararPorCNPJ = true;
        a.SepararPorModelo = true;
        a.SetSepararPorMes(true);
        // The literal is the fixed last part of a path: MDFe for manifests, Evento plus the kind's
        // name for events.
        a.AdicionarLiteral = literal;
    }
};

TEST_F(MdfeSettings, NewSettingsHaveTheirDefaults)
{
    TConfiguracoesMDFe c;
    EXPECT_EQ(c.Geral().VersaoDF(), ve300);
    EXPECT_EQ(c.SessaoIni, u"MDFe"_s);
    EXPECT_EQ(c.WebServices().ResourceName, u"DAZuMDFeServicos"_s);
    // The services file and the schemas folder both hang from the program's folder, here the
    // temporary one; the schemas folder ends with the 3.00 layout, matching the default version.
    EXPECT_EQ(c.Arquivos().IniServicos(), pasta.path() + u"/DAZuMDFeServicos.ini"_s);
    EXPECT_EQ(c.Arquivos().PathSchemas(), pasta.path() + u"/Schemas/mdfe/schemas/v3_0/"_s);
    const TArquivosConfMDFe &a = c.Arquivos();
    EXPECT_FALSE(a.EmissaoPathMDFe);
    EXPECT_FALSE(a.SalvarApenasMDFeProcessados);
    EXPECT_FALSE(a.NormatizarMunicipios);
    // An empty path is not an error: GetPathMDFe then falls back to the Docs folder, as the
    // literal test below shows.
    EXPECT_TRUE(a.PathMDFe.isEmpty());
    EXPECT_TRUE(a.PathEvento.isEmpty());
    EXPECT_TRUE(a.PathArquivoMunicipios.isEmpty());
    // The base's groups are there as well.
    EXPECT_EQ(c.WebServices().UF(), u"SP"_s);
    EXPECT_FALSE(a.AdicionarLiteral);
}

TEST_F(MdfeSettings, IniRoundTripRestoresTheVersionAndTheSixFileMembers)
{
    const QString arquivo = pasta.file(u"mdfe.ini"_s);
    {
        // Nothing here saves explicitly, so the text has to be on disk by the time this scope ends
        // the writing IniFile; the artifact copy and the second IniFile both work from the file.
        TConfiguracoesMDFe c;
        c.Geral().SetVersaoDF(ve100);
        TArquivosConfMDFe &a = c.Arquivos();
        a.EmissaoPathMDFe = true;
        a.SalvarApenasMDFeProcessados = true;
        a.NormatizarMunicipios = true;
        a.PathMDFe = pasta.file(u"manifestos"_s);
        a.PathEvento = pasta.file(u"eventos"_s);
        a.PathArquivoMunicipios = pasta.file(u"MunIBGE.txt"_s);
        base::IniFile ini(arquivo);
        c.GravarIni(ini);
    }
    testsupport::guardaArquivoArtefato(u"mdfe/configuracoes.ini"_s, arquivo);
    const base::IniFile ini(arquivo);
    // The version is stored by number, not as "1.00": ve100 gives 0. The fallback of -1 tells a
    // missing key from a stored 0.
    EXPECT_EQ(ini.readInteger(u"MDFe"_s, u"VersaoDF"_s, -1), 0);
    EXPECT_TRUE(ini.readBool(u"MDFe"_s, u"SalvarApenasMDFeProcessados"_s, false));
    // A fresh object starts at ve300 with the switches off and the paths empty, so each value
    // checked below can only have come from LerIni.
    TConfiguracoesMDFe lida;
    lida.LerIni(ini);
    EXPECT_EQ(lida.Geral().VersaoDF(), ve100);
    const TArquivosConfMDFe &a = lida.Arquivos();
    EXPECT_TRUE(a.EmissaoPathMDFe);
    EXPECT_TRUE(a.SalvarApenasMDFeProcessados);
    EXPECT_TRUE(a.NormatizarMunicipios);
    EXPECT_EQ(a.PathMDFe, pasta.file(u"manifestos"_s));
    EXPECT_EQ(a.PathEvento, pasta.file(u"eventos"_s));
    EXPECT_EQ(a.PathArquivoMunicipios, pasta.file(u"MunIBGE.txt"_s));

    // Group by group, into other settings.
    TConfiguracoesMDFe copia;
    copia.Assign(lida);
    EXPECT_EQ(copia.Geral().VersaoDF(), ve100);
    EXPECT_EQ(copia.Arquivos().PathEvento, pasta.file(u"eventos"_s));
    EXPECT_TRUE(copia.Arquivos().NormatizarMunicipios);
}

TEST_F(MdfeSettings, VersionKey_ZeroIsTheOldLayout_MissingOrUnknownKeepsTheCurrent)
{
    // Only the first row moves the object away from its ve300 default. 1 names that default, and 7
    // and -1 match no version, so they must leave it alone rather than be cast to one.
    struct Caso {
        const char *nome;
        QString texto;
        TVersaoMDFe esperada;
    } casos[] = {
        {"0", u"[MDFe]\nVersaoDF=0\n"_s, ve100},
        {"1", u"[MDFe]\nVersaoDF=1\n"_s, ve300},
        {"missing", u"[MDFe]\nPathMDFe=x\n"_s, ve300},
        {"7", u"[MDFe]\nVersaoDF=7\n"_s, ve300},
        {"-1", u"[MDFe]\nVersaoDF=-1\n"_s, ve300},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A new object for each row, so that no row starts from the version an earlier one read.
        TConfiguracoesMDFe c;
        c.LerIni(base::IniFile::fromText(caso.texto));
        EXPECT_EQ(c.Geral().VersaoDF(), caso.esperada);
    }
}

TEST_F(MdfeSettings, PathMDFe_MarchEmissionWithCnpjModelMonthAndLiteral)
{
    TConfiguracoesMDFe c;
    TArquivosConfMDFe &a = c.Arquivos();
    a.PathMDFe = pasta.file(u"manifestos"_s);
    separa(a, true);
    a.EmissaoPathMDFe = true;
    // The parts come in a fixed order: CNPJ digits, model, year and month, literal. 15 March 2024
    // gives 202403; MDFe appears twice because the month folder stands between the model and the
    // literal.
    const QString esperado = a.PathMDFe + u"/12345678000195/MDFe/202403/MDFe"_s;
    EXPECT_EQ(a.GetPathMDFe(cnpj, {}, marco2024), esperado);
    // The getter creates the folder as well as naming it, so callers can write there straight
    // away.
    EXPECT_TRUE(QDir(esperado).exists());
}

TEST_F(MdfeSettings, PathMDFe_LiteralOnlyWhenAsked_AndNeverTwice)
{
    {
        // Every switch off: the folder itself, as for every document.
        TConfiguracoesMDFe c;
        c.Arquivos().PathMDFe = pasta.file(u"semnada"_s);
        // The CNPJ and the date are passed but leave no trace, since only the switches decide
        // which parts are added.
        EXPECT_EQ(c.Arquivos().GetPathMDFe(cnpj, {}, marco2024), pasta.file(u"semnada"_s));
        EXPECT_TRUE(QDir(pasta.file(u"semnada"_s)).exists());
    }
    {
        // Empty: below the save folder.
        TConfiguracoesMDFe c;
        c.Arquivos().AdicionarLiteral = true;
        EXPECT_EQ(c.Arquivos().GetPathMDFe(), pasta.path() + u"/Docs/MDFe"_s);
    }
    {
        // The model folder already ends with the literal.
        TConfiguracoesMDFe c;
        c.Arquivos().PathMDFe = pasta.file(u"modelo"_s);
        c.Arquivos().SepararPorModelo = true;
        c.Arquivos().AdicionarLiteral = true;
        // Model and literal would give modelo/MDFe/MDFe. The literal is skipped because the path
        // already ends with it, unlike the March case, where 202403 comes last before it.
        EXPECT_EQ(c.Arquivos().GetPathMDFe(cnpj, {}, marco2024), pasta.file(u"modelo"_s) + u"/MDFe"_s);
    }
}

TEST_F(MdfeSettings, PathEvento_EventFolderOnlyWithTheLiteral)
{
    TConfiguracoesMDFe c;
    TArquivosConfMDFe &a = c.Arquivos();
    a.PathEvento = pasta.file(u"eventos"_s);
    separa(a, false);
    // Without the literal neither Evento nor the kind's name is added, so the path stops at the
    // month and does not show what kind of event it holds.
    EXPECT_EQ(a.GetPathEvento(dfe::teCancelamento, cnpj, {}, marco2024),
              a.PathEvento + u"/12345678000195/MDFe/202403"_s);

    TConfiguracoesMDFe comLiteral;
    TArquivosConfMDFe &b = comLiteral.Arquivos();
    b.PathEvento = pasta.file(u"eventos"_s);
    separa(b, true);
    const QString base = b.PathEvento + u"/12345678000195/MDFe/202403/Evento/"_s;
    EXPECT_EQ(b.GetPathEvento(dfe::teCancelamento, cnpj, {}, marco2024), base + u"Cancelamento"_s);
    EXPECT_EQ(b.GetPathEvento(dfe::teEncerramento, cnpj, {}, marco2024), base + u"Encerramento"_s);
    EXPECT_EQ(b.GetPathEvento(dfe::teInclusaoCondutor, cnpj, {}, marco2024), base + u"InclusaoCondutor"_s);
    // A kind without a folder name goes under its code, never into the events' own folder.
    EXPECT_EQ(b.GetPathEvento(dfe::tePagamentoOperacao, cnpj, {}, marco2024), base + u"110116"_s);
    EXPECT_TRUE(QDir(base + u"Cancelamento"_s).exists());
    // The folder named by the code is created just like one with a name of its own.
    EXPECT_TRUE(QDir(base + u"110116"_s).exists());
}

} // namespace
