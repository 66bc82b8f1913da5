// The NF-e INI exchange text: every published document and the writer's complete document go to
// INI text and back to the same XML, and their texts stay byte for byte those stored beside the
// tests; the reader's rules (names, numbering, escapes, strict keys); the writer's fixed number and
// date forms and its refusal of an invalid key.
#include "documents/dfe/Conversao.h"
#include "documents/model/ConversaoNFe.h"
#include "documents/model/SecaoIni.h"
#include "documents/nfe/DAZuNFe.h"
#include "documents/nfe/NFeIni.h"
#include "NFeTrocaTestes.h"
#include "support/sefazlocal/ProgramaTeste.h"
#include "platform/base/Encoding.h"
#include "support/Artifacts.h"
#include "support/TestCertificateAuthority.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <functional>

#include <gtest/gtest.h>

using namespace dfe;

using namespace docfiscal;
using namespace nfe;
using namespace Qt::StringLiterals;
using base::Currency;

namespace {

const QString kAmostras = QStringLiteral(RIDA_AMOSTRAS_NFE);
const QString kReferencias = QStringLiteral(RIDA_REFERENCIAS_NFE_INI);

QByteArray lerArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool gravarReferencias()
{
    return qEnvironmentVariableIntValue("RIDA_GRAVAR_REFERENCIAS") == 1;
}

// `obtido` against the stored file `nome`; a difference keeps what was obtained among the
// artifacts, to be compared by hand.
void confere(const QString &nome, const QByteArray &obtido)
{
    const QString caminho = kReferencias + u'/' + nome;
    if (gravarReferencias()) {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << caminho.toStdString();
        f.write(obtido);
        return;
    }
    const QByteArray esperado = lerArquivo(caminho);
    ASSERT_FALSE(esperado.isEmpty()) << "sem referência: " << caminho.toStdString();
    if (esperado != obtido)
        testsupport::guardaArtefato(u"invalid/nfe-ini-referencia/"_s + nome, obtido);
    EXPECT_TRUE(esperado == obtido) << nome.toStdString() << " difere da referência";
}


Currency moeda(const char *texto)
{
    return Currency::fromString(QString::fromLatin1(texto));
}

QString lerTexto(const QString &caminho)
{
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    QString texto = QString::fromUtf8(f.readAll());
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    return texto;
}

// The model read from an INI text with the format's own defaults (layout 4.00, normal emission,
// test environment), as a component configured so would read it.
TNFe lerIni(const QString &texto)
{
    TNFe nfe;
    LerNFeIni(AbrirIni(texto, true), nfe, {u"4.00"_s, u"1"_s, u"2"_s});
    return nfe;
}

// The elements of the NFe element only: the authorisation wrapper and protocol are not part of
// what the INI text carries back.
QStringList elementosNFe(const QString &xml)
{
    QStringList saida;
    for (QString e : testenfe::elementosXml(xml)) {
        if (e.startsWith(u"nfeProc/"_s))
            e = e.mid(8);
        if (e.startsWith(u"NFe"_s))
            saida.append(e);
    }
    return saida;
}

// The sections of an INI text without the protocol, which the reader does not take.
QString semProtocolo(const QString &ini)
{
    const qsizetype p = ini.indexOf(u"[procNFe]"_s);
    return p < 0 ? ini : ini.left(p);
}

class NFeIni : public ::testing::Test, protected testenfe::ProgramaComSchemas {
protected:
    TDAZuNFe c;
    TDAZuNFe destino;

    void SetUp() override
    {
        for (TDAZuNFe *comp : {&c, &destino}) {
            comp->Configuracoes().Arquivos().SetPathSalvar(pasta.file(u"salvar"_s));
            // The documents carry their own state's offset: written back they keep it.
            comp->Configuracoes().WebServices().TimeZoneConf.ModoDeteccao = tzPCN;
        }
    }

    // The INI text of `nota` and the XML its text reads back to, each against its stored file.
    void confereDocumento(NotaFiscal &nota, const QString &nome)
    {
        const QString ini = nota.GerarNFeIni();
        confere(nome + u".ini"_s, ini.toUtf8());
        ASSERT_TRUE(destino.NotasFiscais().LoadFromIni(ini));
        confere(nome + u"-de-ini.xml"_s, destino.NotasFiscais()[destino.NotasFiscais().Count() - 1].XMLOriginal().toUtf8());
    }

    // The document read back goes to the artifacts signed, as it would be sent. A layout before
    // 4.00 has no shipped schema, and the complete fixture fills every group, also with values
    // that 4.00 refuses (IE "ISENTO"): those are kept among the documents not meant to validate.
    void guardaLida(NotaFiscal &lida, const QString &nome)
    {
        const bool valida = lida.NFe().infNFe.Versao >= 4.0 && nome != u"completa"_s;
        if (!valida) {
            testsupport::guardaArtefato(u"invalid/nfe-ini/"_s + nome + u"-de-ini.xml"_s, lida.XMLOriginal().toUtf8());
            return;
        }
        testsupport::A1Options o;
        o.cnpj = lida.NFe().Emit.CNPJCPF;
        destino.Configuracoes().Certificados().SetDadosPFX(testsupport::TestCertificateAuthority::instance().issueA1(o, u"a1"_s));
        destino.Configuracoes().Certificados().SetSenha(u"a1"_s);
        lida.Assinar();
        testsupport::guardaArtefato(u"nfe-ini/"_s + nome + u"-de-ini.xml"_s, lida.XMLAssinado().toUtf8());
    }

    // Writes `origem` as INI text, reads it into a new document of another component, and
    // checks that both give the same XML element by element and the same INI text.
    void idaEVolta(NotaFiscal &origem, const QString &nome)
    {
        const QString ini = origem.GerarNFeIni();
        testsupport::guardaArtefato(u"nfe-ini/"_s + nome + u".ini"_s, base::toWindows1252(ini, '?'));
        ASSERT_TRUE(destino.NotasFiscais().LoadFromIni(ini));
        NotaFiscal &lida = destino.NotasFiscais()[destino.NotasFiscais().Count() - 1];
        // The source written the way the writer writes its own documents: both sides then follow
        // the same rules, and what differs was lost on the way.
        origem.NFe().ElementosLidos.Limpar();
        const QStringList esperado = elementosNFe(origem.GerarXML());
        const QStringList obtido = elementosNFe(lida.XMLOriginal());
        EXPECT_TRUE(esperado == obtido) << nome.toStdString() << testenfe::diferencasXml(esperado, obtido).toStdString();
        const QStringList iniEsperado = semProtocolo(ini).split(u"\r\n"_s);
        const QStringList iniObtido = semProtocolo(lida.GerarNFeIni()).split(u"\r\n"_s);
        EXPECT_TRUE(iniEsperado == iniObtido) << testenfe::diferencasXml(iniEsperado, iniObtido).toStdString();
        EXPECT_EQ(lida.NumID(), origem.NumID());
        guardaLida(lida, nome);
    }
};

// What is still lost on the way, and why:
// - the signature: the INI text carries the document's data, not its signature;
// - the authorisation protocol (procNFe): written for the reader's information only; a document
//   read back is a document to be signed and sent again, so it comes back without it;
// - the document's own record of which optional elements it had (a read document writes back
//   exactly those): the document read from INI is written by the writer's own rules, so the
//   comparison is made against the source written by the same rules.
TEST_F(NFeIni, EveryPublishedDocument_ComesBackFromItsIniTextWithTheSameValues)
{
    const QStringList amostras = QDir(kAmostras).entryList({u"*-nfe.xml"_s}, QDir::Files, QDir::Name);
    ASSERT_FALSE(amostras.isEmpty());
    for (const QString &nome : amostras) {
        SCOPED_TRACE(nome.toStdString());
        c.NotasFiscais().Clear();
        ASSERT_TRUE(c.NotasFiscais().LoadFromString(lerTexto(kAmostras + u'/' + nome)));
        idaEVolta(c.NotasFiscais()[0], nome.left(44));
    }
}

TEST_F(NFeIni, TheWritersCompleteDocument_ComesBackWithEveryGroup)
{
    NotaFiscal &nota = c.NotasFiscais().Add();
    testenfe::preencherNFeCompleta(nota.NFe());
    nota.GerarXML();
    const QString ini = nota.GerarNFeIni();
    // The groups that used to be lost on the way are in the text.
    for (const QString &trecho : {u"[Retirada]\r\nCNPJCPF=11222333000181\r\nxNome=Deposito\r\n"_s,
                                  u"[NFRef005]\r\nTipo=ECF\r\nmod=2D\r\n"_s, u"[Compra]\r\nxNEmp=\r\nxPed=PEDIDO-9\r\n"_s,
                                  u"[detExport001001]\r\nnDraw=\r\nnRe=123456789012\r\n"_s, u"[IPI001]\r\nCST=50\r\n"_s,
                                  u"[PISST001]\r\nvBc=0\r\npPis=0\r\nqBCProd=2\r\n"_s, u"[PIS002]\r\nCST=49\r\nvBC=3\r\n"_s})
        EXPECT_TRUE(ini.contains(trecho)) << trecho.toStdString();
    idaEVolta(nota, u"completa"_s);
    const TNFe &lida = destino.NotasFiscais()[0].NFe();
    EXPECT_EQ(lida.Retirada.IE, u"12345678"_s);
    EXPECT_EQ(lida.Entrega.Email, u"deposito@exemplo.com.br"_s);
    EXPECT_EQ(lida.Ide.NFref[4].RefECF.modelo, ECFModRef2D);
    EXPECT_EQ(lida.Det[0].Prod.detExport.Count(), 2);
    EXPECT_EQ(lida.Det[1].Imposto.PIS.vPIS, moeda("0.02"));
    EXPECT_EQ(lida.compra.xPed, u"PEDIDO-9"_s);
    EXPECT_EQ(lida.pag.vTroco, Currency(5));
    EXPECT_DOUBLE_EQ(lida.cana.qTotAnt, 2000.25);
}

TEST_F(NFeIni, DocumentsOfLayout310And200_KeepTheirMedicinesAndExitTime)
{
    for (const double versao : {3.1, 2.0}) {
        SCOPED_TRACE(versao);
        NotaFiscal &nota = c.NotasFiscais().Add();
        testenfe::preencherNFeSimples(nota.NFe());
        TNFe &n = nota.NFe();
        n.infNFe.Versao = versao;
        n.Ide.hSaiEnt = QDateTime(QDate(1899, 12, 30), QTime(14, 30, 0));
        n.Ide.dSaiEnt = QDateTime(QDate(2018, 8, 9), QTime(0, 0));
        TmedCollectionItem &med = *n.Det[0].Prod.med.New();
        med.nLote = u"LOTE7"_s;
        med.qLote = Currency(3);
        med.dFab = QDateTime(QDate(2018, 1, 2), QTime(0, 0));
        med.dVal = QDateTime(QDate(2019, 1, 2), QTime(0, 0));
        med.vPMC = moeda("10.5");
        nota.GerarXML();
        idaEVolta(nota, u"versao-"_s + QString::number(versao, 'f', 2));
        const TNFe &lida = destino.NotasFiscais()[destino.NotasFiscais().Count() - 1].NFe();
        ASSERT_EQ(lida.Det[0].Prod.med.Count(), 1);
        EXPECT_EQ(lida.Det[0].Prod.med[0].nLote, u"LOTE7"_s);
        EXPECT_EQ(lida.Ide.hSaiEnt.time(), QTime(14, 30, 0));
    }
}

// The reader's rules, one small text each.
struct Regra {
    const char *nome;
    QString ini;
    std::function<void(const TNFe &)> confere;
};

void PrintTo(const Regra &r, std::ostream *os)
{
    *os << r.nome;
}

class NFeIniRegras : public ::testing::TestWithParam<Regra> {};

TEST_P(NFeIniRegras, TheTextReadsAsTheRuleSays)
{
    GetParam().confere(lerIni(GetParam().ini));
}

INSTANTIATE_TEST_SUITE_P(
    Leitura, NFeIniRegras,
    ::testing::Values(
        Regra{"NomeDoXmlVenceONomeLongo", u"[Emitente]\nRazao=Antigo\nxNome=Novo\nFantasia=So longo\n"_s,
              [](const TNFe &n) {
                  EXPECT_EQ(n.Emit.xNome, u"Novo"_s);
                  EXPECT_EQ(n.Emit.xFant, u"So longo"_s);
              }},
        Regra{"NomeLongoDaSecaoAntesDoNomeDoXml", u"[Identificacao]\nnatOp=Longa\n[ide]\nnatOp=Xml\n"_s,
              [](const TNFe &n) { EXPECT_EQ(n.Ide.natOp, u"Longa"_s); }},
        Regra{"Produto001ComDet002", u"[Produto001]\ncProd=A\n[det002]\nCodigo=B\n"_s,
              [](const TNFe &n) {
                  ASSERT_EQ(n.Det.Count(), 2);
                  EXPECT_EQ(n.Det[1].Prod.cProd, u"B"_s);
                  EXPECT_EQ(n.Det[1].Prod.nItem, 2);
              }},
        Regra{"UmaLacunaEncerraALista", u"[Produto001]\ncProd=A\n[Produto003]\ncProd=C\n"_s,
              [](const TNFe &n) { EXPECT_EQ(n.Det.Count(), 1); }},
        Regra{"FIMContaComoAusente", u"[Produto001]\ncProd=A\n[Produto002]\ncProd=FIM\n[Duplicata001]\nnDup=FIM\n"_s,
              [](const TNFe &n) {
                  EXPECT_EQ(n.Det.Count(), 1);
                  EXPECT_EQ(n.Cobr.Dup.Count(), 0);
              }},
        Regra{"EscapeHexadecimal", u"[Identificacao]\nnatOp=\\x41BC \\xE7\\xE3o\\x0D\\x0AverProc=9\n"_s,
              [](const TNFe &n) {
                  EXPECT_EQ(n.Ide.natOp, u"ABC ção"_s);
                  EXPECT_EQ(n.Ide.verProc, u"9"_s);
              }},
        Regra{"DecimaisComPontoOuVirgula", u"[Produto001]\ncProd=A\nqCom=1.234,5678\nvUnCom=2.5\nvProd=3,1\n"_s,
              [](const TNFe &n) {
                  EXPECT_EQ(n.Det[0].Prod.qCom, moeda("1234.5678"));
                  EXPECT_DOUBLE_EQ(n.Det[0].Prod.vUnCom, 2.5);
                  EXPECT_EQ(n.Det[0].Prod.vProd, moeda("3.1"));
                  EXPECT_EQ(n.Det[0].Prod.uTrib, QString());
                  EXPECT_EQ(n.Det[0].Prod.qTrib, moeda("1234.5678"));
                  EXPECT_DOUBLE_EQ(n.Det[0].Prod.vUnTrib, 2.5);
              }},
        Regra{"DatasNasFormasAceitas",
              u"[Identificacao]\ndhEmi=08/08/2018 10:25:10\ndhSaiEnt=2018-08-09T08:00:00-03:00\ndhCont=0\n"_s,
              [](const TNFe &n) {
                  EXPECT_EQ(n.Ide.dEmi, QDateTime(QDate(2018, 8, 8), QTime(10, 25, 10)));
                  EXPECT_EQ(n.Ide.dSaiEnt, QDateTime(QDate(2018, 8, 9), QTime(8, 0)));
                  EXPECT_FALSE(n.Ide.dhCont.isValid());
              }},
        Regra{"SemIdentificacaoValemOsPadroes", u"[Emitente]\nUF=SP\nCidadeCod=3550308\n"_s,
              [](const TNFe &n) {
                  EXPECT_DOUBLE_EQ(n.infNFe.Versao, 4.0);
                  EXPECT_EQ(n.Ide.modelo, 65);
                  EXPECT_EQ(n.Ide.serie, 1);
                  EXPECT_EQ(n.Ide.nNF, 0);
                  EXPECT_EQ(n.Ide.tpNF, tnSaida);
                  EXPECT_EQ(n.Ide.tpAmb, taHomologacao);
                  EXPECT_EQ(n.Ide.cUF, 35);
                  EXPECT_EQ(n.Ide.cMunFG, 3550308);
                  EXPECT_EQ(n.Emit.EnderEmit.cPais, 1058);
                  EXPECT_EQ(n.Emit.EnderEmit.xPais, u"BRASIL"_s);
              }},
        Regra{"Referencias",
              u"[NFref001]\nTipo=nfe\nrefNFe=K1\n[NFref002]\nCNPJ=111\n[NFref003]\nIE=ISENTO\nCNPJ=222\n[NFref004]\nTipo=XYZ\n"
              u"[NFref005]\nnECF=1\nnCOO=2\nmodelo=2C\n[NFref007]\nrefCTe=K7\n"_s,
              [](const TNFe &n) {
                  ASSERT_EQ(n.Ide.NFref.Count(), 5);
                  EXPECT_EQ(n.Ide.NFref[0].refNFe, u"K1"_s);
                  EXPECT_EQ(n.Ide.NFref[1].RefNF.CNPJ, u"111"_s);
                  EXPECT_EQ(n.Ide.NFref[2].RefNFP.CNPJCPF, u"222"_s);
                  EXPECT_EQ(n.Ide.NFref[3].refNFe, QString());
                  EXPECT_EQ(n.Ide.NFref[4].RefECF.modelo, ECFModRef2C);
              }},
        Regra{"AutXMLDeTresDigitosAntesDeDois",
              u"[autXML01]\nCNPJ=11.111.111/0001-11\n[autXML001]\nCPF=111.222.333-96\n[autXML02]\nCNPJCPF=22222222000122\n"_s,
              [](const TNFe &n) {
                  ASSERT_EQ(n.autXML.Count(), 2);
                  EXPECT_EQ(n.autXML[0].CNPJCPF, u"11122233396"_s);
                  EXPECT_EQ(n.autXML[1].CNPJCPF, u"22222222000122"_s);
              }},
        Regra{"NumeroDINomeLongoVence",
              u"[Produto001]\ncProd=A\n[DI001001]\nnDi=X\nNumeroDI=Y\n[LADI001001001]\nnAdicao=1\n[adi001001002]\nNumeroAdicao=2\n"_s,
              [](const TNFe &n) {
                  ASSERT_EQ(n.Det[0].Prod.DI.Count(), 1);
                  const TDICollectionItem &di = n.Det[0].Prod.DI[0];
                  EXPECT_EQ(di.nDi, u"Y"_s);
                  ASSERT_EQ(di.adi.Count(), 2);
                  EXPECT_EQ(di.adi[0].nSeqAdi, 1);
                  EXPECT_EQ(di.adi[1].nAdicao, 2);
                  EXPECT_EQ(di.adi[1].nSeqAdi, 2);
              }},
        Regra{"ICMSSoComCSOSN", u"[Produto001]\ncProd=A\n[ICMS001]\nCSOSN=102\n[Produto002]\ncProd=B\n[ICMS002]\nvBC=5\n"_s,
              [](const TNFe &n) {
                  EXPECT_EQ(n.Det[0].Imposto.ICMS.CSOSN, csosn102);
                  EXPECT_EQ(n.Det[0].Imposto.ICMS.CST, cst00);
                  EXPECT_TRUE(n.Det[1].Imposto.ICMS.vBC.isZero());
              }},
        Regra{"IPIComCSTQueNaoEhDoIPI", u"[Produto001]\ncProd=A\n[IPI001]\nCST=07\nvIPI=5\n"_s,
              [](const TNFe &n) {
                  EXPECT_EQ(n.Det[0].Imposto.IPI.CST, ipi00);
                  EXPECT_TRUE(n.Det[0].Imposto.IPI.vIPI.isZero());
              }},
        Regra{"PISSTPeloNomeDoXmlOuPeloLongo",
              u"[Produto001]\ncProd=A\n[PISST001]\nqBCProd=2\n[Produto002]\ncProd=B\n[PISST002]\nValorBase=\nQuantidade=\nvBC=9\n"_s,
              [](const TNFe &n) {
                  EXPECT_EQ(n.Det[0].Imposto.PISST.qBCProd, Currency(2));
                  EXPECT_TRUE(n.Det[1].Imposto.PISST.vBc.isZero());
              }},
        Regra{"ISSQNSemBaseEhIgnorado", u"[Produto001]\ncProd=A\n[ISSQN001]\nvBC=0\nvAliq=5\n"_s,
              [](const TNFe &n) { EXPECT_TRUE(n.Det[0].Imposto.ISSQN.vAliq.isZero()); }},
        Regra{"TrocoPositivoDeQualquerPagamento", u"[pag001]\ntPag=01\nvTroco=0\n[pag002]\ntPag=03\nvTroco=5\n"_s,
              [](const TNFe &n) {
                  ASSERT_EQ(n.pag.Count(), 2);
                  EXPECT_EQ(n.pag[1].tPag, fpCartaoCredito);
                  EXPECT_EQ(n.pag.vTroco, Currency(5));
              }},
        Regra{"VolumeSoComMarcaELacresAntesDeLacre",
              u"[Volume001]\nMarca=M\n[lacres001001]\nnLacre=A\n[Lacre001001]\nnLacre=B\n[Volume002]\nqVol=\n"_s,
              [](const TNFe &n) {
                  ASSERT_EQ(n.Transp.Vol.Count(), 1);
                  EXPECT_EQ(n.Transp.Vol[0].qVol, 0);
                  ASSERT_EQ(n.Transp.Vol[0].Lacres.Count(), 1);
                  EXPECT_EQ(n.Transp.Vol[0].Lacres[0].nLacre, u"A"_s);
              }},
        Regra{"AgropecuarioEExportacao", u"[defensivo]\n[guiaTransito]\ntpGuia=1\n[exporta]\nUFSaidaPais=SP\n"_s,
              [](const TNFe &n) {
                  EXPECT_EQ(n.agropecuario.guiaTransito.nGuia, u"0"_s);
                  EXPECT_EQ(n.agropecuario.guiaTransito.tpGuia, tpgGTA);
                  EXPECT_EQ(n.exporta.UFSaidaPais, u"SP"_s);
              }},
        Regra{"ImpostoDevolVenceOProduto", u"[Produto001]\ncProd=A\npDevol=10\n[impostoDevol001]\npDevol=20\nvIPIDevol=1\n"_s,
              [](const TNFe &n) { EXPECT_EQ(n.Det[0].pDevol, Currency(20)); }},
        Regra{"OrigemDoCombustivelComDoisDigitos",
              u"[Produto001]\ncProd=A\n[Combustivel001]\ncProdANP=210203001\n[origComb001001]\ncUFOrig=35\n[origComb00101]\ncUFOrig=41\n"_s,
              [](const TNFe &n) {
                  ASSERT_EQ(n.Det[0].Prod.comb.origComb.Count(), 1);
                  EXPECT_EQ(n.Det[0].Prod.comb.origComb[0].cUFOrig, 41);
              }},
        // The older names and the defaults that the field tables give the keys.
        Regra{"NomesAntigosEPadroesDasTabelas",
              u"[Emitente]\nRazao=Loja\nCidadeCod=3550308\nPais=ARGENTINA\n[Total]\nValorNota=10,5\nBaseICMS=2\n"
              u"[Transportador]\nNomeRazao=Transp\nValorServico=3\n"
              u"[Produto001]\ncProd=A\nUnidade=CX\nQuantidade=2\nValorUnitario=1,25\n"
              u"[ICMS001]\nCST=00\nModalidade=3\nValorBase=5\n[Veiculo001]\nChassi=X\nCM3=1600\nCMKG=2000\n"_s,
              [](const TNFe &n) {
                  EXPECT_EQ(n.Emit.xNome, u"Loja"_s);
                  EXPECT_EQ(n.Emit.EnderEmit.cMun, 3550308);
                  EXPECT_EQ(n.Emit.EnderEmit.xPais, u"ARGENTINA"_s);
                  EXPECT_EQ(n.Emit.EnderEmit.cPais, 1058);
                  EXPECT_EQ(CRTToStr(n.Emit.CRT), u"3"_s);
                  EXPECT_EQ(n.Total.ICMSTot.vNF, moeda("10.5"));
                  EXPECT_EQ(n.Total.ICMSTot.vBC, Currency(2));
                  EXPECT_EQ(n.Transp.Transporta.xNome, u"Transp"_s);
                  EXPECT_EQ(n.Transp.retTransp.vServ, Currency(3));
                  const TProd &p = n.Det[0].Prod;
                  EXPECT_EQ(p.uCom, u"CX"_s);
                  EXPECT_EQ(p.qCom, Currency(2));
                  EXPECT_DOUBLE_EQ(p.vUnCom, 1.25);
                  EXPECT_EQ(DeterminacaoBaseIcmsToStr(n.Det[0].Imposto.ICMS.modBC), u"3"_s);
                  EXPECT_EQ(n.Det[0].Imposto.ICMS.vBC, Currency(5));
                  EXPECT_EQ(p.veicProd.Cilin, u"1600"_s);
                  EXPECT_EQ(p.veicProd.CMT, u"2000"_s);
                  EXPECT_EQ(CondicaoVeiculoToStr(p.veicProd.condVeic), u"1"_s);
              }}),
    [](const ::testing::TestParamInfo<Regra> &info) { return std::string(info.param.nome); });

// Keys read strictly stop the reading with a message, and the document list keeps nothing of it.
TEST_F(NFeIni, StrictKeys_RaiseAndLeaveNoDocumentBehind)
{
    const struct {
        QString ini;
        QString mensagem;
    } casos[] = {
        {u"[Produto001]\ncProd=A\n[DI001001]\nnDi=1\n[LADI001001001]\nnAdicao=um\n"_s, u"nAdicao"_s},
        {u"[Produto001]\ncProd=A\n[ISSQN001]\nvBC=10\n"_s, u"cMunFG"_s},
        {u"[Produto001]\ncProd=A\n[ISSQN001]\nvBC=10\ncMunFG=SP\n"_s, u"cMunFG"_s},
        {u"[forDia001]\ndia=primeiro\n"_s, u"dia"_s},
        {u"[guiaTransito]\ntpGuia=99\n"_s, u"Valor string inválido para TtpGuia: 99"_s},
    };
    TNotasFiscais &lista = c.NotasFiscais();
    lista.Add();
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.ini.toStdString());
        try {
            lista.LoadFromIni(caso.ini);
            ADD_FAILURE() << "leu sem erro";
        } catch (const base::Error &e) {
            EXPECT_TRUE(e.message().contains(caso.mensagem)) << e.message().toStdString();
        }
        EXPECT_EQ(lista.Count(), 1);
    }
}

TEST_F(NFeIni, TextsThatAreNoIniAndMissingFiles_AreRefused)
{
    const QString ausente = pasta.file(u"nao-existe.ini"_s);
    const struct {
        QString argumento;
        QString mensagem;
    } casos[] = {
        {QString(), u"String INI informada não é válida."_s},
        {u"<NFe>abc</NFe>"_s, u"String INI informada não é válida."_s},
        {QString(300, u'a'), u"String INI informada não é válida."_s},
        {ausente, u"Arquivo: "_s + ausente + u" não encontrado."_s},
    };
    for (const auto &caso : casos) {
        try {
            c.NotasFiscais().LoadFromIni(caso.argumento);
            ADD_FAILURE() << caso.argumento.toStdString();
        } catch (const base::Error &e) {
            EXPECT_EQ(e.message(), caso.mensagem);
        }
    }
    EXPECT_EQ(c.NotasFiscais().Count(), 0);
}

// A file written by another program in the Windows code page, with an escape, reads as the text.
TEST_F(NFeIni, AFileInTheWindowsCodePage_IsRead)
{
    const QString arquivo = pasta.file(u"nota.ini"_s);
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(base::toWindows1252(u"[Identificacao]\r\nnatOp=Devolução \\x41\r\n[Emitente]\r\nUF=PR\r\n"_s));
    f.close();
    NotaFiscal &n = c.NotasFiscais().Add();
    EXPECT_TRUE(n.LerArqIni(arquivo));
    EXPECT_EQ(n.NFe().Ide.natOp, u"Devolução A"_s);
    EXPECT_EQ(n.NFe().Ide.cUF, 41);
    EXPECT_FALSE(n.XMLOriginal().isEmpty());
}

TEST_F(NFeIni, AnInvalidKey_RefusesTheText)
{
    EXPECT_EQ(c.NotasFiscais().GerarIni(), QString());
    NotaFiscal &n = c.NotasFiscais().Add();
    testenfe::preencherNFeSimples(n.NFe());
    n.NFe().infNFe.ID = u"NFe35180834128745000152550010000474491454651421"_s; // wrong check digit
    for (const auto &[modelo, texto] : {std::pair{moNFe, u"NFe Inconsistente para gerar INI. Chave Inválida."_s},
                                        std::pair{moNFCe, u"NFCe Inconsistente para gerar INI. Chave Inválida."_s}}) {
        c.Configuracoes().Geral().SetModeloDF(modelo);
        try {
            c.NotasFiscais().GerarIni();
            ADD_FAILURE() << "gerou o INI";
        } catch (const EDAZuNFeException &e) {
            EXPECT_EQ(e.message(), texto);
        }
    }
}

// Numbers and dates have one form whatever the machine's language; the text has no empty line
// and every line ends with CR LF.
TEST_F(NFeIni, TheTextHasOneFormOnEveryMachine)
{
    NotaFiscal &n = c.NotasFiscais().Add();
    testenfe::preencherNFeCompleta(n.NFe());
    n.GerarXML();
    const QLocale anterior;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString ingles = n.GerarNFeIni();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString alemao = n.GerarNFeIni();
    QLocale::setDefault(anterior);
    EXPECT_EQ(ingles, alemao);
    EXPECT_TRUE(ingles.contains(u"\r\nvUnCom=1,5\r\n"_s));
    EXPECT_TRUE(ingles.contains(u"\r\ndhEmi=08/08/2018 10:25:10\r\n"_s));
    EXPECT_TRUE(ingles.contains(u"\r\ndVenc=08/09/2018\r\n"_s));
    EXPECT_TRUE(ingles.contains(u"\r\nqTotAnt=2000,25\r\n"_s));
    EXPECT_TRUE(ingles.contains(u"[infNFe]\r\nVersao=4\r\n"_s));
    EXPECT_TRUE(ingles.endsWith(u"\r\n"_s));
    EXPECT_FALSE(ingles.contains(u"\r\n\r\n"_s));
    EXPECT_EQ(ingles.count(u'\n'), ingles.count(u"\r\n"_s));
    // A line break inside a value becomes the separator the XML writer puts in its place: the
    // rest of the value must not become a line of its own; a text that would read as an escape
    // is escaped itself.
    n.NFe().InfAdic.infCpl = u"linha 1\r\nlinha 2\nC:\\x41"_s;
    const QString quebra = n.GerarNFeIni();
    EXPECT_TRUE(quebra.contains(u"\r\ninfCpl=linha 1|linha 2|C:\\x5Cx41\r\n"_s));
    EXPECT_EQ(lerIni(quebra).InfAdic.infCpl, u"linha 1|linha 2|C:\\x41"_s);
}

} // namespace

// The INI text of every published document and of the exchange tests' own documents, and the XML
// each text reads back to, held byte for byte against the files stored beside the tests: a change of
// the writer or the reader that changes one byte of what goes out shows here. RIDA_GRAVAR_REFERENCIAS=1
// writes the stored files anew (after a change that is meant).
TEST_F(NFeIni, EveryPublishedDocument_WritesTheStoredIniText)
{
    const QStringList amostras = QDir(kAmostras).entryList({u"*-nfe.xml"_s}, QDir::Files, QDir::Name);
    ASSERT_EQ(amostras.size(), 6);
    for (const QString &nome : amostras) {
        SCOPED_TRACE(nome.toStdString());
        c.NotasFiscais().Clear();
        ASSERT_TRUE(c.NotasFiscais().LoadFromString(lerTexto(kAmostras + u'/' + nome)));
        confereDocumento(c.NotasFiscais()[0], nome.left(44));
    }
}

// The documents of the exchange tests: the one that fills every group, and small ones of the
// older layouts with a medicine and an exit time.
TEST_F(NFeIni, TheExchangeTestsDocuments_WriteTheStoredIniText)
{
    const std::pair<QString, std::function<void(TNFe &)>> casos[] = {
        {u"completa"_s, testenfe::preencherNFeCompleta},
        {u"simples-400"_s, testenfe::preencherNFeSimples},
        {u"simples-310"_s,
         [](TNFe &n) {
             testenfe::preencherNFeSimples(n);
             n.infNFe.Versao = 3.1;
             n.Ide.hSaiEnt = QDateTime(QDate(1899, 12, 30), QTime(14, 30, 0));
             TmedCollectionItem &med = *n.Det[0].Prod.med.New();
             med.nLote = u"LOTE7"_s;
             med.qLote = base::Currency(3);
             med.dFab = QDateTime(QDate(2018, 1, 2), QTime(0, 0));
             med.dVal = QDateTime(QDate(2019, 1, 2), QTime(0, 0));
             med.vPMC = base::Currency::fromString(u"10.5"_s);
         }},
        {u"simples-200"_s,
         [](TNFe &n) {
             testenfe::preencherNFeSimples(n);
             n.infNFe.Versao = 2.0;
             n.Ide.dSaiEnt = QDateTime(QDate(2018, 8, 9), QTime(0, 0));
         }},
    };
    for (const auto &[nome, preencher] : casos) {
        SCOPED_TRACE(nome.toStdString());
        NotaFiscal &nota = c.NotasFiscais().Add();
        preencher(nota.NFe());
        nota.GerarXML();
        confereDocumento(nota, nome);
    }
}
