// The NF-e writer's item taxes, totals, payment and closing groups: the ICMS group by regime and
// situation, the IPI, PIS and COFINS rules, the payment and billing rules, and whole fixture
// documents against nfe_v4.00.xsd.
#include "documents/dfe/FusoHorario.h"
#include "documents/model/NFeR.h"
#include "documents/model/NFeW.h"
#include "support/esquemas/EsquemasFiscais.h"
#include "ImpressaoQt.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace dfe;

using namespace docfiscal;

using namespace Qt::StringLiterals;
using base::Currency;

namespace {

// A one-item NF-e (or NFC-e) with everything the layout requires, signed with dummy values.
void documento(TNFe &nfe, int modelo = 55, double versao = 4.0)
{
    // The writer is given nothing but the model, so the layout version travels in it: the tests
    // pass 2, 3, 3.1 or 4 here, and the format of rates, the ICMS fields and the payment group
    // change with it.
    nfe.infNFe.Versao = versao;
    TIde &ide = nfe.Ide;
    ide.cUF = 35;
    ide.cNF = 12345678;
    ide.natOp = u"Venda"_s;
    ide.modelo = modelo;
    ide.serie = 1;
    ide.nNF = 10;
    // A fixed date and time, so the document does not vary with the day the tests run.
    ide.dEmi = QDateTime(QDate(2024, 3, 4), QTime(9, 30));
    ide.tpNF = tnSaida;
    ide.cMunFG = 3550308;
    ide.tpImp = modelo == 65 ? tiNFCe : tiRetrato;
    ide.indFinal = cfConsumidorFinal;
    ide.indPres = pcPresencial;
    ide.verProc = u"1.0"_s;
    nfe.Emit.CNPJCPF = u"34128745000152"_s;
    nfe.Emit.xNome = u"Loja"_s;
    nfe.Emit.EnderEmit.xLgr = u"Rua A"_s;
    nfe.Emit.EnderEmit.nro = u"1"_s;
    nfe.Emit.EnderEmit.xBairro = u"Centro"_s;
    nfe.Emit.EnderEmit.cMun = 3550308;
    nfe.Emit.EnderEmit.xMun = u"Sao Paulo"_s;
    nfe.Emit.EnderEmit.UF = u"SP"_s;
    nfe.Emit.EnderEmit.CEP = 1001000;
    nfe.Emit.IE = u"111222333444"_s;
    // Only an NF-e gets a recipient; an NFC-e is left as a sale to an unnamed consumer. The
    // address is copied from the issuer's, so this block has to stay below the lines that fill
    // EnderEmit, or the recipient would get an empty one.
    if (modelo == 55) {
        nfe.Dest.CNPJCPF = u"11222333000181"_s;
        nfe.Dest.xNome = u"Cliente"_s;
        nfe.Dest.EnderDest = nfe.Emit.EnderEmit;
        nfe.Dest.indIEDest = inNaoContribuinte;
    }
    // New() appends the item that the tests later reach as Det[0]. Calling this function twice on
    // one model would leave two items and two payments, so every test starts from a new TNFe.
    TProd &p = nfe.Det.New()->Prod;
    p.nItem = 1;
    p.cProd = u"1"_s;
    p.xProd = u"Produto"_s;
    p.NCM = u"22021000"_s;
    p.CFOP = u"5102"_s;
    p.uCom = p.uTrib = u"UN"_s;
    p.qCom = p.qTrib = Currency(1);
    p.vUnCom = p.vUnTrib = 10;
    p.vProd = Currency(10);
    // The amounts agree with each other: 1 unit at 10 gives an item of 10, a total of 10 and,
    // below, one payment of 10. A test that changes one of them and cares about the sums has to
    // change the others.
    nfe.Total.ICMSTot.vProd = nfe.Total.ICMSTot.vNF = Currency(10);
    nfe.Transp.modFrete = mfSemFrete;
    // tPag is left at the model's default, which the writer puts out as 01; the payment cases
    // expect that code.
    TpagCollectionItem *pag = nfe.pag.New();
    pag->vPag = Currency(10);
    // Nothing is signed or verified here. The three texts just fill the signature group that the
    // schema requires, so that a document can be validated without a certificate.
    nfe.signature.DigestValue = u"mtUbXNIGEhdxdsGQncKQz7/Op40="_s;
    nfe.signature.SignatureValue = u"YWJjZA=="_s;
    nfe.signature.X509Certificate = u"YWJjZA=="_s;
}

// Text of the first element `tag`, from its opening to its closing tag, or an empty string when
// there is none. An element written in the short form <tag/> is not found.
QString grupo(const QString &xml, const QString &tag)
{
    // The [ >] after the name allows attributes but keeps longer names out: a search for ICMS
    // passes over <ICMS00> and <ICMSTot>, where a digit or letter follows. The lazy .*? stops at
    // the first closing tag, so a second group of that name is not swallowed.
    const QRegularExpression re(u"<"_s + tag + u"[ >].*?</"_s + tag + u">"_s,
                                QRegularExpression::DotMatchesEverythingOption);
    return re.match(xml).captured(0);
}

// The inner ICMS group as "name: child child ...".
QString grupoICMS(const QString &xml)
{
    // Takes the ICMS element of the first item and reduces its inner group to names:
    // <ICMS40><orig>0</orig><CST>41</CST></ICMS40> becomes "ICMS40: orig CST". The values are
    // dropped, so what is compared is which fields are written and in which order.
    const QString icms = grupo(xml, u"ICMS"_s);
    // The anchors and the back-reference \1 require the inner group to open right after <ICMS> and
    // the same name to close it at the end, so an ICMS00 followed by an ICMS10 does not match.
    const QRegularExpression interno(u"^<ICMS><(ICMS\\w*)>(.*)</\\1></ICMS>$"_s);
    const auto m = interno.match(icms);
    // On a mismatch the raw text comes back behind a question mark: it can equal no expected
    // value, and the failure message then shows what was really written.
    if (!m.hasMatch())
        return u"? "_s + icms;
    QStringList filhos;
    // A name followed by / or > is an opening or a self-closed tag. Closing tags are skipped
    // because their < is followed by a slash, so every field is listed once.
    const QRegularExpression tag(u"<(\\w+)[/>]"_s);
    for (auto it = tag.globalMatch(m.captured(2)); it.hasNext();)
        filhos << it.next().captured(1);
    return m.captured(1) + u": "_s + filhos.join(u' ');
}

// The schema is that of layout 4.00 alone, so callers pass it documents of that version only.
QString esquemaNFe()
{
    return esquemas::pastaEsquemas() + u"/nfe-pl010/nfe_v4.00.xsd"_s;
}

// A one-item NF-e of that layout and issuer's regime whose ICMS `preencher` fills, and its writer.
struct DocumentoICMS {
    // The order of these two members matters: members are initialised as declared, and the writer
    // is built on nfe. It looks at the model when GerarXml runs, which is why the constructor
    // body, and even the test afterwards, can still fill nfe.
    TNFe nfe;
    TNFeW w{nfe};

    DocumentoICMS(double versao, TpcnCRT crt, const std::function<void(TICMS &)> &preencher)
    {
        // The base document comes first and `preencher` last, so that a case overrides the
        // defaults and not the reverse.
        documento(nfe, 55, versao);
        nfe.Emit.CRT = crt;
        // A case sees only the ICMS of the one item. Anything else it needs to vary, such as
        // indFinal, has to be a field of the case and be set by the test.
        preencher(nfe.Det[0].Imposto.ICMS);
    }
};

// One row of the ICMS table. `nome` becomes part of the GoogleTest name, so it must be unique and
// hold only letters, digits and underscores. `esperado` has the form grupoICMS returns. The last
// three fields have defaults and are filled by position: a row that wants forcar906 must spell out
// forcar938 before it.
struct CasoICMS {
    const char *nome;
    TpcnCRT crt;
    double versao;
    std::function<void(TICMS &)> preencher;
    QString esperado;
    TForcarGeracaoTag forcar938 = fgtNunca;
    TForcarGeracaoTag forcar906 = fgtNunca;
    TpcnConsumidorFinal indFinal = cfConsumidorFinal;
};

class NFeWriterTaxesICMS : public testing::TestWithParam<CasoICMS> {};

TEST_P(NFeWriterTaxesICMS, InnerGroupAndFieldsByRegimeAndSituation)
{
    const CasoICMS &c = GetParam();
    DocumentoICMS d(c.versao, c.crt, c.preencher);
    TNFeW &w = d.w;
    // Set after the writer was built but before GerarXml, which is when the model is read.
    d.nfe.Ide.indFinal = c.indFinal;
    w.Opcoes.ForcarGerarTagRejeicao938 = c.forcar938;
    w.Opcoes.ForcarGerarTagRejeicao906 = c.forcar906;
    w.GerarXml();
    EXPECT_EQ(grupoICMS(w.Gerador.ArquivoFormatoXML), c.esperado);
    // Rows of older layouts are outside this schema, and many rows leave required values at zero
    // and may raise alerts. Only a 4.00 document the writer itself does not object to must
    // validate; an alert alone does not fail the row, so a new row may be checked by its field
    // list only.
    if (c.versao == 4.0 && w.Gerador.ListaDeAlertas.isEmpty()) {
        EXPECT_EQ(esquemas::validar(w.Gerador.ArquivoFormatoXML.toUtf8(), esquemaNFe()), QStringList());
    }
}

// At namespace scope so that the lambdas below can use it without a capture. They run inside the
// tests, well after it has been initialised.
const Currency k10(10);

// Several situations share a group: CST 41 goes to ICMS40, CSOSN 400 to ICMSSN102, cstRep41 to
// ICMSST. Most groups write their fields even when zero, as in cst10, while CST 90 and CSOSN 900
// write a block only once it has a value: vBC alone gives modBC, vBC, pICMS and vICMS, with no ST
// fields. In cst00_vFCP a single non-zero vFCP brings pFCP along. CST 02 and 61 are written as CST
// groups even for Simples Nacional and MEI issuers.
INSTANTIATE_TEST_SUITE_P(
    Grupos, NFeWriterTaxesICMS,
    testing::Values(
        CasoICMS{"cst00", crtRegimeNormal, 4, [](TICMS &i) { i.CST = cst00; i.vBC = k10; },
                 u"ICMS00: orig CST modBC vBC pICMS vICMS"_s},
        CasoICMS{"cst00_vFCP", crtRegimeNormal, 4, [](TICMS &i) { i.CST = cst00; i.vFCP = Currency(1); },
                 u"ICMS00: orig CST modBC vBC pICMS vICMS pFCP vFCP"_s},
        CasoICMS{"cst10", crtRegimeNormal, 4, [](TICMS &i) { i.CST = cst10; },
                 u"ICMS10: orig CST modBC vBC pICMS vICMS modBCST vBCST pICMSST vICMSST"_s},
        CasoICMS{"cst20_deson", crtSimplesExcessoReceita, 4,
                 [](TICMS &i) { i.CST = cst20; i.vICMSDeson = Currency(1); i.motDesICMS = mdiOutros; },
                 u"ICMS20: orig CST modBC pRedBC vBC pICMS vICMS vICMSDeson motDesICMS"_s},
        CasoICMS{"cst30", crtRegimeNormal, 4, [](TICMS &i) { i.CST = cst30; },
                 u"ICMS30: orig CST modBCST vBCST pICMSST vICMSST"_s},
        CasoICMS{"cst41", crtRegimeNormal, 4, [](TICMS &i) { i.CST = cst41; }, u"ICMS40: orig CST"_s},
        CasoICMS{"cst40_v200", crtRegimeNormal, 2,
                 [](TICMS &i) { i.CST = cst40; i.vICMS = Currency(1); i.motDesICMS = mdiOutros; },
                 u"ICMS40: orig CST vICMS motDesICMS"_s},
        CasoICMS{"cst51_semModBC", crtRegimeNormal, 4, [](TICMS &i) { i.CST = cst51; i.modBC = dbiNenhum; },
                 u"ICMS51: orig CST pRedBC vBC pICMS vICMSOp pDif vICMSDif vICMS"_s},
        CasoICMS{"cst60", crtRegimeNormal, 4, [](TICMS &i) { i.CST = cst60; }, u"ICMS60: orig CST"_s},
        CasoICMS{"cst60_938", crtRegimeNormal, 4, [](TICMS &i) { i.CST = cst60; },
                 u"ICMS60: orig CST vBCSTRet pST vICMSSubstituto vICMSSTRet"_s, fgtSempre},
        // The effective-taxation fields are forced, as zeros, only for a final consumer.
        CasoICMS{"cst60_906_consumidorFinal", crtRegimeNormal, 4, [](TICMS &i) { i.CST = cst60; },
                 u"ICMS60: orig CST pRedBCEfet vBCEfet pICMSEfet vICMSEfet"_s, fgtNunca, fgtSempre},
        CasoICMS{"cst60_906_naoConsumidorFinal", crtRegimeNormal, 4, [](TICMS &i) { i.CST = cst60; },
                 u"ICMS60: orig CST"_s, fgtNunca, fgtSempre, cfNao},
        CasoICMS{"cst60_efetivo_semForcar_naoConsumidorFinal", crtRegimeNormal, 4,
                 [](TICMS &i) { i.CST = cst60; i.vBCEfet = k10; },
                 u"ICMS60: orig CST pRedBCEfet vBCEfet pICMSEfet vICMSEfet"_s, fgtNunca, fgtNunca, cfNao},
        CasoICMS{"cst70", crtRegimeNormal, 4, [](TICMS &i) { i.CST = cst70; },
                 u"ICMS70: orig CST modBC pRedBC vBC pICMS vICMS modBCST vBCST pICMSST vICMSST"_s},
        CasoICMS{"cst90_vazio", crtRegimeNormal, 4, [](TICMS &i) { i.CST = cst90; }, u"ICMS90: orig CST"_s},
        CasoICMS{"cst90_mva", crtRegimeNormal, 4,
                 [](TICMS &i) { i.CST = cst90; i.vBCST = k10; i.pMVAST = Currency::fromString(u"40.1234"_s); },
                 u"ICMS90: orig CST modBCST pMVAST vBCST pICMSST vICMSST"_s},
        CasoICMS{"cstPart10", crtRegimeNormal, 4, [](TICMS &i) { i.CST = cstPart10; i.UFST = u"RJ"_s; },
                 u"ICMSPart: orig CST modBC vBC pICMS vICMS modBCST vBCST pICMSST vICMSST pBCOp UFST"_s},
        CasoICMS{"cstPart90_semValores", crtRegimeNormal, 4, [](TICMS &i) { i.CST = cstPart90; i.UFST = u"RJ"_s; },
                 u"ICMSPart: orig CST modBC vBC pICMS vICMS modBCST vBCST pICMSST vICMSST pBCOp UFST"_s},
        CasoICMS{"cstRep41", crtRegimeNormal, 4, [](TICMS &i) { i.CST = cstRep41; },
                 u"ICMSST: orig CST vBCSTRet vICMSSTRet vBCSTDest vICMSSTDest"_s},
        CasoICMS{"cstRep60_v310", crtRegimeNormal, 3.1, [](TICMS &i) { i.CST = cstRep60; },
                 u"ICMS60: orig CST vBCSTRet vICMSSTRet"_s},
        CasoICMS{"cst02_mono", crtSimplesNacional, 4, [](TICMS &i) { i.CST = cst02; },
                 u"ICMS02: orig CST qBCMono adRemICMS vICMSMono"_s},
        CasoICMS{"cst15_mono", crtRegimeNormal, 4, [](TICMS &i) { i.CST = cst15; },
                 u"ICMS15: orig CST qBCMono adRemICMS vICMSMono qBCMonoReten adRemICMSReten vICMSMonoReten"_s},
        CasoICMS{"cst53_mono", crtRegimeNormal, 4, [](TICMS &i) { i.CST = cst53; },
                 u"ICMS53: orig CST qBCMono"_s},
        CasoICMS{"cst61_mono", crtMEI, 4, [](TICMS &i) { i.CST = cst61; },
                 u"ICMS61: orig CST qBCMonoRet adRemICMSRet vICMSMonoRet"_s},
        CasoICMS{"csosn101", crtSimplesNacional, 4, [](TICMS &i) { i.CSOSN = csosn101; },
                 u"ICMSSN101: orig CSOSN pCredSN vCredICMSSN"_s},
        CasoICMS{"csosn102_semOrigem", crtSimplesNacional, 4,
                 [](TICMS &i) { i.CSOSN = csosn102; i.orig = oeVazio; }, u"ICMSSN102: CSOSN"_s},
        CasoICMS{"csosn400_mei", crtMEI, 4, [](TICMS &i) { i.CSOSN = csosn400; }, u"ICMSSN102: orig CSOSN"_s},
        CasoICMS{"csosn201", crtSimplesNacional, 4, [](TICMS &i) { i.CSOSN = csosn201; },
                 u"ICMSSN201: orig CSOSN modBCST vBCST pICMSST vICMSST pCredSN vCredICMSSN"_s},
        CasoICMS{"csosn500", crtSimplesNacional, 4,
                 [](TICMS &i) { i.CSOSN = csosn500; i.vBCSTRet = k10; },
                 u"ICMSSN500: orig CSOSN vBCSTRet pST vICMSSTRet"_s},
        CasoICMS{"csosn500_906_consumidorFinal", crtSimplesNacional, 4, [](TICMS &i) { i.CSOSN = csosn500; },
                 u"ICMSSN500: orig CSOSN pRedBCEfet vBCEfet pICMSEfet vICMSEfet"_s, fgtNunca, fgtSempre},
        CasoICMS{"csosn900", crtSimplesNacional, 4, [](TICMS &i) { i.CSOSN = csosn900; i.vBC = k10; },
                 u"ICMSSN900: orig CSOSN modBC vBC pICMS vICMS"_s}),
    [](const testing::TestParamInfo<CasoICMS> &info) { return std::string(info.param.nome); });

// The MVA rate of CST 90 keeps four places, like every other rate of the layout from 3.10.
TEST(NFeWriterTaxes, Cst90MvaRate_KeepsFourPlaces)
{
    TNFe nfe;
    documento(nfe);
    TICMS &i = nfe.Det[0].Imposto.ICMS;
    i.CST = cst90;
    // An all-zero CST 90 stops after orig and CST, as the row cst90_vazio shows. The ST base is
    // given here so that the ST fields, pMVAST among them, are written.
    i.vBCST = Currency(10);
    i.pMVAST = Currency::fromString(u"40.1234"_s);
    TNFeW w(nfe);
    w.GerarXml();
    // All four decimals of 40.1234 are significant, so a format of two places could not pass.
    EXPECT_TRUE(w.Gerador.ArquivoFormatoXML.contains(u"<pMVAST>40.1234</pMVAST>"_s));
}

// Where groups place a shared field differently: its ID (named by the alert a value with too many
// places raises) and its format in each layout.
struct CasoFormatoICMS {
    const char *nome;
    double versao;
    TpcnCRT crt;
    std::function<void(TICMS &)> preencher;
    QString trecho; // in the inner ICMS group
    // Part of the alert text, usually ID and field name; exactly one alert of the ICMS group must
    // contain it.
    QString alerta; // empty: no alert of the ICMS group
};

// GoogleTest finds this overload through the type's namespace, so it must stay beside
// CasoFormatoICMS. Without it, a parameter is printed as the raw bytes of the struct.
void PrintTo(const CasoFormatoICMS &caso, std::ostream *os)
{
    *os << caso.nome;
}

class NFeWriterTaxesICMSFormatos : public testing::TestWithParam<CasoFormatoICMS> {};

TEST_P(NFeWriterTaxesICMSFormatos, FieldIdAndFormatByGroupAndLayout)
{
    const CasoFormatoICMS &c = GetParam();
    DocumentoICMS d(c.versao, c.crt, c.preencher);
    TNFeW &w = d.w;
    w.GerarXml();
    // The fragment is looked for in the item's ICMS group only, since fields such as vBC and vICMS
    // also occur elsewhere in the document.
    const QString icms = grupo(w.Gerador.ArquivoFormatoXML, u"ICMS"_s);
    EXPECT_TRUE(icms.contains(c.trecho)) << icms.toStdString();
    // Alerts outside the ICMS group are ignored: the base document is meant for 4.00, and these
    // rows also write layouts 2.00 to 3.10.
    const QStringList alertas = w.Gerador.ListaDeAlertas.filter(u"<ICMS>"_s);
    if (c.alerta.isEmpty())
        EXPECT_EQ(alertas, QStringList());
    else
        EXPECT_EQ(alertas.filter(c.alerta).size(), 1) << alertas.join(u'\n').toStdString();
}

// Three decimals, one more than the two places the amount fields take. The excess makes the writer
// raise an alert, and that alert names the field's ID, which cannot be seen in the XML.
const Currency k1234 = Currency::fromString(u"1.234"_s);

// The same field is told apart by group: vBCFCPSTRet is N23a under CST 60 and N27a under CSOSN
// 500. Formats are told apart by layout: a pICMS of 17.5 is 17.50 in 3.00 and 17.5000 in 3.10,
// whereas pDif keeps 33.3333 even in 2.00. Where the value has too many places, the expected
// fragment shows at most its opening tag, so the rows do not fix how the excess digits are cut.
INSTANTIATE_TEST_SUITE_P(
    Campos, NFeWriterTaxesICMSFormatos,
    testing::Values(
        CasoFormatoICMS{"cst00_aliquotaDuasCasasAte300", 3.0, crtRegimeNormal,
                        [](TICMS &i) { i.CST = cst00; i.pICMS = Currency::fromString(u"17.5"_s); },
                        u"<pICMS>17.50</pICMS>"_s, {}},
        CasoFormatoICMS{"cst00_aliquotaQuatroCasasDesde310", 3.1, crtRegimeNormal,
                        [](TICMS &i) { i.CST = cst00; i.pICMS = Currency::fromString(u"17.5"_s); },
                        u"<pICMS>17.5000</pICMS>"_s, {}},
        CasoFormatoICMS{"cstPart10_reducaoDuasCasas", 4.0, crtRegimeNormal,
                        [](TICMS &i) { i.CST = cstPart10; i.pRedBC = Currency::fromString(u"12.3456"_s); },
                        u"<vBC>0.00</vBC><pRedBC>"_s, u"ID:N14/pRedBC() - Numero máximo de casas decimais permitidas 2"_s},
        CasoFormatoICMS{"cst53_diferimentoQuatroCasasEmTodoLayout", 2.0, crtRegimeNormal,
                        [](TICMS &i) { i.CST = cst53; i.pDif = Currency::fromString(u"33.3333"_s); },
                        u"<qBCMono>0.0000</qBCMono><pDif>33.3333</pDif>"_s, {}},
        CasoFormatoICMS{"cst53_diferimentoIdN17", 2.0, crtRegimeNormal,
                        [](TICMS &i) { i.CST = cst53; i.vICMSMonoDif = k1234; },
                        u"<vICMSMonoDif>"_s, u"ID:N17/vICMSMonoDif()"_s},
        CasoFormatoICMS{"cst70_fundoComIdsDaST", 4.0, crtRegimeNormal,
                        [](TICMS &i) { i.CST = cst70; i.vBCFCP = k1234; },
                        u"<vICMS>0.00</vICMS><vBCFCP>"_s, u"ID:N23a/vBCFCP()"_s},
        CasoFormatoICMS{"cst40_desoneracaoIdN13a", 4.0, crtRegimeNormal,
                        [](TICMS &i) { i.CST = cst40; i.vICMSDeson = k1234; i.indDeduzDeson = tieSim; },
                        u"<motDesICMS>1</motDesICMS><indDeduzDeson>1</indDeduzDeson>"_s, u"ID:N13a/vICMSDeson()"_s},
        CasoFormatoICMS{"cst40_antesDe310_vICMS", 3.0, crtRegimeNormal,
                        [](TICMS &i) { i.CST = cst40; i.vICMS = k1234; i.motDesICMS = mdiOutros; },
                        u"<motDesICMS>9</motDesICMS>"_s, u"ID:N17/vICMS()"_s},
        CasoFormatoICMS{"cst60_fundoRetidoIdN23a", 4.0, crtRegimeNormal,
                        [](TICMS &i) { i.CST = cst60; i.vBCFCPSTRet = k1234; },
                        u"<vFCPSTRet>0.00</vFCPSTRet>"_s, u"ID:N23a/vBCFCPSTRet()"_s},
        CasoFormatoICMS{"cstRep41_fundoRetidoIdN27c", 4.0, crtRegimeNormal,
                        [](TICMS &i) { i.CST = cstRep41; i.vFCPSTRet = k1234; },
                        u"<vICMSSTRet>0.00</vICMSSTRet><vFCPSTRet>"_s, u"ID:N27c/vFCPSTRet()"_s},
        CasoFormatoICMS{"csosn500_fundoRetidoIdN27a", 4.0, crtSimplesNacional,
                        [](TICMS &i) { i.CSOSN = csosn500; i.vBCFCPSTRet = k1234; },
                        u"<pFCPSTRet>0.0000</pFCPSTRet>"_s, u"ID:N27a/vBCFCPSTRet()"_s},
        CasoFormatoICMS{"cst15_reducaoAdRem", 4.0, crtRegimeNormal,
                        [](TICMS &i) { i.CST = cst15; i.pRedAdRem = k1234; i.motRedAdRem = motOutros; },
                        u"<motRedAdRem>9</motRedAdRem>"_s, u"ID:N17/pRedAdRem()"_s}),
    [](const testing::TestParamInfo<CasoFormatoICMS> &info) { return std::string(info.param.nome); });

TEST(NFeWriterTaxes, IPIRules_DefaultFrameworkCodeAndModels)
{
    TNFe nfe;
    documento(nfe);
    TNFeW w(nfe);
    w.GerarXml();
    EXPECT_FALSE(w.Gerador.ArquivoFormatoXML.contains(u"<IPI>"_s)) << "taxed CST 00 without values";

    // One non-zero value is enough for the whole IPITrib group, with its base and rate as zeros.
    // The same writer can be run again because it reads the model anew each time.
    nfe.Det[0].Imposto.IPI.vIPI = Currency(1);
    w.GerarXml();
    EXPECT_EQ(grupo(w.Gerador.ArquivoFormatoXML, u"IPI"_s),
              u"<IPI><cEnq>999</cEnq><IPITrib><CST>00</CST><vBC>0.00</vBC><pIPI>0.0000</pIPI><vIPI>1.00</vIPI>"
              u"</IPITrib></IPI>"_s);
    // GerarXml also writes to the model: the default framework code 999 is stored in cEnq, not
    // just put in the XML.
    EXPECT_EQ(nfe.Det[0].Imposto.IPI.cEnq, u"999"_s);

    TNFe nt;
    documento(nt);
    // A non-taxed situation needs no amounts to be written, and a framework code that was given is
    // kept instead of 999.
    nt.Det[0].Imposto.IPI.CST = ipi53;
    nt.Det[0].Imposto.IPI.cEnq = u"301"_s;
    TNFeW wnt(nt);
    wnt.GerarXml();
    EXPECT_EQ(grupo(wnt.Gerador.ArquivoFormatoXML, u"IPI"_s), u"<IPI><cEnq>301</cEnq><IPINT><CST>53</CST></IPINT></IPI>"_s);

    TNFe nfce;
    documento(nfce, 65);
    // The situation that gave an IPINT group in the NF-e above gives no IPI at all in an NFC-e.
    nfce.Det[0].Imposto.IPI.CST = ipi53;
    TNFeW wc(nfce);
    wc.GerarXml();
    EXPECT_FALSE(wc.Gerador.ArquivoFormatoXML.contains(u"<IPI>"_s));
}

TEST(NFeWriterTaxes, PISAndCOFINS_NFCeOmissionAndServiceItems)
{
    TNFe nfce;
    documento(nfce, 65);
    TNFeW w(nfce);
    w.GerarXml();
    EXPECT_FALSE(w.Gerador.ArquivoFormatoXML.contains(u"<PIS>"_s)) << "pis01 all zero on an NFC-e";
    // The omission concerns the zero-valued pis01 only; a non-taxed situation is written on an
    // NFC-e too, as it says something without any amount.
    nfce.Det[0].Imposto.PIS.CST = pis07;
    w.GerarXml();
    EXPECT_TRUE(w.Gerador.ArquivoFormatoXML.contains(u"<PIS><PISNT><CST>07</CST></PISNT></PIS>"_s));

    TNFe nfe;
    documento(nfe);
    TISSQN &iss = nfe.Det[0].Imposto.ISSQN;
    iss.cListServ = u"14.01"_s;
    iss.cMunFG = 3550308;
    // The ICMS base and the import tax are non-zero on purpose: with zeros their absence would not
    // show that the ISSQN data is what keeps them out.
    nfe.Det[0].Imposto.ICMS.vBC = Currency(5);
    nfe.Det[0].Imposto.II.vII = Currency(1);
    TNFeW ws(nfe);
    ws.GerarXml();
    const QString imposto = grupo(ws.Gerador.ArquivoFormatoXML, u"imposto"_s);
    EXPECT_FALSE(imposto.contains(u"<ICMS>"_s));
    EXPECT_FALSE(imposto.contains(u"<II>"_s));
    EXPECT_TRUE(imposto.contains(u"<ISSQN><vBC>0.00</vBC>"_s)) << imposto.toStdString();
    // PIS is still all zero here, yet an NF-e writes it; the omission checked above belongs to the
    // NFC-e.
    EXPECT_TRUE(imposto.contains(u"<PIS><PISAliq>"_s));
}

TEST(NFeWriterTaxes, BothSTForms_OneAlertAndOneGroupInTheUnitForm)
{
    TNFe nfe;
    documento(nfe);
    TPISST &p = nfe.Det[0].Imposto.PISST;
    // Both forms are filled at once: base 10 with a rate of 1, and quantity 2 with 3 per unit. The
    // amount of 6 fits the unit form (2 x 3), not the percentage one (1% of 10 is 0.10).
    p.vBc = Currency(10);
    p.pPis = Currency(1);
    p.qBCProd = Currency(2);
    p.vAliqProd = Currency(3);
    p.vPIS = Currency(6);
    TCOFINS &cof = nfe.Det[0].Imposto.COFINS;
    cof.CST = cof99;
    cof.vBC = Currency(10);
    cof.qBCProd = Currency(1);
    TNFeW w(nfe);
    // The conflict makes GerarXml return false, but the text is produced all the same and can be
    // inspected below.
    EXPECT_FALSE(w.GerarXml());
    const QString xml = w.Gerador.ArquivoFormatoXML;
    EXPECT_EQ(xml.count(u"<PISST>"_s), 1);
    EXPECT_TRUE(xml.contains(u"<PISST><qBCProd>2.0000</qBCProd><vAliqProd>3.0000</vAliqProd><vPIS>6.00</vPIS></PISST>"_s));
    // Counted, not just looked for: the conflict must be reported once per group, not once for
    // each form.
    EXPECT_EQ(w.Gerador.ListaDeAlertas.filter(u"ID:R01/PISST"_s).size(), 1);
    EXPECT_EQ(w.Gerador.ListaDeAlertas.filter(u"ID:S05/COFINSOutr(Grupo COFINS outras operações)"_s).size(), 1)
        << w.Gerador.ListaDeAlertas.join(u'\n').toStdString();
}

TEST(NFeWriterTotals, PaymentByLayoutAndModel)
{
    // `pagamentos` is how many payments the model gets; an empty `esperado` means that no <pag>
    // may appear. Layout 3.10 repeats <pag> for each payment of an NFC-e, while 4.00 has one <pag>
    // with a <detPag> for each, so the two-payment fragments run on into the start of the second.
    struct Caso { const char *nome; int modelo; double versao; int pagamentos; QString esperado; bool alerta; };
    const QList<Caso> casos = {
        {"NF-e 3.10", 55, 3.1, 1, QString(), false},
        {"NFC-e 3.10", 65, 3.1, 2, u"<pag><tPag>01</tPag><vPag>10.00</vPag></pag><pag><tPag>01</tPag>"_s, false},
        {"NF-e 4.00", 55, 4, 2, u"<pag><detPag><tPag>01</tPag><vPag>10.00</vPag></detPag><detPag>"_s, false},
        {"NF-e 4.00 without payments", 55, 4, 0, u"<pag></pag>"_s, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TNFe nfe;
        documento(nfe, c.modelo, c.versao);
        // documento() has already added a payment; without this the counts would be one too high
        // and the case without payments could not exist.
        nfe.pag.Clear();
        for (int i = 0; i < c.pagamentos; ++i)
            nfe.pag.New()->vPag = Currency(10);
        TNFeW w(nfe);
        w.GerarXml();
        const QString xml = w.Gerador.ArquivoFormatoXML;
        if (c.esperado.isEmpty())
            EXPECT_FALSE(xml.contains(u"<pag>"_s));
        else
            EXPECT_TRUE(xml.contains(c.esperado)) << grupo(xml, u"pag"_s).toStdString();
        // Checked in every case: the 3.10 NF-e, whose payment is left out, must not raise the
        // alert that an empty 4.00 group does.
        EXPECT_EQ(!w.Gerador.ListaDeAlertas.filter(u"ID:YA01a/detPag"_s).isEmpty(), c.alerta);
    }
}

TEST(NFeWriterTotals, BillingAndTechnicalResponsible)
{
    TNFe nfe;
    documento(nfe);
    nfe.Cobr.Fat.nFat = u"1"_s;
    // vDesc is left at zero on purpose, to see whether it is written as 0.00 or omitted, depending
    // on CamposFatObrigatorios.
    nfe.Cobr.Fat.vOrig = nfe.Cobr.Fat.vLiq = Currency(10);
    TDupCollectionItem *dup = nfe.Cobr.Dup.New();
    dup->nDup = u"001"_s;
    // A null QTime with a valid date gives midnight; only the date part reaches the XML, as
    // 2024-04-04.
    dup->dVenc = QDateTime(QDate(2024, 4, 4), QTime());
    dup->vDup = Currency(10);
    nfe.infRespTec.CNPJ = u"11222333000181"_s;
    nfe.infRespTec.xContato = u"Suporte"_s;
    nfe.infRespTec.email = u"a@b.com.br"_s;
    nfe.infRespTec.fone = u"1133334444"_s;
    TNFeW w(nfe);
    w.IdCSRT = 1;
    w.CSRT = u"G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"_s;
    // An ASSERT, because the checks below make little sense on a document with alerts; the alerts
    // are printed as the reason.
    ASSERT_TRUE(w.GerarXml()) << w.Gerador.ListaDeAlertas.join(u'\n').toStdString();
    const QString xml = w.Gerador.ArquivoFormatoXML;
    EXPECT_TRUE(xml.contains(u"<fat><nFat>1</nFat><vOrig>10.00</vOrig><vDesc>0.00</vDesc><vLiq>10.00</vLiq></fat>"_s));
    EXPECT_TRUE(xml.contains(u"<dup><nDup>001</nDup><dVenc>2024-04-04</dVenc><vDup>10.00</vDup></dup>"_s));
    // The id 1 is padded to 01. For the hash only the form is checked: 28 Base64 characters are
    // what a 20-byte digest such as SHA-1 takes. The CSRT itself is not expected in the text.
    const QRegularExpression resp(u"<idCSRT>01</idCSRT><hashCSRT>([A-Za-z0-9+/=]{28})</hashCSRT></infRespTec>"_s);
    EXPECT_TRUE(resp.match(xml).hasMatch()) << grupo(xml, u"infRespTec"_s).toStdString();
    EXPECT_EQ(esquemas::validar(xml.toUtf8(), esquemaNFe()), QStringList());

    // Changed on the same writer after the first run: with the option off the zero vDesc
    // disappears, while the non-zero amounts stay.
    w.Opcoes.CamposFatObrigatorios = false;
    w.GerarXml();
    EXPECT_TRUE(w.Gerador.ArquivoFormatoXML.contains(u"<fat><nFat>1</nFat><vOrig>10.00</vOrig><vLiq>10.00</vLiq></fat>"_s));
}

// A fuller document: NFC-e-free NF-e with carrier, volumes, trailers, observations and export.
TEST(NFeXsd, FullerDocument_ValidatesAgainstTheOfficialSchema)
{
    TNFe nfe;
    documento(nfe);
    TTransp &t = nfe.Transp;
    t.modFrete = mfContaDestinatario;
    t.Transporta.CNPJCPF = u"11222333000181"_s;
    t.Transporta.xNome = u"Transportes"_s;
    t.Transporta.IE = u"ISENTO"_s;
    t.Transporta.UF = u"SP"_s;
    t.veicTransp.placa = u"ABC1D23"_s;
    t.veicTransp.UF = u"SP"_s;
    TVolCollectionItem *vol = t.Vol.New();
    vol->qVol = 2;
    vol->esp = u"CAIXA"_s;
    vol->pesoL = Currency::fromString(u"1.5"_s);
    vol->Lacres.New()->nLacre = u"L1"_s;
    // The ampersand has to be escaped by the writer, or the document would not be well-formed and
    // the schema check at the end would fail.
    nfe.InfAdic.infCpl = u"Obrigado & volte sempre"_s;
    TobsContCollectionItem *obs = nfe.InfAdic.obsCont.New();
    // xCampo is written as an attribute, so its quotation marks must become &quot;; a bare one
    // would end the attribute value early.
    obs->xCampo = u"Pedido \"A\""_s;
    obs->xTexto = u"123"_s;
    TDetCollectionItem &item = nfe.Det[0];
    item.infAdProd = u"Lote 1"_s;
    item.Imposto.ICMS.CST = cst20;
    item.Imposto.ICMS.pRedBC = Currency(10);
    item.Imposto.ICMSUFDest.pICMSInterPart = Currency(100);
    item.Imposto.ICMSUFDest.pICMSInter = Currency(12);
    item.Prod.rastro.New()->nLote = u"A1"_s;
    item.Prod.rastro[0].dFab = QDateTime(QDate(2024, 1, 1), QTime());
    item.Prod.rastro[0].dVal = QDateTime(QDate(2025, 1, 1), QTime());
    item.Prod.rastro[0].qLote = Currency(1);
    TNFeW w(nfe);
    ASSERT_TRUE(w.GerarXml()) << w.Gerador.ListaDeAlertas.join(u'\n').toStdString();
    EXPECT_TRUE(w.Gerador.ArquivoFormatoXML.contains(u"<obsCont xCampo=\"Pedido &quot;A&quot;\">"_s));
    EXPECT_EQ(esquemas::validar(w.Gerador.ArquivoFormatoXML.toUtf8(), esquemaNFe()), QStringList());
}

// What the writer writes, the reader reads back into a model that writes the same text again.
TEST(NFeXsd, WriteReadWrite_IsByteIdentical)
{
    // `ajustar` changes the base document before the first writing; the 3.10 case leaves it as it
    // is.
    struct Caso { const char *nome; int modelo; double versao; std::function<void(TNFe &)> ajustar; };
    const QList<Caso> casos = {
        {"NF-e 4.00 with ST, PIS and billing", 55, 4, [](TNFe &n) {
             TImposto &i = n.Det[0].Imposto;
             i.ICMS.CST = cst10;
             i.ICMS.vBCST = Currency(12);
             // A rate with four significant decimals shows a loss in the reader that a round
             // number such as 40 would hide.
             i.ICMS.pMVAST = Currency::fromString(u"40.1234"_s);
             i.PIS.CST = pis01;
             i.PIS.vBC = Currency(10);
             i.PIS.pPIS = Currency::fromString(u"1.65"_s);
             n.Cobr.Dup.New()->vDup = Currency(10);
             n.Cobr.Dup[0].nDup = u"001"_s;
             n.Cobr.Dup[0].dVenc = QDateTime(QDate(2024, 4, 4), QTime());
         }},
        {"NFC-e 4.00 Simples Nacional", 65, 4, [](TNFe &n) {
             n.Emit.CRT = crtSimplesNacional;
             n.Det[0].Imposto.ICMS.CSOSN = csosn102;
             n.pag[0].tPag = fpCartaoCredito;
             n.pag[0].tpIntegra = tiPagNaoIntegrado;
             n.pag[0].tBand = bcVisa;
         }},
        {"NF-e 3.10", 55, 3.1, [](TNFe &) {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TNFe nfe;
        documento(nfe, c.modelo, c.versao);
        c.ajustar(nfe);
        TNFeW w(nfe);
        w.GerarXml();
        // A copy of the first text serves both as the reader's input and as the expected result.
        // Alerts are not looked at here; only the round trip counts.
        const QString primeiro = w.Gerador.ArquivoFormatoXML;
        TNFe lido;
        TNFeR r(lido);
        r.Leitor.Arquivo = primeiro;
        // If the reader throws, the ASSERT leaves the whole test, so the cases after this one are
        // not run.
        ASSERT_NO_THROW(r.LerXml());
        TNFeW w2(lido);
        w2.GerarXml();
        // Comparing texts covers every field the first writing put out, but a value the writer
        // leaves out goes unnoticed here, since it is missing from both texts.
        EXPECT_EQ(w2.Gerador.ArquivoFormatoXML, primeiro);
    }
}

} // namespace
