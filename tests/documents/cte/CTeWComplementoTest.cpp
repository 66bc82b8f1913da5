// A 4.00 complement CT-e written whole, one per ICMS group: signed with the tests' certificate,
// its signature put into the model and written again, valid against the published schema,
// verified by xmlsec1 and wrapped with a protocol made as the local authority makes them; a
// document read written back with its own key; the golden text of the frame.
#include "CTeWTestes.h"

#include "documents/cte/ProcCTe.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/model/UtilNFe.h"
#include "support/Artifacts.h"
#include "support/SimuladorSefaz.h"
#include "support/SimuladorSefazXml.h"
#include "support/TestCertificateAuthority.h"
#include "support/VerificacaoXmlsec.h"
#include "support/esquemas/EsquemasFiscais.h"


using namespace cte;
using namespace ctetestes;
using namespace testsupport::sefaz;
using namespace Qt::StringLiterals;

namespace {

QString esquema(const QString &nome)
{
    return esquemas::pastaEsquemas() + u"/cte/schemas/v4_0/"_s + nome;
}

class CTeWComplemento : public FusoDosEstados {
protected:
    const QString senha = u"senha-do-emitente"_s;
    const QByteArray pfx = testsupport::TestCertificateAuthority::instance().issueA1({}, senha);

    // Written, the QR text of the key stored, signed, the signature's values put in the model and
    // written again, as the document list does: the writer's second text is the signed document.
    QByteArray escreveEAssina(TCTe &c)
    {
        TCTeW w(c);
        w.IdCSRT = 1;
        w.CSRT = kCSRT;
        EXPECT_TRUE(w.GerarXml()) << alertas(w).toStdString();
        c.infCTeSupl.qrCodCTe = u"https://homologacao.nfe.fazenda.sp.gov.br/CTeConsulta/qrCode?chCTe="_s +
                                w.ChaveCTe() + u"&tpAmb=2"_s;
        EXPECT_TRUE(w.GerarXml()) << alertas(w).toStdString();
        const QByteArray assinado = assinaDocumento(escrito(w).toUtf8(), pfx, senha);
        c.signature.DigestValue = valor(assinado, u"DigestValue"_s);
        c.signature.SignatureValue = valor(assinado, u"SignatureValue"_s);
        c.signature.X509Certificate = valor(assinado, u"X509Certificate"_s);
        EXPECT_TRUE(w.GerarXml()) << alertas(w).toStdString();
        EXPECT_EQ(c.signature.URI, u"#CTe"_s + w.ChaveCTe());
        return escrito(w).toUtf8();
    }
};

TEST_F(CTeWComplemento, EachICMSGroup_WrittenSignedValidVerifiedAndWrapped)
{
    testsupport::SimuladorSefaz autoridade;
    for (const TCasoICMS &caso : casosICMS()) {
        SCOPED_TRACE(caso.nome);
        TCTe c;
        complemento(c);
        icms(c, caso.situ);
        // One of them is taken by someone who is none of the parties.
        if (caso.situ == dfe::cst90) {
            c.ide.toma4.toma = tmOutros;
            c.ide.toma4.CNPJCPF = u"11444777000161"_s;
            c.ide.toma4.IE = u"ISENTO"_s;
            c.ide.toma4.xNome = u"TOMADOR TERCEIRO LTDA"_s;
            c.ide.toma4.fone = u"(21) 3000-1000"_s;
            c.ide.toma4.email = u"tomador@example.com"_s;
            endereco(c.ide.toma4.enderToma, 3304557, u"RIO DE JANEIRO"_s, u"RJ"_s);
        }
        const QByteArray xml = escreveEAssina(c);
        EXPECT_EQ(xml.contains("<toma4><toma>4</toma>"), caso.situ == dfe::cst90);
        EXPECT_TRUE(xml.contains("<" + QByteArray(caso.nome) + ">"));
        EXPECT_EQ(esquemas::validar(xml, esquema(u"cte_v4.00.xsd"_s)), QStringList());
        QString saida;
        EXPECT_EQ(testsupport::verificaComXmlsec(xml, u"infCte"_s, saida), 0) << saida.toStdString();
        // The check is a real one: a value changed after signing does not verify.
        QByteArray adulterado = xml;
        adulterado.replace("<vTPrest>150.00</vTPrest>", "<vTPrest>151.00</vTPrest>");
        EXPECT_NE(testsupport::verificaComXmlsec(adulterado, u"infCte"_s, saida), 0);

        // The authority's protocol, as the local authority makes its protocols, and the wrapper.
        const QString chave = dfe::ChaveAcessoSemFormatacao(c.infCTe.Id);
        const QString nProt = autoridade.novoProtocolo();
        const QByteArray infProt = "<infProt Id=\"CTe" + nProt.toUtf8() + "\">" + campo("tpAmb", autoridade.tpAmb()) +
                                   campo("verAplic", autoridade.verAplic()) + campo("chCTe", chave) +
                                   campo("dhRecbto", autoridade.dataHora()) + campo("nProt", nProt) +
                                   campo("digVal", c.signature.DigestValue) + campo("cStat", u"100"_s) +
                                   campo("xMotivo", u"Autorizado o uso do CT-e"_s) + "</infProt>";
        const QByteArray protocolo = autoridade.assina(raiz("protCTe", "4.00", infProt, kNamespaceCTe));
        TProcCTe proc;
        proc.Versao = u"4.00"_s;
        proc.XML_CTe = QString::fromUtf8(xml);
        proc.XML_prot = QString::fromUtf8(protocolo);
        ASSERT_TRUE(proc.GerarXML()) << proc.Gerador.ListaDeAlertas.join(u'\n').toStdString();
        const QByteArray autorizado = proc.Gerador.ArquivoFormatoXML.toUtf8();
        EXPECT_TRUE(autorizado.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><cteProc versao=\"4.00\""));
        EXPECT_EQ(esquemas::validar(autorizado, esquema(u"procCTe_v4.00.xsd"_s)), QStringList());
        EXPECT_EQ(testsupport::verificaComXmlsec(autorizado, u"infCte"_s, saida), 0) << saida.toStdString();
    }
}

// A document read is written back with its own key, even one its fields would not give, with
// an alert; the elements it lacked stay out. Built afresh, the same model gets the computed key.
TEST_F(CTeWComplemento, DocumentRead_KeepsItsKeyAndElements_BuiltAfreshGetsTheComputedOne)
{
    TCTe c;
    complemento(c);
    c.ide.tpAmb = dfe::taProducao; // the names of the parties are what was read
    TCTeW w(c);
    w.IdCSRT = 1;
    w.CSRT = kCSRT;
    ASSERT_TRUE(w.GerarXml()) << alertas(w).toStdString();
    const QString calculada = w.ChaveCTe();
    // The fixture: the same document under another number's key, without compl and with the
    // recipient's e-mail it had when issued.
    const QString lida = docfiscal::MontarChaveAcesso(35, c.ide.dhEmi, kCNPJEmitente, 57, 1, 2002, 1, 87654321);
    QString fixture = escrito(w);
    fixture.replace(u"Id=\"CTe"_s + calculada, u"Id=\"CTe"_s + lida);
    fixture.remove(elemento(fixture, u"compl"_s));
    fixture.replace(u"</enderDest></dest>"_s, u"</enderDest><email>dest@example.com</email></dest>"_s);
    ASSERT_TRUE(bemFormado(fixture));
    testsupport::guardaArtefato(u"invalid/cte/"_s + testsupport::nomeDoCaso() + u"-lido.xml"_s, fixture.toUtf8());

    TCTe lido = c;
    lido.infCTe.Id = u"CTe"_s + lida;
    lido.dest.email = u"dest@example.com"_s;
    lido.ElementosLidos = dfe::TElementosLidos::DoTexto(fixture);
    lido.autXML.New()->CNPJCPF = kCNPJDestinatario; // a read document keeps what it had
    // The security code's pair as the document carries it; the writer rewriting it knows no code.
    lido.infRespTec.idCSRT = 1;
    lido.infRespTec.hashCSRT = textos(fixture, u"hashCSRT"_s).value(0);
    TCTeW r(lido);
    EXPECT_FALSE(r.GerarXml());
    EXPECT_EQ(r.ChaveCTe(), lida);
    EXPECT_EQ(lido.infCTe.Id, u"CTe"_s + lida);
    EXPECT_EQ(escrito(r).toStdString(), fixture.toStdString());
    EXPECT_EQ(r.Gerador.ListaDeAlertas,
              QStringList{u"TAG: ID:#002/Id(Chave de acesso) - A chave de acesso lida não confere com os campos do "
                          u"conhecimento (nCT, cCT, cDV); a chave lida foi mantida."_s});
    EXPECT_EQ(lido.autXML.Count(), 2);

    lido.ElementosLidos.Limpar();
    EXPECT_TRUE(r.GerarXml()) << alertas(r).toStdString();
    EXPECT_EQ(r.ChaveCTe(), calculada);
    EXPECT_EQ(lido.infCTe.Id, u"CTe"_s + calculada);
    EXPECT_TRUE(escrito(r).contains(u"<compl>"_s));
}

// The frame of one small document, character for character: wrapper, root, infCte, the order of
// ide, the parties and values, the closing groups and the protocol. The expected text follows the
// national layout's element order (cte_v4.00.xsd) and was checked against it by the test above.
TEST_F(CTeWComplemento, GoldenText_ComplementWithProtocol)
{
    TCTe c;
    complemento(c);
    c.exped = TExped{};
    c.receb = TReceb{};
    c.Compl = TCompl{};
    c.Compl.Entrega.TipoData = tdNaoInformado;
    c.autXML.Clear();
    c.procCTe.nProt = u"135260000000001"_s;
    c.procCTe.tpAmb = dfe::taHomologacao;
    c.procCTe.verAplic = u"SP-CTe-2026"_s;
    c.procCTe.dhRecbto = QDateTime(QDate(2026, 12, 1), QTime(10, 21, 5));
    c.procCTe.digVal = u"ZGlnZXN0"_s;
    c.procCTe.cStat = 100;
    c.procCTe.xMotivo = u"Autorizado o uso do CT-e"_s;
    TCTeW w(c);
    w.IdCSRT = 1;
    w.CSRT = kCSRT;
    EXPECT_TRUE(w.GerarXml()) << alertas(w).toStdString();
    const QString chave = w.ChaveCTe();
    c.procCTe.chCTe = chave;
    EXPECT_TRUE(w.GerarXml()) << alertas(w).toStdString();
    const QString complementado = c.infCteComp10[0].chCTe;
    const QString hash = docfiscal::HashDoCSRT(kCSRT, chave);
    const QString esperado =
        u"<cteProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/cte\">"
        u"<CTe xmlns=\"http://www.portalfiscal.inf.br/cte\"><infCte versao=\"4.00\" Id=\"CTe"_s + chave + u"\">"
        u"<ide><cUF>35</cUF><cCT>12345678</cCT><CFOP>6353</CFOP><natOp>PRESTACAO DE SERVICO DE TRANSPORTE</natOp>"
        u"<mod>57</mod><serie>1</serie><nCT>1001</nCT><dhEmi>2026-12-01T10:20:30-03:00</dhEmi><tpImp>1</tpImp>"
        u"<tpEmis>1</tpEmis><cDV>"_s + chave.right(1) + u"</cDV><tpAmb>2</tpAmb><tpCTe>1</tpCTe><procEmi>0</procEmi>"
        u"<verProc>Ridadaroda 1.0</verProc><cMunEnv>3550308</cMunEnv><xMunEnv>SAO PAULO</xMunEnv><UFEnv>SP</UFEnv>"
        u"<modal>01</modal><tpServ>0</tpServ><cMunIni>3550308</cMunIni><xMunIni>SAO PAULO</xMunIni><UFIni>SP</UFIni>"
        u"<cMunFim>3304557</cMunFim><xMunFim>RIO DE JANEIRO</xMunFim><UFFim>RJ</UFFim><retira>1</retira>"
        u"<indIEToma>1</indIEToma><toma3><toma>0</toma></toma3></ide>"
        u"<emit><CNPJ>11222333000181</CNPJ><IE>123456789110</IE><xNome>TRANSPORTES TESTE LTDA</xNome>"
        u"<xFant>TRANSTESTE</xFant><enderEmit><xLgr>RUA DAS FLORES</xLgr><nro>100</nro><xBairro>CENTRO</xBairro>"
        u"<cMun>3550308</cMun><xMun>SAO PAULO</xMun><CEP>01310100</CEP><UF>SP</UF><fone>1133334444</fone></enderEmit>"
        u"<CRT>3</CRT></emit>"
        u"<rem><CNPJ>22333444000181</CNPJ><IE>ISENTO</IE>"
        u"<xNome>CTE EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xNome><xFant>REMETENTE</xFant>"
        u"<fone>1122223333</fone><enderReme><xLgr>AVENIDA BRASIL</xLgr><nro>500</nro><xBairro>CENTRO</xBairro>"
        u"<cMun>3550308</cMun><xMun>SAO PAULO</xMun><CEP>01310100</CEP><UF>SP</UF><cPais>1058</cPais></enderReme>"
        u"<email>rem@example.com</email></rem>"
        u"<dest><CNPJ>44555666000181</CNPJ><IE>12345678</IE>"
        u"<xNome>CTE EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xNome><enderDest>"
        u"<xLgr>AVENIDA BRASIL</xLgr><nro>500</nro><xBairro>CENTRO</xBairro><cMun>3304557</cMun>"
        u"<xMun>RIO DE JANEIRO</xMun><CEP>01310100</CEP><UF>RJ</UF><cPais>1058</cPais></enderDest></dest>"
        u"<vPrest><vTPrest>150.00</vTPrest><vRec>150.00</vRec><Comp><xNome>FRETE VALOR</xNome><vComp>150.00</vComp>"
        u"</Comp></vPrest>"
        u"<imp><ICMS><ICMS00><CST>00</CST><vBC>150.00</vBC><pICMS>12.00</pICMS><vICMS>18.00</vICMS></ICMS00></ICMS>"
        u"<vTotTrib>18.00</vTotTrib></imp>"
        u"<infCteComp><chCTe>"_s + complementado + u"</chCTe></infCteComp>"
        u"<infRespTec><CNPJ>66777888000181</CNPJ><xContato>SUPORTE FISCAL</xContato><email>suporte@example.com</email>"
        u"<fone>1140041234</fone><idCSRT>001</idCSRT><hashCSRT>"_s + hash + u"</hashCSRT></infRespTec>"
        u"</infCte></CTe>"
        u"<protCTe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP-CTe-2026</verAplic><chCTe>"_s + chave +
        u"</chCTe><dhRecbto>2026-12-01T10:21:05-03:00</dhRecbto><nProt>135260000000001</nProt>"
        u"<digVal>ZGlnZXN0</digVal><cStat>100</cStat><xMotivo>Autorizado o uso do CT-e</xMotivo></infProt></protCTe>"
        u"</cteProc>"_s;
    EXPECT_EQ(escrito(w), esperado);
}

} // namespace
