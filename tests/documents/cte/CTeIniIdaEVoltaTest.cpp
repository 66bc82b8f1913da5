// Documents through their ini text and back: the text written again from what was read is the
// same text, the XML regenerated from it holds every value the format carries and, signed with the
// tests' certificate, a 4.00 document is valid against its kind's schema. For the writer tests'
// road CT-e, complement, substitute, CT-e OS (passengers and values) and GTV-e, and every
// published CT-e sample.
#include "CTeIniTestes.h"

#include "documents/cte/component/DAZuCTe.h"
#include "documents/cte/xml/CTeR.h"
#include "support/Artifacts.h"
#include "support/SimuladorSefazXml.h"
#include "support/TestCertificateAuthority.h"
#include "support/esquemas/EsquemasFiscais.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/dfe/ValorCampo.h"

#include <QFileInfo>

#include <QDir>
#include <iostream>

using namespace cte;
using namespace ctetestes;
using namespace Qt::StringLiterals;

namespace {

// What the format does not carry, set alike in both documents: the key and its check digit
// (rebuilt from the fields), what a document read had, the supplementary QR code, the signature,
// the technical contact's code, and the groups only the import reads.
TCTe carregado(const TCTe &origem)
{
    TCTe c = origem;
    c.ElementosLidos.Limpar();
    c.FusosLidos.clear();
    c.infCTe.Id.clear();
    c.ide.cDV = 0;
    c.ide.toma4.toma = tmRemetente;
    c.infCTeSupl = {};
    c.signature = dfe::TSignature();
    c.infRespTec.idCSRT = 0;
    c.infRespTec.hashCSRT.clear();
    c.Emit.IEST.clear();
    c.Compl.fluxo = {};
    c.rem.locColeta = {};
    c.dest.locEnt = {};
    c.dest.ISUF.clear();
    c.dest.email.clear();
    c.exped.email.clear();
    c.receb.email.clear();
    c.toma.ISUF.clear();
    c.toma.email.clear();
    c.toma.Toma = tmRemetente;
    c.toma.indIEToma = dfe::inContribuinte;
    c.infCteComp.chave.clear();
    c.infCteAnu = {};
    TInfCTeNorm &n = c.infCTeNorm;
    n.multimodal = {};
    n.infGlobalizado = {};
    n.aereo = {};
    n.aquav = {};
    n.ferrov = {};
    n.duto = {};
    n.peri.Clear();
    n.rodo.CIOT.clear();
    n.rodo.valePed.Clear();
    n.rodo.veic.Clear();
    n.rodo.lacRodo.Clear();
    n.rodo.moto.Clear();
    n.infCteSub.tomaNaoICMS = {};
    n.infCteSub.refCteAnu.clear();
    // Occurrences are read with the road group: without an RNTRC they do not come back.
    if (n.rodo.RNTRC.isEmpty())
        n.rodo = {};
    return c;
}

QString xmlDe(const TCTe &c)
{
    TCTe copia = carregado(c);
    TCTeW w(copia);
    w.GerarXml();
    return w.Gerador.ArquivoFormatoXML;
}

QString esquemaDoTipo(const TCTe &c)
{
    switch (ModeloDoCTe(c)) {
    case moCTeOS: return u"cteOS_v4.00.xsd"_s;
    case moGTVe: return u"GTVe_v4.00.xsd"_s;
    case moCTeSimp: return u"cteSimp_v4.00.xsd"_s;
    case moCTe: break;
    }
    return u"cte_v4.00.xsd"_s;
}

class CTeIniIdaEVolta : public FusoDosEstados {
protected:
    const QString senha = u"senha-do-emitente"_s;
    const QByteArray pfx = testsupport::TestCertificateAuthority::instance().issueA1({}, senha);

    // Export, import into a new document through the writer, export again; a 4.00 document read
    // back, signed, against its kind's schema.
    void idaEVolta(const QString &nome, TCTe &fonte, bool validar = true)
    {
        SCOPED_TRACE(nome.toStdString());
        const QString texto = exportar(fonte, u"idaevolta/"_s + nome);
        bool conhecida = false;
        TLeituraCTeIni leitura;
        leitura.VersaoDF = DblToVersaoCTe(conhecida, fonte.infCTe.versao);
        TCTe volta;
        const TResultadoCTeIni r = LerArqIni(texto, volta, leitura);
        EXPECT_TRUE(r.XML.contains(u"Id=\""_s + volta.infCTe.Id + u'"'));
        // The import's XML is not signed yet, so the schema refuses it: it is kept with the
        // documents that fail on purpose, and its signed form is kept by the validation below.
        testsupport::guardaArtefato(u"invalid/cte/ini/idaevolta/"_s + nome + u"-sem-assinatura.xml"_s, r.XML.toUtf8());
        const QString denovo = GerarCTeIni(volta);
        EXPECT_TRUE(denovo == texto) << diferenca(denovo, texto).toStdString();
        EXPECT_TRUE(xmlDe(volta) == xmlDe(fonte)) << diferenca(xmlDe(volta), xmlDe(fonte)).toStdString();
        if (!validar || volta.infCTe.versao != 4)
            return;
        TCTe assinar = volta;
        assinar.procCTe = TProcCTe();
        TCTeW w(assinar);
        w.GerarXml();
        const QByteArray assinado = testsupport::sefaz::assinaDocumento(w.Gerador.ArquivoFormatoXML.toUtf8(), pfx, senha);
        ASSERT_FALSE(assinado.isEmpty());
        // The validation keeps the signed document under ARTIFACTS_DIR (under invalid/ when it fails).
        EXPECT_EQ(esquemas::validar(assinado, esquema(esquemaDoTipo(volta))).join(u'\n').toStdString(), "")
            << w.Gerador.ListaDeAlertas.join(u'\n').toStdString();
    }
};

TEST_F(CTeIniIdaEVolta, TheWriterTestsDocuments_ComeBackWhole)
{
    const struct {
        const char *nome;
        std::function<void(TCTe &)> monta;
    } casos[] = {
        {"rodo", [](TCTe &c) { normal(c); }},
        {"complemento", complemento},
        {"substituto", substitutoCompleto},
        {"cteos-passageiros", [](TCTe &c) { cteOS(c, false); }},
        {"cteos-valores", [](TCTe &c) { cteOS(c, true); }},
        {"gtve", gtve},
        {"rodo-300", [](TCTe &c) { normal(c, 3); }},
        // Layout 3.00 names the taker's tax document of a substitute.
        {"substituto-300",
         [](TCTe &c) {
             substitutoCompleto(c);
             c.infCTe.versao = 3;
             TTomaICMS &t = c.infCTeNorm.infCteSub.tomaICMS;
             t.refNF.CNPJCPF = kCNPJRemetente;
             t.refNF.modelo = u"01"_s;
             t.refNF.serie = 1;
             t.refNF.nro = 77;
             t.refNF.valor = moeda("150.00");
             t.refNF.dEmi = QDateTime(QDate(2026, 11, 20), QTime());
         }},
    };
    for (const auto &caso : casos) {
        TCTe c;
        caso.monta(c);
        idaEVolta(QString::fromLatin1(caso.nome), c);
    }
}

// Authorised, with the time of issue and of receipt, a delivery window of its own, two prior
// documents of one emitter with papers each, values of several lines and insurance.
TEST_F(CTeIniIdaEVolta, AuthorisedDocumentWithEverythingTheFormatNumbers_ComesBackWhole)
{
    TCTe c;
    substitutoCompleto(c);
    c.ide.dhEmi = QDateTime(QDate(2026, 12, 1), QTime(14, 30, 15));
    c.Compl.xObs = u"primeira linha\nsegunda linha"_s;
    c.Compl.Entrega.TipoData = tdNoPeriodo;
    c.Compl.Entrega.noPeriodo.tpPer = tdNoPeriodo;
    c.Compl.Entrega.noPeriodo.dIni = QDateTime(QDate(2026, 12, 3), QTime());
    c.Compl.Entrega.noPeriodo.dFim = QDateTime(QDate(2026, 12, 5), QTime());
    c.Compl.Entrega.TipoHora = thNoIntervalo;
    c.Compl.Entrega.noInter.tpHor = thNoIntervalo;
    c.Compl.Entrega.noInter.hIni = QDateTime(dfe::DataNula(), QTime(8, 0));
    c.Compl.Entrega.noInter.hFim = QDateTime(dfe::DataNula(), QTime(17, 30));
    // Two prior documents of one emitter, each with papers of its own.
    TEmiDocAntCollectionItem &emi = c.infCTeNorm.docAnt.emiDocAnt[0];
    emi.idDocAnt[1].idDocAntEle.Clear();
    auto *terceiro = emi.idDocAnt[1].idDocAntPap.New();
    terceiro->tpDoc = daATRE;
    terceiro->serie = u"2"_s;
    terceiro->nDoc = u"654"_s;
    terceiro->dEmi = QDateTime(QDate(2026, 11, 20), QTime());
    auto *seg = c.infCTeNorm.seg.New();
    seg->respSeg = rsTomadorServico;
    seg->xSeg = u"SEGURADORA"_s;
    seg->nApol = u"AP-1"_s;
    gerarChave(c);
    c.procCTe.tpAmb = dfe::taHomologacao;
    c.procCTe.verAplic = u"SIMULADOR"_s;
    c.procCTe.chCTe = dfe::ChaveAcessoSemFormatacao(c.infCTe.Id);
    c.procCTe.dhRecbto = QDateTime(QDate(2026, 12, 1), QTime(14, 31, 2));
    c.procCTe.nProt = u"135260000000001"_s;
    c.procCTe.digVal = u"abc="_s;
    c.procCTe.cStat = 100;
    c.procCTe.xMotivo = u"Autorizado o uso do CT-e"_s;
    idaEVolta(u"autorizado-completo"_s, c);
}

// An NF, an NF-e and another document, each the first of its list with its own units: the model
// comes back whole (the layout takes one of the three lists only, so there is no schema to judge).
TEST_F(CTeIniIdaEVolta, UnitsOfDocumentsWithTheSameNumber_ComeBackWhole)
{
    TCTe c;
    documentosDoMesmoNumero(c);
    idaEVolta(u"unidades-mesmo-numero"_s, c, false);
}

QString pastaAmostrasCTe()
{
    return qEnvironmentVariable("RIDA_SOURCE_DIR") + u"/tests/data/fiscal-samples/cte"_s;
}

// Every published CT-e: the text comes back the same and the regenerated XML holds what the format
// carries (the samples' modal groups other than road and their special groups are not carried).
TEST_F(CTeIniIdaEVolta, EveryPublishedSample_TextAndCarriedValuesComeBack)
{
    if (qEnvironmentVariableIsEmpty("RIDA_SOURCE_DIR"))
        GTEST_SKIP() << "RIDA_SOURCE_DIR not set (run through ctest)";
    const QDir pasta(pastaAmostrasCTe());
    int amostras = 0, recusadas = 0;
    for (const QString &nome : pasta.entryList({u"*.xml"_s, u"*.XML"_s}, QDir::Files, QDir::Name)) {
        if (nome.contains(u"-ped-eve"_s))
            continue;
        SCOPED_TRACE(nome.toStdString());
        TDAZuCTe componente;
        ASSERT_TRUE(componente.Conhecimentos().LoadFromFile(pasta.filePath(nome)));
        TCTe fonte = componente.Conhecimentos()[0].CTe();
        // A key that does not check is refused as in every document; a sample whose check digit
        // alone is wrong goes round with the key its fields make, while one of a placeholder
        // issuer (an invalid CNPJ) has no valid key at all and stands outside the round trip.
        if (!dfe::ChaveAcessoValidaNFe(dfe::ChaveAcessoSemFormatacao(fonte.infCTe.Id))) {
            EXPECT_THROW(GerarCTeIni(fonte), EDAZuCTeException);
            fonte.ElementosLidos.Limpar();
            gerarChave(fonte);
            if (!dfe::ChaveAcessoValidaNFe(dfe::ChaveAcessoSemFormatacao(fonte.infCTe.Id))) {
                ++recusadas;
                continue;
            }
        }
        idaEVolta(QFileInfo(nome).completeBaseName(), fonte);
        ++amostras;
    }
    EXPECT_EQ(amostras + recusadas, 4);
    EXPECT_GE(amostras, 1);
    std::cout << amostras << " published samples round-tripped, " << recusadas << " of a placeholder issuer\n";
}

} // namespace
