// The CT-e settings: defaults, the model and its code, the ini keys of the model, version and the
// seven file members, and the CT-e, voiding and event folders by the shared path rule.
#include "documents/cte/model/ConfiguracoesCTe.h"
#include "platform/base/Error.h"
#include "platform/base/IniFile.h"
#include "platform/base/Paths.h"
#include "support/Artifacts.h"
#include "support/TempDir.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace cte;
using namespace Qt::StringLiterals;

namespace {

// The program folder is redirected into the test's folder, so default paths come out the same on
// any machine. programa is initialised from pasta and must stay declared after it.
class CteSettings : public ::testing::Test {
protected:
    testsupport::TempDir pasta;
    base::ProgramFolderOverride programa{pasta.path()};
    const QDate marco2024{2024, 3, 15};
    // Punctuated here, while the folders expected further down have the digits alone:
    // 12345678000195.
    const QString cnpj = u"12.345.678/0001-95"_s;
};

// The ini and schema paths are derived from the program folder, so the settings have to be made
// while the fixture's override is in force.
TEST_F(CteSettings, NewSettingsHaveTheirDefaults)
{
    TConfiguracoesCTe c;
    EXPECT_EQ(c.Geral().ModeloDF(), moCTe);
    EXPECT_EQ(c.Geral().ModeloDFCodigo(), 57);
    EXPECT_EQ(c.Geral().VersaoDF, ve400);
    EXPECT_EQ(c.SessaoIni, u"CTe"_s);
    EXPECT_EQ(c.WebServices().ResourceName, u"DAZuCTeServicos"_s);
    // The service table is looked for beside the program, under the resource name with .ini added.
    EXPECT_EQ(c.Arquivos().IniServicos(), pasta.path() + u"/DAZuCTeServicos.ini"_s);
    EXPECT_EQ(c.Arquivos().PathSchemas(), pasta.path() + u"/Schemas/cte/schemas/v4_0/"_s);
    const TArquivosConfCTe &a = c.Arquivos();
    EXPECT_FALSE(a.EmissaoPathCTe);
    EXPECT_FALSE(a.SalvarApenasCTeProcessados);
    EXPECT_FALSE(a.NormatizarMunicipios);
    EXPECT_TRUE(a.PathCTe.isEmpty());
    EXPECT_TRUE(a.PathInu.isEmpty());
    EXPECT_TRUE(a.PathEvento.isEmpty());
    EXPECT_TRUE(a.PathArquivoMunicipios.isEmpty());
}

// The numeric code is kept in step by SetModeloDF. Two models share 57, the CT-e and the
// simplified one, so the code alone does not tell the model.
TEST_F(CteSettings, ModelCodeFollowsTheModel)
{
    const struct {
        TModeloCTe modelo;
        int codigo;
    } casos[] = {{moCTeOS, 67}, {moGTVe, 64}, {moCTeSimp, 57}, {moCTe, 57}};
    TConfiguracoesCTe c;
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.codigo);
        c.Geral().SetModeloDF(caso.modelo);
        EXPECT_EQ(c.Geral().ModeloDF(), caso.modelo);
        EXPECT_EQ(c.Geral().ModeloDFCodigo(), caso.codigo);
    }
    // A value outside the models has no code: refused, the settings unchanged.
    c.Geral().SetModeloDF(moCTeOS);
    // 9 is cast in past the enumeration. The setter has to refuse it before it changes anything,
    // since both model and code are read again below.
    EXPECT_THROW(c.Geral().SetModeloDF(TModeloCTe(9)), base::Error);
    EXPECT_EQ(c.Geral().ModeloDF(), moCTeOS);
    EXPECT_EQ(c.Geral().ModeloDFCodigo(), 67);
}

// Every value written differs from its default, so a member that is not saved or not read shows up
// as a difference.
TEST_F(CteSettings, IniRoundTripRestoresModelVersionAndFileMembers)
{
    const QString arquivo = pasta.file(u"cte.ini"_s);
    {
        // The scope ends the settings and the IniFile that wrote them, so what follows reads from
        // the file and not from an object still open.
        TConfiguracoesCTe c;
        c.Geral().SetModeloDF(moCTeOS);
        c.Geral().VersaoDF = ve300;
        TArquivosConfCTe &a = c.Arquivos();
        a.EmissaoPathCTe = true;
        a.SalvarApenasCTeProcessados = true;
        a.NormatizarMunicipios = true;
        a.PathCTe = pasta.file(u"ctes"_s);
        a.PathInu = pasta.file(u"inutilizacoes"_s);
        a.PathEvento = pasta.file(u"eventos"_s);
        a.PathArquivoMunicipios = pasta.file(u"MunIBGE.txt"_s);
        base::IniFile ini(arquivo);
        c.GravarIni(ini);
    }
    testsupport::guardaArquivoArtefato(u"cte/configuracoes.ini"_s, arquivo);
    const base::IniFile ini(arquivo);
    // Enumerations are stored by position, moCTeOS as 2 and ve300 as 1; reordering their members
    // would change what files already saved mean. The fallback -1 tells a missing key from a
    // stored 0.
    EXPECT_EQ(ini.readInteger(u"CTe"_s, u"ModeloDF"_s, -1), 2);
    EXPECT_EQ(ini.readInteger(u"CTe"_s, u"VersaoDF"_s, -1), 1);
    TConfiguracoesCTe lida;
    lida.LerIni(ini);
    EXPECT_EQ(lida.Geral().ModeloDF(), moCTeOS);
    EXPECT_EQ(lida.Geral().ModeloDFCodigo(), 67);
    EXPECT_EQ(lida.Geral().VersaoDF, ve300);
    const TArquivosConfCTe &a = lida.Arquivos();
    EXPECT_TRUE(a.EmissaoPathCTe);
    EXPECT_TRUE(a.SalvarApenasCTeProcessados);
    EXPECT_TRUE(a.NormatizarMunicipios);
    EXPECT_EQ(a.PathCTe, pasta.file(u"ctes"_s));
    EXPECT_EQ(a.PathInu, pasta.file(u"inutilizacoes"_s));
    EXPECT_EQ(a.PathEvento, pasta.file(u"eventos"_s));
    EXPECT_EQ(a.PathArquivoMunicipios, pasta.file(u"MunIBGE.txt"_s));

    // Assign has to carry over the members the CT-e settings add to all three parts, not just
    // those of their base classes.
    TConfiguracoesCTe copia;
    copia.Assign(lida);
    EXPECT_EQ(copia.Geral().ModeloDFCodigo(), 67);
    EXPECT_EQ(copia.Geral().VersaoDF, ve300);
    EXPECT_EQ(copia.Arquivos().PathInu, pasta.file(u"inutilizacoes"_s));
    EXPECT_TRUE(copia.Arquivos().SalvarApenasCTeProcessados);
}

// A missing key must leave the member as it was and not put the default back, which is why the
// starting values are not the defaults.
TEST_F(CteSettings, LerIniWithoutTheKeysKeepsEveryValue)
{
    TConfiguracoesCTe c;
    c.Geral().SetModeloDF(moGTVe);
    c.Geral().VersaoDF = ve200;
    c.Arquivos().EmissaoPathCTe = true;
    c.Arquivos().PathCTe = u"/tmp/x"_s;
    c.Arquivos().PathEvento = u"/tmp/e"_s;
    // The ModeloDF under [Outra] would change the model to the CT-e OS if keys were read without
    // regard to their section.
    c.LerIni(base::IniFile::fromText(u"[Outra]\nModeloDF=2\n[CTe]\nOutraChave=1\n"_s));
    EXPECT_EQ(c.Geral().ModeloDF(), moGTVe);
    EXPECT_EQ(c.Geral().ModeloDFCodigo(), 64);
    EXPECT_EQ(c.Geral().VersaoDF, ve200);
    EXPECT_TRUE(c.Arquivos().EmissaoPathCTe);
    EXPECT_EQ(c.Arquivos().PathCTe, u"/tmp/x"_s);
    EXPECT_EQ(c.Arquivos().PathEvento, u"/tmp/e"_s);
}

// The folder is made of the base path, the CNPJ's digits and a literal for the model. Model 0
// counts as a CT-e, and 58 has no literal, so its path ends at the CNPJ.
TEST_F(CteSettings, PathCTe_LiteralByModel)
{
    const struct {
        int modelo;
        QString fim;
    } casos[] = {{0, u"/CTe"_s}, {57, u"/CTe"_s}, {64, u"/GTVe"_s}, {67, u"/CTeOS"_s}, {58, u""_s}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.modelo);
        TConfiguracoesCTe c;
        TArquivosConfCTe &a = c.Arquivos();
        // A base folder for each case, so a folder made in an earlier round cannot pass for one
        // made in this round.
        a.PathCTe = pasta.file(u"ctes%1"_s.arg(caso.modelo));
        a.SepararPorCNPJ = true;
        a.AdicionarLiteral = true;
        const QString esperado = a.PathCTe + u"/12345678000195"_s + caso.fim;
        EXPECT_EQ(a.GetPathCTe(marco2024, cnpj, {}, caso.modelo), esperado);
        EXPECT_TRUE(QDir(esperado).exists());
    }
}

// SepararPorCNPJ is left off, so the CNPJ passed in adds no folder and only the literal follows
// the base path.
TEST_F(CteSettings, PathInu_UnderItsLiteral)
{
    TConfiguracoesCTe c;
    c.Arquivos().PathInu = pasta.file(u"inu"_s);
    c.Arquivos().AdicionarLiteral = true;
    EXPECT_EQ(c.Arquivos().GetPathInu(marco2024, cnpj), pasta.file(u"inu"_s) + u"/Inu"_s);
}

// The event's own name comes after the literal Evento: a cancellation gives base, CNPJ digits,
// Evento, Cancelamento. Asking for the path also creates it.
TEST_F(CteSettings, PathEvento_EndsInTheEventNameAndIsCreated)
{
    TConfiguracoesCTe c;
    TArquivosConfCTe &a = c.Arquivos();
    a.PathEvento = pasta.file(u"eventos"_s);
    a.SepararPorCNPJ = true;
    a.AdicionarLiteral = true;
    const QString base = a.PathEvento + u"/12345678000195/Evento/"_s;
    const QString pastaCanc = a.GetPathEvento(dfe::teCancelamento, cnpj, {}, marco2024);
    EXPECT_EQ(pastaCanc, base + u"Cancelamento"_s);
    EXPECT_TRUE(QDir(pastaCanc).exists());
    EXPECT_EQ(a.GetPathEvento(dfe::teCCe, cnpj, {}, marco2024), base + u"CCe"_s);

    // Without the literal, the folder of the rule itself, made all the same.
    TConfiguracoesCTe semLiteral;
    // Neither of the two levels exists yet, so the whole chain has to be created. The event name
    // is missing from the result as well, not just the literal.
    semLiteral.Arquivos().PathEvento = pasta.file(u"sem/literal"_s);
    EXPECT_EQ(semLiteral.Arquivos().GetPathEvento(dfe::teCancelamento), pasta.file(u"sem/literal"_s));
    EXPECT_TRUE(QDir(pasta.file(u"sem/literal"_s)).exists());
}

} // namespace
