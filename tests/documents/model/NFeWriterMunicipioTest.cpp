// Municipalities and countries in the NF-e: the IBGE look-ups and the country-code check of the
// document utilities, and the writer's normalisation of the municipality code, name and state of
// the issuer, recipient and pick-up addresses, with the written document checked against
// nfe_v4.00.xsd.
#include "documents/dfe/FusoHorario.h"
#include "documents/model/NFeR.h"
#include "documents/model/NFeW.h"
#include "documents/model/UtilNFe.h"
#include "support/esquemas/EsquemasFiscais.h"
#include "ImpressaoQt.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <functional>
#include <memory>

using namespace dfe;

using namespace docfiscal;

using namespace Qt::StringLiterals;

namespace {

// The hand-made full 4.00 document (issuer in São Paulo, recipient and delivery place in Belo
// Horizonte, pick-up place in São Paulo), read into a new model as the data of a document built
// here: the record of what the text had is dropped, so the writer's own rules apply.
std::unique_ptr<TNFe> documento()
{
    QFile f(esquemas::raizRepositorio() + u"/tests/data/nfe/reader/completa-v400.xml"_s);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    auto nfe = std::make_unique<TNFe>();
    TNFeR leitor(*nfe);
    leitor.Leitor.Arquivo = QString::fromUtf8(f.readAll());
    leitor.LerXml();
    nfe->ElementosLidos.Limpar();
    return nfe;
}

struct Escrita {
    QString xml;
    QStringList alertas;
};

// Accents kept, so that the names the look-up gives are seen as IBGE writes them.
Escrita escrever(TNFe &nfe, bool normatizar)
{
    const TTimeZoneConf anterior = TimeZoneConfNFe();
    TimeZoneConfNFe().ModoDeteccao = tzPCN;
    TNFeW w(nfe);
    w.Gerador.Opcoes.RetirarAcentos = false;
    w.Opcoes.NormatizarMunicipios = normatizar;
    Escrita e;
    w.GerarXml();
    e.xml = w.Gerador.ArquivoFormatoXML;
    e.alertas = w.Gerador.ListaDeAlertas;
    TimeZoneConfNFe() = anterior;
    return e;
}

// "cMun|xMun|UF" as written in the first group `tag` (an empty element gives an empty value).
QString municipioEscrito(const QString &xml, const QString &tag)
{
    auto campo = [](const char *nome) {
        const QString n = QString::fromLatin1(nome);
        return u"<"_s + n + u"(?:/>|>(.*?)</"_s + n + u">)"_s;
    };
    const QRegularExpression re(u"<"_s + tag + u">.*?"_s + campo("cMun") + campo("xMun") + campo("UF"),
                                QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(xml);
    return m.hasMatch() ? m.captured(1) + u'|' + m.captured(2) + u'|' + m.captured(3) : u"(no "_s + tag + u')';
}

// The alerts about a municipality code, its name or a state.
QStringList alertasDeMunicipio(const QStringList &alertas)
{
    static const QRegularExpression re(u"/(cMun|xMun|UF)\\("_s);
    return alertas.filter(re);
}

QString esquemaNFe()
{
    return esquemas::pastaEsquemas() + u"/nfe-pl010/nfe_v4.00.xsd"_s;
}

void enderecoEmit(TNFe &n, int cMun, const QString &xMun, const QString &UF)
{
    n.Emit.EnderEmit.cMun = cMun;
    n.Emit.EnderEmit.xMun = xMun;
    n.Emit.EnderEmit.UF = UF;
}

void enderecoDest(TNFe &n, int cMun, const QString &xMun, const QString &UF)
{
    n.Dest.EnderDest.cMun = cMun;
    n.Dest.EnderDest.xMun = xMun;
    n.Dest.EnderDest.UF = UF;
}

} // namespace

// The exceptions are municipalities whose codes break the check-digit rule; a code sharing their
// first six digits is refused all the same.
TEST(UtilNFeMunicipio, CodigoMunicipioValido_ByCheckDigitWithTheListedExceptions)
{
    struct Caso { int codigo; bool valido; } casos[] = {
        {9999999, true},  {3550308, true},  {5300108, true},  {4106902, true},  {1100015, true},
        {2201919, true},  {2202251, true},  {2201988, true},  {2611533, true},  {3117836, true},
        {3152131, true},  {4305871, true},  {5203939, true},  {5203962, true},
        {2201910, false}, {2201911, false}, {2202250, false}, {4305870, false}, {5203930, false},
        {3550307, false}, {3550309, false}, {3500002, false}, {3500000, false}, {1000000, false},
        {9900000, false}, {355030, false},  {35503080, false}, {0, false},     {-3550308, false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(CodigoMunicipioValido(c.codigo), c.valido) << c.codigo;
}

TEST(UtilNFeMunicipio, MunicipioEUFPorCodigoIBGE_GivesStateAndNameOrClearsBoth)
{
    struct Caso { int codigo; const char *uf; const char *nome; } casos[] = {
        {3550308, "SP", "São Paulo"},
        {3106200, "MG", "Belo Horizonte"},
        {2201919, "PI", "Bom Princípio do Piauí"},
        {3550307, "", ""}, // a state code but no such municipality
        {9999999, "", ""}, // abroad: no state code
        {0, "", ""},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.codigo);
        QString uf = u"XX"_s, nome = u"anterior"_s;
        MunicipioEUFPorCodigoIBGE(c.codigo, u"/pasta/que/nao/existe"_s, true, uf, nome);
        EXPECT_EQ(uf, QString::fromUtf8(c.uf));
        EXPECT_EQ(nome, QString::fromUtf8(c.nome));
    }
}

TEST(UtilNFeMunicipio, CodigoIBGEPorMunicipio_ByNameAndStateIgnoringCaseAndAccents)
{
    struct Caso { const char *nome; const char *uf; int codigo; } casos[] = {
        {"São Paulo", "SP", 3550308}, {"SAO PAULO", "SP", 3550308}, {"belo horizonte", "mg", 3106200},
        {"São Paulo", "RJ", 0},       {"EXTERIOR", "EX", 0},         {"", "SP", 0},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.nome) + "/" + c.uf);
        EXPECT_EQ(CodigoIBGEPorMunicipio(QString::fromUtf8(c.nome), QString::fromUtf8(c.uf), QString()), c.codigo);
    }
}

TEST(NFeWriterMunicipio, AddressMunicipality_ByOptionCountryAndGroup)
{
    struct Caso {
        const char *nome;
        bool normatizar;
        std::function<void(TNFe &)> ajustar;
        QString grupo;
        QString esperado; // cMun|xMun|UF as written
        bool alerta;      // whether the written values raise a municipality or state alert
    };
    const QList<Caso> casos = {
        {"off: code 0 written as given", false, [](TNFe &n) { enderecoEmit(n, 0, u"São Paulo"_s, u"SP"_s); },
         u"enderEmit"_s, u"0|São Paulo|SP"_s, true},
        {"off: empty name written as given", false, [](TNFe &n) { enderecoDest(n, 3550308, {}, u"SP"_s); },
         u"enderDest"_s, u"3550308||SP"_s, true},
        {"on: issuer code found by name and state", true,
         [](TNFe &n) { enderecoEmit(n, 0, u"São Paulo"_s, u"SP"_s); }, u"enderEmit"_s, u"3550308|São Paulo|SP"_s,
         false},
        {"on: recipient code found without case and accents, name kept", true,
         [](TNFe &n) { enderecoDest(n, 0, u"SAO PAULO"_s, u"SP"_s); }, u"enderDest"_s, u"3550308|SAO PAULO|SP"_s,
         false},
        {"on: recipient name and state found by code", true,
         [](TNFe &n) { enderecoDest(n, 3550308, {}, {}); }, u"enderDest"_s, u"3550308|São Paulo|SP"_s, false},
        {"on: pick-up name and state found by code", true,
         [](TNFe &n) {
             n.Retirada.xMun.clear();
             n.Retirada.cMun = 3106200;
         },
         u"retirada"_s, u"3106200|Belo Horizonte|MG"_s, false},
        {"on: delivery place written as given", true,
         [](TNFe &n) {
             n.Entrega.xMun.clear();
             n.Entrega.UF.clear();
         },
         u"entrega"_s, u"3106200||"_s, true},
        {"on: name and code both given stay", true, [](TNFe &n) { enderecoEmit(n, 3550308, u"Sampa"_s, u"SP"_s); },
         u"enderEmit"_s, u"3550308|Sampa|SP"_s, false},
        {"on: unknown name leaves code 0", true, [](TNFe &n) { enderecoEmit(n, 0, u"Cidade Nenhuma"_s, u"SP"_s); },
         u"enderEmit"_s, u"0|Cidade Nenhuma|SP"_s, true},
        {"on: name in another state leaves code 0", true,
         [](TNFe &n) { enderecoEmit(n, 0, u"São Paulo"_s, u"MG"_s); }, u"enderEmit"_s, u"0|São Paulo|MG"_s, true},
        {"on: unknown code empties name and state", true, [](TNFe &n) { enderecoDest(n, 3550307, {}, u"SP"_s); },
         u"enderDest"_s, u"3550307||"_s, true},
        {"off: foreign recipient", false, [](TNFe &n) { n.Dest.EnderDest.cPais = 5860; }, u"enderDest"_s,
         u"9999999|EXTERIOR|EX"_s, false},
        {"on: foreign recipient without municipality", true,
         [](TNFe &n) {
             n.Dest.EnderDest.cPais = 5860;
             enderecoDest(n, 0, {}, {});
         },
         u"enderDest"_s, u"9999999|EXTERIOR|EX"_s, false},
        {"issuer always in Brazil", true, [](TNFe &n) { n.Emit.EnderEmit.cPais = 5860; }, u"enderEmit"_s,
         u"3550308|Sao Paulo|SP"_s, false},
        {"pick-up follows the issuer's country", false, [](TNFe &n) { n.Emit.EnderEmit.cPais = 5860; },
         u"retirada"_s, u"9999999|EXTERIOR|EX"_s, false},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        auto nfe = documento();
        caso.ajustar(*nfe);
        const Escrita e = escrever(*nfe, caso.normatizar);
        EXPECT_EQ(municipioEscrito(e.xml, caso.grupo), caso.esperado);
        EXPECT_EQ(!alertasDeMunicipio(e.alertas).isEmpty(), caso.alerta) << e.alertas.join(u'\n').toStdString();
    }
}

// The model keeps what the user typed: the normalised values go to the XML only.
TEST(NFeWriterMunicipio, Normalisation_LeavesTheModelUnchanged)
{
    auto nfe = documento();
    enderecoEmit(*nfe, 0, u"São Paulo"_s, u"SP"_s);
    enderecoDest(*nfe, 3106200, {}, {});
    escrever(*nfe, true);
    EXPECT_EQ(nfe->Emit.EnderEmit.cMun, 0);
    EXPECT_EQ(nfe->Dest.EnderDest.xMun, QString());
    EXPECT_EQ(nfe->Dest.EnderDest.UF, QString());
}

// The fixture's drawback and export numbers age with the calendar, so only the alerts about
// municipalities and states are looked at.
TEST(NFeWriterMunicipio, NormalisedDocuments_GiveNoMunicipalityAlertAndValidate)
{
    struct Caso {
        const char *nome;
        std::function<void(TNFe &)> ajustar;
    };
    const QList<Caso> casos = {
        {"codes and names completed",
         [](TNFe &n) {
             enderecoEmit(n, 0, u"SÃO PAULO"_s, u"SP"_s);
             enderecoDest(n, 3106200, {}, {});
             n.Retirada.xMun.clear();
             n.Retirada.UF.clear();
         }},
        {"foreign recipient",
         [](TNFe &n) {
             n.Dest.EnderDest.cPais = 5860;
             n.Dest.EnderDest.xPais = u"PARAGUAI"_s;
             n.Dest.CNPJCPF.clear();
             n.Dest.idEstrangeiro = u"AB12345"_s;
         }},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        auto nfe = documento();
        caso.ajustar(*nfe);
        const Escrita e = escrever(*nfe, true);
        EXPECT_EQ(alertasDeMunicipio(e.alertas), QStringList());
        EXPECT_EQ(esquemas::validar(e.xml.toUtf8(), esquemaNFe()), QStringList());
    }
}

// Listed codes are accepted whatever their last digit; an unlisted code is told apart by its
// check digit (weights 4, 3, 2) but is still no country.
TEST(UtilNFePais, CodigoPaisValido_ListedCodesFirstThenTheCheckDigit)
{
    struct Caso { int codigo; int resultado; } casos[] = {
        // listed, digit right
        {1058, 1}, {132, 1}, {5860, 1}, {2496, 1}, {9970, 1},
        // listed although the digit rule refuses them: all twelve
        {699, 1}, {1504, 1}, {1508, 1}, {3595, 1}, {4525, 1}, {4885, 1},
        {4985, 1}, {5780, 1}, {6781, 1}, {7370, 1}, {7600, 1}, {9950, 1},
        // unlisted, digit right: remainder 0 or 1 with a last 0, or 11 - remainder
        {19, 0}, {1066, 0}, {1040, 0}, {0, 0},
        // unlisted, digit wrong
        {1059, -1}, {1057, -1}, {1041, -1}, {18, -1}, {9999, -1},
        // no four-digit code at all
        {10580, -1}, {-1058, -1}, {-1, -1},
    };
    for (const auto &c : casos)
        EXPECT_EQ(CodigoPaisValido(c.codigo), c.resultado) << c.codigo;
}

// The writer accepts a listed country only: a code whose digit merely checks out is no country.
TEST(NFeWriterPais, CountryCode_AlertOnlyWhenNotListed)
{
    struct Caso {
        const char *nome;
        std::function<void(TNFe &)> ajustar;
        bool alerta; // whether a cPais alert is raised
    };
    auto destinatarioNoExterior = [](TNFe &n, int cPais) {
        n.Dest.EnderDest.cPais = cPais;
        n.Dest.EnderDest.xPais = u"JERSEY"_s;
        n.Dest.CNPJCPF.clear();
        n.Dest.idEstrangeiro = u"JE12345"_s;
    };
    const QList<Caso> casos = {
        {"recipient in a listed country off the digit rule",
         [&](TNFe &n) { destinatarioNoExterior(n, 1508); }, false},
        {"recipient in Brazil", [](TNFe &n) { n.Dest.EnderDest.cPais = 1058; }, false},
        {"delivery place in a listed country off the digit rule", [](TNFe &n) { n.Entrega.cPais = 7370; }, false},
        {"pick-up place in a listed country off the digit rule", [](TNFe &n) { n.Retirada.cPais = 9950; }, false},
        {"recipient in an unlisted country with a right digit",
         [&](TNFe &n) { destinatarioNoExterior(n, 19); }, true},
        {"recipient in an unlisted country with a wrong digit",
         [&](TNFe &n) { destinatarioNoExterior(n, 1059); }, true},
        {"delivery place in an unlisted country", [](TNFe &n) { n.Entrega.cPais = 19; }, true},
    };
    static const QRegularExpression reCPais(u"/cPais\\("_s);
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        auto nfe = documento();
        caso.ajustar(*nfe);
        const Escrita e = escrever(*nfe, true);
        EXPECT_EQ(!e.alertas.filter(reCPais).isEmpty(), caso.alerta) << e.alertas.join(u'\n').toStdString();
        if (!caso.alerta) {
            EXPECT_EQ(esquemas::validar(e.xml.toUtf8(), esquemaNFe()), QStringList());
        }
    }
}
