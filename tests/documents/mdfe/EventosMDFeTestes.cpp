/*
 * Builds and checks MDF-e event messages for the tests. preencheEvento fills an event whose key
 * comes from chave; the message text then goes through assina, and verificaAssinatura hands the
 * result to the xmlsec1 program, while erros and errosDetalhe hold it against the schemas. Signing
 * and checking share the one certificate that ssl keeps. The signature check works through files
 * in a temporary folder and needs xmlsec1 on the path.
 */
#include "EventosMDFeTestes.h"

#include "documents/dfe/Conversao.h"
#include "documents/dfe/DFeSSL.h"
#include "documents/dfe/DAZuXmlDocument.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "support/TempDir.h"
#include "support/TestCertificateAuthority.h"
#include "support/esquemas/EsquemasFiscais.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace dfe;
using namespace mdfe;

namespace eventosmdfe {

QString esquema(const QString &nome)
{
    return esquemas::pastaEsquemas() + u"/mdfe/schemas/v3_0/"_s + nome;
}

QString chave(int serie, int numero, const QString &documento, int cUF)
{
    const QString doc = documento.size() == 11 ? u"000"_s + documento : documento;
    // The parts add up to 43 digits: state 2, year and month 4, document 14, model 2, series 3,
    // number 9, emission type 1 and code 8. The defaults give 35 2512 78393592000146 58 001
    // 000001234 1 12345678, and the check digit computed over them makes 44.
    const QString base = IntToStrZero(cUF, 2) + u"2512"_s + doc + u"58"_s + IntToStrZero(serie, 3) +
                         IntToStrZero(numero, 9) + u"1"_s + u"12345678"_s;
    int digito = 0;
    GerarDigitoChaveNFe(digito, base);
    return base + QString::number(digito);
}

void preencheEvento(TInfEvento &e, TpcnTpEvento tipo)
{
    e.tpAmb = taHomologacao;
    e.CNPJCPF = kCNPJ;
    e.chMDFe = chave();
    e.dhEvento = QDateTime(QDate(2025, 12, 10), QTime(14, 28, 6));
    e.tpEvento = tipo;
    e.nSeqEvento = 1;
    TDetEvento &d = e.detEvento;
    d.nProt = u"935250000016234"_s;
    switch (tipo) {
    case teCancelamento:
        d.xJust = u"Viagem cancelada pelo contratante"_s;
        break;
    case teEncerramento:
        d.dtEnc = QDate(2025, 12, 11);
        d.cUF = 35;
        d.cMun = 3550308;
        break;
    case teInclusaoCondutor:
        d.xNome = u"JOSE ALMEIDA"_s;
        d.CPF = kCPF;
        break;
    case teInclusaoDFe: {
        d.cMunCarrega = 3550308;
        d.xMunCarrega = u"SAO PAULO"_s;
        TInfDocCollectionItem *doc = d.infDoc.New();
        doc->cMunDescarga = 3304557;
        doc->xMunDescarga = u"RIO DE JANEIRO"_s;
        doc->chNFe = u"35251278393592000146550010000012341271828180"_s;
        break;
    }
    case tePagamentoOperacao:
    case teAlteracaoPagtoServMDFe: {
        d.infViagens.qtdViagens = 3;
        d.infViagens.nroViagem = 2;
        TinfPagCollectionItem *p = d.infPag.New();
        p->xNome = u"TRANSPORTES TESTE LTDA"_s;
        p->CNPJCPF = kCNPJ;
        TCompCollectionItem *c = p->Comp.New();
        c->tpComp = tcOutros;
        c->vComp = Currency::fromString(u"3003.51"_s);
        c->xComp = u"VALOR DO FRETE"_s;
        // The amounts agree: the advance of 500.00 plus the single instalment of 2503.51 gives the
        // contract's 3003.51, which is also the value of the one component, so they change
        // together.
        p->vContrato = Currency::fromString(u"3003.51"_s);
        p->indPag = ipPrazo;
        p->vAdiant = Currency::fromString(u"500.00"_s);
        TInfPrazoCollectionItem *parcela = p->infPrazo.New();
        parcela->nParcela = 1;
        parcela->dVenc = QDate(2026, 1, 19);
        parcela->vParcela = Currency::fromString(u"2503.51"_s);
        p->tpAntecip = taPermiteAntecipar;
        p->infBanc.codBanco = u"341"_s;
        p->infBanc.codAgencia = u"1234"_s;
        break;
    }
    default:
        break;
    }
}

namespace {

int executa(const QString &programa, const QStringList &argumentos, QString &saida)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, argumentos);
    if (!p.waitForFinished(-1))
        return -1;
    saida = QString::fromUtf8(p.readAll());
    return p.exitCode();
}

// The static object keeps its certificate for the life of the program: the first call issues it,
// later ones find DadosPFX filled. Senha has to be the password given to issueA1, or the PFX
// cannot be opened.
TDFeSSL &ssl()
{
    static TDFeSSL s;
    if (s.DadosPFX.isEmpty()) {
        testsupport::A1Options o;
        o.cnpj = kCNPJ;
        s.DadosPFX = testsupport::TestCertificateAuthority::instance().issueA1(o, u"a1"_s);
        s.Senha = u"a1"_s;
    }
    return s;
}

// ASSERT_TRUE needs a void function and returns from this one alone, not from the caller. The file
// is closed when f goes out of scope, so its bytes are written out before xmlsec1 starts.
void grava(const QString &caminho, const QByteArray &dados)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dados);
}

} // namespace

QString assina(const QString &xml)
{
    return ssl().Assinar(xml, u"eventoMDFe"_s, u"infEvento"_s);
}

QString verificaAssinatura(const QString &assinado)
{
    testsupport::TempDir pasta;
    const QString doc = pasta.file(u"assinado.xml"_s);
    const QString crt = pasta.file(u"a1.crt"_s);
    grava(doc, assinado.toUtf8());
    grava(crt, ssl().Certificado().certificatePem() + ssl().Certificado().chainPem());
    const QString ac = testsupport::TestCertificateAuthority::instance().writeCaPem(pasta.path());
    QString saida;
    // Without a DTD xmlsec1 does not know that Id is an ID attribute; --id-attr names it on
    // infEvento so that the signature's reference can be found.
    const int rc = executa(
        u"xmlsec1"_s,
        {u"--verify"_s, u"--id-attr:Id"_s, u"infEvento"_s, u"--trusted-pem"_s, crt, u"--trusted-pem"_s, ac, doc},
        saida);
    return rc == 0 ? QString() : saida;
}

QStringList erros(const QString &xml, const QString &arquivoXsd)
{
    return esquemas::validar(xml.toUtf8(), esquema(arquivoXsd));
}

QStringList errosDetalhe(const QString &xml, const QString &arquivoXsd)
{
    TDAZuXmlDocument doc;
    doc.CarregarDeTexto(xml.toUtf8());
    const TDAZuXmlNode *det = DescendentePorNome(doc.Root(), u"detEvento"_s);
    const TDAZuXmlNode *grupo = det ? det->children : nullptr;
    // Indentation in the message gives text nodes before the group, so the walk goes on to the
    // first element.
    while (grupo && grupo->type != XML_ELEMENT_NODE)
        grupo = grupo->next;
    // A missing or empty detEvento returns an error line, since an empty list would read as a
    // valid detail.
    if (!grupo)
        return {u"sem grupo em detEvento"_s};
    return esquemas::Validador(esquema(arquivoXsd)).erros(XmlDoNo(grupo));
}

QString esquemaDetalhe(TpcnTpEvento tipo)
{
    switch (tipo) {
    case teCancelamento:
        return u"evCancMDFe_v3.00.xsd"_s;
    case teEncerramento:
        return u"evEncMDFe_v3.00.xsd"_s;
    case teInclusaoCondutor:
        return u"evIncCondutorMDFe_v3.00.xsd"_s;
    case teInclusaoDFe:
        return u"evInclusaoDFeMDFe_v3.00.xsd"_s;
    case tePagamentoOperacao:
        return u"evPagtoOperMDFe_v3.00.xsd"_s;
    case teConfirmaServMDFe:
        return u"evConfirmaServMDFe_v3.00.xsd"_s;
    case teAlteracaoPagtoServMDFe:
        return u"evAlteracaoPagtoServMDFe_v3.00.xsd"_s;
    default:
        return {};
    }
}

QString amostra(const QString &nome)
{
    QFile f(esquemas::raizRepositorio() + u"/tests/data/fiscal-samples/mdfe/"_s + nome);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome.toStdString();
    QString texto = QString::fromUtf8(f.readAll());
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    return texto;
}

QString campo(const QString &xml, const QString &tag)
{
    const QString abre = u"<"_s + tag + u">"_s;
    const qsizetype i = xml.indexOf(abre);
    if (i < 0)
        return {};
    // With tag tpAmb and the value 2 at the start of the text, the opening tag takes 7 characters
    // and the closing one begins at 8, so 8 - 0 - 7 leaves 1 character.
    const qsizetype fim = xml.indexOf(u"</"_s + tag + u">"_s, i);
    return xml.mid(i + abre.size(), fim - i - abre.size());
}

} // namespace eventosmdfe
