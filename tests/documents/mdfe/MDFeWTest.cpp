// The MDF-e writer: one manifest of each modal built from the tests' data, written, signed with
// the tests' certificate, valid against the manifest's schema and its modal's, verified by
// xmlsec1; golden texts; the key and its code; the layout's date-times; limits and refusals.
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/dfe/FusoHorario.h"
#include "documents/mdfe/xml/MDFeW.h"
#include "documents/model/UtilNFe.h"
#include "ManifestosTeste.h"
#include "support/Artifacts.h"
#include "support/SimuladorSefazXml.h"
#include "support/TempDir.h"
#include "support/TestCertificateAuthority.h"
#include "support/esquemas/EsquemasFiscais.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace mdfe;
using namespace manifestos;
using namespace Qt::StringLiterals;

namespace {

// The manifest's schema, the modals' schemas and the one for the processed document are in the
// same folder, so the bare file name picks between them.
QString esquema(const QString &nome)
{
    return esquemas::pastaEsquemas() + u"/mdfe/schemas/v3_0/"_s + nome;
}

// The text left by the latest GerarXml. Writing again with the same writer replaces it, so a test
// that compares two writings must copy the first.
QString escrito(TMDFeW &w)
{
    return w.Gerador.ArquivoFormatoXML;
}

// Joined with line breaks so that a failed expectation prints the alerts in full, and so that one
// contains() searches them together.
QString alertas(const TMDFeW &w)
{
    return w.Gerador.ListaDeAlertas.join(u'\n');
}

// A parse error also makes atEnd() true, so the loop ends on broken text too and hasError() tells
// the two endings apart.
bool bemFormado(const QString &xml)
{
    QXmlStreamReader r(xml);
    while (!r.atEnd())
        r.readNext();
    return !r.hasError();
}

// A check digit computed here, apart from the key builder: weights 2 to 9 from the right.
int digitoMod11(const QString &chave43)
{
    // The weight starts at 2 on the last digit and returns to 2 after 9, so the 43 digits go
    // through the cycle of eight weights five times and a bit.
    int soma = 0, peso = 2;
    for (qsizetype i = chave43.size() - 1; i >= 0; --i) {
        soma += chave43[i].digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    // For the golden key, 3524031122233300018158001000000042112345678, the weighted sum is 497.
    // 497 = 45 * 11 + 2, so the remainder is 2 and the digit is 11 - 2 = 9, the cDV in the golden
    // texts. Remainders 0 and 1 would give 11 and 10, which do not fit in one digit, and become 0.
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

// The certificate, its password and the working folder come from TesteManifesto, whose SetUp also
// fixes the time zone mode that the expected offsets depend on.
class MDFeW : public TesteManifesto {
protected:
    int verificaComXmlsec(const QByteArray &xml, QString &saida)
    {
        // The qualification is needed: inside the class the plain name finds this two-argument
        // member, which hides the namespace's function of the same name.
        return manifestos::verificaComXmlsec(xml, pasta.path(), saida);
    }

    // Written, signed, the signature's values put in the model and written again by the writer:
    // the writer's own text must be the signed document. The schema check keeps what it checks
    // under ARTIFACTS_DIR.
    void escreveAssinaEValida(TMDFe &m, const QString &modal, const QString &esquemaModal)
    {
        // The writer works on m itself, not on a copy: what is put in m.signature further down
        // reaches the next GerarXml, and the writer puts values such as the signature's URI back
        // in m.
        TMDFeW w(m);
        w.IdCSRT = 1;
        w.CSRT = u"G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"_s;
        ASSERT_TRUE(w.GerarXml()) << alertas(w).toStdString();
        // The signature is made over the first writing, which carries no signature values yet.
        // Only its three values are taken from the signed text; the rest of that text is dropped.
        const QByteArray assinado = testsupport::sefaz::assinaDocumento(escrito(w).toUtf8(), pfx, senha);
        m.signature.DigestValue = testsupport::sefaz::valor(assinado, u"DigestValue"_s);
        m.signature.SignatureValue = testsupport::sefaz::valor(assinado, u"SignatureValue"_s);
        m.signature.X509Certificate = testsupport::sefaz::valor(assinado, u"X509Certificate"_s);
        // The second writing must repeat the first one's infMDFe character for character, or the
        // digest no longer matches. The key stays the same because the models used here have a
        // cMDF other than 0, so no new code is drawn.
        ASSERT_TRUE(w.GerarXml()) << alertas(w).toStdString();
        // The URI was not set by the test. The writer fills it in the model from the key, and the
        // next expectation finds the same reference in the text.
        EXPECT_EQ(m.signature.URI, u"#MDFe"_s + w.ChaveMDFe);
        const QByteArray xml = escrito(w).toUtf8();
        EXPECT_TRUE(xml.contains("<Reference URI=\"#MDFe" + w.ChaveMDFe.toUtf8() + "\">"));
        EXPECT_EQ(esquemas::validar(xml, esquema(u"mdfe_v3.00.xsd"_s)), QStringList());
        // The modal's group is cut out and made a document of its own because it has its own
        // schema file, whose root is that group. An ASSERT here leaves only this helper, so the
        // caller goes on to its next modal.
        const QByteArray parteModal = fragmento(escrito(w), modal);
        ASSERT_FALSE(parteModal.isEmpty());
        EXPECT_EQ(esquemas::validar(parteModal, esquema(esquemaModal)), QStringList());
        QString saida;
        EXPECT_EQ(verificaComXmlsec(xml, saida), 0) << saida.toStdString();
    }
};

// Each block starts with a fresh TMDFe because the builders append to the model's lists; filling
// one model twice would leave two unloading municipalities, two insurers and so on.
TEST_F(MDFeW, EachModalAt300_WrittenSignedValidAndVerified)
{
    {
        TMDFe m;
        road(m);
        escreveAssinaEValida(m, u"rodo"_s, u"mdfeModalRodoviario_v3.00.xsd"_s);
    }
    {
        TMDFe m;
        air(m);
        escreveAssinaEValida(m, u"aereo"_s, u"mdfeModalAereo_v3.00.xsd"_s);
    }
    {
        TMDFe m;
        waterway(m);
        escreveAssinaEValida(m, u"aquav"_s, u"mdfeModalAquaviario_v3.00.xsd"_s);
    }
    {
        TMDFe m;
        rail(m);
        escreveAssinaEValida(m, u"ferrov"_s, u"mdfeModalFerroviario_v3.00.xsd"_s);
    }
}

// The expected texts are put together from shared pieces, and the three cases differ where modal
// and layout do. The key is the same in all of them: it is made of state, month, CNPJ, model,
// series, number, emission type and code, and neither the modal nor the layout version is among
// them.
TEST_F(MDFeW, GoldenTexts_Road300Waterway300Road100)
{
    TMDFe estrada, aquavia, antigo;
    road(estrada);
    waterway(aquavia);
    // Built without insuranceAndProduct and with one driver and one trailer, so the 1.00 text
    // stays short. Its two RNTRC values differ to show which of the two fields the layout takes.
    manifestoBase(antigo, moRodoviario, 1);
    vehicle(antigo, 1, 1);
    antigo.rodo.RNTRC = u"12345678"_s;
    antigo.rodo.infANTT.RNTRC = u"87654321"_s; // layout 1.00 has no infANTT
    antigo.seg.New()->xSeg = u"SEGURADORA"_s;  // nor insurance
    const QString ide = u"<ide><cUF>35</cUF><tpAmb>2</tpAmb><tpEmit>1</tpEmit>%1<mod>58</mod><serie>1</serie>"
                        "<nMDF>42</nMDF><cMDF>12345678</cMDF><cDV>9</cDV><modal>%2</modal><dhEmi>%3</dhEmi>"
                        "<tpEmis>1</tpEmis><procEmi>0</procEmi><verProc>Ridadaroda 1.0</verProc><UFIni>SP</UFIni>"
                        "<UFFim>RJ</UFFim><infMunCarrega><cMunCarrega>3550308</cMunCarrega><xMunCarrega>SAO PAULO"
                        "</xMunCarrega></infMunCarrega></ide><emit><CNPJ>11222333000181</CNPJ><IE>123456789110</IE>"
                        "<xNome>TRANSPORTES TESTE LTDA</xNome><enderEmit><xLgr>RUA DAS FLORES</xLgr><nro>100</nro>"
                        "<xBairro>CENTRO</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun><CEP>01310100</CEP>"
                        "<UF>SP</UF></enderEmit></emit>"_s;
    // The Id is "MDFe" and the key: 35, 2403, 11222333000181, 58, 001, 000000042, 1, 12345678 and
    // the digit 9, which makes 44 digits.
    const QString cabeca = u"<MDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\"><infMDFe versao=\"%1\" "
                           "Id=\"MDFe35240311222333000181580010000000421123456789\">"_s;
    // Left open after infCTe: the waterway case has an infMDFeTransp to add before infMunDescarga
    // closes, so each case writes the closing tags itself.
    const QString cte = u"<infDoc><infMunDescarga><cMunDescarga>3304557</cMunDescarga><xMunDescarga>RIO DE JANEIRO"
                        "</xMunDescarga><infCTe><chCTe>35240311222333000181570010000000071234567896</chCTe></infCTe>"_s;
    // Used by the two 3.00 cases only. The coordinates come out with six decimals, so -22.9 in the
    // model is -22.900000 here.
    const QString segProd = u"<seg><infResp><respSeg>1</respSeg></infResp><infSeg><xSeg>SEGURADORA TESTE</xSeg>"
                            "<CNPJ>11444777000161</CNPJ></infSeg><nApol>APOL123</nApol><nAver>AVER1</nAver></seg>"
                            "<prodPred><tpCarga>05</tpCarga><xProd>MOVEIS</xProd><infLotacao><infLocalCarrega><CEP>"
                            "01310100</CEP></infLocalCarrega><infLocalDescarrega><latitude>-22.900000</latitude>"
                            "<longitude>-43.200000</longitude></infLocalDescarrega></infLotacao></prodPred>"_s;
    // The first place takes the second driver, which must come before tpRod, and the second takes
    // the second trailer. The 1.00 case passes two empty texts. Giving both to one arg() call
    // fills them in a single pass, so a percent sign in an inserted text is not taken for a place.
    const QString veiculo = u"<veicTracao><placa>ABC1D23</placa><tara>8000</tara><capKG>20000</capKG><condutor>"
                            "<xNome>MOTORISTA 1</xNome><CPF>12345678909</CPF></condutor>%1<tpRod>02</tpRod>"
                            "<tpCar>02</tpCar><UF>SP</UF></veicTracao><veicReboque><placa>XYZ0A00</placa><tara>5000"
                            "</tara><capKG>25000</capKG><tpCar>01</tpCar><UF>SP</UF></veicReboque>%2"_s;
    const QString reboque2 = u"<veicReboque><placa>XYZ1A00</placa><tara>5000</tara><capKG>25000</capKG><tpCar>01"
                             "</tpCar><UF>SP</UF></veicReboque>"_s;
    const QString condutor2 = u"<condutor><xNome>MOTORISTA 2</xNome><CPF>12345678909</CPF></condutor>"_s;
    // In the road case the toll payer's number sits in CNPJPg but has 11 digits, so the text has
    // it as CPFPg. Other values worth following are the ampersand written as &amp;, instalment 1
    // written as 001 and quantity 1234.5 written with four decimals.
    const struct {
        TMDFe *manifesto;
        QString texto;
    } casos[] = {
        {&estrada,
         cabeca.arg(u"3.00"_s) + ide.arg(u"<tpTransp>1</tpTransp>"_s, u"1"_s, u"2024-03-05T10:20:30-03:00"_s) +
             u"<infModal versaoModal=\"3.00\"><rodo><infANTT><RNTRC>12345678</RNTRC><infCIOT><CIOT>123456789012"
             "</CIOT><CNPJ>11222333000181</CNPJ></infCIOT><valePed><disp><CNPJForn>11444777000161</CNPJForn>"
             "<CPFPg>12345678909</CPFPg><nCompra>998877</nCompra><vValePed>55.30</vValePed><tpValePed>01"
             "</tpValePed></disp><categCombVeic>02</categCombVeic></valePed><infContratante><xNome>CLIENTE &amp; "
             "FILHOS</xNome><CNPJ>11444777000161</CNPJ><infContrato><NroContrato>C-1</NroContrato>"
             "<vContratoGlobal>10000.00</vContratoGlobal></infContrato></infContratante><infPag><xNome>CLIENTE "
             "&amp; FILHOS</xNome><CNPJ>11444777000161</CNPJ><Comp><tpComp>01</tpComp><vComp>55.30</vComp>"
             "</Comp><vContrato>1500.00</vContrato><indPag>1</indPag><infPrazo><nParcela>001</nParcela><dVenc>"
             "2024-04-05</dVenc><vParcela>1500.00</vParcela></infPrazo><tpAntecip>0</tpAntecip><infBanc><PIX>"
             "+5511999998888</PIX></infBanc></infPag></infANTT>"_s +
             veiculo.arg(condutor2, reboque2) + u"</rodo></infModal>"_s + cte + u"</infMunDescarga></infDoc>"_s +
             segProd +
             u"<tot><qCTe>1</qCTe><vCarga>1500.00</vCarga><cUnid>01</cUnid><qCarga>1234.5000</qCarga></tot>"
             "<infRespTec><CNPJ>11444777000161</CNPJ><xContato>SUPORTE</xContato><email>suporte@exemplo.com.br"
             "</email><fone>1133334444</fone></infRespTec></infMDFe></MDFe>"_s},
        {&aquavia,
         cabeca.arg(u"3.00"_s) + ide.arg(QString(), u"3"_s, u"2024-03-05T10:20:30-03:00"_s) +
             u"<infModal versaoModal=\"3.00\"><aquav><irin>PP1234</irin><tpEmb>01</tpEmb><cEmbar>EMB1</cEmbar>"
             "<xEmbar>NAVIO TESTE</xEmbar><nViag>10</nViag><cPrtEmb>BRSSZ</cPrtEmb><cPrtDest>BRRIO</cPrtDest>"
             "<tpNav>1</tpNav><infTermCarreg><cTermCarreg>T1</cTermCarreg><xTermCarreg>TERMINAL 1</xTermCarreg>"
             "</infTermCarreg></aquav></infModal>"_s +
             cte +
             u"<infMDFeTransp><chMDFe>35240311444777000161580010000000091345678910</chMDFe></infMDFeTransp>"
             "</infMunDescarga></infDoc>"_s +
             segProd +
             u"<tot><qCTe>1</qCTe><qMDFe>1</qMDFe><vCarga>1500.00</vCarga><cUnid>01</cUnid><qCarga>1234.5000"
             "</qCarga></tot></infMDFe></MDFe>"_s},
        {&antigo,
         cabeca.arg(u"1.00"_s) + ide.arg(QString(), u"1"_s, u"2024-03-05T10:20:30"_s) +
             u"<infModal versaoModal=\"1.00\"><rodo><RNTRC>12345678</RNTRC>"_s + veiculo.arg(QString(), QString()) +
             u"</rodo></infModal>"_s + cte +
             u"</infMunDescarga></infDoc><tot><qCTe>1</qCTe><vCarga>1500.00</vCarga><cUnid>01</cUnid><qCarga>"
             "1234.5000</qCarga></tot></infMDFe></MDFe>"_s},
    };
    // The strings are compared whole, so a change in the order of the tags, in the decimals or in
    // an empty tag fails here even where the schema would accept it.
    for (const auto &caso : casos) {
        TMDFeW w(*caso.manifesto);
        EXPECT_TRUE(w.GerarXml()) << alertas(w).toStdString();
        EXPECT_EQ(escrito(w), caso.texto);
    }
}

// The digit is compared with digitoMod11 rather than with the key builder's own result, so an
// error in the builder cannot confirm itself.
TEST_F(MDFeW, KeyDigitIsTheModulo11OfItsDigits_AndTheCodeIsDrawnOrKept)
{
    TMDFe m;
    road(m);
    m.Ide.cMDF = 0;
    TMDFeW w(m);
    w.GerarXml();
    ASSERT_EQ(w.ChaveMDFe.size(), 44);
    EXPECT_EQ(m.infMDFe.Id, u"MDFe"_s + w.ChaveMDFe);
    EXPECT_EQ(w.ChaveMDFe.right(1).toInt(), digitoMod11(w.ChaveMDFe.left(43)));
    EXPECT_EQ(m.Ide.cDV, digitoMod11(w.ChaveMDFe.left(43)));
    // The drawn code goes back to the model and into cMDF, as the key's digits 36 to 43.
    EXPECT_NE(m.Ide.cMDF, 0);
    // mid() counts from 0, so index 35 is the 36th digit: 2 of state, 4 of year and month, 14 of
    // CNPJ, 2 of model, 3 of series, 9 of number and 1 of emission type come before it.
    EXPECT_EQ(w.ChaveMDFe.mid(35, 8), dfe::IntToStrZero(m.Ide.cMDF, 8));
    EXPECT_TRUE(escrito(w).contains(u"<cMDF>"_s + w.ChaveMDFe.mid(35, 8) + u"</cMDF>"_s));
    // Writing again keeps the key: the code is no longer 0.
    const QString chave = w.ChaveMDFe;
    // A key that changed between writings would break signing, where the document is written once
    // to be signed and again with the signature inside.
    w.GerarXml();
    EXPECT_EQ(w.ChaveMDFe, chave);

    // A short code is filled with zeros on the left in both places, 123 becoming 00000123, so the
    // key keeps its 44 digits.
    m.Ide.cMDF = 123;
    w.GerarXml();
    EXPECT_TRUE(escrito(w).contains(u"<cMDF>00000123</cMDF>"_s));
    EXPECT_EQ(w.ChaveMDFe.mid(35, 8), u"00000123"_s);
    EXPECT_EQ(w.ChaveMDFe.right(1).toInt(), digitoMod11(w.ChaveMDFe.left(43)));
}

// The clock time is kept and the offset appended: 10:20:30 in the model is 10:20:30-04:00 for
// state 13, not a converted hour. The mode set in SetUp is the one in force here.
TEST_F(MDFeW, ZonedEmissionTimeAt300HasTheStatesOffset_PlainAt100)
{
    TMDFe m;
    road(m);
    m.Ide.cUF = 13; // Amazonas: four hours behind
    TMDFeW w(m);
    w.GerarXml();
    static const QRegularExpression dhEmi(u"<dhEmi>([^<]*)</dhEmi>"_s);
    QString valor = dhEmi.match(escrito(w)).captured(1);
    // 19 characters of date and time plus 6 of offset.
    EXPECT_EQ(valor.size(), 25);
    EXPECT_EQ(valor, u"2024-03-05T10:20:30-04:00"_s);
    // The same model written as 1.00 gives the 19 characters with no offset.
    m.infMDFe.versao = 1;
    w.GerarXml();
    EXPECT_EQ(dhEmi.match(escrito(w)).captured(1), u"2024-03-05T10:20:30"_s);
}

// Going over a limit makes GerarXml return false but drops nothing, so the text still shows the
// whole list. There is one alert for the group, not one for each item in excess.
TEST_F(MDFeW, OverTheLimit_EveryItemWrittenAndOneAlert)
{
    const struct {
        const char *grupo;
        int quantidade;
        const char *limite;
    } casos[] = {{"infMunCarrega", 51, "50"}, {"veicReboque", 4, "3"}, {"condutor", 11, "10"}};
    for (const auto &caso : casos) {
        TMDFe m;
        road(m);
        const QString grupo = QString::fromLatin1(caso.grupo);
        // road() has already added one loading municipality, so the loop starts at 1 and adds 50
        // to reach 51.
        if (grupo == u"infMunCarrega")
            for (int i = 1; i < caso.quantidade; ++i) {
                auto *mun = m.Ide.infMunCarrega.New();
                mun->cMunCarrega = 3550308;
                mun->xMunCarrega = u"SAO PAULO"_s;
            }
        else {
            // road() left two trailers and two drivers. Without clearing them vehicle() would
            // append to those and the counts would be 6 and 13 instead of 4 and 11.
            m.rodo.veicReboque.Clear();
            m.rodo.veicTracao.condutor.Clear();
            vehicle(m, grupo == u"veicReboque" ? caso.quantidade : 1, grupo == u"condutor" ? caso.quantidade : 1);
        }
        TMDFeW w(m);
        EXPECT_FALSE(w.GerarXml()) << caso.grupo;
        // The name is searched with both angle brackets, so closing tags and longer names that
        // contain it are not counted.
        EXPECT_EQ(escrito(w).count(u'<' + grupo + u'>'), caso.quantidade) << caso.grupo;
        ASSERT_EQ(w.Gerador.ListaDeAlertas.size(), 1) << alertas(w).toStdString();
        EXPECT_TRUE(w.Gerador.ListaDeAlertas[0].contains(
            u"/"_s + grupo + u"() - Número de ocorrências maior que o máximo permitido - Máximo "_s +
            QString::fromLatin1(caso.limite) + u'.'))
            << alertas(w).toStdString();
    }
}

// The first half shows the bare MDFe, with no protocol in the model. The second fills procMDFe and
// expects the document and its protocol inside mdfeProc.
TEST_F(MDFeW, ProtocolOnlyWithItsNumber_AndItsTextsEscaped)
{
    TMDFe m;
    road(m);
    TMDFeW w(m);
    w.GerarXml();
    EXPECT_TRUE(escrito(w).startsWith(u"<MDFe "_s));
    EXPECT_TRUE(escrito(w).endsWith(u"</MDFe>"_s));
    EXPECT_FALSE(escrito(w).contains(u"protMDFe"_s));

    // The signature is needed because the wrapped document goes through its own schema and through
    // xmlsec1 as well. digVal is filled with the same digest.
    const QByteArray assinado = testsupport::sefaz::assinaDocumento(escrito(w).toUtf8(), pfx, senha);
    m.signature.DigestValue = testsupport::sefaz::valor(assinado, u"DigestValue"_s);
    m.signature.SignatureValue = testsupport::sefaz::valor(assinado, u"SignatureValue"_s);
    m.signature.X509Certificate = testsupport::sefaz::valor(assinado, u"X509Certificate"_s);
    m.procMDFe.tpAmb = dfe::TDAZuTipoAmbiente::taHomologacao;
    m.procMDFe.verAplic = u"SP-MDFe-1"_s;
    // The protocol must name the key of this document, and that key is known only after the first
    // GerarXml.
    m.procMDFe.chDFe = w.ChaveMDFe;
    m.procMDFe.dhRecbto = QDateTime(QDate(2024, 3, 5), QTime(10, 21, 0));
    m.procMDFe.nProt = u"935240000000001"_s;
    m.procMDFe.digVal = m.signature.DigestValue;
    m.procMDFe.cStat = 100;
    m.procMDFe.xMotivo = u"Autorizado o uso do MDF-e & <ok>"_s;
    ASSERT_TRUE(w.GerarXml()) << alertas(w).toStdString();
    const QString xml = escrito(w);
    EXPECT_TRUE(xml.startsWith(u"<mdfeProc versao=\"3.00\" xmlns=\"http://www.portalfiscal.inf.br/mdfe\"><MDFe "_s));
    EXPECT_TRUE(xml.endsWith(u"</protMDFe></mdfeProc>"_s));
    EXPECT_TRUE(xml.contains(u"<xMotivo>Autorizado o uso do MDF-e &amp; &lt;ok&gt;</xMotivo>"_s));
    // No xMsg has been set at this point, so infFisco is left out. Once it is set below, the group
    // appears after infProt, with cMsg written as 0 though the test gave it no value.
    EXPECT_FALSE(xml.contains(u"infFisco"_s));
    EXPECT_TRUE(xml.contains(u"<dhRecbto>2024-03-05T10:21:00-03:00</dhRecbto>"_s));
    EXPECT_TRUE(bemFormado(xml));
    EXPECT_EQ(esquemas::validar(xml.toUtf8(), esquema(u"procMDFe_v3.00.xsd"_s)), QStringList());
    QString saida;
    EXPECT_EQ(verificaComXmlsec(xml.toUtf8(), saida), 0) << saida.toStdString();

    m.procMDFe.xMsg = u"Mensagem & aviso"_s;
    w.GerarXml();
    EXPECT_TRUE(escrito(w).contains(
        u"</infProt><infFisco><cMsg>0</cMsg><xMsg>Mensagem &amp; aviso</xMsg></infFisco></protMDFe>"_s));
}

// Only DigestValue is there, so the writer's starting option gives no Signature. taSempre writes
// one in spite of the missing values, and taSomenteParaNaoAssinada again gives none for this
// model.
TEST_F(MDFeW, SignatureRule_OnlyWhenAllThreeValuesAreThere)
{
    TMDFe m;
    road(m);
    m.signature.DigestValue = u"AAAA"_s;
    TMDFeW w(m);
    w.GerarXml();
    EXPECT_FALSE(escrito(w).contains(u"<Signature"_s));
    w.Opcoes.GerarTagAssinatura = dfe::taSempre;
    w.GerarXml();
    EXPECT_TRUE(escrito(w).contains(u"<Reference URI=\"#MDFe"_s + w.ChaveMDFe + u"\">"_s));
    w.Opcoes.GerarTagAssinatura = dfe::taSomenteParaNaoAssinada;
    w.GerarXml();
    EXPECT_FALSE(escrito(w).contains(u"<Signature"_s));
}

TEST_F(MDFeW, TechnicalResponsibleHashOfTheCodeAndTheKey)
{
    TMDFe m;
    road(m);
    TMDFeW w(m);
    w.IdCSRT = 1;
    w.CSRT = u"G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"_s;
    ASSERT_TRUE(w.GerarXml()) << alertas(w).toStdString();
    const QString hash = docfiscal::HashDoCSRT(w.CSRT, w.ChaveMDFe);
    // The expected hash is also computed by a call, so two empty results would match each other;
    // the length excludes that.
    EXPECT_EQ(hash.size(), 28);
    // The id is written with three digits, 1 as 001, and both tags come last in infRespTec.
    EXPECT_TRUE(escrito(w).contains(u"<fone>1133334444</fone><idCSRT>001</idCSRT><hashCSRT>"_s + hash +
                                    u"</hashCSRT></infRespTec>"_s));
    // CSRT is still set: an id of 0 is enough to leave the pair out.
    w.IdCSRT = 0;
    w.GerarXml();
    EXPECT_FALSE(escrito(w).contains(u"idCSRT"_s));
}

// Carried manifests only in the waterway modal; layout 1.00 keeps its flat road group and no
// 3.00 groups.
TEST_F(MDFeW, CarriedManifestsOnlyByWater_Layout100RoadForm)
{
    // The waterway model already holds a carried manifest; only the modal changes, so its absence
    // from the text is due to the modal. vehicle() supplies the data that the road group needs.
    TMDFe m;
    waterway(m);
    m.Ide.modal = moRodoviario;
    vehicle(m, 0, 1);
    TMDFeW w(m);
    w.GerarXml();
    EXPECT_FALSE(escrito(w).contains(u"infMDFeTransp"_s));

    TMDFe antigo;
    // A full 3.00 road model is turned into 1.00, so the groups that must not appear really are
    // filled. lacRodo and indCanalVerde are added for the same purpose, as road() does not set
    // them.
    road(antigo);
    antigo.infMDFe.versao = 1;
    antigo.rodo.RNTRC = u"1234-5678"_s;
    antigo.rodo.CIOT = u"123456789012"_s;
    antigo.rodo.valePed.disp.New()->CNPJForn = u"11444777000161"_s;
    antigo.rodo.lacRodo.New()->nLacre = u"L1"_s;
    antigo.Ide.indCanalVerde = dfe::tiSim;
    TMDFeW velho(antigo);
    velho.GerarXml();
    const QString xml = escrito(velho);
    // The hyphen of 1234-5678 is gone, as only the digits are written. In this layout CIOT stands
    // directly under rodo, and valePed comes after the trailers instead of inside infANTT.
    EXPECT_TRUE(xml.contains(u"<rodo><RNTRC>12345678</RNTRC><CIOT>123456789012</CIOT><veicTracao>"_s));
    EXPECT_TRUE(xml.contains(u"</veicReboque><valePed><disp><CNPJForn>11444777000161</CNPJForn></disp></valePed></rodo>"_s));
    for (const char *ausente : {"infANTT", "lacRodo", "<seg>", "prodPred", "infRespTec", "tpTransp", "indCanalVerde"})
        EXPECT_FALSE(xml.contains(QString::fromLatin1(ausente))) << ausente;
}

// The address has a bare ampersand, which is well-formed only because of the CDATA section.
// Escaping it there as well would put a literal &amp; in the address that a reader gets.
TEST_F(MDFeW, QrTextRawInsideCdata_AfterInfMDFe)
{
    TMDFe m;
    road(m);
    const QString qr = u"https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode?chMDFe=1&tpAmb=2"_s;
    m.infMDFeSupl.qrCodMDFe = qr;
    TMDFeW w(m);
    EXPECT_TRUE(w.GerarXml()) << alertas(w).toStdString();
    EXPECT_TRUE(escrito(w).contains(u"</infMDFe><infMDFeSupl><qrCodMDFe><![CDATA["_s + qr +
                                    u"]]></qrCodMDFe></infMDFeSupl></MDFe>"_s));
    EXPECT_TRUE(bemFormado(escrito(w)));
    // 37 characters is under the minimum length: the writing is refused with an alert about the
    // size.
    m.infMDFeSupl.qrCodMDFe = QString(37, u'x');
    EXPECT_FALSE(w.GerarXml());
    EXPECT_TRUE(alertas(w).contains(u"Tamanho menor que o mínimo permitido"_s)) << alertas(w).toStdString();
}

// With NormatizarMunicipios the writer looks up the missing part of code and name for the text
// alone. The first half goes from name to code, the second from code to name.
TEST_F(MDFeW, NormalisedMunicipality_WrittenSettledModelUnchanged)
{
    TMDFe m;
    road(m);
    m.Emit.enderEmit.cMun = 0;
    m.Emit.enderEmit.xMun = u"São Paulo"_s;
    TMDFeW w(m);
    w.Opcoes.NormatizarMunicipios = true;
    w.GerarXml();
    // In this manifest only the issuer's address has a cMun tag, as the loading and unloading
    // places use cMunCarrega and cMunDescarga, so the match can come from nowhere else.
    EXPECT_TRUE(escrito(w).contains(u"<cMun>3550308</cMun>"_s));
    EXPECT_EQ(m.Emit.enderEmit.cMun, 0);
    // The check is of the code the model holds.
    EXPECT_TRUE(alertas(w).contains(u"cMun(Código IBGE do município) - Conteúdo inválido"_s)) << alertas(w).toStdString();

    // 3304557 belongs to Rio de Janeiro, so the state follows the code and SP in the model is
    // written as RJ. The mixed-case name shows that it came from the lookup and not from the
    // fixture's capitals.
    m.Emit.enderEmit.cMun = 3304557;
    m.Emit.enderEmit.xMun.clear();
    m.Emit.enderEmit.UF = u"SP"_s;
    EXPECT_TRUE(w.GerarXml()) << alertas(w).toStdString();
    EXPECT_TRUE(escrito(w).contains(u"<cMun>3304557</cMun><xMun>Rio de Janeiro</xMun>"_s)) << escrito(w).toStdString();
    EXPECT_TRUE(escrito(w).contains(u"<UF>RJ</UF></enderEmit>"_s));
}

// What would give a document the authority cannot read becomes an alert: another layout number,
// a zero emission time, documents the issuer type does not list, a place with nothing in it.
TEST_F(MDFeW, Refusals_UnknownLayoutZeroTimeOtherKindEmptyPlace)
{
    {
        TMDFe m;
        road(m);
        m.infMDFe.versao = 4;
        TMDFeW w(m);
        EXPECT_FALSE(w.GerarXml());
        // An unknown layout stops the writing before there is any text, unlike the refusals below,
        // which leave out the part concerned and write the rest.
        EXPECT_TRUE(escrito(w).isEmpty());
        EXPECT_TRUE(alertas(w).contains(u"Versão de leiaute não suportada: 4.00"_s)) << alertas(w).toStdString();
    }
    {
        TMDFe m;
        road(m);
        // Midnight of 30 December 1899 is the zero of Delphi's TDateTime. It counts as no value,
        // so the tag is left out instead of carrying a date of 1899.
        m.Ide.dhEmi = QDateTime(QDate(1899, 12, 30), QTime(0, 0));
        TMDFeW w(m);
        EXPECT_FALSE(w.GerarXml());
        EXPECT_FALSE(escrito(w).contains(u"dhEmi"_s));
        EXPECT_TRUE(alertas(w).contains(u"dhEmi(Data de emissão) - Nenhum valor informado"_s)) << alertas(w).toStdString();
    }
    {
        TMDFe m;
        road(m);
        // road() sets teTransportadora, whose manifest lists CT-e, so this NF-e is the document of
        // the other kind.
        m.infDoc.infMunDescarga[0].infNFe.New()->chNFe = u"35240311222333000181550010000000071234567890"_s;
        TMDFeW w(m);
        EXPECT_FALSE(w.GerarXml());
        EXPECT_FALSE(escrito(w).contains(u"infNFe"_s));
        ASSERT_EQ(w.Gerador.ListaDeAlertas.size(), 1);
        EXPECT_TRUE(alertas(w).contains(u"infNFe(Tipo do Emitente) - Documento não permitido"_s)) << alertas(w).toStdString();
        // An issuer carrying its own cargo lists the NF-e, and the CT-e is the one left out.
        m.Ide.tpEmit = teTranspCargaPropria;
        w.GerarXml();
        EXPECT_TRUE(escrito(w).contains(u"<infNFe><chNFe>"_s));
        EXPECT_FALSE(escrito(w).contains(u"<infCTe>"_s));
        EXPECT_TRUE(alertas(w).contains(u"infCTe(Tipo do Emitente) - Documento não permitido"_s)) << alertas(w).toStdString();
    }
    {
        TMDFe m;
        road(m);
        // Assigning {} resets the whole place, CEP and coordinates together. The expected
        // infLotacao closes right after the loading place, with no empty tag for unloading.
        m.prodPred.infLocalDescarrega = {};
        TMDFeW w(m);
        EXPECT_FALSE(w.GerarXml());
        EXPECT_TRUE(escrito(w).contains(u"<infLotacao><infLocalCarrega><CEP>01310100</CEP></infLocalCarrega></infLotacao>"_s));
        EXPECT_EQ(w.Gerador.ListaDeAlertas.size(), 1);
        EXPECT_TRUE(alertas(w).contains(u"infLocalDescarrega"_s)) << alertas(w).toStdString();
        // The text is kept under invalid/ because it comes from a writing that returned false.
        testsupport::guardaArtefato(u"invalid/mdfe/escrita/local-descarregamento-vazio.xml"_s, escrito(w).toUtf8());
    }
}

} // namespace
