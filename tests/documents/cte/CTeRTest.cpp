// The CT-e reader: the frame's checks (Id, version, the layout by version, the wrapper), the
// groups whose reading has rules of its own (ICMS by CST, the transport unit's share, the QR code,
// the complemented keys, the takers, the lists that are infCTeNorm's own), and the round trips:
// a 4.00 document of the writer read and written back byte for byte, still valid and signed; the
// published samples (CTE_SAMPLES_DIR names another folder) written back with their elements.
#include "CTeWConteudoTestes.h"

#include "documents/cte/xml/CTeR.h"
#include "platform/base/Error.h"
#include "support/Artifacts.h"
#include "support/SimuladorSefazXml.h"
#include "support/TestCertificateAuthority.h"
#include "support/VerificacaoXmlsec.h"
#include "support/esquemas/EsquemasFiscais.h"
#include "support/esquemas/IdaEVolta.h"

#include <iostream>

using namespace cte;
using namespace ctetestes;
using namespace Qt::StringLiterals;

namespace {

// Feeds CT-e XML to TCTeR, looks at the TCTe it fills, and passes that model through TCTeW to
// compare what comes out with what went in. Small fragments come from documento and go through ler
// when reading must succeed or erroAoLer when it must fail; escrever does the way back. The round
// trips start from documents made by builder functions, signed by assinado where the signature
// matters, or from the files that amostras lists. The model also carries a record of the elements
// that were read, and the writer uses it, so a document that was read can be written differently
// from one built here with the same fields.
const QString kNamespace = u"http://www.portalfiscal.inf.br/cte"_s;
// The parts of this key agree with the default ide in documento: state 35, model 57, series 001,
// number 000001001 and code 12345678. With CTe in front it forms the Id of the frame.
const QString kChave = u"35261211222333000181570010000010011123456780"_s;

const idavolta::Amostras &amostras()
{
    // A static local is built on first use and not at program start, and the same object then
    // answers for the folder, the list of names and the reading of each file.
    static const idavolta::Amostras cte{
        "CTE_SAMPLES_DIR", u"cte"_s,
        {u"CTe"_s, u"cteProc"_s, u"CTeOS"_s, u"cteOSProc"_s, u"GTVe"_s, u"GTVeProc"_s, u"CTeSimp"_s, u"cteSimpProc"_s}};
    return cte;
}

// A CT-e of model 57 around `corpo` (what follows ide inside infCte).
QString documento(const QString &corpo, const QString &versao = u"4.00"_s, const QString &ide = {})
{
    // An empty argument means the default identification. A case that passes its own ide must
    // bring a cCT, because reading fails without one, as ConversionErrors shows.
    const QString identificacao =
        ide.isEmpty() ? u"<ide><cUF>35</cUF><cCT>12345678</cCT><CFOP>6353</CFOP><mod>57</mod><serie>1</serie>"
                        "<nCT>1001</nCT><tpAmb>2</tpAmb><tpCTe>0</tpCTe></ide>"_s
                      : ide;
    // The body goes right after ide, inside infCte. A group that stands beside infCte, such as
    // infCTeSupl, cannot be passed this way and needs a frame written by hand.
    return u"<CTe xmlns=\""_s + kNamespace + u"\"><infCte versao=\""_s + versao + u"\" Id=\"CTe"_s + kChave +
           u"\">"_s + identificacao + corpo + u"</infCte></CTe>"_s;
}

// Reads into the caller's model without clearing it first, so a value the document does not
// mention can survive from before; AbsentCodesAndGroups depends on this. An error thrown by the
// reader is not caught here and fails the test. The layout is handed back only to callers that
// pass a pointer.
void ler(const QString &xml, TCTe &c, TVersaoCTe *versao = nullptr)
{
    TCTeR r(c);
    // The reader takes its text from Leitor.Arquivo, so this must be set before LerXml is called.
    r.Leitor.Arquivo = xml;
    EXPECT_TRUE(r.LerXml());
    if (versao)
        *versao = r.VersaoDF;
}

// Gives the error's message, or an empty string when nothing was thrown, so a caller can compare
// one value for both outcomes. The model comes in by reference because what a failed read leaves
// in it is checked too.
QString erroAoLer(const QString &xml, TCTe &c)
{
    TCTeR r(c);
    r.Leitor.Arquivo = xml;
    try {
        r.LerXml();
    } catch (const base::Error &e) {
        return e.message();
    }
    return {};
}

// Writes the model with accent and space removal switched off, so that the text carries the fields
// as they are and can be compared byte for byte. The alerts are copied out before the local writer
// is destroyed.
QString escrever(TCTe &c, QStringList *alertasEscritor = nullptr)
{
    TCTeW w(c);
    w.Gerador.Opcoes.RetirarAcentos = false;
    w.Gerador.Opcoes.RetirarEspacos = false;
    w.GerarXml();
    if (alertasEscritor)
        *alertasEscritor = w.Gerador.ListaDeAlertas;
    return w.Gerador.ArquivoFormatoXML;
}

// Adds nothing to its base, but gives the tests below a suite name of their own and CTeRIdaEVolta
// something to derive from.
class CTeR : public FusoDosEstados {};

// --- the frame -------------------------------------------------------------------------------------

TEST_F(CTeR, IdAndVersion_CheckedInThisOrder)
{
    // An Id with the prefix and no digits counts as missing, and a version that is not a number
    // gives the same message as an absent one. Each case spoils one attribute and keeps the other
    // good, so the message tells which check failed.
    const struct {
        const char *nome;
        QString xml;
        QString erro;
    } casos[] = {
        {"Id sem dígitos", u"<CTe><infCte versao=\"4.00\" Id=\"CTe\"><ide/></infCte></CTe>"_s,
         u"Não encontrei o atributo: Id"_s},
        {"sem Id", u"<CTe><infCte versao=\"4.00\"><ide/></infCte></CTe>"_s, u"Não encontrei o atributo: Id"_s},
        {"versao x", u"<CTe><infCte versao=\"x\" Id=\"CTe1\"><ide/></infCte></CTe>"_s,
         u"Não encontrei o atributo: versao"_s},
        {"sem versao", u"<CTe><infCte Id=\"CTe1\"><ide/></infCte></CTe>"_s, u"Não encontrei o atributo: versao"_s},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        TCTe c;
        EXPECT_EQ(erroAoLer(caso.xml, c), caso.erro);
    }
    // A failed version leaves the Id as found and the version as unknown.
    TCTe c;
    erroAoLer(u"<CTe><infCte versao=\"x\" Id=\"CTe123\"/></CTe>"_s, c);
    EXPECT_EQ(c.infCTe.Id, u"CTe123"_s);
    // The value -1 differs from the 0 of a new model, so a version that failed can be told from
    // one never read. The Id is there because it is stored before the version is examined.
    EXPECT_EQ(c.infCTe.versao, -1);
}

TEST_F(CTeR, LayoutByVersion_OtherNumbersReadAs200)
{
    // 3.10 and 5.00 are proper numbers that match no known layout. Both fall to ve200, not to the
    // nearest layout and not to an error.
    const struct {
        QString versao;
        TVersaoCTe esperada;
    } casos[] = {{u"2.00"_s, ve200}, {u"3.00"_s, ve300}, {u"4.00"_s, ve400}, {u"3.10"_s, ve200}, {u"5.00"_s, ve200}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.versao.toStdString());
        TCTe c;
        // The XML holds forPag 1, which reads as fpAPagar. Starting from fpOutros makes it visible
        // when the element was skipped.
        c.ide.forPag = fpOutros;
        TVersaoCTe v = ve400;
        ler(documento({}, caso.versao,
                      u"<ide><cCT>1</cCT><CFOP>5353</CFOP><mod>57</mod><forPag>1</forPag>"
                      "<indGlobalizado>1</indGlobalizado></ide>"_s),
            c, &v);
        EXPECT_EQ(v, caso.esperada);
        // forPag only in the 2.00 layout, indGlobalizado only from 3.00.
        EXPECT_EQ(c.ide.forPag, caso.esperada == ve200 ? fpAPagar : fpOutros);
        // In the 2.00 layout the 1 in the text is ignored and the model keeps its default tiNao;
        // in 3.00 and 4.00 it becomes tiSim.
        EXPECT_EQ(c.ide.indGlobalizado, caso.esperada == ve200 ? dfe::tiNao : dfe::tiSim);
    }
}

TEST_F(CTeR, WrapperAroundAnOlderDocument_ReadsByInfCteAndFillsTheProtocol)
{
    const QString xml = u"<cteProc versao=\"4.00\" xmlns=\""_s + kNamespace +
                        u"\"><CTe><infCte versao=\"3.00\" Id=\"CTe"_s + kChave +
                        u"\"><ide><cCT>12345678</cCT><CFOP>6353</CFOP><mod>57</mod></ide></infCte></CTe>"
                        "<protCTe versao=\"4.00\"><infProt Id=\"CTe135260000000001\"><tpAmb>2</tpAmb>"
                        "<verAplic>SP-CTe</verAplic><chCTe>"_s +
                        kChave +
                        u"</chCTe><dhRecbto>2026-12-01T10:25:00-03:00</dhRecbto><nProt>135260000000001</nProt>"
                        "<digVal>AAAA</digVal><cStat>100</cStat><xMotivo>Autorizado o uso do CT-e</xMotivo></infProt>"
                        "</protCTe></cteProc>"_s;
    TCTe c;
    TVersaoCTe v = ve400;
    ler(xml, c, &v);
    EXPECT_EQ(v, ve300);
    EXPECT_EQ(c.infCTe.versao, 3);
    EXPECT_EQ(c.infCTe.Id, u"CTe"_s + kChave);
    EXPECT_EQ(c.procCTe.nProt, u"135260000000001"_s);
    EXPECT_EQ(c.procCTe.chCTe, kChave);
    EXPECT_EQ(c.procCTe.cStat, 100);
    EXPECT_EQ(c.procCTe.Id, u"CTe135260000000001"_s);
    // The text says 10:25 at -03:00, and the expected value, built without an offset, is 10:25 in
    // local time.
    EXPECT_EQ(c.procCTe.dhRecbto, QDateTime(QDate(2026, 12, 1), QTime(10, 25)));
    EXPECT_EQ(c.procCTe.tpAmb, dfe::taHomologacao);
}

// Each case spoils one field and leaves the rest readable, so the error can only come from that
// field. cCT may be neither absent nor empty, CFOP must be a number, and hProg must be a real time
// of day. For cUnid being a number is not enough: 07 is refused because it is outside the table.
TEST_F(CTeR, ConversionErrors_CodeCfopUnitAndTime)
{
    const struct {
        const char *nome;
        QString ide;
        QString corpo;
    } casos[] = {
        {"sem cCT", u"<ide><CFOP>5353</CFOP><mod>57</mod></ide>"_s, {}},
        {"cCT vazio", u"<ide><cCT></cCT><CFOP>5353</CFOP><mod>57</mod></ide>"_s, {}},
        {"CFOP texto", u"<ide><cCT>1</cCT><CFOP>X</CFOP><mod>57</mod></ide>"_s, {}},
        {"cUnid texto", u"<ide><cCT>1</cCT><CFOP>5353</CFOP><mod>57</mod></ide>"_s,
         u"<infCTeNorm><infCarga><infQ><cUnid>KG</cUnid></infQ></infCarga></infCTeNorm>"_s},
        {"cUnid fora", u"<ide><cCT>1</cCT><CFOP>5353</CFOP><mod>57</mod></ide>"_s,
         u"<infCTeNorm><infCarga><infQ><cUnid>07</cUnid></infQ></infCarga></infCTeNorm>"_s},
        {"hProg", u"<ide><cCT>1</cCT><CFOP>5353</CFOP><mod>57</mod></ide>"_s,
         u"<compl><Entrega><comHora><tpHor>2</tpHor><hProg>25:61</hProg></comHora></Entrega></compl>"_s},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        TCTe c;
        // Only the presence of a message is checked, not its wording.
        EXPECT_FALSE(erroAoLer(documento(caso.corpo, u"4.00"_s, caso.ide), c).isEmpty());
    }
    // The counterpart: the default ide with unit 01 reads without error, so the failures above
    // come from the values and not from the frame.
    TCTe c;
    ler(documento(u"<infCTeNorm><infCarga><infQ><cUnid>01</cUnid><tpMed>PESO</tpMed><qCarga>10.5</qCarga></infQ>"
                  "</infCarga></infCTeNorm>"_s),
        c);
    ASSERT_EQ(c.infCTeNorm.infCarga.infQ.Count(), 1);
    EXPECT_EQ(c.infCTeNorm.infCarga.infQ[0].cUnid, dfe::uKG);
}

TEST_F(CTeR, AbsentCodesAndGroups)
{
    TCTe c;
    // The model is first given values other than its defaults, so that a field reset by the reader
    // can be told from one left alone.
    c.ide.tpAmb = dfe::taHomologacao;
    c.ide.forPag = fpOutros;
    c.ide.retira = rtNao;
    c.exped.xNome = u"EXPEDIDOR ANTERIOR"_s;
    c.Compl.Entrega.TipoData = tdNoPeriodo;
    ler(documento({}, u"2.00"_s, u"<ide><cCT>1</cCT><CFOP>5353</CFOP><mod>57</mod></ide>"_s), c);
    // An absent tpAmb goes back to taProducao, while forPag, retira and the absent exped and compl
    // groups keep what the model held before. A caller that reuses a model for a second document
    // therefore carries such values over.
    EXPECT_EQ(c.ide.tpAmb, dfe::taProducao);
    EXPECT_EQ(c.ide.tpCTe, tcNormal);
    EXPECT_EQ(c.ide.forPag, fpOutros);
    EXPECT_EQ(c.ide.retira, rtNao);
    EXPECT_EQ(c.exped.xNome, u"EXPEDIDOR ANTERIOR"_s);
    EXPECT_EQ(c.Compl.Entrega.TipoData, tdNoPeriodo);

    // With compl, the delivery kinds start from "not informed".
    ler(documento(u"<compl><xObs>X</xObs></compl>"_s), c);
    // The tdNoPeriodo set above is replaced although compl has no Entrega inside. The value is
    // also different from the tdSemData of a new document, so "read without a delivery" and "never
    // read" stay apart.
    EXPECT_EQ(c.Compl.Entrega.TipoData, tdNaoInformado);
    EXPECT_EQ(c.Compl.Entrega.TipoHora, thNaoInformado);
}

// --- groups with rules of their own ---------------------------------------------------------------

TEST_F(CTeR, ICMSGroupChosenByItsCST)
{
    // The element name and the CST must agree. CST 20 inside ICMS00, or 60 inside ICMS45, leaves
    // the tax situation unset. ICMSOutraUF and ICMSSN carry CST 90 like ICMS90 but have constants
    // of their own, so the code alone cannot decide; when ICMS90 and ICMSOutraUF are both present,
    // the latter is what remains.
    const struct {
        const char *nome;
        QString icms;
        dfe::TpcnCSTIcms esperado;
    } casos[] = {
        {"00", u"<ICMS00><CST>00</CST><vBC>100.00</vBC><pICMS>12.00</pICMS><vICMS>12.00</vICMS></ICMS00>"_s,
         dfe::cst00},
        {"00 com CST 20", u"<ICMS00><CST>20</CST><vBC>100.00</vBC></ICMS00>"_s, dfe::cstVazio},
        {"41", u"<ICMS45><CST>41</CST></ICMS45>"_s, dfe::cst41},
        {"45 com CST 60", u"<ICMS45><CST>60</CST></ICMS45>"_s, dfe::cstVazio},
        {"90 e OutraUF", u"<ICMS90><CST>90</CST></ICMS90><ICMSOutraUF><CST>90</CST><vBCOutraUF>5</vBCOutraUF>"
                         "</ICMSOutraUF>"_s,
         dfe::cstICMSOutraUF},
        {"SN", u"<ICMSSN><CST>90</CST><indSN>1</indSN></ICMSSN>"_s, dfe::cstICMSSN},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        TCTe c;
        // Set by hand so that a refused group is seen as cstVazio, whatever a new model starts
        // with.
        c.imp.ICMS.SituTrib = dfe::cstVazio;
        ler(documento(u"<imp><ICMS>"_s + caso.icms + u"</ICMS></imp>"_s), c);
        EXPECT_EQ(c.imp.ICMS.SituTrib, caso.esperado);
    }
    TCTe c;
    ler(documento(u"<imp><ICMS><ICMSOutraUF><CST>90</CST><vBCOutraUF>5.50</vBCOutraUF></ICMSOutraUF></ICMS>"
                  "<ICMSUFFim><pICMSInter>12.00</pICMSInter><pICMSInterPart>80.00</pICMSInterPart></ICMSUFFim></imp>"_s),
        c);
    EXPECT_EQ(c.imp.ICMS.ICMSOutraUF.vBCOutraUF, base::Currency::fromString(u"5.5"_s));
    EXPECT_EQ(c.imp.ICMSUFFim.pICMSInterPart, base::Currency(80));
}

// qtdRat is the name of an element inside each infUnidCarga and also of one directly inside
// infUnidTransp. A plain search by name would give the transport unit the 1.5 of cargo unit C1.
// The right answer is the unit's own value, 3.25 in the second case, or 0 when only the cargo
// units have one.
TEST_F(CTeR, TransportUnitShare_OnlyItsOwnAfterTheCargoUnits)
{
    const QString carga = u"<infUnidCarga><tpUnidCarga>1</tpUnidCarga><idUnidCarga>C1</idUnidCarga>"
                          "<qtdRat>1.5</qtdRat></infUnidCarga><infUnidCarga><tpUnidCarga>1</tpUnidCarga>"
                          "<idUnidCarga>C2</idUnidCarga><qtdRat>2.5</qtdRat></infUnidCarga>"_s;
    const struct {
        const char *nome;
        QString unidade;
        double esperado;
    } casos[] = {
        {"só as cargas", carga, 0},
        {"a sua depois", carga + u"<qtdRat>3.25</qtdRat>"_s, 3.25},
        {"sem cargas", u"<qtdRat>4.000</qtdRat>"_s, 4},
        {"nada", {}, 0},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        TCTe c;
        ler(documento(u"<infCTeNorm><infDoc><infNFe><chave>"_s + kChave +
                      u"</chave><infUnidTransp><tpUnidTransp>1</tpUnidTransp><idUnidTransp>ABC1234</idUnidTransp>"_s +
                      caso.unidade + u"</infUnidTransp></infNFe></infDoc></infCTeNorm>"_s),
            c);
        ASSERT_EQ(c.infCTeNorm.infDoc.infNFe.Count(), 1);
        const TInfNFeCollectionItem &nfe = c.infCTeNorm.infDoc.infNFe[0];
        EXPECT_EQ(nfe.chave, kChave);
        ASSERT_EQ(nfe.infUnidTransp.Count(), 1);
        EXPECT_DOUBLE_EQ(nfe.infUnidTransp[0].qtdRat, caso.esperado);
        // The cargo units belong to the transport unit here and must not be listed a second time
        // as the invoice's own.
        EXPECT_TRUE(nfe.infUnidCarga.Count() == 0);
    }
    // Without transport units, the cargo units are the document's own.
    TCTe c;
    ler(documento(u"<infCTeNorm><infDoc><infNFe><chave>"_s + kChave + u"</chave>"_s + carga +
                  u"</infNFe></infDoc></infCTeNorm>"_s),
        c);
    ASSERT_EQ(c.infCTeNorm.infDoc.infNFe[0].infUnidCarga.Count(), 2);
    EXPECT_DOUBLE_EQ(c.infCTeNorm.infDoc.infNFe[0].infUnidCarga[1].qtdRat, 2.5);
}

TEST_F(CTeR, QrCodeWithoutCdata_ComplementedKeysAListOnlyIn400)
{
    // In 4.00 the repeated infCteComp groups fill the list infCteComp10. In 3.00 the same text
    // fills the single infCteComp, which keeps the first key, 1. The 2.00 layout takes its key
    // from an element named chave instead of chCTe.
    const QString corpo = u"<infCteComp><chCTe>1</chCTe></infCteComp><infCteComp><chCTe>2</chCTe></infCteComp>"
                          "<infCteComp><chCTe>3</chCTe></infCteComp>"_s;
    // Inside CDATA the & stands as it is. The model must receive the plain address, without the
    // CDATA marks around it.
    const QString supl =
        u"<infCTeSupl><qrCodCTe><![CDATA[https://nfe.fazenda.sp.gov.br/CTeConsulta/qrCode?chCTe=1&tpAmb=2]]>"
        "</qrCodCTe></infCTeSupl>"_s;
    TCTe quatro;
    ler(u"<CTe xmlns=\""_s + kNamespace + u"\"><infCte versao=\"4.00\" Id=\"CTe"_s + kChave +
            u"\"><ide><cCT>1</cCT><CFOP>5353</CFOP><mod>57</mod></ide>"_s + corpo + u"</infCte>"_s + supl +
            u"</CTe>"_s,
        quatro);
    ASSERT_EQ(quatro.infCteComp10.Count(), 3);
    EXPECT_EQ(quatro.infCteComp10[2].chCTe, u"3"_s);
    // Empty here, as infCteComp10 is in 3.00 below: a document fills one of the two targets, not
    // both.
    EXPECT_TRUE(quatro.infCteComp.chave.isEmpty());
    EXPECT_EQ(quatro.infCTeSupl.qrCodCTe, u"https://nfe.fazenda.sp.gov.br/CTeConsulta/qrCode?chCTe=1&tpAmb=2"_s);

    TCTe tres;
    ler(documento(corpo, u"3.00"_s), tres);
    EXPECT_EQ(tres.infCteComp10.Count(), 0);
    EXPECT_EQ(tres.infCteComp.chave, u"1"_s);
    TCTe dois;
    ler(documento(u"<infCteComp><chave>9</chave></infCteComp>"_s, u"2.00"_s), dois);
    EXPECT_EQ(dois.infCteComp.chave, u"9"_s);
}

// toma is the name of a group and also of the code element inside it, so a search by name can stop
// at the wrong level and find a group where a code is expected. The codes used are 3 for
// tmDestinatario, 2 for tmRecebedor and 4 for tmOutros.
TEST_F(CTeR, Takers_InnerTomaElementGivesTheCode)
{
    {
        // A GTV-e: a toma group holding a toma element, no other taker.
        TCTe c;
        ler(documento(u"<emit><CNPJ>11222333000181</CNPJ></emit>"_s, u"4.00"_s,
                      u"<ide><cCT>1</cCT><CFOP>5353</CFOP><mod>64</mod><tpCTe>4</tpCTe><toma><toma>3</toma></toma>"
                      "</ide>"_s),
            c);
        // The code lands in toma03 although the document has no element of that name.
        EXPECT_EQ(c.ide.toma03.Toma, tmDestinatario);
    }
    {
        // A simplified CT-e: its taker group begins with its own toma element.
        TCTe c;
        ler(documento(u"<toma><toma>2</toma><indIEToma>1</indIEToma><CNPJ>22333444000181</CNPJ><IE>123</IE>"
                      "<xNome>TOMADOR</xNome><enderToma><xLgr>RUA</xLgr><cMun>3550308</cMun><UF>SP</UF>"
                      "</enderToma></toma><infCarga><vCarga>10.00</vCarga></infCarga>"_s,
                      u"4.00"_s, u"<ide><cCT>1</cCT><CFOP>5353</CFOP><mod>57</mod><tpCTe>5</tpCTe></ide>"_s),
            c);
        // This toma is a child of infCte and not of ide, so it fills c.toma and not the takers
        // under c.ide.
        EXPECT_EQ(c.toma.Toma, tmRecebedor);
        EXPECT_EQ(c.toma.CNPJCPF, u"22333444000181"_s);
        EXPECT_EQ(c.toma.xNome, u"TOMADOR"_s);
        EXPECT_EQ(c.toma.enderToma.cMun, 3550308);
        EXPECT_EQ(c.infCarga.vCarga, base::Currency(10));
    }
    {
        // Another taker: its code and its data.
        TCTe c;
        ler(documento({}, u"4.00"_s,
                      u"<ide><cCT>1</cCT><CFOP>5353</CFOP><mod>57</mod><toma4><toma>4</toma><CPF>12345678909</CPF>"
                      "<xNome>OUTRO</xNome><enderToma><xMun>SAO PAULO</xMun></enderToma></toma4></ide>"_s),
            c);
        // The code of toma4 is stored in toma03 as well, so the kind of taker can be read there
        // even when the document has no toma03 element.
        EXPECT_EQ(c.ide.toma03.Toma, tmOutros);
        EXPECT_EQ(c.ide.toma4.toma, tmOutros);
        EXPECT_EQ(c.ide.toma4.CNPJCPF, u"12345678909"_s);
        EXPECT_EQ(c.ide.toma4.enderToma.xMun, u"SAO PAULO"_s);
    }
}

// The air modal's dangerous goods and the multimodal insurance are their groups' own, not
// infCTeNorm's: read once, they are written back once.
TEST_F(CTeR, NormalContentListsTakeOnlyTheirDirectChildren)
{
    // Here peri sits inside aereo, and one of the two seg groups sits inside multimodal.
    // infCTeNorm uses both names for direct children of its own, which is what makes them easy to
    // mix up.
    const QString peri = u"<peri><nONU>1203</nONU><qTotEmb>2</qTotEmb><infTotAP><qTotProd>10</qTotProd>"
                         "<uniAP>1</uniAP></infTotAP></peri>"_s;
    TCTe c;
    ler(documento(u"<infCTeNorm><infCarga><vCarga>1.00</vCarga></infCarga><infModal versaoModal=\"4.00\"><aereo>"
                  "<nMinu>1</nMinu><dPrevAereo>2026-12-02</dPrevAereo>"_s +
                  peri + peri +
                  u"</aereo><multimodal><COTM>1</COTM><indNegociavel>1</indNegociavel><seg><infSeg><xSeg>SEG"
                  "</xSeg></infSeg><nApol>9</nApol></seg></multimodal></infModal><seg><respSeg>4</respSeg>"
                  "<xSeg>PROPRIA</xSeg></seg></infCTeNorm>"_s),
        c);
    EXPECT_EQ(c.infCTeNorm.aereo.peri.Count(), 2);
    EXPECT_EQ(c.infCTeNorm.aereo.peri[0].nONU, u"1203"_s);
    EXPECT_EQ(c.infCTeNorm.aereo.peri[0].qTotProd, u"10"_s);
    // A search through all descendants would find two here.
    EXPECT_EQ(c.infCTeNorm.peri.Count(), 0);
    // Of the two seg groups in the text, the first belongs to multimodal and says SEG. The list
    // must hold one item, and it must be the later one, PROPRIA.
    ASSERT_EQ(c.infCTeNorm.seg.Count(), 1);
    EXPECT_EQ(c.infCTeNorm.seg[0].xSeg, u"PROPRIA"_s);
    EXPECT_EQ(c.infCTeNorm.multimodal.xSeg, u"SEG"_s);
    EXPECT_EQ(c.infCTeNorm.multimodal.nApol, u"9"_s);
}

// What the reader takes that the writer builds for no document of its own (the pick-up and
// delivery places, the interstate partition's rate) comes back when the document had it, in its place.
TEST_F(CTeR, PlacesAndPartitionRate_WrittenBackWhenRead)
{
    TCTe c;
    complemento(c);
    c.infCTe.versao = 3;
    // These values make the writer put out pICMSInter, the element after which the partition rate
    // is inserted below.
    c.imp.ICMSUFFim.vBCUFFim = base::Currency(100);
    c.imp.ICMSUFFim.pICMSInter = base::Currency(12);
    QString texto = escrever(c);
    // The writer does not put out these places for a model built here, so they are spliced into
    // its text by hand, each just before the closing tag of the party it belongs to.
    const QString locEnt = u"<locEnt><CNPJ>44555666000262</CNPJ><xNome>DEPOSITO</xNome><xLgr>RUA B</xLgr>"
                           "<nro>10</nro><xBairro>CENTRO</xBairro><cMun>3304557</cMun><xMun>RIO DE JANEIRO</xMun>"
                           "<UF>RJ</UF></locEnt>"_s;
    const QString locColeta = u"<locColeta><CPF>12345678909</CPF><xNome>COLETA</xNome><xLgr>RUA C</xLgr>"
                              "<nro>5</nro><xBairro>CENTRO</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun>"
                              "<UF>SP</UF></locColeta>"_s;
    // QString::replace changes nothing when the tag is not there, so the asserts make sure that
    // every insertion has a place to go.
    ASSERT_TRUE(texto.contains(u"</rem>"_s));
    texto.replace(u"</rem>"_s, locColeta + u"</rem>"_s);
    ASSERT_TRUE(texto.contains(u"</dest>"_s));
    ASSERT_TRUE(texto.contains(u"</pICMSInter>"_s));
    texto.replace(u"</dest>"_s, locEnt + u"</dest>"_s);
    texto.replace(u"</pICMSInter>"_s, u"</pICMSInter><pICMSInterPart>80.00</pICMSInterPart>"_s);
    TCTe lido;
    ler(texto, lido);
    EXPECT_EQ(lido.dest.locEnt.xNome, u"DEPOSITO"_s);
    EXPECT_EQ(lido.dest.locEnt.cMun, 3304557);
    EXPECT_EQ(lido.rem.locColeta.CNPJCPF, u"12345678909"_s);
    // The places' names are not the parties' own.
    EXPECT_FALSE(lido.rem.xNome.isEmpty());
    EXPECT_NE(lido.rem.xNome, u"COLETA"_s);
    EXPECT_FALSE(lido.dest.xNome.isEmpty());
    EXPECT_NE(lido.dest.xNome, u"DEPOSITO"_s);
    EXPECT_EQ(lido.imp.ICMSUFFim.pICMSInterPart, base::Currency(80));
    // The source of the comparison is the spliced text, so each inserted element must come back at
    // the same position, not merely somewhere.
    EXPECT_EQ(escrever(lido).toStdString(), texto.toStdString());
    // Built here, neither goes out, whatever the model holds.
    lido.ElementosLidos.Limpar();
    // Clearing the record leaves the fields in the model as they were. The writer only loses the
    // knowledge that the elements had been read, and treats the document as one of its own.
    const QString proprio = escrever(lido);
    EXPECT_FALSE(proprio.contains(u"locEnt"_s));
    EXPECT_FALSE(proprio.contains(u"locColeta"_s));
    EXPECT_FALSE(proprio.contains(u"pICMSInterPart"_s));
}

// A text that is not well-formed is searched as text: the groups and fields come out the same.
TEST_F(CTeR, TextNotWellFormed_ReadAsText)
{
    TCTe c;
    complemento(c);
    c.infCTe.versao = 4;
    // The bare & is what breaks the XML; the groups and fields around it stay as the writer made
    // them.
    const QString texto = escrever(c).replace(u"pedagio"_s, u"pedagio & cia"_s);
    // An empty record means the text could not be parsed. If the replacement had found nothing,
    // the text would still be well-formed and the test would go through the ordinary path, so this
    // assert stops it there.
    ASSERT_TRUE(dfe::TElementosLidos::DoTexto(texto).Vazio());
    TCTe lido;
    ler(texto, lido);
    EXPECT_EQ(lido.infCTe.Id, c.infCTe.Id);
    EXPECT_EQ(lido.ide.cCT, 12345678);
    EXPECT_EQ(lido.ide.toma03.Toma, c.ide.toma03.Toma);
    EXPECT_EQ(lido.rem.CNPJCPF, kCNPJRemetente);
    EXPECT_EQ(lido.dest.enderDest.UF, c.dest.enderDest.UF);
    EXPECT_EQ(lido.imp.ICMS.SituTrib, c.imp.ICMS.SituTrib);
    // Comparing counts with the source shows that the text search neither misses nor repeats an
    // item of a list.
    EXPECT_EQ(lido.infCteComp10.Count(), c.infCteComp10.Count());
    EXPECT_EQ(lido.autXML.Count(), c.autXML.Count());
    EXPECT_EQ(lido.infRespTec.CNPJ, kCNPJRespTec);
}

// --- round trips ---------------------------------------------------------------------------------

class CTeRIdaEVolta : public CTeR {
protected:
    // The order of these two members matters: they are initialised as declared, and the
    // certificate below is issued with this password.
    const QString senha = u"senha-do-emitente"_s;
    const QByteArray pfx = testsupport::TestCertificateAuthority::instance().issueA1({}, senha);

    // Written, signed, and written again with the signature's values, as an issued document is.
    QString assinado(TCTe &c)
    {
        // The signed bytes serve only as a source for the digest, the signature value and the
        // certificate. The text returned is the writer's own, so it verifies only if the second
        // writing gives the same infCte content as the first.
        const QByteArray xml = testsupport::sefaz::assinaDocumento(escrever(c).toUtf8(), pfx, senha);
        // In an XML signature, # followed by an Id points to an element of the same document, here
        // infCte.
        c.signature.URI = u'#' + c.infCTe.Id;
        c.signature.DigestValue = testsupport::sefaz::valor(xml, u"DigestValue"_s);
        c.signature.SignatureValue = testsupport::sefaz::valor(xml, u"SignatureValue"_s);
        c.signature.X509Certificate = testsupport::sefaz::valor(xml, u"X509Certificate"_s);
        return escrever(c);
    }
};

// Equal text shows that reading lost nothing the writer puts out, but it would also hold for a
// document that is wrong in both. The schema and the signature check cover that side. Each case
// names its schema, because the OS, GTV-e and simplified documents each have a schema file of
// their own.
TEST_F(CTeRIdaEVolta, WriterDocuments_ReadAndWrittenBackByteForByte_ValidAndVerified)
{
    const struct {
        const char *nome;
        std::function<void(TCTe &)> preparar;
        const char16_t *esquema;
    } casos[] = {
        {"complemento", [](TCTe &c) { complemento(c); }, u"cte_v4.00.xsd"},
        {"complemento-icms20",
         [](TCTe &c) {
             complemento(c);
             icms(c, dfe::cst20);
         },
         u"cte_v4.00.xsd"},
        {"complemento-outra-uf",
         [](TCTe &c) {
             complemento(c);
             icms(c, dfe::cstICMSOutraUF);
         },
         u"cte_v4.00.xsd"},
        {"rodo", [](TCTe &c) { normal(c); modal(c, Modal::Rodo); }, u"cte_v4.00.xsd"},
        {"aereo", [](TCTe &c) { normal(c); modal(c, Modal::Aereo); }, u"cte_v4.00.xsd"},
        {"aquav", [](TCTe &c) { normal(c); modal(c, Modal::Aquav); }, u"cte_v4.00.xsd"},
        {"ferrov", [](TCTe &c) { normal(c); modal(c, Modal::Ferrov); }, u"cte_v4.00.xsd"},
        {"duto", [](TCTe &c) { normal(c); modal(c, Modal::Duto); }, u"cte_v4.00.xsd"},
        {"multimodal",
         [](TCTe &c) {
             normal(c);
             modal(c, Modal::Multimodal);
             // Set after the two builders, so neither can overwrite it.
             c.ide.tpServ = tsMultimodal;
         },
         u"cte_v4.00.xsd"},
        {"CTeOS-rodoOS", [](TCTe &c) { cteOS(c, false); }, u"cteOS_v4.00.xsd"},
        {"CTeOS-valores",
         [](TCTe &c) {
             cteOS(c, true);
             c.infCTeNorm.refCTeCanc = chave(67, 55, kCNPJEmitente);
         },
         u"cteOS_v4.00.xsd"},
        {"GTVe", gtve, u"GTVe_v4.00.xsd"},
        {"CTeSimp-rodo", [](TCTe &c) { simplificado(c); }, u"cteSimp_v4.00.xsd"},
        {"CTeSimp-aereo", [](TCTe &c) { simplificado(c, dfe::mdAereo); }, u"cteSimp_v4.00.xsd"},
        {"CTeSimp-aquav", [](TCTe &c) { simplificado(c, dfe::mdAquaviario); }, u"cteSimp_v4.00.xsd"},
        {"CTe-substituto", substitutoCompleto, u"cte_v4.00.xsd"},
        {"CTeSimp-substituto",
         [](TCTe &c) {
             simplificado(c, dfe::mdAquaviario);
             // The type and infCteSub are set together: the document names the key it replaces and
             // says whether the taker changes.
             c.ide.tpCTe = tcSubstCTeSimpl;
             c.cobr.fat.nFat = u"F-2"_s;
             c.cobr.dup.New()->vDup = moeda("150.00");
             c.infCteSub.chCte = chave(57, 951, kCNPJEmitente);
             c.infCteSub.indAlteraToma = dfe::tiSim;
         },
         u"cteSimp_v4.00.xsd"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        TCTe original;
        caso.preparar(original);
        // Signed before reading, so the signature block also has to pass through the reader and
        // come back unchanged.
        const QString fonte = assinado(original);
        TCTe lido;
        ler(fonte, lido);
        QStringList alertasVolta;
        const QString volta = escrever(lido, &alertasVolta);
        EXPECT_EQ(volta.toStdString(), fonte.toStdString());
        testsupport::guardaArtefato(u"cte/leitura/"_s + QString::fromLatin1(caso.nome) + u".xml"_s, volta.toUtf8());
        // The messages are joined into one text and compared with an empty one, so a failure
        // prints what the validator said.
        EXPECT_EQ(esquemas::validar(volta.toUtf8(), esquema(QString::fromUtf16(caso.esquema))).join(u'\n').toStdString(),
                  "");
        QString saida;
        // A result of 0 means the signature verified. The tool's output is shown only when it did
        // not.
        EXPECT_EQ(testsupport::verificaComXmlsec(volta.toUtf8(), u"infCte"_s, saida), 0) << saida.toStdString();
        // Read once more: the same text again.
        TCTe denovo;
        ler(volta, denovo);
        // The reference is again the first text and not volta, so the second pass is held to the
        // same source.
        EXPECT_EQ(escrever(denovo).toStdString(), fonte.toStdString());
    }
}

// The 2.00 and 3.00 forms of every modal (no schema of theirs here): read and written back byte
// for byte, and read again into what writes the same text.
TEST_F(CTeR, OlderLayouts_EveryModalReadAndWrittenBackByteForByte)
{
    const struct {
        const char *nome;
        Modal modal;
    } modais[] = {{"rodo", Modal::Rodo},   {"aereo", Modal::Aereo}, {"aquav", Modal::Aquav},
                  {"ferrov", Modal::Ferrov}, {"duto", Modal::Duto}, {"multimodal", Modal::Multimodal}};
    // Two versions by six modals make twelve documents. They are not signed, so the plain fixture
    // without a certificate is enough.
    for (const double versao : {2.0, 3.0}) {
        for (const auto &m : modais) {
            SCOPED_TRACE(std::string(m.nome) + " " + std::to_string(versao));
            TCTe c;
            normal(c, versao);
            modal(c, m.modal);
            if (m.modal == Modal::Multimodal)
                c.ide.tpServ = tsMultimodal;
            const QString fonte = escrever(c);
            TCTe lido;
            ler(fonte, lido);
            const QString volta = escrever(lido);
            EXPECT_EQ(volta.toStdString(), fonte.toStdString());
            TCTe denovo;
            ler(volta, denovo);
            EXPECT_EQ(escrever(denovo).toStdString(), fonte.toStdString());
        }
    }
    TCTe os;
    cteOS(os, false);
    // Set after the builder, so that 3 is the version written. The OS form is tried in this layout
    // only.
    os.infCTe.versao = 3;
    const QString fonte = escrever(os);
    TCTe lido;
    ler(fonte, lido);
    EXPECT_EQ(escrever(lido).toStdString(), fonte.toStdString());
}

// What a published document may hold that cannot come back as it was: an empty code reads as its
// table's first code (the reader never refuses a code) and is written as that code.
QStringList semAssimetrias(QStringList origem, const QStringList &escrito)
{
    // An entry ending this way is an element with nothing after the equals sign. Only these three
    // codes are forgiven; a value lost elsewhere still counts as a difference.
    static const QStringList codigosVazios{u"ide/tpServ{}="_s, u"ide/tpImp{}="_s, u"ide/procEmi{}="_s};
    // Entries are compared by position. For example, an entry ending in ide/tpServ{}= takes the
    // written form when that is the same entry with a 0 added. The loop stops at the end of the
    // shorter list, so an element lost or added still shows in the caller's comparison. The
    // caller's list is not changed, since origem is a copy.
    for (qsizetype i = 0; i < origem.size() && i < escrito.size(); ++i)
        for (const QString &vazio : codigosVazios)
            if (origem[i].endsWith(vazio) && escrito[i].startsWith(origem[i]))
                origem[i] = escrito[i];
    return origem;
}

TEST_F(CTeRIdaEVolta, PublishedSamples_WrittenBackWithTheirElements)
{
    const QStringList nomes = amostras().lista();
    // Without any sample the loop below would check nothing and the test would pass, so an empty
    // list is a failure that names the folder.
    ASSERT_FALSE(nomes.isEmpty()) << amostras().pasta().toStdString();
    for (const QString &nome : nomes) {
        SCOPED_TRACE(nome.toStdString());
        const QString fonte = amostras().ler(nome);
        TCTe lido;
        ler(fonte, lido);
        QStringList alertasVolta;
        const QString volta = escrever(lido, &alertasVolta);
        const QStringList depois = idavolta::elementos(volta, kNamespace);
        // The written elements are taken first because semAssimetrias needs them to settle the
        // empty codes.
        const QStringList antes = semAssimetrias(idavolta::elementos(fonte, kNamespace), depois);
        // Lists of elements are compared and not bytes, since the samples need not have the exact
        // form this writer gives its text.
        EXPECT_TRUE(depois == antes) << idavolta::diferencas(antes, depois).toStdString();
        EXPECT_TRUE(volta.contains(u"Id=\""_s + lido.infCTe.Id + u'"'));
        // Read back, the written text gives the same model: written again, the same text.
        TCTe denovo;
        ler(volta, denovo);
        // Here volta is the reference and not the sample: once the text has taken the writer's
        // form, another pass must leave it as it is.
        EXPECT_EQ(escrever(denovo).toStdString(), volta.toStdString());
        testsupport::guardaArtefato(u"cte/leitura/amostras/"_s + nome, volta.toUtf8());
        // One line per sample is printed even when it passes. The writer's alerts are counted
        // there for information and do not fail the test.
        std::cout << nome.toStdString() << ": " << (antes == depois ? "igual" : "diferente") << ", "
                  << antes.size() << " elementos, " << alertasVolta.size() << " alertas do escritor" << std::endl;
    }
}

} // namespace
