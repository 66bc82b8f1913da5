// The rejection rules checked before sending: one table of cases, each with the exact lines the
// authority's codes give under the heading.
#include "ComponenteMDFeTeste.h"

#include <gtest/gtest.h>

#include <functional>

using namespace mdfe;
using namespace manifestos;
using namespace Qt::StringLiterals;

namespace {

// The space at the end is part of the expected text. The lines are compared whole, so trimming it
// here would fail the cases that expect this code.
const QString k897 = u"897-Rejeição: Código numérico em formato inválido "_s;
const QString k252 = u"252-Rejeição: Tipo do ambiente do MDF-e difere do ambiente do Web Service"_s;
const QString k226 = u"226-Rejeição: Código da UF do Emitente diverge da UF autorizadora"_s;
const QString k247 = u"247-Rejeição: Sigla da UF do Emitente difere da UF do Web Service"_s;
const QString k227 =
    u"227-Rejeição: Chave de Acesso do Campo Id difere da concatenação dos campos correspondentes"_s;
// The table tests both sides of the limit: an emission on 2011-12-01 gives this line and one on
// 2012-01-01 gives none.
const QString k666 = u"666-Rejeição: Ano da chave de acesso é inferior a 2012"_s;
const QString k458 = u"458-Rejeição: Tipo de transportador (tpTransp) não deve ser preenchido"_s;

using Ajuste = std::function<void(TMDFe &, TConfiguracoesMDFe &)>;

// One row of the table. The two adjustments run on either side of GerarXML: what `antes` sets goes
// into the key, while what `depois` sets makes the fields disagree with a key already made, which
// is how the k227 rows work. An empty `linhas` means the manifest must pass.
struct Caso {
    const char *nome;
    Ajuste antes;  // before the key is made from the fields
    Ajuste depois; // after: the key stays as it was made
    QStringList linhas;
};

// Fills the adjustment a row does not need. The loop calls both without testing them, and calling
// an empty std::function throws.
void nada(TMDFe &, TConfiguracoesMDFe &) {}

// Sets up rule 458: an own-cargo issuer with the transporter type filled in. It is a named
// function so that rows can call it first and then change the one field they are about.
void cargaPropria(TMDFe &m, TConfiguracoesMDFe &)
{
    m.Ide.tpEmit = teTranspCargaPropria;
    m.Ide.tpTransp = ttETC;
}

class RegrasDeNegocioMDFe : public TesteComponenteMDFe {};

TEST_F(RegrasDeNegocioMDFe, TheTableOfRules)
{
    // Code rows: 77777777 repeats a digit, 12345678 climbs by one, 90123456 climbs with 0
    // following 9, and 1234567 climbs once padded to 01234567. 12345679 breaks the climb at its
    // last digit and passes.
    const Caso casos[] = {
        {"valido", nada, nada, {}},
        {"codigo repetido", [](TMDFe &m, auto &) { m.Ide.cMDF = 77777777; }, nada, {k897}},
        {"codigo crescente", [](TMDFe &m, auto &) { m.Ide.cMDF = 12345678; }, nada, {k897}},
        {"codigo crescente que volta ao zero", [](TMDFe &m, auto &) { m.Ide.cMDF = 90123456; }, nada, {k897}},
        {"codigo crescente do zero", [](TMDFe &m, auto &) { m.Ide.cMDF = 1234567; }, nada, {k897}},
        {"codigo igual ao numero",
         [](TMDFe &m, auto &) {
             // 20242025 is accepted in the other rows, where the number is 42, so the equality
             // alone causes the rejection.
             m.Ide.nMDF = 20242025;
             m.Ide.cMDF = 20242025;
         },
         nada,
         {k897}},
        {"outro codigo", [](TMDFe &m, auto &) { m.Ide.cMDF = 12345679; }, nada, {}},
        {"ambiente", nada, [](TMDFe &, TConfiguracoesMDFe &c) { c.WebServices().Ambiente = dfe::taProducao; }, {k252}},
        {"municipio e UF de outro estado",
         [](TMDFe &m, auto &) {
             // Two rules fail separately here: the municipality's code gives 226 and the state's
             // letters give 247. The next row changes the letters alone and gets 247 alone.
             m.Emit.enderEmit.cMun = 3304557;
             m.Emit.enderEmit.UF = u"RJ"_s;
         },
         nada,
         {k226, k247}},
        {"UF em minusculas", [](TMDFe &m, auto &) { m.Emit.enderEmit.UF = u"sp"_s; }, nada, {k247}},
        {"serie fora da chave", nada, [](TMDFe &m, auto &) { m.Ide.serie = 2; }, {k227}},
        {"codigo fora da chave", nada, [](TMDFe &m, auto &) { m.Ide.cMDF = 20242026; }, {k227}},
        {"emissao fora da chave", nada, [](TMDFe &m, auto &) { m.Ide.tpEmis = dfe::teContingencia; }, {k227}},
        {"mes fora da chave", nada, [](TMDFe &m, auto &) { m.Ide.dhEmi = m.Ide.dhEmi.addMonths(1); }, {k227}},
        {"ano 2011", [](TMDFe &m, auto &) { m.Ide.dhEmi = QDateTime(QDate(2011, 12, 1), QTime(9, 0)); }, nada, {k666}},
        {"ano 2012", [](TMDFe &m, auto &) { m.Ide.dhEmi = QDateTime(QDate(2012, 1, 1), QTime(9, 0)); }, nada, {}},
        {"emitente por CPF", [](TMDFe &m, auto &) { m.Emit.CNPJCPF = u"12345678909"_s; }, nada, {}},
        {"carga propria sem proprietario", cargaPropria, nada, {k458}},
        {"carga propria do proprio emitente",
         [](TMDFe &m, TConfiguracoesMDFe &c) {
             cargaPropria(m, c);
             m.rodo.veicTracao.prop.CNPJCPF = kCNPJEmitente;
         },
         nada,
         {k458}},
        {"carga propria com outro proprietario",
         [](TMDFe &m, TConfiguracoesMDFe &c) {
             cargaPropria(m, c);
             m.rodo.veicTracao.prop.CNPJCPF = u"11444777000161"_s;
         },
         nada,
         {}},
        {"carga propria na versao 1.00", cargaPropria,
         [](TMDFe &, TConfiguracoesMDFe &c) { c.Geral().SetVersaoDF(ve100); }, {}},
        {"carga propria sem tipo de transportador",
         [](TMDFe &m, TConfiguracoesMDFe &c) {
             // Must come after cargaPropria, which fills the type in; with ttNenhum rule 458 has
             // nothing to reject.
             cargaPropria(m, c);
             m.Ide.tpTransp = ttNenhum;
         },
         nada,
         {}},
        {"varias de uma vez",
         [](TMDFe &m, auto &) {
             // The municipality stays as it was, so the changed state gives 247 without 226. The
             // expected lines follow the order in which the rules report, not the order of these
             // changes.
             m.Ide.cMDF = 33333333;
             m.Emit.enderEmit.UF = u"MG"_s;
         },
         [](TMDFe &m, TConfiguracoesMDFe &c) {
             m.Ide.nMDF = 43;
             c.WebServices().Ambiente = dfe::taProducao;
         },
         {k897, k252, k247, k227}},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        // The configuration outlives each round, so a row that chose production or version 1.00
        // would otherwise spoil the ones after it.
        c.Configuracoes().WebServices().Ambiente = dfe::taHomologacao;
        c.Configuracoes().Geral().SetVersaoDF(ve300);
        c.Manifestos().Clear();
        TManifesto &item = c.Manifestos().Add();
        TMDFe &m = item.MDFe();
        road(m);
        // Set before `antes`, so that a row can replace this valid code with its own.
        m.Ide.cMDF = 20242025;
        k.antes(m, c.Configuracoes());
        item.GerarXML();
        k.depois(m, c.Configuracoes());
        const bool valido = item.ValidarRegrasdeNegocios();
        EXPECT_EQ(valido, k.linhas.isEmpty());
        // The number is read after `depois`, as the validation sees it: the last row expects 43 in
        // the heading, not 42. Each line, the last included, ends with CR LF.
        const QString esperado =
            k.linhas.isEmpty() ? QString()
                               : u"Erro(s) nas Regras de negócios do Manifesto: "_s + QString::number(m.Ide.nMDF) +
                                     u"\r\n"_s + k.linhas.join(u"\r\n"_s) + u"\r\n"_s;
        EXPECT_EQ(item.ErroRegrasdeNegocios().toStdString(), esperado.toStdString());
    }
}

// Without GerarXML there is no key to compare, so both rules that look at the key fail, the year's
// as well as the fields'.
TEST_F(RegrasDeNegocioMDFe, AManifestNeverGeneratedFailsTheKeyRules)
{
    TManifesto &item = c.Manifestos().Add();
    road(item.MDFe());
    item.MDFe().Ide.cMDF = 20242025;
    EXPECT_FALSE(item.ValidarRegrasdeNegocios());
    EXPECT_EQ(item.ErroRegrasdeNegocios(),
              u"Erro(s) nas Regras de negócios do Manifesto: 42\r\n"_s + k227 + u"\r\n"_s + k666 + u"\r\n"_s);
}

TEST_F(RegrasDeNegocioMDFe, TheListJoinsTheTextsOfTheFailingManifests)
{
    // These references are used after more manifests are added, so the list must not move its
    // items as it grows.
    TManifesto &bom = rodoviario();
    TManifesto &ruim = rodoviario();
    ruim.MDFe().Ide.nMDF = 50;
    ruim.MDFe().Ide.serie = 3;
    TManifesto &outroRuim = c.Manifestos().Add();
    road(outroRuim.MDFe());
    outroRuim.MDFe().Ide.cMDF = 20242025;
    QString erros;
    EXPECT_FALSE(c.Manifestos().ValidarRegrasdeNegocios(erros));
    EXPECT_TRUE(bom.ErroRegrasdeNegocios().isEmpty());
    // Each text already ends with CR LF and the list adds another, which leaves a blank line after
    // each failing manifest. The good one adds nothing, not even a separator.
    EXPECT_EQ(erros, ruim.ErroRegrasdeNegocios() + u"\r\n"_s + outroRuim.ErroRegrasdeNegocios() + u"\r\n"_s);
    EXPECT_TRUE(ruim.ErroRegrasdeNegocios().startsWith(u"Erro(s) nas Regras de negócios do Manifesto: 50\r\n"_s));
}

} // namespace
