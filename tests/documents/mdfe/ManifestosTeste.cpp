// The tests' manifests, one per modal.
#include "ManifestosTeste.h"

#include "documents/mdfe/xml/MDFeW.h"
#include "documents/model/UtilNFe.h"
#include "support/SimuladorSefazXml.h"
#include "support/TestCertificateAuthority.h"

#include <QDir>
#include <QFile>
#include <QProcess>

using namespace mdfe;
using namespace Qt::StringLiterals;

namespace manifestos {

// The same number serves as issuer, inside the CT-e's key and as the CIOT's holder, so the golden
// texts in MDFeWTest.cpp change together with it.
const QString kCNPJEmitente = u"11222333000181"_s;

// The part common to the modals; the modal's own group is left to the caller. It expects a new
// model, since a second call would append another loading and another unloading municipality.
void manifestoBase(TMDFe &m, TModalMDFe modal, double versao)
{
    m.infMDFe.versao = versao;
    TIde &ide = m.Ide;
    ide.cUF = 35;
    ide.tpAmb = dfe::taHomologacao;
    ide.tpEmit = teTransportadora;
    ide.modelo = u"58"_s;
    ide.serie = 1;
    ide.nMDF = 42;
    // A fixed code other than 0 keeps the writer from drawing one, which makes the key, and so the
    // golden texts, the same in each run.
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
    // Held as a number, so the leading zero of 01310100 is missing here and is put back in the
    // text.
    e.CEP = 1310100;
    e.UF = u"SP"_s;
    auto *desc = m.infDoc.infMunDescarga.New();
    desc->cMunDescarga = 3304557;
    desc->xMunDescarga = u"RIO DE JANEIRO"_s;
    auto *cte = desc->infCTe.New();
    // The key's month comes from ide.dhEmi, which must be set before this line. State 35, 2403,
    // the CNPJ, model 57, series 1, number 7, type 1 and code 23456789 give
    // 35240311222333000181570010000000071234567896.
    cte->chCTe = docfiscal::MontarChaveAcesso(35, ide.dhEmi, kCNPJEmitente, 57, 1, 7, 1, 23456789);
    // Has to agree with the single CT-e added above.
    m.tot.qCTe = 1;
    m.tot.vCarga = base::Currency::fromString(u"1500.00"_s);
    m.tot.cUnid = dfe::uKG;
    m.tot.qCarga = base::Currency::fromString(u"1234.5"_s);
}

// Kept apart from manifestoBase so that a manifest can also be built without these groups, as the
// 1.00 golden text does.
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

// Sets the tractor's own fields again but appends drivers and trailers. A caller that wants exact
// counts on a model already filled by road() must clear both lists first.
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
        // The index is the plate's fourth character: XYZ0A00, XYZ1A00. Up to ten trailers the
        // plate keeps its seven characters; index 10 would make it eight.
        r->placa = u"XYZ%1A00"_s.arg(i);
        r->tara = 5000;
        r->capKG = 25000;
        r->tpCar = dfe::tcAberta;
        r->UF = u"SP"_s;
    }
}

// The fullest of the four manifests. Its values are repeated in the road golden text, so a change
// here needs the same change there.
void road(TMDFe &m)
{
    manifestoBase(m, moRodoviario);
    m.Ide.tpTransp = ttETC;
    insuranceAndProduct(m);
    TinfANTT &antt = m.rodo.infANTT;
    antt.RNTRC = u"12345678"_s;
    auto *ciot = antt.infCIOT.New();
    ciot->CIOT = u"123456789012"_s;
    ciot->CNPJCPF = kCNPJEmitente;
    auto *disp = antt.valePed.disp.New();
    disp->CNPJForn = u"11444777000161"_s;
    // 11 digits, a CPF, in a field named for the CNPJ: it exercises the choice of the CPFPg tag.
    disp->CNPJPg = u"12345678909"_s;
    disp->nCompra = u"998877"_s;
    disp->vValePed = base::Currency::fromString(u"55.30"_s);
    disp->tpValePed = tvpTAG;
    antt.valePed.categCombVeic = tcVeicCom2Eixos;
    auto *contratante = antt.infContratante.New();
    // The ampersand is there to be escaped in the text.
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
    // One instalment for the whole 1500 of vContrato, so the parts add up to the contract.
    prazo->vParcela = base::Currency::fromString(u"1500"_s);
    pag->tpAntecip = taNaoPermiteAntecipar;
    pag->infBanc.PIX = u"+5511999998888"_s;
    // Two of each, so that the lists are written with more than one item and still stay under the
    // limits of 3 trailers and 10 drivers.
    vehicle(m, 2, 2);
    m.infRespTec.CNPJ = u"11444777000161"_s;
    m.infRespTec.xContato = u"SUPORTE"_s;
    m.infRespTec.email = u"suporte@exemplo.com.br"_s;
    m.infRespTec.fone = u"1133334444"_s;
}

void air(TMDFe &m)
{
    manifestoBase(m, moAereo);
    insuranceAndProduct(m);
    m.aereo.nac = u"PR"_s;
    m.aereo.matr = u"ABCD"_s;
    m.aereo.nVoo = u"AB1234"_s;
    m.aereo.cAerEmb = u"SBGR"_s;
    m.aereo.cAerDes = u"SBGL"_s;
    m.aereo.dVoo = QDate(2024, 3, 6);
}

// Besides its own group, this modal adds a carried manifest to the unloading municipality.
void waterway(TMDFe &m)
{
    manifestoBase(m, moAquaviario);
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
    // Index 0 exists because manifestoBase has already added that municipality, so the base must
    // be called first.
    auto *transp = m.infDoc.infMunDescarga[0].infMDFeTransp.New();
    // Another company's manifest: a different CNPJ, model 58, number 9 and code 34567891, so its
    // key cannot be confused with the document's own.
    transp->chMDFe = docfiscal::MontarChaveAcesso(35, m.Ide.dhEmi, u"11444777000161"_s, 58, 1, 9, 1, 34567891);
    m.tot.qMDFe = 1;
}

void rail(TMDFe &m)
{
    manifestoBase(m, moFerroviario);
    insuranceAndProduct(m);
    m.ferrov.xPref = u"TR01"_s;
    m.ferrov.dhTrem = QDateTime(QDate(2024, 3, 5), QTime(8, 0));
    m.ferrov.xOri = u"SPO"_s;
    m.ferrov.xDest = u"RJO"_s;
    // Must match the number of wagons added below.
    m.ferrov.qVag = 1;
    auto *vag = m.ferrov.vag.New();
    vag->pesoBC = base::Currency::fromString(u"10.5"_s);
    vag->pesoR = base::Currency::fromString(u"10"_s);
    vag->serie = u"ABC"_s;
    vag->nVag = 123;
    vag->TU = base::Currency::fromString(u"30"_s);
}

// Shows both texts around the first difference, 80 characters before it and 80 from it on. With
// the difference at 200 the cut starts at 120; near the start qMax keeps it from going below 0.
// For equal texts it shows their ends.
QString diferenca(const QString &a, const QString &b)
{
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    return u"\n1º: ..."_s + a.mid(qMax<qsizetype>(0, i - 80), 160) + u"\n2º: ..."_s + b.mid(qMax<qsizetype>(0, i - 80), 160);
}

const int kIdCSRT = 1;
const QString kCSRT = u"G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"_s;

// Writes, signs, puts the signature's values in m and writes again, so the result is the writer's
// own text and m is left signed. A refusal at either writing gives an empty text, which callers
// must check.
QString escreveAssinado(TMDFe &m, const QByteArray &pfx, const QString &senha)
{
    TMDFeW w(m);
    w.IdCSRT = kIdCSRT;
    w.CSRT = kCSRT;
    if (!w.GerarXml())
        return {};
    const QByteArray assinado = testsupport::sefaz::assinaDocumento(w.Gerador.ArquivoFormatoXML.toUtf8(), pfx, senha);
    m.signature.DigestValue = testsupport::sefaz::valor(assinado, u"DigestValue"_s);
    m.signature.SignatureValue = testsupport::sefaz::valor(assinado, u"SignatureValue"_s);
    m.signature.X509Certificate = testsupport::sefaz::valor(assinado, u"X509Certificate"_s);
    return w.GerarXml() ? w.Gerador.ArquivoFormatoXML : QString();
}

// Makes the group a document of its own by giving its opening tag the namespace it had inherited.
// The tag must have no attributes, and its first occurrence is the one taken; if either end is
// missing the result is empty.
QByteArray fragmento(const QString &xml, const QString &tag)
{
    const QString ns = u"http://www.portalfiscal.inf.br/mdfe"_s;
    const qsizetype inicio = xml.indexOf(u'<' + tag + u'>'), fim = xml.indexOf(u"</"_s + tag + u'>');
    if (inicio < 0 || fim < 0)
        return {};
    // Both cuts allow for the opening tag's two brackets. In <rodo>AB</rodo> the content starts at
    // 0 + 4 + 2 = 6 and is 8 - 0 - 4 - 2 = 2 characters long.
    return (u'<' + tag + u" xmlns=\""_s + ns + u"\">"_s + xml.mid(inicio + tag.size() + 2, fim - inicio - tag.size() - 2) +
            u"</"_s + tag + u'>')
        .toUtf8();
}

int verificaArquivoComXmlsec(const QString &arquivo, const QString &pasta, QString &saida)
{
    const QString ac = testsupport::TestCertificateAuthority::instance().writeCaPem(pasta);
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // Without --id-attr xmlsec1 would not know that infMDFe's Id is an identifier, and the
    // reference "#MDFe..." would find nothing. The tests' authority is passed as the trusted root
    // for the signing certificate.
    p.start(u"xmlsec1"_s, {u"--verify"_s, u"--id-attr:Id"_s, u"infMDFe"_s, u"--trusted-pem"_s, ac, arquivo});
    // No time limit. False here means that the process did not run, for example because xmlsec1 is
    // not installed; the result is then -1 and saida is not touched.
    if (!p.waitForFinished(-1))
        return -1;
    saida = QString::fromUtf8(p.readAll());
    return p.exitCode();
}

// The file name is fixed, so a second call with the same folder overwrites the first document. A
// file that cannot be opened gives -1, as does a process that does not run.
int verificaComXmlsec(const QByteArray &xml, const QString &pasta, QString &saida)
{
    const QString arquivo = QDir(pasta).filePath(u"assinado.xml"_s);
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return -1;
    f.write(xml);
    // Closed before xmlsec1 starts, so that the buffered bytes are on disk when it reads the file.
    f.close();
    return verificaArquivoComXmlsec(arquivo, pasta, saida);
}

// The certificate is issued with senha, which must therefore have its value before pfx is
// initialised.
TesteManifesto::TesteManifesto() : pfx(testsupport::TestCertificateAuthority::instance().issueA1({}, senha)) {}

void TesteManifesto::SetUp()
{
    // The configuration is shared by the whole process, so it is copied before the mode changes
    // and TearDown puts it back. GoogleTest calls TearDown after a failed assertion too, and the
    // next test finds the earlier settings.
    m_fuso = dfe::TimeZoneConfNFe();
    dfe::TimeZoneConfNFe().ModoDeteccao = dfe::tzPCN;
}

void TesteManifesto::TearDown()
{
    dfe::TimeZoneConfNFe() = m_fuso;
}

} // namespace manifestos
