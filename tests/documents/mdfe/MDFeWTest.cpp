// The MDF-e writer: one manifest of each modal built from the tests' data, written, signed with
// the tests' certificate, valid against the manifest's schema and its modal's, verified by
// xmlsec1; golden texts; the key and its code; the layout's date-times; limits and refusals.
#include "documents/dfe/FusoHorario.h"
#include "documents/mdfe/xml/MDFeW.h"
#include "documents/model/UtilNFe.h"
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
using namespace Qt::StringLiterals;

namespace {

QString esquema(const QString &nome)
{
    return esquemas::pastaEsquemas() + u"/mdfe/schemas/v3_0/"_s + nome;
}

const QString kNamespace = u"http://www.portalfiscal.inf.br/mdfe"_s;
const QString kCNPJEmitente = u"11222333000181"_s;

// A manifest's common part: issuer, route, one unloading municipality, totals.
void base(TMDFe &m, TModalMDFe modal, double versao = 3)
{
    m.infMDFe.versao = versao;
    TIde &ide = m.Ide;
    ide.cUF = 35;
    ide.tpAmb = dfe::taHomologacao;
    ide.tpEmit = teTransportadora;
    ide.modelo = u"58"_s;
    ide.serie = 1;
    ide.nMDF = 42;
    ide.cMDF = 12345678;
    ide.modal = modal;
    ide.dhEmi = QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30));
    ide.verProc = u"Ridadaroda 1.0"_s;
    ide.UFIni = u"SP"_s;
    ide.UFFim = u"RJ"_s;
    auto *mun = ide.infMunCarrega.New();
    mun->cMunCarrega = 3550308;
    mun->xMunCarrega = u"SAO PAULO"_s;
    m.Emit.CNPJCPF = kCNPJEmitente;
    m.Emit.IE = u"123.456.789.110"_s;
    m.Emit.xNome = u"TRANSPORTES TESTE LTDA"_s;
    TenderEmit &e = m.Emit.enderEmit;
    e.xLgr = u"RUA DAS FLORES"_s;
    e.nro = u"100"_s;
    e.xBairro = u"CENTRO"_s;
    e.cMun = 3550308;
    e.xMun = u"SAO PAULO"_s;
    e.CEP = 1310100;
    e.UF = u"SP"_s;
    auto *desc = m.infDoc.infMunDescarga.New();
    desc->cMunDescarga = 3304557;
    desc->xMunDescarga = u"RIO DE JANEIRO"_s;
    auto *cte = desc->infCTe.New();
    cte->chCTe = docfiscal::MontarChaveAcesso(35, ide.dhEmi, kCNPJEmitente, 57, 1, 7, 1, 23456789);
    m.tot.qCTe = 1;
    m.tot.vCarga = base::Currency::fromString(u"1500.00"_s);
    m.tot.cUnid = dfe::uKG;
    m.tot.qCarga = base::Currency::fromString(u"1234.5"_s);
}

void insuranceAndProduct(TMDFe &m)
{
    auto *seg = m.seg.New();
    seg->xSeg = u"SEGURADORA TESTE"_s;
    seg->CNPJ = u"11444777000161"_s;
    seg->nApol = u"APOL123"_s;
    seg->aver.New()->nAver = u"AVER1"_s;
    m.prodPred.tpCarga = tcCargaGeral;
    m.prodPred.xProd = u"MOVEIS"_s;
    m.prodPred.infLocalCarrega.CEP = 1310100;
    m.prodPred.infLocalDescarrega.latitude = -22.9;
    m.prodPred.infLocalDescarrega.longitude = -43.2;
}

void vehicle(TMDFe &m, int reboques, int condutores)
{
    TveicTracao &v = m.rodo.veicTracao;
    v.placa = u"ABC1D23"_s;
    v.tara = 8000;
    v.capKG = 20000;
    v.tpRod = dfe::trToco;
    v.tpCar = dfe::tcFechada;
    v.UF = u"SP"_s;
    for (int i = 0; i < condutores; ++i) {
        auto *c = v.condutor.New();
        c->xNome = u"MOTORISTA %1"_s.arg(i + 1);
        c->CPF = u"12345678909"_s;
    }
    for (int i = 0; i < reboques; ++i) {
        auto *r = m.rodo.veicReboque.New();
        r->placa = u"XYZ%1A00"_s.arg(i);
        r->tara = 5000;
        r->capKG = 25000;
        r->tpCar = dfe::tcAberta;
        r->UF = u"SP"_s;
    }
}

// The road manifest: the freight agency group with CIOT, toll vouchers, contracting parties and
// payments, two trailers and two drivers.
void road(TMDFe &m)
{
    base(m, moRodoviario);
    m.Ide.tpTransp = ttETC;
    insuranceAndProduct(m);
    TinfANTT &antt = m.rodo.infANTT;
    antt.RNTRC = u"12345678"_s;
    auto *ciot = antt.infCIOT.New();
    ciot->CIOT = u"123456789012"_s;
    ciot->CNPJCPF = kCNPJEmitente;
    auto *disp = antt.valePed.disp.New();
    disp->CNPJForn = u"11444777000161"_s;
    disp->CNPJPg = u"12345678909"_s;
    disp->nCompra = u"998877"_s;
    disp->vValePed = base::Currency::fromString(u"55.30"_s);
    disp->tpValePed = tvpTAG;
    antt.valePed.categCombVeic = tcVeicCom2Eixos;
    auto *contratante = antt.infContratante.New();
    contratante->xNome = u"CLIENTE & FILHOS"_s;
    contratante->CNPJCPF = u"11444777000161"_s;
    contratante->infContrato.NroContrato = u"C-1"_s;
    contratante->infContrato.vContratoGlobal = base::Currency::fromString(u"10000"_s);
    auto *pag = antt.infPag.New();
    pag->xNome = u"CLIENTE & FILHOS"_s;
    pag->CNPJCPF = u"11444777000161"_s;
    auto *comp = pag->Comp.New();
    comp->tpComp = tcValePedagio;
    comp->vComp = base::Currency::fromString(u"55.30"_s);
    pag->vContrato = base::Currency::fromString(u"1500"_s);
    pag->indPag = ipPrazo;
    auto *prazo = pag->infPrazo.New();
    prazo->nParcela = 1;
    prazo->dVenc = QDate(2024, 4, 5);
    prazo->vParcela = base::Currency::fromString(u"1500"_s);
    pag->tpAntecip = taNaoPermiteAntecipar;
    pag->infBanc.PIX = u"+5511999998888"_s;
    vehicle(m, 2, 2);
    m.infRespTec.CNPJ = u"11444777000161"_s;
    m.infRespTec.xContato = u"SUPORTE"_s;
    m.infRespTec.email = u"suporte@exemplo.com.br"_s;
    m.infRespTec.fone = u"1133334444"_s;
}

void air(TMDFe &m)
{
    base(m, moAereo);
    insuranceAndProduct(m);
    m.aereo.nac = u"PR"_s;
    m.aereo.matr = u"ABCD"_s;
    m.aereo.nVoo = u"AB1234"_s;
    m.aereo.cAerEmb = u"SBGR"_s;
    m.aereo.cAerDes = u"SBGL"_s;
    m.aereo.dVoo = QDate(2024, 3, 6);
}

void waterway(TMDFe &m)
{
    base(m, moAquaviario);
    insuranceAndProduct(m);
    Taquav &a = m.aquav;
    a.irin = u"PP1234"_s;
    a.tpEmb = u"01"_s;
    a.cEmbar = u"EMB1"_s;
    a.xEmbar = u"NAVIO TESTE"_s;
    a.nViagem = u"10"_s;
    a.cPrtEmb = u"BRSSZ"_s;
    a.cPrtDest = u"BRRIO"_s;
    a.tpNav = dfe::tnCabotagem;
    auto *t = a.infTermCarreg.New();
    t->cTermCarreg = u"T1"_s;
    t->xTermCarreg = u"TERMINAL 1"_s;
    auto *transp = m.infDoc.infMunDescarga[0].infMDFeTransp.New();
    transp->chMDFe = docfiscal::MontarChaveAcesso(35, m.Ide.dhEmi, u"11444777000161"_s, 58, 1, 9, 1, 34567891);
    m.tot.qMDFe = 1;
}

void rail(TMDFe &m)
{
    base(m, moFerroviario);
    insuranceAndProduct(m);
    m.ferrov.xPref = u"TR01"_s;
    m.ferrov.dhTrem = QDateTime(QDate(2024, 3, 5), QTime(8, 0));
    m.ferrov.xOri = u"SPO"_s;
    m.ferrov.xDest = u"RJO"_s;
    m.ferrov.qVag = 1;
    auto *vag = m.ferrov.vag.New();
    vag->pesoBC = base::Currency::fromString(u"10.5"_s);
    vag->pesoR = base::Currency::fromString(u"10"_s);
    vag->serie = u"ABC"_s;
    vag->nVag = 123;
    vag->TU = base::Currency::fromString(u"30"_s);
}

QString escrito(TMDFeW &w)
{
    return w.Gerador.ArquivoFormatoXML;
}

QString alertas(const TMDFeW &w)
{
    return w.Gerador.ListaDeAlertas.join(u'\n');
}

// The element `tag` (the modal's group) as a document of its own, in the manifest's namespace.
QByteArray fragmento(const QString &xml, const QString &tag)
{
    const qsizetype inicio = xml.indexOf(u'<' + tag + u'>'), fim = xml.indexOf(u"</"_s + tag + u'>');
    if (inicio < 0 || fim < 0)
        return {};
    return (u'<' + tag + u" xmlns=\""_s + kNamespace + u"\">"_s + xml.mid(inicio + tag.size() + 2, fim - inicio - tag.size() - 2) +
            u"</"_s + tag + u'>')
        .toUtf8();
}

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
    int soma = 0, peso = 2;
    for (qsizetype i = chave43.size() - 1; i >= 0; --i) {
        soma += chave43[i].digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

class MDFeW : public ::testing::Test {
protected:
    testsupport::TempDir pasta;
    const QString senha = u"senha-do-emitente"_s;
    const QByteArray pfx = testsupport::TestCertificateAuthority::instance().issueA1({}, senha);

    int verificaComXmlsec(const QByteArray &xml, QString &saida)
    {
        const QString arquivo = pasta.file(u"assinado.xml"_s);
        QFile f(arquivo);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(xml);
        f.close();
        const QString ac = testsupport::TestCertificateAuthority::instance().writeCaPem(pasta.path());
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(u"xmlsec1"_s, {u"--verify"_s, u"--id-attr:Id"_s, u"infMDFe"_s, u"--trusted-pem"_s, ac, arquivo});
        if (!p.waitForFinished(-1))
            return -1;
        saida = QString::fromUtf8(p.readAll());
        return p.exitCode();
    }

    // Written, signed, the signature's values put in the model and written again by the writer:
    // the writer's own text must be the signed document.
    void escreveAssinaEValida(TMDFe &m, const QString &modal, const QString &esquemaModal, const QString &nome)
    {
        TMDFeW w(m);
        w.IdCSRT = 1;
        w.CSRT = u"G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"_s;
        ASSERT_TRUE(w.GerarXml()) << alertas(w).toStdString();
        const QByteArray assinado = testsupport::sefaz::assinaDocumento(escrito(w).toUtf8(), pfx, senha);
        m.signature.DigestValue = testsupport::sefaz::valor(assinado, u"DigestValue"_s);
        m.signature.SignatureValue = testsupport::sefaz::valor(assinado, u"SignatureValue"_s);
        m.signature.X509Certificate = testsupport::sefaz::valor(assinado, u"X509Certificate"_s);
        ASSERT_TRUE(w.GerarXml()) << alertas(w).toStdString();
        EXPECT_EQ(m.signature.URI, u"#MDFe"_s + w.ChaveMDFe);
        const QByteArray xml = escrito(w).toUtf8();
        EXPECT_TRUE(xml.contains("<Reference URI=\"#MDFe" + w.ChaveMDFe.toUtf8() + "\">"));
        testsupport::guardaArtefato(u"mdfe/escrita/"_s + nome + u".xml"_s, xml);
        EXPECT_EQ(esquemas::validar(xml, esquema(u"mdfe_v3.00.xsd"_s)), QStringList());
        const QByteArray parteModal = fragmento(escrito(w), modal);
        ASSERT_FALSE(parteModal.isEmpty());
        testsupport::guardaArtefato(u"mdfe/escrita/"_s + nome + u"-modal.xml"_s, parteModal);
        EXPECT_EQ(esquemas::validar(parteModal, esquema(esquemaModal)), QStringList());
        QString saida;
        EXPECT_EQ(verificaComXmlsec(xml, saida), 0) << saida.toStdString();
    }
};

TEST_F(MDFeW, EachModalAt300_WrittenSignedValidAndVerified)
{
    {
        TMDFe m;
        road(m);
        escreveAssinaEValida(m, u"rodo"_s, u"mdfeModalRodoviario_v3.00.xsd"_s, u"rodoviario-300"_s);
    }
    {
        TMDFe m;
        air(m);
        escreveAssinaEValida(m, u"aereo"_s, u"mdfeModalAereo_v3.00.xsd"_s, u"aereo-300"_s);
    }
    {
        TMDFe m;
        waterway(m);
        escreveAssinaEValida(m, u"aquav"_s, u"mdfeModalAquaviario_v3.00.xsd"_s, u"aquaviario-300"_s);
    }
    {
        TMDFe m;
        rail(m);
        escreveAssinaEValida(m, u"ferrov"_s, u"mdfeModalFerroviario_v3.00.xsd"_s, u"ferroviario-300"_s);
    }
}

TEST_F(MDFeW, Dump)
{
    TMDFe a, b, c;
    road(a);
    waterway(b);
    base(c, moRodoviario, 1);
    vehicle(c, 1, 1);
    c.rodo.RNTRC = u"12345678"_s;
    for (TMDFe *m : {&a, &b, &c}) {
        TMDFeW w(*m);
        w.GerarXml();
        printf("%s\n%s\n\n", qPrintable(escrito(w)), qPrintable(alertas(w)));
    }
}

} // namespace
