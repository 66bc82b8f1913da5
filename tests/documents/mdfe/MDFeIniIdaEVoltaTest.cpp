// Manifests through their ini text and back: the text written again from what was read is the same
// text, the XML regenerated from it holds every value the format carries, and, signed with the
// tests' certificate, it is valid against the manifest's schema. For the writer tests' manifests of
// the four modals, a road manifest with payments alone in its agency group, a CT-e and an NF-e
// with their own units at one position, an authorised manifest with a value of several lines, the
// paper documents of layout 1.00, and every published manifest.
#include "documents/dfe/DAZuDFe.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/mdfe/ini/MDFeIni.h"
#include "documents/mdfe/xml/MDFeR.h"
#include "documents/mdfe/xml/MDFeW.h"
#include "documents/model/UtilNFe.h"
#include "ManifestosTeste.h"
#include "support/Artifacts.h"
#include "support/SimuladorSefazXml.h"
#include "support/esquemas/EsquemasFiscais.h"
#include "support/esquemas/IdaEVolta.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <iostream>

using namespace mdfe;
using namespace manifestos;
using namespace Qt::StringLiterals;

namespace {

// What the format does not carry, set alike in both manifests: the environment, the key and its
// check digit (the import has the writer make them from the fields), the technical contact's
// code, the QR code, the signature, the authority's message, the offsets of a manifest read.
TMDFe carregado(const TMDFe &m)
{
    TMDFe c = m;
    c.ElementosLidos.Limpar();
    c.FusosLidos.clear();
    c.Ide.tpAmb = dfe::taHomologacao;
    c.Ide.cDV = 0;
    c.infMDFe.Id.clear();
    c.rodo.RNTRC.clear();
    c.rodo.CIOT.clear();
    c.infRespTec.idCSRT = 0;
    c.infRespTec.hashCSRT.clear();
    c.infMDFeSupl.qrCodMDFe.clear();
    c.signature = dfe::TSignature();
    c.procMDFe.Id.clear();
    c.procMDFe.cMsg = 0;
    c.procMDFe.xMsg.clear();
    return c;
}

// Every value the writer puts out for the manifest, as for one built here.
QString xmlDe(const TMDFe &m)
{
    TMDFe c = carregado(m);
    TMDFeW w(c);
    w.GerarXml();
    return w.Gerador.ArquivoFormatoXML;
}

QString esquema(const QString &nome)
{
    return esquemas::pastaEsquemas() + u"/mdfe/schemas/v3_0/"_s + nome;
}

class MDFeIniIdaEVolta : public TesteManifesto {
protected:
    // Export, import into a new manifest, export again; `validar`: the manifest read back, signed,
    // against the layout 3.00 schema (without its protocol, which the wrapper's schema checks).
    void idaEVolta(const QString &nome, TMDFe &fonte, bool validar = true)
    {
        SCOPED_TRACE(nome.toStdString());
        if (fonte.infMDFe.Id.isEmpty()) {
            TMDFeW w(fonte);
            w.GerarXml();
        }
        const QString texto = GerarMDFeIni(fonte);
        testsupport::guardaArtefato(u"mdfe/ini/idaevolta/"_s + nome + u".ini"_s, texto.toUtf8());
        TLeituraMDFeIni leitura;
        bool conhecida = false;
        leitura.VersaoDF = DblToVersaoMDFe(conhecida, fonte.infMDFe.versao);
        TMDFe volta;
        const QString xml = LerArqIni(texto, volta, leitura);
        EXPECT_TRUE(xml.contains(u"Id=\""_s + volta.infMDFe.Id + u'"'));
        const QString denovo = GerarMDFeIni(volta);
        EXPECT_TRUE(denovo == texto) << diferenca(denovo, texto).toStdString();
        EXPECT_TRUE(xmlDe(volta) == xmlDe(fonte)) << diferenca(xmlDe(volta), xmlDe(fonte)).toStdString();
        if (!validar)
            return;
        // Signed whatever the writer's alerts say of the content (the published samples blank
        // their codes): the schema is the judge.
        TMDFe assinar = volta;
        assinar.procMDFe = TProcMDFe();
        TMDFeW w(assinar);
        w.GerarXml();
        const QByteArray assinado = testsupport::sefaz::assinaDocumento(w.Gerador.ArquivoFormatoXML.toUtf8(), pfx, senha);
        ASSERT_FALSE(assinado.isEmpty());
        const QStringList erros = esquemas::validar(assinado, esquema(u"mdfe_v3.00.xsd"_s));
        // The validation keeps the signed manifest under ARTIFACTS_DIR (under invalid/ when it fails).
        EXPECT_EQ(erros, QStringList()) << w.Gerador.ListaDeAlertas.join(u'\n').toStdString();
    }
};

TEST_F(MDFeIniIdaEVolta, TheWriterTestsManifests_ComeBackWhole)
{
    const struct {
        const char *nome;
        void (*monta)(TMDFe &);
    } casos[] = {{"rodo", road}, {"aereo", air}, {"aquav", waterway}, {"ferrov", rail}};
    for (const auto &caso : casos) {
        TMDFe m;
        caso.monta(m);
        idaEVolta(QString::fromLatin1(caso.nome), m);
    }
}

// The payments are the agency group's only content: no RNTRC, CIOT, voucher or contractor.
TEST_F(MDFeIniIdaEVolta, RoadManifestWithPaymentsAlone_KeepsThem)
{
    TMDFe m;
    road(m);
    TinfANTT &antt = m.rodo.infANTT;
    antt.RNTRC.clear();
    antt.infCIOT.Clear();
    antt.infContratante.Clear();
    antt.valePed.disp.Clear();
    antt.valePed.categCombVeic = tcNenhum;
    auto *pag = antt.infPag.New();
    pag->xNome = u"SEGUNDO PAGADOR"_s;
    pag->idEstrangeiro = u"EXT-1"_s;
    pag->vContrato = base::Currency::fromString(u"10.5"_s);
    pag->indAltoDesemp = dfe::tiSim;
    pag->infBanc.codBanco = u"341"_s;
    pag->infBanc.codAgencia = u"1234"_s;
    auto *comp = pag->Comp.New();
    comp->tpComp = tcOutros;
    comp->vComp = base::Currency::fromString(u"10.5"_s);
    comp->xComp = u"OUTROS"_s;
    idaEVolta(u"rodo-so-pagamentos"_s, m);
    TMDFe volta;
    LerArqIni(GerarMDFeIni(m), volta, {});
    ASSERT_EQ(volta.rodo.infANTT.infPag.Count(), 2);
    EXPECT_EQ(volta.rodo.infANTT.infPag[1].idEstrangeiro, u"EXT-1"_s);
    EXPECT_EQ(volta.rodo.infANTT.infPag[1].indAltoDesemp, dfe::tiSim);
}

// A CT-e and an NF-e at the same position of one municipality, each with its own dangerous goods
// and transport units, cargo units and seals: neither takes the other's. (The XML of a carrier's
// manifest lists only the CT-e; the ini text carries the model whole.)
TEST_F(MDFeIniIdaEVolta, CTeAndNFeWithUnitsAtOnePosition_KeepTheirOwn)
{
    TMDFe m;
    road(m);
    TinfMunDescargaCollectionItem &mun = m.infDoc.infMunDescarga[0];
    const auto unidade = [](TinfUnidTranspCTeCollection &lista, const QString &id) {
        auto *u = lista.New();
        u->tpUnidTransp = dfe::utRodoReboque;
        u->idUnidTransp = id;
        u->qtdRat = base::Currency::fromString(u"1.5"_s);
        u->lacUnidTransp.New()->nLacre = id + u"L1"_s;
        auto *c = u->infUnidCarga.New();
        c->tpUnidCarga = dfe::ucContainer;
        c->idUnidCarga = id + u"C1"_s;
        c->lacUnidCarga.New()->nLacre = id + u"C1L1"_s;
    };
    TinfCTeCollectionItem &cte = mun.infCTe[0];
    unidade(cte.infUnidTransp, u"CTE1"_s);
    auto *peri = cte.peri.New();
    peri->nONU = u"1203"_s;
    peri->xNomeAE = u"GASOLINA"_s;
    peri->xClaRisco = u"3"_s;
    peri->qTotProd = u"100 L"_s;
    auto *nfe = mun.infNFe.New();
    nfe->chNFe = docfiscal::MontarChaveAcesso(35, m.Ide.dhEmi, u"11444777000161"_s, 55, 1, 10, 1, 45678912);
    unidade(nfe->infUnidTransp, u"NFE1"_s);
    unidade(nfe->infUnidTransp, u"NFE2"_s);
    m.tot.qNFe = 1;
    const QString texto = [&] {
        TMDFeW w(m);
        w.GerarXml();
        return GerarMDFeIni(m);
    }();
    for (const QString &secao : {u"[infUnidTranspCTe001001001]"_s, u"[infUnidTranspNFe001001002]"_s,
                                 u"[lacUnidCargaNFe001001002001001]"_s, u"[periCTe001001001]"_s})
        EXPECT_TRUE(texto.contains(secao)) << secao.toStdString();
    EXPECT_FALSE(texto.contains(u"[infUnidTransp001"_s));
    idaEVolta(u"cte-e-nfe-na-mesma-posicao"_s, m);
    TMDFe volta;
    LerArqIni(texto, volta, {});
    const TinfMunDescargaCollectionItem &lida = volta.infDoc.infMunDescarga[0];
    EXPECT_EQ(lida.infCTe[0].infUnidTransp.Count(), 1);
    EXPECT_EQ(lida.infNFe[0].infUnidTransp.Count(), 2);
    EXPECT_EQ(lida.infNFe[0].peri.Count(), 0);
    EXPECT_EQ(lida.infNFe[0].infUnidTransp[1].infUnidCarga[0].lacUnidCarga[0].nLacre, u"NFE2C1L1"_s);
}

// Authorised, with a time of issue and of receipt, and additional data of several lines.
TEST_F(MDFeIniIdaEVolta, AuthorisedManifestWithALineBreak_KeepsProtocolTimesAndLines)
{
    TMDFe m;
    road(m);
    m.infAdic.infCpl = u"Carga frágil\r\nEntregar até 18:00\nportaria 2"_s;
    m.Ide.dhIniViagem = QDateTime(QDate(2024, 3, 5), QTime(11, 0, 15));
    TMDFeW w(m);
    w.GerarXml();
    TProcMDFe &p = m.procMDFe;
    p.tpAmb = dfe::TDAZuTipoAmbiente::taHomologacao;
    p.verAplic = u"SP-MDFe-1"_s;
    p.chDFe = m.infMDFe.Id.mid(4);
    p.dhRecbto = QDateTime(QDate(2024, 3, 5), QTime(10, 21, 7));
    p.nProt = u"935240000000001"_s;
    p.digVal = u"abc="_s;
    p.cStat = 100;
    p.xMotivo = u"Autorizado o uso do MDF-e"_s;
    idaEVolta(u"autorizado-com-quebra-de-linha"_s, m);
    TMDFe volta;
    LerArqIni(GerarMDFeIni(m), volta, {});
    EXPECT_EQ(volta.infAdic.infCpl, m.infAdic.infCpl);
    EXPECT_EQ(volta.Ide.dhEmi, m.Ide.dhEmi);
    EXPECT_EQ(volta.procMDFe.dhRecbto, p.dhRecbto);
    EXPECT_EQ(volta.procMDFe.nProt, p.nProt);
    EXPECT_EQ(volta.procMDFe.tpAmb, dfe::TDAZuTipoAmbiente::taHomologacao);
}

// Layout 1.00's paper documents and their totals travel too (there is no schema of that layout
// here: the text and the values are compared).
TEST_F(MDFeIniIdaEVolta, PaperDocumentsOfLayout100_TravelBothWays)
{
    TMDFe m;
    manifestoBase(m, moRodoviario, 1);
    vehicle(m, 1, 1);
    TinfMunDescargaCollectionItem &mun = m.infDoc.infMunDescarga[0];
    auto *ct = mun.infCT.New();
    ct->nCT = u"123"_s;
    ct->serie = 1;
    ct->dEmi = QDate(2024, 3, 1);
    ct->vCarga = base::Currency::fromString(u"99.9"_s);
    auto *nf = mun.infNF.New();
    nf->CNPJ = u"11444777000161"_s;
    nf->UF = u"SP"_s;
    nf->nNF = 456;
    nf->serie = 2;
    nf->dEmi = QDate(2024, 3, 2);
    nf->vNF = base::Currency::fromString(u"10"_s);
    nf->PIN = 7;
    auto *u = nf->infUnidTransp.New();
    u->idUnidTransp = u"NF-U1"_s;
    m.tot.qCT = 1;
    m.tot.qNF = 1;
    idaEVolta(u"papel-leiaute-100"_s, m, false);
    TMDFe volta;
    TLeituraMDFeIni leitura;
    leitura.VersaoDF = ve100;
    LerArqIni(GerarMDFeIni(m), volta, leitura);
    EXPECT_EQ(volta.infDoc.infMunDescarga[0].infNF[0].infUnidTransp[0].idUnidTransp, u"NF-U1"_s);
    EXPECT_EQ(volta.tot.qNF, 1);
    EXPECT_EQ(volta.infDoc.infMunDescarga[0].infCT[0].vCarga, base::Currency::fromString(u"99.9"_s));
}

// The published samples blank their issuer: a key, which the import makes from the fields, cannot
// be made from such a CNPJ, so the tests' issuer takes its place (and the export of the sample as
// it was is refused for its key when that is the one that does not hold).
TEST_F(MDFeIniIdaEVolta, EveryPublishedManifest_ComesBackWhole)
{
    static const idavolta::Amostras amostras{"MDFE_SAMPLES_DIR", u"mdfe"_s, {u"MDFe"_s, u"mdfeProc"_s}};
    const QStringList nomes = amostras.lista();
    ASSERT_FALSE(nomes.isEmpty()) << amostras.pasta().toStdString();
    for (const QString &nome : nomes) {
        SCOPED_TRACE(nome.toStdString());
        TMDFe m;
        TMDFeR leitor(m);
        leitor.Leitor.Arquivo = amostras.ler(nome);
        leitor.LerXml();
        const bool chaveValida = dfe::ChaveAcessoValidaNFe(dfe::ChaveAcessoSemFormatacao(m.infMDFe.Id));
        if (!chaveValida) {
            try {
                GerarMDFeIni(m);
                ADD_FAILURE() << "a chave inválida foi aceita";
            } catch (const dfe::EDAZuDFeException &e) {
                EXPECT_EQ(e.message(), u"MDFe Inconsistente para gerar INI. Chave Inválida."_s);
            }
        }
        const bool emitenteEmBranco = !dfe::ValidarCNPJ(m.Emit.CNPJCPF) && !dfe::ValidarCPF(m.Emit.CNPJCPF);
        const QString idOriginal = m.infMDFe.Id;
        if (emitenteEmBranco || !chaveValida) {
            m.Emit.CNPJCPF = kCNPJEmitente;
            m.ElementosLidos.Limpar();
            m.FusosLidos.clear();
            m.infMDFe.Id.clear();
        }
        idaEVolta(QFileInfo(nome).completeBaseName(), m);
        if (!emitenteEmBranco && chaveValida) {
            TMDFe volta;
            LerArqIni(GerarMDFeIni(m), volta, {});
            EXPECT_EQ(volta.infMDFe.Id, idOriginal);
        }
        std::cout << nome.toStdString() << ": " << (chaveValida ? "chave válida" : "chave recusada")
                  << (emitenteEmBranco ? ", emitente em branco substituído" : "") << std::endl;
    }
}

} // namespace
