// The MDF-e ini text: the export of the road manifest (its sections, their numbers, the forms of
// its values) and the import's edge cases, each under the C and the Brazilian locale; the refusals
// (no key, a list its numbering cannot name, text that is no ini, a missing file, a file name in
// place of the text) and a failed import that leaves the manifest as it was.
#include "documents/mdfe/ini/MDFeIni.h"
#include "documents/mdfe/xml/MDFeW.h"
#include "ManifestosTeste.h"
#include "platform/base/Error.h"
#include "support/Artifacts.h"
#include "support/Localidade.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QFile>

#include <functional>

using namespace mdfe;
using namespace manifestos;
using namespace Qt::StringLiterals;

namespace {

using testsupport::Localidade;

// The manifest's key, as the writer makes it.
void gerarChave(TMDFe &m)
{
    TMDFeW w(m);
    // The writer works on m itself and leaves the key it makes in m.infMDFe.Id. The export refuses
    // a manifest without that key, so the tests call this after their last change to the fields
    // and before GerarMDFeIni.
    w.GerarXml();
}

// Runs f and gives back the message of the base::Error it throws. A call that goes through gives
// an empty string, so comparing the result with the expected message also fails when nothing was
// refused. Exceptions of another type pass through and fail the test by themselves.
QString lerErro(const std::function<void()> &f)
{
    try {
        f();
    } catch (const base::Error &e) {
        return e.message();
    }
    return {};
}

// Import settings whose XML step is replaced by one that returns an empty text. Regenerating the
// XML makes a key from the fields, which texts of a few sections need not fill, so the tests of
// pure reading leave that step out.
TLeituraMDFeIni semXml()
{
    TLeituraMDFeIni l;
    l.GerarXML = [](TMDFe &) { return QString(); };
    return l;
}

// Reads into a new manifest, so whatever it holds afterwards comes from the text or from the
// import's own defaults, not from an earlier read.
TMDFe lerTexto(const QString &texto)
{
    TMDFe m;
    LerArqIni(texto, m, semXml());
    return m;
}

// The parameter is the name of a locale. The member built from it lives as long as the fixture, so
// it covers the whole body of each test.
class MDFeIni : public TesteManifesto, public ::testing::WithParamInterface<const char *> {
protected:
    MDFeIni() : m_local(GetParam()) {}
    Localidade m_local;
};

// Every TEST_P below runs once for each of these locales with the same expected texts: a number
// written or read through the locale, with its point or comma, would fail in one of them.
INSTANTIATE_TEST_SUITE_P(Localidades, MDFeIni, ::testing::Values("C", "pt_BR"));

TEST_P(MDFeIni, RoadManifest_WritesItsSectionsNumberedInOneFormWithoutBlankLines)
{
    TMDFe m;
    road(m);
    TinfPagCollectionItem &pag = m.rodo.infANTT.infPag[0];
    // A second instalment of the first payment, to have a section with two different numbers: the
    // payment's comes first and the instalment's second, which gives infPrazo001002.
    auto *segunda = pag.infPrazo.New();
    segunda->nParcela = 2;
    segunda->dVenc = QDate(2024, 5, 5);
    segunda->vParcela = base::Currency::fromString(u"1234.5"_s);
    gerarChave(m);
    const QString texto = GerarMDFeIni(m);
    // The locale is part of the file name, so the second run does not overwrite the first one's
    // text.
    testsupport::guardaArtefato(u"mdfe/ini/rodo-"_s + QString::fromLatin1(GetParam()) + u".ini"_s, texto.toUtf8());

    EXPECT_TRUE(texto.startsWith(u"[ide]\r\ncUF=35\r\n"_s));
    EXPECT_TRUE(texto.endsWith(u"\r\n"_s));
    EXPECT_FALSE(texto.contains(u"\r\n\r\n"_s));
    // Each line feed belongs to a CR LF pair when both counts are equal; a bare one would make the
    // first count larger.
    EXPECT_EQ(texto.count(u'\n'), texto.count(u"\r\n"_s));
    // The width of the number depends on the list: two digits for reboque, three for moto, and
    // three for each level where one list is inside another.
    for (const QString &secao : {u"[reboque01]"_s, u"[reboque02]"_s, u"[infPrazo001002]"_s, u"[infBanc001]"_s,
                                 u"[veicTracao]"_s, u"[moto002]"_s, u"[procMDFe]"_s, u"[CARR001]"_s, u"[DESC001]"_s,
                                 u"[infCTe001001]"_s, u"[infEntregaParcial001001]"_s, u"[seg001]"_s, u"[aver001001]"_s})
        EXPECT_TRUE(texto.contains(secao + u"\r\n"_s)) << secao.toStdString();
    EXPECT_FALSE(texto.contains(u"[reboque001]"_s));
    EXPECT_FALSE(texto.contains(u"[aereo]"_s));
    // Numbers and dates in one form: decimal comma, no thousands dot; date-times keep their time.
    EXPECT_TRUE(texto.contains(u"\r\nvParcela=1234,5\r\n"_s));
    EXPECT_TRUE(texto.contains(u"\r\nvValePed=55,3\r\n"_s));
    // A whole value has no decimals and no grouping, 1500 and not 1.500 or 1500,00, and a fraction
    // keeps no trailing zeros.
    EXPECT_TRUE(texto.contains(u"\r\nvCarga=1500\r\nqCarga=1234,5\r\n"_s));
    EXPECT_TRUE(texto.contains(u"\r\ndhEmi=05/03/2024 10:20:30\r\n"_s));
    EXPECT_TRUE(texto.contains(u"\r\ndVenc=05/05/2024\r\n"_s));
    EXPECT_TRUE(texto.contains(u"\r\nlatitude=-22,9\r\nlongitude=-43,2\r\n"_s));
    // Without a protocol the section is still there, its date the zero day.
    EXPECT_TRUE(texto.contains(u"[procMDFe]\r\ntpAmb=1\r\nverAplic=\r\nchMDFe=\r\ndhRecbto=30/12/1899\r\n"_s));
    // The protocol's section closes the text, even when its values are empty or zero.
    EXPECT_TRUE(texto.endsWith(u"cStat=0\r\nxMotivo=\r\n"_s));
}

TEST_P(MDFeIni, VehicleWithoutPlate_WritesNoTractionSectionButItsDrivers)
{
    TMDFe m;
    road(m);
    // The plate decides whether the vehicle's section is written. The drivers have sections of
    // their own and do not depend on it.
    m.rodo.veicTracao.placa.clear();
    gerarChave(m);
    const QString texto = GerarMDFeIni(m);
    EXPECT_FALSE(texto.contains(u"[veicTracao]"_s));
    EXPECT_TRUE(texto.contains(u"[moto001]\r\nCPF=12345678909\r\nxNome=MOTORISTA 1\r\n"_s));
    EXPECT_TRUE(texto.contains(u"[moto002]"_s));
}

TEST_P(MDFeIni, ContractWithoutValue_IsLeftOut_InstalmentsOfAPaymentAtOnceAreWritten)
{
    TMDFe m;
    road(m);
    // Without a global value the contract's number is left out as well, not just the value.
    m.rodo.infANTT.infContratante[0].infContrato.vContratoGlobal = {};
    // The export writes the instalments whatever the form of payment, while the import skips them
    // when indPag says payment at once, as the case with indPag=0 below shows.
    m.rodo.infANTT.infPag[0].indPag = ipVista;
    gerarChave(m);
    const QString texto = GerarMDFeIni(m);
    EXPECT_FALSE(texto.contains(u"NroContrato="_s));
    EXPECT_FALSE(texto.contains(u"vContratoGlobal="_s));
    EXPECT_TRUE(texto.contains(u"[infPrazo001001]\r\nnParcela=1\r\n"_s));
}

TEST_P(MDFeIni, AirManifestWithRoadData_WritesOnlyTheAirSection)
{
    TMDFe m;
    road(m);
    // The road data stays in the model; only the modal changes. The export must choose the
    // sections by the modal and not by which groups have content.
    m.Ide.modal = moAereo;
    m.aereo.nac = u"PR"_s;
    gerarChave(m);
    const QString texto = GerarMDFeIni(m);
    EXPECT_TRUE(texto.contains(u"[aereo]\r\nnac=PR\r\n"_s));
    for (const QString &secao : {u"[Rodo]"_s, u"[infANTT]"_s, u"[moto001]"_s, u"[reboque01]"_s, u"[aquav]"_s, u"[ferrov]"_s})
        EXPECT_FALSE(texto.contains(secao)) << secao.toStdString();
}

TEST_P(MDFeIni, NoKeyOrAListItsNumberingCannotName_IsRefusedWithNothingWritten)
{
    TMDFe m;
    road(m);
    // The manifest has no key yet, since the writer has not run on it.
    EXPECT_EQ(lerErro([&] { GerarMDFeIni(m); }), u"MDFe Inconsistente para gerar INI. Chave Inválida."_s);
    gerarChave(m);
    // A wrong check digit.
    m.infMDFe.Id = m.infMDFe.Id.left(47) + QString::number((m.infMDFe.Id.right(1).toInt() + 1) % 10);
    // The Id is the prefix MDFe and 44 digits, 48 characters, so left(47) drops just the check
    // digit. The digit put back is the next one, with 9 going to 0, and so can never be the right
    // one.
    EXPECT_EQ(lerErro([&] { GerarMDFeIni(m); }), u"MDFe Inconsistente para gerar INI. Chave Inválida."_s);
    // The key is made valid again, so that the length of the list is the one reason left for a
    // refusal.
    gerarChave(m);
    // Fills up from whatever trailers the manifest already has. A two-digit number ends at 99, so
    // the hundredth trailer has no section name.
    while (m.rodo.veicReboque.Count() < 100)
        m.rodo.veicReboque.New()->placa = u"AAA0A00"_s;
    EXPECT_EQ(lerErro([&] { GerarMDFeIni(m); }),
              u"A lista veicReboque tem 100 itens, e o texto INI numera no máximo 99: nada foi gerado."_s);
}

// A value's line breaks, blanks at its ends, a pair of quotes around it and a backslash that
// would read as an escape all come back as they were, the value one line.
TEST_P(MDFeIni, AValueWithLineBreaksAndBlanks_StaysOneLineAndComesBack)
{
    TMDFe m;
    road(m);
    // Holds a CR LF pair, a lone line feed, a backslash followed by x41, which unescaped would
    // come back as the letter A, and a blank at the end.
    m.infAdic.infCpl = u"linha 1\r\nlinha 2\nC:\\x41 "_s;
    m.infAdic.infAdFisco = u"\"entre aspas\""_s;
    m.Emit.xNome = u"AÇÚCAR & CIA – ☃"_s;
    // A driver whose name is the lists' end marker does not end the list.
    m.rodo.veicTracao.condutor[0].xNome = u"FIM"_s;
    gerarChave(m);
    const QString texto = GerarMDFeIni(m);
    // CR LF becomes \x0D\x0A and the lone line feed \x0A, so the two kinds of break stay apart.
    // The backslash becomes \x5C, which leaves x41 as plain text, and the last blank becomes \x20.
    // Blanks inside the value are written as they are.
    EXPECT_TRUE(texto.contains(u"\r\ninfCpl=linha 1\\x0D\\x0Alinha 2\\x0AC:\\x5Cx41\\x20\r\n"_s));
    const TMDFe lido = lerTexto(texto);
    // Both drivers must be there before the first is indexed. Had the name FIM ended the list, as
    // it does in the hand-written text of a case below, the count would be 0.
    ASSERT_EQ(lido.rodo.veicTracao.condutor.Count(), 2);
    EXPECT_EQ(lido.rodo.veicTracao.condutor[0].xNome, u"FIM"_s);
    EXPECT_EQ(lido.infAdic.infCpl, m.infAdic.infCpl);
    EXPECT_EQ(lido.infAdic.infAdFisco, m.infAdic.infAdFisco);
    EXPECT_EQ(lido.Emit.xNome, m.Emit.xNome);
}

// One row of the table: nome labels a failure, texto is UTF-8 and is read after kBase, and confere
// checks the manifest that results.
struct CasoLeitura {
    const char *nome;
    const char *texto;
    std::function<void(const TMDFe &)> confere;
};

// Goes before each case's text, so a case lists just the sections it is about. Its lines end in CR
// LF and those of the cases in LF, so the import also has to take both in one text.
const QString kBase = u"[ide]\r\nnMDF=1\r\n[emit]\r\nCNPJ=11222333000181\r\nUF=SP\r\n"_s;

// The import's edge cases: a text of a few sections each and what the manifest holds afterwards.
const CasoLeitura kCasosLeitura[] = {
    {"PrimeiroCARRVazio_NenhumMunicipio_CIOTVazioUmItem",
     "[CARR001]\ncMunCarrega=1\nxMunCarrega=\n[CARR002]\nxMunCarrega=B\n[infCIOT001]\nCNPJCPF=\n[infCIOT002]\nCIOT=9\n",
     [](const TMDFe &m) {
         // The empty name in CARR001 ends the list at once: its code is not kept, and B in CARR002
         // is never reached.
         EXPECT_EQ(m.Ide.infMunCarrega.Count(), 0);
         // Here an empty value does count, because the key CNPJCPF is present. The second section
         // has no such key, so it adds no item, although it has a CIOT.
         ASSERT_EQ(m.rodo.infANTT.infCIOT.Count(), 1);
         EXPECT_EQ(m.rodo.infANTT.infCIOT[0].CNPJCPF, u""_s);
     }},
    {"AereoSemNac_Ignorado", "[aereo]\nmatr=X\nnVoo=1\ndVoo=lixo\n[ferrov]\nxPref=\nqVag=3\n",
     [](const TMDFe &m) {
         // Without nac the whole section is skipped before its values are converted, so the text
         // in dVoo that is no date raises no error.
         EXPECT_EQ(m.aereo.matr, u""_s);
         // The empty xPref has the same effect on the rail section: qVag=3 is not read.
         EXPECT_EQ(m.ferrov.qVag, 0);
     }},
    {"AereoComNacVazio_Ignorado", "[aereo]\nnac=\nmatr=X\n", [](const TMDFe &m) { EXPECT_EQ(m.aereo.matr, u""_s); }},
    {"Decimais_PontoOuVirgula_MilharDescartado",
     "[tot]\nvCarga=1.234,56\nqCarga=1234.5\n[prodPred]\nxProd=P\n[infLocalCarrega]\nlatitude=-22.5\n"
     "[disp001]\nCNPJForn=1\nvValePed=7,25\n",
     [](const TMDFe &m) {
         // With a comma in the value the dot is a thousands mark and is dropped, so 1.234,56 gives
         // 1234.56. In 1234.5 the dot stands alone and is the decimal mark.
         EXPECT_EQ(m.tot.vCarga, base::Currency::fromString(u"1234.56"_s));
         EXPECT_EQ(m.tot.qCarga, base::Currency::fromString(u"1234.5"_s));
         EXPECT_EQ(m.prodPred.infLocalCarrega.latitude, -22.5);
         EXPECT_EQ(m.rodo.infANTT.valePed.disp[0].vValePed, base::Currency::fromString(u"7.25"_s));
     }},
    {"SemTpTransp_NaoInformado_SemVersao_AdoConfiguracao", "[infAdic]\ninfCpl=x\n",
     [](const TMDFe &m) {
         // The text has none of these keys, so the values are the import's defaults. The state
         // code 35 agrees with the issuer's UF=SP in kBase.
         EXPECT_EQ(m.Ide.tpTransp, ttNenhum);
         EXPECT_EQ(m.Ide.serie, 1);
         EXPECT_EQ(m.infMDFe.versao, 3.0);
         EXPECT_EQ(m.Ide.cUF, 35);
         EXPECT_EQ(m.Ide.modelo, u"58"_s);
         EXPECT_EQ(m.Ide.verProc, u"DAZuMDFe"_s);
     }},
    {"IndAltoDesemp_ZeroEVazioSaoNao_UmESim",
     "[infPag001]\nCNPJCPF=1\nindAltoDesemp=0\n[infPag002]\nCNPJCPF=2\nindAltoDesemp=1\n[infPag003]\nCNPJCPF=3\n",
     [](const TMDFe &m) {
         ASSERT_EQ(m.rodo.infANTT.infPag.Count(), 3);
         EXPECT_EQ(m.rodo.infANTT.infPag[0].indAltoDesemp, dfe::tiNao);
         EXPECT_EQ(m.rodo.infANTT.infPag[1].indAltoDesemp, dfe::tiSim);
         // The third payment has no indAltoDesemp at all, and that reads as no, the same as 0.
         EXPECT_EQ(m.rodo.infANTT.infPag[2].indAltoDesemp, dfe::tiNao);
     }},
    {"SoVales_SemRNTRC_LidosAssimComoOsAntigos", "[infANTT]\nRNTRC=\n[disp001]\nCNPJForn=A\n[valePed002]\nCNPJForn=B\n",
     [](const TMDFe &m) {
         // disp and valePed are two names for one list with one numbering: item 1 is found under
         // the first name and item 2 under the second. The empty RNTRC does not stop them from
         // being read.
         ASSERT_EQ(m.rodo.infANTT.valePed.disp.Count(), 2);
         EXPECT_EQ(m.rodo.infANTT.valePed.disp[1].CNPJForn, u"B"_s);
     }},
    {"PagamentosDesde002_SemO001_NaoLidos", "[infANTT]\nRNTRC=1\n[infPag002]\nCNPJCPF=2\n",
     [](const TMDFe &m) { EXPECT_EQ(m.rodo.infANTT.infPag.Count(), 0); }},
    {"PagamentoAVista_ParcelasNaoLidas_PixExcluiBanco",
     "[infPag001]\nCNPJCPF=1\nindPag=0\n[infPrazo001001]\nvParcela=10\n[infBanc001]\nPIX=chave\ncodBanco=001\n",
     [](const TMDFe &m) {
         const TinfPagCollectionItem &p = m.rodo.infANTT.infPag[0];
         // indPag=0 is payment at once, so the instalment in the text is ignored.
         EXPECT_EQ(p.infPrazo.Count(), 0);
         EXPECT_EQ(p.infBanc.PIX, u"chave"_s);
         // A PIX key excludes the bank's data: codBanco=001 is in the text and is still dropped.
         EXPECT_EQ(p.infBanc.codBanco, u""_s);
     }},
    {"DonoSemPlaca_SoODono_FimEncerraALista",
     "[veicTracao]\nplaca=\ntara=9\nCNPJCPF=11444777000161\nxNome=DONO\n[moto001]\nxNome=FIM\n",
     [](const TMDFe &m) {
         // Without a plate the vehicle's own data, such as tara=9, is skipped, but the owner in
         // the same section is read.
         EXPECT_EQ(m.rodo.veicTracao.tara, 0);
         EXPECT_EQ(m.rodo.veicTracao.prop.xNome, u"DONO"_s);
         // The owner has no IE in the text and gets ISENTO.
         EXPECT_EQ(m.rodo.veicTracao.prop.IE, u"ISENTO"_s);
         EXPECT_EQ(m.rodo.veicTracao.condutor.Count(), 0);
     }},
    {"SeguroVazioComAverbacao_UmSeguro", "[seg001]\nxSeg=\n[aver001001]\nnAver=A1\n[seg002]\nnApol=\n",
     [](const TMDFe &m) {
         // The key xSeg makes the item even when it is empty, and the endorsement hangs on it.
         // seg002 lacks that key and adds nothing.
         ASSERT_EQ(m.seg.Count(), 1);
         EXPECT_EQ(m.seg[0].aver[0].nAver, u"A1"_s);
     }},
    {"NomesAntigosDaCarga_VaoParaCadaDocumentoDaPosicao",
     "[DESC001]\nxMunDescarga=M\n[infCTe001001]\nchCTe=C\n[infNFe001001]\nchNFe=N\n[peri001001001]\nnONU=1234\n"
     "[infUnidTransp001001001]\nidUnidTransp=U\n[infUnidCarga001001001001]\nidUnidCarga=K\n"
     "[lacUnidCarga001001001001001]\nnLacre=L\n",
     [](const TMDFe &m) {
         // A section name that does not say CTe or NFe goes to both documents at its position, so
         // each gets its own copy of the goods and units. The numbers go down level by level:
         // municipality, document, transport unit, cargo unit, seal.
         const TinfMunDescargaCollectionItem &mun = m.infDoc.infMunDescarga[0];
         EXPECT_EQ(mun.infCTe[0].peri[0].nONU, u"1234"_s);
         EXPECT_EQ(mun.infNFe[0].peri[0].nONU, u"1234"_s);
         EXPECT_EQ(mun.infNFe[0].infUnidTransp[0].infUnidCarga[0].lacUnidCarga[0].nLacre, u"L"_s);
         EXPECT_EQ(mun.infCTe[0].infUnidTransp[0].idUnidTransp, u"U"_s);
     }},
    {"NomesDaLista_CadaDocumentoOsSeus",
     "[DESC001]\nxMunDescarga=M\n[infCTe001001]\nchCTe=C\n[infNFe001001]\nchNFe=N\n[periNFe001001001]\nnONU=1\n"
     "[infUnidTranspCTe001001001]\nidUnidTransp=UC\n[infUnidTranspNFe001001001]\nidUnidTransp=UN\n",
     [](const TMDFe &m) {
         // The counterpart of the case above: names that say CTe or NFe reach just that document,
         // so the goods listed for the NF-e leave the CT-e's list empty.
         const TinfMunDescargaCollectionItem &mun = m.infDoc.infMunDescarga[0];
         EXPECT_EQ(mun.infCTe[0].peri.Count(), 0);
         EXPECT_EQ(mun.infNFe[0].peri.Count(), 1);
         EXPECT_EQ(mun.infCTe[0].infUnidTransp[0].idUnidTransp, u"UC"_s);
         EXPECT_EQ(mun.infNFe[0].infUnidTransp[0].idUnidTransp, u"UN"_s);
     }},
    {"EscapesEComentario_ProtocoloEAutorizadosLidos",
     "; comentario\n[infAdic]\ninfCpl=a\\x0Ab \\xE7\n[procMDFe]\nnProt=135\ncStat=100\ndhRecbto=05/03/2024 10:21:00\n"
     "[autXML01]\nCNPJCPF=\n[autXML001]\nCNPJCPF=X\n[autXML02]\nCNPJCPF=Y\n",
     [](const TMDFe &m) {
         // \x0A reads as a line feed and \xE7 as the character U+00E7.
         EXPECT_EQ(m.infAdic.infCpl, u"a\nb ç"_s);
         EXPECT_EQ(m.procMDFe.nProt, u"135"_s);
         EXPECT_EQ(m.procMDFe.cStat, 100);
         EXPECT_EQ(m.procMDFe.dhRecbto, QDateTime(QDate(2024, 3, 5), QTime(10, 21)));
         // Three sections make two items. For position 1 the two-digit section is empty and the
         // three-digit one gives X; Y follows from autXML02.
         ASSERT_EQ(m.autXML.Count(), 2);
         EXPECT_EQ(m.autXML[0].CNPJCPF, u"X"_s);
     }},
    {"DatasComHora_ZeroENada", "[aereo]\nnac=1\ndVoo=30/12/1899\n[ferrov]\nxPref=P\ndhTrem=0\nqVag=2\n",
     [](const TMDFe &m) {
         // 30/12/1899 is the zero day the export writes for a date not set, so it reads as no
         // date, and so does a plain 0.
         EXPECT_FALSE(m.aereo.dVoo.isValid());
         EXPECT_FALSE(m.ferrov.dhTrem.isValid());
         EXPECT_EQ(m.ferrov.qVag, 2);
     }},
};

TEST_P(MDFeIni, TheImportReadsEachEdgeAsTheFormatSays)
{
    for (const CasoLeitura &caso : kCasosLeitura) {
        SCOPED_TRACE(caso.nome);
        caso.confere(lerTexto(kBase + QString::fromUtf8(caso.texto)));
    }
    // Read without kBase, since it needs an ide section of its own. A series that is no number
    // falls back to 1 instead of stopping the import, unlike a malformed date.
    const TMDFe m = lerTexto(u"[ide]\nserie=abc\ndhEmi=05/03/2024 10:20:30\ndhIniViagem=0\n"_s);
    EXPECT_EQ(m.Ide.serie, 1);
    EXPECT_EQ(m.Ide.dhEmi, QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)));
    EXPECT_FALSE(m.Ide.dhIniViagem.isValid());
}

TEST_P(MDFeIni, TextsThatAreNoIniAFileNameAndAMissingFile_AreRefusedAndChangeNothing)
{
    testsupport::TempDir pasta;
    const QString arquivo = pasta.path() + u"/manifesto.ini"_s;
    QFile f(arquivo);
    // The name in the text below is split into two literals because a hexadecimal escape takes
    // every hex digit that follows: the C of CAR would otherwise become part of \xDA.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Windows-1252 bytes, as other programs write the file.
    f.write(QByteArray("[ide]\r\nnMDF=7\r\n[emit]\r\nxNome=A\xC7\xDA"
                       "CAR\r\n"));
    // Closed before any import, so that the whole text is on disk and not in the file's buffer.
    f.close();
    TMDFe m;
    // A number that is in none of the texts, so any change to the manifest shows.
    m.Ide.nMDF = 99;
    const TLeituraMDFeIni l = semXml();
    EXPECT_EQ(lerErro([&] { LerArqIni(u"<MDFe>texto</MDFe>"_s, m, l); }), u"String INI informada não é válida."_s);
    // LerArqIni takes a path for text and does not open the file, although it exists.
    EXPECT_EQ(lerErro([&] { LerArqIni(arquivo, m, l); }), u"String INI informada não é válida."_s);
    EXPECT_EQ(lerErro([&] { LerArquivoIni(pasta.path() + u"/nada.ini"_s, m, l); }),
              u"Arquivo: %1/nada.ini não encontrado."_s.arg(pasta.path()));
    // LerArquivoIni takes a name this long for text and not for a path, so the error speaks of an
    // invalid text and not of a missing file.
    EXPECT_EQ(lerErro([&] { LerArquivoIni(QString(300, u'a'), m, l); }), u"String INI informada não é válida."_s);
    EXPECT_EQ(m.Ide.nMDF, 99);
    // The same file, now given to the method that opens it, is read, and its bytes are decoded to
    // the right letters.
    LerArquivoIni(arquivo, m, l);
    EXPECT_EQ(m.Ide.nMDF, 7);
    EXPECT_EQ(m.Emit.xNome, u"AÇÚCAR"_s);
}

// A date that is no date stops the import, and the manifest keeps nothing of the text: a later
// signing would send a half-read manifest.
TEST_P(MDFeIni, AFailedImport_LeavesTheManifestAsItWas)
{
    TMDFe m;
    road(m);
    const int municipios = m.Ide.infMunCarrega.Count();
    // The number comes before the bad date and the municipality after it, so the checks below show
    // that even what was read before the error does not reach the manifest.
    const QString texto = u"[ide]\nnMDF=1\ndhEmi=32/13/2024\n[CARR001]\nxMunCarrega=B\n"_s;
    EXPECT_EQ(lerErro([&] { LerArqIni(texto, m, semXml()); }),
              u"\"32/13/2024\" não é uma data válida (chave dhEmi da seção [ide])."_s);
    EXPECT_EQ(m.Ide.infMunCarrega.Count(), municipios);
    EXPECT_EQ(m.Ide.nMDF, 42);
    // A whole text appends to the lists, as the format reads, and regenerates the XML.
    const QString xml = LerArqIni(kBase + u"[CARR001]\nxMunCarrega=B\n"_s, m, {});
    EXPECT_EQ(m.Ide.infMunCarrega.Count(), municipios + 1);
    EXPECT_TRUE(xml.contains(u"<xMunCarrega>B</xMunCarrega>"_s));
    EXPECT_TRUE(xml.contains(u"Id=\""_s + m.infMDFe.Id + u'"'));
    // A model code that makes no key stops the regeneration with the suite's own error, the
    // manifest read whole.
    TMDFe outro;
    const QString semModelo = u"[ide]\nmod=5A\n[emit]\nCNPJ=11222333000181\nUF=SP\n"_s;
    // The text itself is read without error. The failure comes in the XML step, when the manifest
    // already holds the values, so the model code is there afterwards, unlike after the bad date
    // above.
    EXPECT_EQ(lerErro([&] { LerArqIni(semModelo, outro, {}); }), u"'5A' não é um número inteiro válido"_s);
    EXPECT_EQ(outro.Ide.modelo, u"5A"_s);
}

TEST_P(MDFeIni, AListLongerThanItsNumbering_IsRefusedOnImport)
{
    QString texto = kBase;
    // These sections have a one-digit number, so 9 is the last allowed. Ten are written, and the
    // tenth must be reported and not silently lost.
    for (int n = 1; n <= 10; ++n)
        texto += u"[infTermCarreg%1]\ncTermCarreg=T\n"_s.arg(n);
    texto += u"[aquav]\nirin=1\n"_s;
    TMDFe m;
    EXPECT_EQ(lerErro([&] { LerArqIni(texto, m, semXml()); }),
              u"O texto INI traz mais itens em infTermCarreg do que os 9 que a sua numeração permite: a seção "
              u"[infTermCarreg10] não foi lida."_s);
    // The nine terminals that could be read are not kept either.
    EXPECT_EQ(m.aquav.infTermCarreg.Count(), 0);
}

TEST_P(MDFeIni, SettingsGiveTheVersionAndEmissionFormOfATextWithout)
{
    TConfiguracoesMDFe conf;
    conf.Geral().FormaEmissao = dfe::teContingencia;
    TLeituraMDFeIni l = LeituraMDFeIni(conf);
    EXPECT_EQ(l.VersaoDF, ve300);
    // Replaces just the XML step; the version and the form of emission taken from the settings
    // stay.
    l.GerarXML = semXml().GerarXML;
    TMDFe m;
    LerArqIni(kBase, m, l);
    // kBase has no tpEmis, so the value can come only from the settings.
    EXPECT_EQ(m.Ide.tpEmis, dfe::teContingencia);
}

} // namespace
