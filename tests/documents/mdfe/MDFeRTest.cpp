// The MDF-e reader: the writer tests' manifests (one per modal, signed, and an authorised one) read
// back into the same model and written back byte for byte; the published manifests read, written
// back with the elements, attributes and values they had, signed, valid and verified; the
// reading's edge cases (identifier and version, owner and vehicle state, a unit's apportioned
// quantity, names that begin alike, layout 1.00, values holding markup).
#include "documents/dfe/FusoHorario.h"
#include "documents/mdfe/xml/MDFeR.h"
#include "documents/mdfe/xml/MDFeW.h"
#include "documents/model/UtilNFe.h"
#include "ManifestosTeste.h"
#include "platform/base/Error.h"
#include "support/Artifacts.h"
#include "support/SimuladorSefazXml.h"
#include "support/TempDir.h"
#include "support/TestCertificateAuthority.h"
#include "support/esquemas/EsquemasFiscais.h"
#include "support/esquemas/IdaEVolta.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <iostream>

using namespace mdfe;
using namespace manifestos;
using namespace Qt::StringLiterals;

namespace {

const QString kNamespace = u"http://www.portalfiscal.inf.br/mdfe"_s;

QString esquema(const QString &nome)
{
    return esquemas::pastaEsquemas() + u"/mdfe/schemas/v3_0/"_s + nome;
}

void ler(const QString &xml, TMDFe &m)
{
    TMDFeR leitor(m);
    leitor.Leitor.Arquivo = xml;
    leitor.LerXml();
}

struct Escrita {
    QString xml;
    QStringList alertas;
};

// A manifest read written back; `comoEscrito` keeps the texts as the issuer wrote them (accents
// and inner blanks: settings of the shop).
Escrita reescrever(TMDFe &m, bool comoEscrito = false)
{
    TMDFeW w(m);
    w.Gerador.Opcoes.RetirarAcentos = !comoEscrito;
    w.Gerador.Opcoes.RetirarEspacos = !comoEscrito;
    w.GerarXml();
    return {w.Gerador.ArquivoFormatoXML, w.Gerador.ListaDeAlertas};
}

// Every value the writer puts out for the model, as for a manifest built here: two models that
// give the same text hold the same values in every field a manifest carries.
QString comoConstruido(const TMDFe &m)
{
    TMDFe copia = m;
    copia.ElementosLidos.Limpar();
    copia.FusosLidos.clear();
    TMDFeW w(copia);
    w.IdCSRT = kIdCSRT;
    w.CSRT = kCSRT;
    w.GerarXml();
    return w.Gerador.ArquivoFormatoXML;
}

QString mensagemDe(const QString &xml)
{
    try {
        TMDFe m;
        ler(xml, m);
    } catch (const base::Error &e) {
        return e.message();
    }
    return {};
}

const idavolta::Amostras &amostras()
{
    static const idavolta::Amostras mdfe{"MDFE_SAMPLES_DIR", u"mdfe"_s, {u"MDFe"_s, u"mdfeProc"_s}};
    return mdfe;
}

// The manifest's common frame around `corpo` (what goes inside infMDFe).
QString manifesto(const QString &corpo, const QString &versao = u"3.00"_s)
{
    return u"<MDFe xmlns=\""_s + kNamespace + u"\"><infMDFe versao=\""_s + versao +
           u"\" Id=\"MDFe35240311222333000181580010000000421123456789\">"_s + corpo + u"</infMDFe></MDFe>"_s;
}

class MDFeR : public TesteManifesto {
protected:
    void verifica(const QByteArray &xml)
    {
        QString saida;
        EXPECT_EQ(verificaComXmlsec(xml, pasta.path(), saida), 0) << saida.toStdString();
    }
};

TEST_F(MDFeR, WriterManifests_ReadIntoTheSameModel_AndWrittenBackByteForByte)
{
    const struct {
        const char *nome;
        void (*monta)(TMDFe &);
        bool autorizado;
    } casos[] = {{"rodo", road, false},     {"aereo", air, false},  {"aquav", waterway, false},
                 {"ferrov", rail, false},   {"rodo", road, true}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(std::string(caso.nome) + (caso.autorizado ? " autorizado" : ""));
        TMDFe m;
        caso.monta(m);
        QString xml = escreveAssinado(m, pfx, senha);
        ASSERT_FALSE(xml.isEmpty());
        if (caso.autorizado) {
            TProcMDFe &p = m.procMDFe;
            p.tpAmb = dfe::TDAZuTipoAmbiente::taHomologacao;
            p.verAplic = u"SP-MDFe-1"_s;
            p.chDFe = m.infMDFe.Id.mid(4);
            p.dhRecbto = QDateTime(QDate(2024, 3, 5), QTime(10, 21, 0));
            p.nProt = u"935240000000001"_s;
            p.digVal = m.signature.DigestValue;
            p.cStat = 100;
            p.xMotivo = u"Autorizado o uso do MDF-e & <ok>"_s;
            p.cMsg = 215;
            p.xMsg = u"Mensagem & aviso"_s;
            xml = escreveAssinado(m, pfx, senha);
            ASSERT_TRUE(xml.startsWith(u"<mdfeProc "_s));
        }
        TMDFe lido;
        ler(xml, lido);
        EXPECT_EQ(lido.infMDFe.Id, m.infMDFe.Id);
        EXPECT_EQ(comoConstruido(lido), comoConstruido(m)) << diferenca(comoConstruido(lido), comoConstruido(m)).toStdString();
        const Escrita volta = reescrever(lido);
        EXPECT_TRUE(volta.alertas.isEmpty()) << volta.alertas.join(u'\n').toStdString();
        EXPECT_TRUE(volta.xml == xml) << diferenca(volta.xml, xml).toStdString();
        testsupport::guardaArtefato(u"mdfe/leitura/"_s + QString::fromLatin1(caso.nome) +
                                        (caso.autorizado ? u"-autorizado.xml"_s : u".xml"_s),
                                    volta.xml.toUtf8());
        verifica(volta.xml.toUtf8());
        if (caso.autorizado) {
            EXPECT_EQ(lido.procMDFe.nProt, u"935240000000001"_s);
            EXPECT_EQ(lido.procMDFe.xMotivo, u"Autorizado o uso do MDF-e & <ok>"_s);
            EXPECT_EQ(lido.procMDFe.cMsg, 215);
            EXPECT_EQ(lido.procMDFe.xMsg, u"Mensagem & aviso"_s);
            EXPECT_EQ(lido.procMDFe.dhRecbto, QDateTime(QDate(2024, 3, 5), QTime(10, 21, 0)));
            const QStringList erros = esquemas::validar(volta.xml.toUtf8(), esquema(u"procMDFe_v3.00.xsd"_s));
            EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
        }
    }
}

// Every published manifest: read, written back with the elements, attributes and values it had
// (its key kept), read again into the same model; signed with the tests' certificate it is valid
// against the manifest's schema and its modal's, and xmlsec1 verifies it. One line per file.
TEST_F(MDFeR, PublishedManifests_WrittenBackWithTheirElements_SignedValidAndVerified)
{
    const QStringList nomes = amostras().lista();
    ASSERT_FALSE(nomes.isEmpty()) << amostras().pasta().toStdString();
    for (const QString &nome : nomes) {
        SCOPED_TRACE(nome.toStdString());
        const QString fonte = amostras().ler(nome);
        TMDFe lido;
        ler(fonte, lido);
        const Escrita volta = reescrever(lido, true);
        const QStringList antes = idavolta::elementos(fonte, kNamespace), depois = idavolta::elementos(volta.xml, kNamespace);
        EXPECT_EQ(depois, antes) << idavolta::diferencas(antes, depois).toStdString();
        EXPECT_TRUE(volta.xml.contains(u"Id=\""_s + lido.infMDFe.Id + u'"'));
        TMDFe denovo;
        ler(volta.xml, denovo);
        EXPECT_EQ(comoConstruido(denovo), comoConstruido(lido));
        const QByteArray assinado = testsupport::sefaz::assinaDocumento(volta.xml.toUtf8(), pfx, senha);
        const QStringList erros = esquemas::validar(assinado, esquema(u"mdfe_v3.00.xsd"_s));
        EXPECT_EQ(erros, QStringList());
        const QByteArray rodo = fragmento(QString::fromUtf8(assinado), u"rodo"_s);
        ASSERT_FALSE(rodo.isEmpty());
        EXPECT_EQ(esquemas::validar(rodo, esquema(u"mdfeModalRodoviario_v3.00.xsd"_s)), QStringList());
        verifica(assinado);
        testsupport::guardaArtefato(u"mdfe/leitura/amostras/"_s + nome, assinado);
        std::cout << nome.toStdString() << ": " << (antes == depois ? "igual" : "diferente") << ", "
                  << antes.size() << " elementos, " << (erros.isEmpty() ? "válido" : "inválido") << ", "
                  << volta.alertas.size() << " alertas do escritor" << std::endl;
    }
}

// A published manifest in one line, bare and inside a wrapper whose protocol has an Id and no
// message of the authority, comes back byte for byte: the elements it lacked stay out, the zeros
// it held stay in, its attributes keep their order and its date-times their offsets.
TEST_F(MDFeR, PublishedManifestInOneLine_WrittenBackByteForByte)
{
    static const QRegularExpression entreElementos(u">\\s+<"_s);
    for (const QString &nome : amostras().lista()) {
        SCOPED_TRACE(nome.toStdString());
        QString linha = amostras().ler(nome).trimmed();
        if (linha.startsWith(u"<?xml"_s))
            linha = linha.mid(linha.indexOf(u"?>"_s) + 2).trimmed();
        linha.replace(entreElementos, u"><"_s);
        const QString chave = linha.mid(linha.indexOf(u"Id=\"MDFe"_s) + 8, 44);
        const QString autorizado =
            u"<mdfeProc versao=\"3.00\" xmlns=\""_s + kNamespace + u"\">"_s + linha +
            u"<protMDFe versao=\"3.00\"><infProt Id=\"MDFe935200000000001\"><tpAmb>2</tpAmb><verAplic>RS20200101"
            "</verAplic><chMDFe>"_s + chave +
            u"</chMDFe><dhRecbto>2020-05-11T11:40:00-03:00</dhRecbto><nProt>935200000000001</nProt><digVal>"
            "AAAAAAAAAAAAAAAAAAAAAAAAAAA=</digVal><cStat>100</cStat><xMotivo>Autorizado o uso do MDF-e</xMotivo>"
            "</infProt></protMDFe></mdfeProc>"_s;
        for (const QString &texto : {linha, autorizado}) {
            TMDFe lido;
            ler(texto, lido);
            const Escrita volta = reescrever(lido, true);
            EXPECT_TRUE(volta.xml == texto) << diferenca(volta.xml, texto).toStdString();
        }
    }
}

// A numeric code that is no whole number stops the reading, with what was read before it kept.
TEST_F(MDFeR, CodeThatIsNoWholeNumber_StopsTheReading)
{
    TMDFe m;
    try {
        ler(manifesto(u"<ide><cUF>35</cUF><nMDF>42</nMDF><cMDF>12A45678</cMDF></ide>"_s), m);
        ADD_FAILURE() << "lido sem erro";
    } catch (const base::Error &e) {
        EXPECT_TRUE(e.message().contains(u"'12A45678' não é um número inteiro válido"_s)) << e.message().toStdString();
    }
    EXPECT_EQ(m.Ide.nMDF, 42);
    EXPECT_EQ(m.infMDFe.versao, 3.0);
}

TEST_F(MDFeR, IdWithoutDigitsOrLettersForVersion_AreRefused)
{
    const struct {
        const char *infMDFe;
        const char *mensagem;
    } casos[] = {
        {"<infMDFe versao=\"3.00\" Id=\"MDFe\">", "Não encontrei o atributo: Id"},
        {"<infMDFe versao=\"3.00\">", "Não encontrei o atributo: Id"},
        {"<infMDFe versao=\"tres\" Id=\"MDFe3524\">", "Não encontrei o atributo: versao"},
        {"<infMDFe Id=\"MDFe3524\">", "Não encontrei o atributo: versao"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.infMDFe);
        const QString xml = u"<MDFe xmlns=\""_s + kNamespace + u"\">"_s + QString::fromUtf8(caso.infMDFe) +
                            u"<ide><cUF>35</cUF></ide></infMDFe></MDFe>"_s;
        EXPECT_EQ(mensagemDe(xml), QString::fromUtf8(caso.mensagem));
    }
    // The version is the manifest's, not the wrapper's.
    TMDFe m;
    ler(u"<mdfeProc versao=\"9.99\" xmlns=\""_s + kNamespace + u"\"><MDFe><infMDFe versao=\"1,00\" Id=\"MDFe35\">"
        "</infMDFe></MDFe></mdfeProc>"_s,
        m);
    EXPECT_EQ(m.infMDFe.versao, 1.0);
}

// The vehicle's own state is its child, whatever the blanks around it; the owner's stays the
// owner's. Older manifests call the traction vehicle veicPrincipal. An indented manifest reads as
// its one-line form.
TEST_F(MDFeR, VehicleStateIsItsOwnChild_VeicPrincipal_IndentedReadsAsOneLine)
{
    TMDFe m;
    road(m);
    Tprop &dono = m.rodo.veicTracao.prop;
    dono.CNPJCPF = u"11444777000161"_s;
    dono.RNTRC = u"87654321"_s;
    dono.xNome = u"DONO DO CAMINHAO"_s;
    dono.IE = u"123456789"_s;
    dono.UF = u"MG"_s;
    m.rodo.veicReboque[0].prop = dono;
    m.rodo.veicReboque[0].prop.UF = u"PR"_s;
    TMDFeW w(m);
    w.GerarXml();
    const QString linha = w.Gerador.ArquivoFormatoXML;
    w.Gerador.Opcoes.IdentarXML = true;
    w.GerarXml();
    const QString indentado = w.Gerador.ArquivoFormatoXML;
    ASSERT_TRUE(indentado.contains(u"</tpCar>\r\n"_s));

    TMDFe a, b, c, d;
    ler(linha, a);
    EXPECT_EQ(a.rodo.veicTracao.UF, u"SP"_s);
    EXPECT_EQ(a.rodo.veicTracao.prop.UF, u"MG"_s);
    EXPECT_EQ(a.rodo.veicReboque[0].UF, u"SP"_s);
    EXPECT_EQ(a.rodo.veicReboque[0].prop.UF, u"PR"_s);
    // The carrier's registration is infANTT's, never the owner's.
    EXPECT_EQ(a.rodo.RNTRC, u"12345678"_s);
    EXPECT_EQ(a.rodo.veicTracao.prop.RNTRC, u"87654321"_s);
    ler(indentado, b);
    EXPECT_EQ(comoConstruido(b), comoConstruido(a));
    EXPECT_EQ(b.rodo.veicTracao.UF, u"SP"_s);
    QString quebrado = linha;
    quebrado.replace(u"</tpCar><UF>"_s, u"</tpCar>\n      <UF>"_s);
    ler(quebrado, c);
    EXPECT_EQ(c.rodo.veicTracao.UF, u"SP"_s);
    EXPECT_EQ(c.rodo.veicReboque[0].UF, u"SP"_s);
    QString principal = linha;
    principal.replace(u"veicTracao>"_s, u"veicPrincipal>"_s);
    ler(principal, d);
    EXPECT_EQ(d.rodo.veicTracao.placa, u"ABC1D23"_s);
    EXPECT_EQ(d.rodo.veicTracao.UF, u"SP"_s);
    EXPECT_EQ(d.rodo.veicTracao.condutor.Count(), 2);
}

// A unit's own apportioned quantity follows its cargo units; names that begin alike are other
// groups; each list keeps the document's order.
TEST_F(MDFeR, UnitQuantityOwnAndRounded_GroupsFoundByTheirWholeName)
{
    const QString carga = u"<infUnidCarga><tpUnidCarga>1</tpUnidCarga><idUnidCarga>C%1</idUnidCarga>"
                          "<lacUnidCarga><nLacre>L%1</nLacre></lacUnidCarga><qtdRat>%2</qtdRat></infUnidCarga>"_s;
    const QString corpo =
        u"<infDoc><infMunDescarga><cMunDescarga>3304557</cMunDescarga><xMunDescarga>RIO</xMunDescarga>"
        "<infCTe><chCTe>35240311222333000181570010000000071234567896</chCTe><indReentrega>1</indReentrega>"
        "<infUnidTransp><tpUnidTransp>1</tpUnidTransp><idUnidTransp>U1</idUnidTransp>"_s +
        carga.arg(1).arg(u"1.50"_s) + carga.arg(2).arg(u"2.25"_s) +
        u"<qtdRat>12.34567</qtdRat></infUnidTransp>"
        "<infUnidTransp><tpUnidTransp>2</tpUnidTransp><idUnidTransp>U2</idUnidTransp>"_s +
        carga.arg(3).arg(u"3.00"_s) +
        u"</infUnidTransp><infUnidTransp><tpUnidTransp>2</tpUnidTransp><idUnidTransp>U3</idUnidTransp>"
        "</infUnidTransp><peri><nONU>1203</nONU><xNomeAE>GASOLINA</xNomeAE><xClaRisco>3</xClaRisco>"
        "<qTotProd>100L</qTotProd></peri><infNFePrestParcial><chNFe>35240311222333000181550010000000071234567890"
        "</chNFe></infNFePrestParcial></infCTe>"
        "<infCTe><chCTe>35240311222333000181570010000000081234567891</chCTe></infCTe>"
        "<infNFe><chNFe>35240311222333000181550010000000091234567892</chNFe></infNFe>"
        "<infMDFeTransp><chMDFe>35240311444777000161580010000000091345678910</chMDFe></infMDFeTransp>"
        "</infMunDescarga></infDoc>"_s;
    TMDFe m;
    ler(manifesto(corpo), m);
    ASSERT_EQ(m.infDoc.infMunDescarga.Count(), 1);
    const TinfMunDescargaCollectionItem &mun = m.infDoc.infMunDescarga[0];
    ASSERT_EQ(mun.infCTe.Count(), 2);
    EXPECT_EQ(mun.infCTe[1].chCTe, u"35240311222333000181570010000000081234567891"_s);
    EXPECT_EQ(mun.infCT.Count(), 0);
    ASSERT_EQ(mun.infNFe.Count(), 1);
    EXPECT_EQ(mun.infNFe[0].chNFe, u"35240311222333000181550010000000091234567892"_s);
    EXPECT_EQ(mun.infNF.Count(), 0);
    EXPECT_EQ(mun.infMDFeTransp.Count(), 1);
    const TinfCTeCollectionItem &cte = mun.infCTe[0];
    EXPECT_EQ(cte.indReentrega, u"1"_s);
    ASSERT_EQ(cte.infNFePrestParcial.Count(), 1);
    EXPECT_EQ(cte.infNFePrestParcial[0].chNFe, u"35240311222333000181550010000000071234567890"_s);
    ASSERT_EQ(cte.peri.Count(), 1);
    EXPECT_EQ(cte.peri[0].qTotProd, u"100L"_s);
    ASSERT_EQ(cte.infUnidTransp.Count(), 3);
    const struct {
        const char *qtdRat;
        int cargas;
    } unidades[] = {{"12.3457", 2}, {"0", 1}, {"0", 0}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cte.infUnidTransp[i].qtdRat, base::Currency::fromString(QString::fromLatin1(unidades[i].qtdRat)));
        EXPECT_EQ(cte.infUnidTransp[i].infUnidCarga.Count(), unidades[i].cargas);
    }
    // Each cargo unit keeps its own quantity and seal.
    EXPECT_EQ(cte.infUnidTransp[0].infUnidCarga[1].qtdRat, base::Currency::fromString(u"2.25"_s));
    EXPECT_EQ(cte.infUnidTransp[0].infUnidCarga[1].lacUnidCarga[0].nLacre, u"L2"_s);
    EXPECT_EQ(cte.infUnidTransp[1].infUnidCarga[0].qtdRat, base::Currency::fromString(u"3"_s));
}

// Layout 1.00 has neither insurance nor product nor the 3.00 fields: what the model held stays;
// its toll vouchers are the road group's. A 3.00 manifest without insurance has none.
TEST_F(MDFeR, Layout100LeavesTheLaterGroupsAlone_300WithoutInsuranceHasNone)
{
    TMDFe antigo;
    manifestoBase(antigo, moRodoviario, 1);
    vehicle(antigo, 0, 1);
    antigo.rodo.RNTRC = u"12345678"_s;
    antigo.rodo.CIOT = u"123456789012"_s;
    auto *disp = antigo.rodo.valePed.disp.New();
    disp->CNPJForn = u"11444777000161"_s;
    disp->CNPJPg = u"11222333000181"_s;
    disp->nCompra = u"55"_s;
    TMDFeW w(antigo);
    w.GerarXml();

    TMDFe m;
    m.seg.New()->nApol = u"ANTES"_s;
    m.prodPred.xProd = u"ANTES"_s;
    m.Ide.tpTransp = ttTAC;
    m.Ide.indCanalVerde = dfe::tiSim;
    m.rodo.infANTT.RNTRC = u"ANTES"_s;
    ler(w.Gerador.ArquivoFormatoXML, m);
    EXPECT_EQ(m.infMDFe.versao, 1.0);
    EXPECT_EQ(m.seg.Count(), 1);
    EXPECT_EQ(m.prodPred.xProd, u"ANTES"_s);
    EXPECT_EQ(m.Ide.tpTransp, ttTAC);
    EXPECT_EQ(m.Ide.indCanalVerde, dfe::tiSim);
    EXPECT_EQ(m.rodo.infANTT.RNTRC, u"ANTES"_s);
    EXPECT_EQ(m.rodo.RNTRC, u"12345678"_s);
    EXPECT_EQ(m.rodo.CIOT, u"123456789012"_s);
    ASSERT_EQ(m.rodo.valePed.disp.Count(), 1);
    EXPECT_EQ(m.rodo.valePed.disp[0].nCompra, u"55"_s);
    EXPECT_EQ(m.Ide.dhEmi, antigo.Ide.dhEmi);
    EXPECT_TRUE(reescrever(m).xml == w.Gerador.ArquivoFormatoXML);

    TMDFe novo;
    manifestoBase(novo, moRodoviario);
    vehicle(novo, 0, 1);
    TMDFeW w3(novo);
    w3.GerarXml();
    ler(w3.Gerador.ArquivoFormatoXML, m);
    EXPECT_EQ(m.seg.Count(), 0);
    EXPECT_EQ(m.Ide.indCanalVerde, dfe::tiNao);
    EXPECT_EQ(m.Ide.tpTransp, ttNenhum);
}

// Entities are decoded in the values after the structure is known: a text holding "</tag>"
// stays in its own field and moves no other.
TEST_F(MDFeR, ValueHoldingClosingTagText_StaysInItsField)
{
    TMDFe m;
    road(m);
    m.infAdic.infCpl = u"ver </infCpl><infAdFisco>falso</infAdFisco> fim"_s;
    m.Emit.xFant = u"LOJA </xFant><xNome>OUTRA</xNome>"_s;
    m.rodo.infANTT.infContratante[0].xNome = u"A & B </xNome><CNPJ>99999999999999</CNPJ>"_s;
    TMDFeW w(m);
    w.GerarXml();
    TMDFe lido;
    ler(w.Gerador.ArquivoFormatoXML, lido);
    EXPECT_EQ(lido.infAdic.infCpl, m.infAdic.infCpl);
    EXPECT_TRUE(lido.infAdic.infAdFisco.isEmpty());
    EXPECT_EQ(lido.Emit.xFant, m.Emit.xFant);
    EXPECT_EQ(lido.Emit.xNome, u"TRANSPORTES TESTE LTDA"_s);
    EXPECT_EQ(lido.rodo.infANTT.infContratante[0].xNome, m.rodo.infANTT.infContratante[0].xNome);
    EXPECT_EQ(lido.rodo.infANTT.infContratante[0].CNPJCPF, u"11444777000161"_s);
    EXPECT_TRUE(reescrever(lido).xml == w.Gerador.ArquivoFormatoXML);
}

// A manifest read lists what it listed: the writer's rules by issuer type and modal are for the
// manifests built here, and raise no alert for one read.
TEST_F(MDFeR, ReadManifestKeepsTheDocumentsItListed)
{
    TMDFe m;
    road(m);
    TMDFeW w(m);
    ASSERT_TRUE(w.GerarXml()) << w.Gerador.ListaDeAlertas.join(u'\n').toStdString();
    const QString nfe = docfiscal::MontarChaveAcesso(35, m.Ide.dhEmi, u"11444777000161"_s, 55, 1, 8, 1, 45678912);
    const QString outro = docfiscal::MontarChaveAcesso(35, m.Ide.dhEmi, u"11444777000161"_s, 58, 1, 9, 1, 34567891);
    const QString xml = QString(w.Gerador.ArquivoFormatoXML)
                            .replace(u"</infCTe></infMunDescarga>"_s,
                                     u"</infCTe><infNFe><chNFe>"_s + nfe + u"</chNFe></infNFe><infMDFeTransp><chMDFe>"_s +
                                         outro + u"</chMDFe></infMDFeTransp></infMunDescarga>"_s);
    TMDFe lido;
    ler(xml, lido);
    EXPECT_EQ(lido.infDoc.infMunDescarga[0].infNFe.Count(), 1);
    const Escrita volta = reescrever(lido);
    EXPECT_TRUE(volta.alertas.isEmpty()) << volta.alertas.join(u'\n').toStdString();
    EXPECT_TRUE(volta.xml == xml) << diferenca(volta.xml, xml).toStdString();
}

// The signature's values are always taken, empty when there is none; a manifest without protocol
// leaves the model's as it was; the QR text comes without its CDATA markers.
TEST_F(MDFeR, SignatureAlwaysTaken_ProtocolOnlyWhenThere_QrWithoutCdata)
{
    TMDFe m;
    road(m);
    m.infMDFeSupl.qrCodMDFe = u"https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode?chMDFe=1&tpAmb=2"_s;
    TMDFeW w(m);
    w.GerarXml();
    TMDFe lido;
    lido.signature.DigestValue = u"ANTIGO"_s;
    lido.signature.URI = u"#ANTIGO"_s;
    lido.procMDFe.nProt = u"123"_s;
    ler(w.Gerador.ArquivoFormatoXML, lido);
    EXPECT_TRUE(lido.signature.DigestValue.isEmpty());
    EXPECT_TRUE(lido.signature.URI.isEmpty());
    EXPECT_EQ(lido.procMDFe.nProt, u"123"_s);
    EXPECT_EQ(lido.infMDFeSupl.qrCodMDFe, m.infMDFeSupl.qrCodMDFe);
}

// A manifest read keeps its key; one whose fields no longer give it is reported, the key kept.
// Its date-times keep the offset they were written with.
TEST_F(MDFeR, ReadKeyKept_ChangedFieldsReported_OffsetsKept)
{
    TMDFe m;
    road(m);
    TMDFeW w(m);
    w.GerarXml();
    QString xml = w.Gerador.ArquivoFormatoXML;
    xml.replace(u"<dhEmi>2024-03-05T10:20:30-03:00</dhEmi>"_s, u"<dhEmi>2024-03-05T10:20:30-02:00</dhEmi>"_s);
    TMDFe lido;
    ler(xml, lido);
    EXPECT_EQ(lido.Ide.dhEmi, m.Ide.dhEmi);
    EXPECT_TRUE(reescrever(lido).xml == xml);
    lido.Ide.nMDF = 43;
    const Escrita e = reescrever(lido);
    EXPECT_TRUE(e.xml.contains(u"Id=\""_s + m.infMDFe.Id + u'"'));
    EXPECT_TRUE(e.xml.contains(u"<nMDF>43</nMDF>"_s));
    ASSERT_EQ(e.alertas.size(), 1);
    EXPECT_TRUE(e.alertas[0].contains(u"(nMDF); a chave lida foi mantida"_s)) << e.alertas[0].toStdString();

    // A code of zeros read is written back as it was: no code is drawn for a manifest read.
    TMDFe zeros;
    ler(QString(xml).replace(u"<cMDF>12345678</cMDF>"_s, u"<cMDF>00000000</cMDF>"_s), zeros);
    const Escrita z = reescrever(zeros);
    EXPECT_TRUE(z.xml.contains(u"<cMDF>00000000</cMDF>"_s));
    EXPECT_TRUE(z.xml.contains(u"Id=\""_s + m.infMDFe.Id + u'"'));
    EXPECT_EQ(zeros.Ide.cMDF, 0);
    EXPECT_TRUE(z.alertas.join(u'\n').contains(u"(cMDF); a chave lida foi mantida"_s)) << z.alertas.join(u'\n').toStdString();
}

} // namespace
