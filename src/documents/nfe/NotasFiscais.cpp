// Generating, signing, validating, loading and saving the component's NF-e/NFC-e documents.
#include "documents/nfe/NotasFiscais.h"

#include "documents/dfe/Conversao.h"
#include "documents/model/ConversaoNFe.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/model/UtilNFe.h"
#include "documents/nfe/DAZuNFe.h"
#include "documents/nfe/RegrasNegocioNFe.h"
#include "platform/base/Clock.h"
#include "platform/base/Encoding.h"
#include "platform/base/Paths.h"
#include "platform/fiscalutil/Documento.h"
#include "platform/security/XmlSignature.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace nfe {

using namespace Qt::StringLiterals;

namespace {

// Keeps each fiscal document both as a data model and as XML text, and moves between the two.
// GerarXML writes the model out, LerXML reads text in, and both store the text through
// setXMLOriginal, which also decides whether a signed text exists. Assinar regenerates before
// signing, so changes to the model must come before it. Validar and VerificarAssinatura work on
// the stored text, preferring the signed one, and not on the model. The list splits incoming text
// into notes and applies each operation to its items in order.
const QString kPrologoUTF8 = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s;

bool declaraUTF8(const QString &xml)
{
    // The class [^>]* keeps the match inside the declaration, so a "utf-8" further on in the
    // document does not count. Either kind of quote and any letter case are accepted.
    static const QRegularExpression declaracao(u"^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']utf-8[\"']"_s,
                                               QRegularExpression::CaseInsensitiveOption);
    return declaracao.match(xml.left(100)).hasMatch();
}

// The pattern is anchored at the start, so one leading declaration goes, along with the blanks
// around it. Text without one comes back unchanged.
QString semDeclaracao(QString xml)
{
    static const QRegularExpression declaracao(u"^\\s*<\\?xml[^>]*\\?>\\s*"_s);
    return xml.remove(declaracao);
}

// The texts are Unicode here: "converting to UTF-8" is giving the text the UTF-8 declaration in
// place of any other.
QString comPrologoUTF8(const QString &xml)
{
    // Applying this twice changes nothing more: a text that declares UTF-8 is returned as it is,
    // while one declaring ISO-8859-1 has that declaration replaced.
    return declaraUTF8(xml) ? xml : kPrologoUTF8 + semDeclaracao(xml);
}

// Gives exactly the asked number of digits: short values are padded with zeros and long ones keep
// their last digits. With a size of 3, 7 becomes "007" and 1234 becomes "234".
QString digitos(int valor, int tamanho)
{
    return QString::number(valor).rightJustified(tamanho, u'0').right(tamanho);
}

} // namespace

// The writer and the reader are both built on the same *m_nfe, which therefore has to be
// constructed before them.
NotaFiscal::NotaFiscal(TNotasFiscais &lista)
    : m_lista(lista), m_nfe(std::make_unique<docfiscal::TNFe>()),
      m_nfeW(std::make_unique<docfiscal::TNFeW>(*m_nfe)), m_nfeR(std::make_unique<docfiscal::TNFeR>(*m_nfe))
{
    TConfiguracoesNFe &conf = componente().Configuracoes();
    docfiscal::TNFe &n = *m_nfe;
    n.Ide.tpNF = dfe::tnSaida;
    n.Ide.indPag = docfiscal::ipVista;
    n.Ide.verProc = u"DAZuNFe"_s;
    n.Emit.EnderEmit.xPais = u"BRASIL"_s;
    n.Emit.EnderEmit.cPais = 1058;
    n.Emit.EnderEmit.nro = u"SEM NUMERO"_s;
    n.Dest.EnderDest.xPais = u"BRASIL"_s;
    n.Dest.EnderDest.cPais = 1058;
    // These values are taken from the configuration when the note is created; a later change of
    // configuration does not alter them here.
    n.Ide.modelo = conf.Geral().ModeloDFCodigo();
    n.infNFe.Versao = docfiscal::VersaoDFToDbl(conf.Geral().VersaoDF);
    n.Ide.tpAmb = conf.WebServices().Ambiente;
    n.Ide.tpEmis = conf.Geral().FormaEmissao;
    if (componente().DANFE())
        n.Ide.tpImp = componente().DANFE()->TipoDANFE();
}

TDAZuNFe &NotaFiscal::componente() const
{
    return m_lista.Owner();
}

// Keeps both texts in step. A text with a signature element becomes the signed text too, and one
// without it empties the signed text, so an old signature is not left beside new content.
void NotaFiscal::setXMLOriginal(const QString &valor)
{
    m_xmlOriginal = comPrologoUTF8(valor);
    m_xmlAssinado = m_xmlOriginal.contains(u"<signature"_s, Qt::CaseInsensitive) ? m_xmlOriginal : QString();
}

void NotaFiscal::SetXMLAutorizado(const QString &valor)
{
    // Saved first because setXMLOriginal replaces it. A note that was already signed keeps that
    // signed text next to the authorised one; a note without one takes what setXMLOriginal
    // derived.
    const QString assinado = m_xmlAssinado;
    setXMLOriginal(valor);
    if (!assinado.isEmpty())
        m_xmlAssinado = assinado;
}

// This and the two tests below judge the status held in the note's protocol data, so their answers
// change as soon as procNFe is filled in.
bool NotaFiscal::Confirmada() const
{
    return TDAZuNFe::CstatConfirmada(m_nfe->procNFe.cStat);
}

bool NotaFiscal::Processada() const
{
    return TDAZuNFe::CstatProcessado(m_nfe->procNFe.cStat);
}

bool NotaFiscal::Cancelada() const
{
    return TDAZuNFe::CstatCancelada(m_nfe->procNFe.cStat);
}

int NotaFiscal::cStat() const
{
    return m_nfe->procNFe.cStat;
}

QString NotaFiscal::Msg() const
{
    return m_nfe->procNFe.xMotivo;
}

QString NotaFiscal::NumID() const
{
    return dfe::ChaveAcessoSemFormatacao(m_nfe->infNFe.ID);
}

// Options are copied from the configuration on every call, so a changed setting takes effect at
// the next generation. The stored text is replaced, and with it the signed text, which survives
// only if the writer puts a signature in the output.
QString NotaFiscal::GerarXML()
{
    // Remembered before writing, since the writer may give the note another ID; the comparison
    // further down decides whether the file name must follow.
    const QString idAnterior = m_nfe->infNFe.ID;
    TConfiguracoesNFe &conf = componente().Configuracoes();
    dfe::TGeradorOpcoes &og = m_nfeW->Gerador.Opcoes;
    og.FormatoAlerta = conf.Geral().FormatoAlerta();
    og.RetirarAcentos = conf.Geral().RetirarAcentos;
    og.RetirarEspacos = conf.Geral().RetirarEspacos;
    og.IdentarXML = conf.Geral().IdentarXML;
    docfiscal::TNFeWOpcoes &ow = m_nfeW->Opcoes;
    ow.NormatizarMunicipios = conf.Arquivos().NormatizarMunicipios;
    ow.PathArquivoMunicipios = conf.Arquivos().PathArquivoMunicipios;
    ow.CamposFatObrigatorios = conf.Geral().CamposFatObrigatorios;
    ow.ForcarGerarTagRejeicao938 = conf.Geral().ForcarGerarTagRejeicao938;
    ow.ForcarGerarTagRejeicao906 = conf.Geral().ForcarGerarTagRejeicao906;
    ow.GerarTXTSimultaneamente = m_gerarTXT;
    // The time zone setting lives outside this note, so it is set again just before writing.
    dfe::TimeZoneConfNFe() = conf.WebServices().TimeZoneConf;
    m_nfeW->IdCSRT = conf.RespTec().IdCSRT;
    m_nfeW->CSRT = conf.RespTec().CSRT;

    m_nfeW->GerarXml();
    setXMLOriginal(m_nfeW->Gerador.ArquivoFormatoXML);
    // A new key renames the file in the same folder.
    if (!m_nomeArq.isEmpty() && idAnterior != m_nfe->infNFe.ID)
        m_nomeArq = CalcularNomeArquivoCompleto({}, QFileInfo(m_nomeArq).path());
    // Replaced at each generation. Validar puts these alerts in its error message.
    m_alertas = m_nfeW->Gerador.ListaDeAlertas.join(u"\r\n"_s);
    return m_xmlOriginal;
}

// The order matters: the certificate holder and the CSC are checked first, then the XML is
// generated and signed, and only then can the QR code be built, because it needs the digest of the
// signature.
void NotaFiscal::Assinar()
{
    TDAZuNFe &c = componente();
    TConfiguracoesNFe &conf = c.Configuracoes();
    if (c.VerificarCNPJCertificado)
        c.SSL().Certificado().ensureHolder(m_nfe->Emit.CNPJCPF);
    docfiscal::TNFe &n = *m_nfe;
    // Refused before anything is signed: an NFC-e without its CSC cannot carry a valid QR code.
    if (n.Ide.modelo == 65 && (conf.Geral().CSC().isEmpty() || conf.Geral().IdCSC().toInt() <= 0))
        throw EDAZuNFeException(u"Informe o CSC e o IdCSC para emitir a NFC-e."_s);

    const QString xml = comPrologoUTF8(GerarXML());
    // The signed result goes through setXMLOriginal so that m_xmlAssinado holds it for the
    // searches below.
    setXMLOriginal(c.SSL().Assinar(xml, u"NFe"_s, u"infNFe"_s));
    static const QRegularExpression uri(u"<Reference[^>]*\\sURI=\"([^\"]*)\""_s);
    static const QRegularExpression digest(u"<DigestValue>([^<]*)</DigestValue>"_s);
    static const QRegularExpression valor(u"<SignatureValue>([^<]*)</SignatureValue>"_s);
    static const QRegularExpression certificado(u"<X509Certificate>([^<]*)</X509Certificate>"_s);
    // The signature values are copied into the model so that a later GerarXML can write them
    // again. A pattern that finds nothing leaves its field empty.
    n.signature.URI = uri.match(m_xmlAssinado).captured(1);
    n.signature.DigestValue = digest.match(m_xmlAssinado).captured(1);
    n.signature.SignatureValue = valor.match(m_xmlAssinado).captured(1);
    n.signature.X509Certificate = certificado.match(m_xmlAssinado).captured(1);

    if (n.Ide.modelo == 65) {
        // A foreign identification takes precedence; otherwise the CNPJ or CPF is used without
        // punctuation.
        const QString destinatario = !n.Dest.idEstrangeiro.isEmpty()
                                         ? n.Dest.idEstrangeiro
                                         : fiscalutil::documentoSemPontuacao(n.Dest.CNPJCPF);
        n.infNFeSupl.qrCode = c.GetURLQRCode(n.Ide.cUF, n.Ide.tpAmb, NumID(), destinatario, n.Ide.dEmi,
                                             n.Total.ICMSTot.vNF, n.Total.ICMSTot.vICMS, n.signature.DigestValue,
                                             n.infNFe.Versao);
        // The consultation address is filled in only from layout 4.00 on.
        if (n.infNFe.Versao >= 4)
            n.infNFeSupl.urlChave = c.GetURLConsultaNFCe(n.Ide.cUF, n.Ide.tpAmb, n.infNFe.Versao);
        // infNFeSupl lies outside the signed infNFe: writing again keeps the signature valid.
        GerarXML();
    }

    // When only processed notes are to be saved, nothing is written at this stage. A name worked
    // out here serves this one write and is not kept in m_nomeArq.
    if (conf.Arquivos().Salvar && !conf.Arquivos().SalvarApenasNFeProcessadas)
        c.Gravar(m_nomeArq.isEmpty() ? CalcularNomeArquivoCompleto() : m_nomeArq, m_xmlAssinado, {}, true);
}

// Returns the whole stored text and hands back through the parameter just its NFe element, which
// the callers treat as not found when empty. The namespace is passed along because an NFe inside a
// wrapper may inherit it from there, and would lose it once cut out.
QString NotaFiscal::textoParaVerificar(QString &elemento) const
{
    const QString texto = m_xmlAssinado.isEmpty() ? m_xmlOriginal : m_xmlAssinado;
    elemento = docfiscal::ExtrairElementoComNamespace(texto, u"NFe"_s, componente().GetNameSpaceURI());
    return texto;
}

// Success returns silently and failure throws, unlike VerificarAssinatura, which reports by its
// result.
void NotaFiscal::Validar()
{
    TDAZuNFe &c = componente();
    TConfiguracoesNFe &conf = c.Configuracoes();
    const docfiscal::TpcnModeloDF modelo = m_nfe->Ide.modelo == 65 ? docfiscal::moNFCe : docfiscal::moNFe;
    bool ok = false;
    // A version number that is not recognised counts as 4.00 when the layout is chosen, but the
    // schema name is still built from the note's own number.
    const docfiscal::TpcnVersaoDF versao = docfiscal::DblToVersaoDF(ok, m_nfe->infNFe.Versao);
    const docfiscal::TLayOut layout = TDAZuNFe::EhAutorizacao(ok ? versao : docfiscal::ve400, modelo, m_nfe->Ide.cUF)
                                          ? docfiscal::LayNfeAutorizacao
                                          : docfiscal::LayNfeRecepcao;
    QString elemento;
    textoParaVerificar(elemento);
    QString erro;
    bool valido = false;
    if (elemento.isEmpty()) {
        erro = u"NFe não encontrada no XML"_s;
    } else {
        const QString schema = c.GerarNomeArqSchema(layout, m_nfe->infNFe.Versao);
        valido = c.SSL().Validar(elemento, schema, erro);
    }
    if (valido)
        return;
    // Two messages are kept: the short one with the note number and the generation alerts, and the
    // full one that adds the validator's text. ExibirErroSchema picks which of them is thrown.
    m_erroValidacao = u"Falha na validação dos dados da nota: "_s + QString::number(m_nfe->Ide.nNF) + u"\r\n"_s +
                      m_alertas;
    m_erroValidacaoCompleto = m_erroValidacao + u"\r\n"_s + erro;
    throw EDAZuNFeException(conf.Geral().ExibirErroSchema ? m_erroValidacaoCompleto : m_erroValidacao);
}

// A bad or absent signature does not throw: the reason goes to m_erroValidacao, from where the
// list's version collects it.
bool NotaFiscal::VerificarAssinatura()
{
    QString elemento;
    textoParaVerificar(elemento);
    QString erro;
    if (elemento.isEmpty()) {
        erro = u"NFe não encontrada no XML"_s;
    } else {
        const security::SignatureCheck r = security::verifyXmlSignature(elemento.toUtf8(), u"infNFe"_s);
        if (r.valid)
            return true;
        erro = r.message;
    }
    m_erroValidacao = u"Falha na validação da assinatura da nota: "_s + QString::number(m_nfe->Ide.nNF) + u"\r\n"_s +
                      erro;
    return false;
}

bool NotaFiscal::ValidarRegrasdeNegocios()
{
    TDAZuNFe &c = componente();
    TConfiguracoesNFe &conf = c.Configuracoes();
    ContextoRegrasNegocio contexto;
    contexto.FormaEmissao = conf.Geral().FormaEmissao;
    contexto.Ambiente = conf.WebServices().Ambiente;
    contexto.UFCodigo = conf.WebServices().UFCodigo();
    contexto.Agora = c.AgoraNoFusoConfigurado();
    // The rules get the time in the configured time zone and the outcome of the key comparison,
    // both worked out beforehand. An empty text from Executar means that no rule was broken.
    m_erroRegrasdeNegocios = RegrasNegocioNFe(*m_nfe, contexto, ChaveCorrespondeAosDados()).Executar();
    return m_erroRegrasdeNegocios.isEmpty();
}

bool NotaFiscal::LerXML(const QString &AXML)
{
    setXMLOriginal(AXML);
    // The reader takes elements by their names in the NF-e namespace, declared or not.
    QString texto = semDeclaracao(m_xmlOriginal);
    // The namespace is taken out of this working copy only; m_xmlOriginal keeps it, as later
    // validation and signature checks need the text as it came.
    texto.replace(u" xmlns=\""_s + componente().GetNameSpaceURI() + u'"', QString());
    m_nfeR->Leitor.Arquivo = texto;
    m_nfeR->LerXml();
    return true;
}

// An empty name becomes the access key plus "-nfe.xml". A name that carries a folder wins over
// PathArquivo: "C:\notas\a.xml" comes back as "C:/notas/a.xml" whatever the second argument says.
QString NotaFiscal::CalcularNomeArquivoCompleto(QString NomeArquivo, QString PathArquivo)
{
    if (NomeArquivo.isEmpty()) {
        if (NumID().isEmpty())
            throw EDAZuNFeException(u"ID Inválido. Impossível Salvar XML"_s);
        NomeArquivo = NumID() + u"-nfe.xml"_s;
    }
    const QString nome = QString(NomeArquivo).replace(u'\\', u'/');
    if (nome.contains(u'/'))
        return nome;
    if (PathArquivo.isEmpty()) {
        TConfiguracoesNFe &conf = componente().Configuracoes();
        // The folder date is the issue date or today, as configured, so a note issued on the 31st
        // and saved on the 1st may land in either month's folder.
        const QDate data = conf.Arquivos().EmissaoPathNFe ? m_nfe->Ide.dEmi.date() : base::Clock::today();
        PathArquivo = conf.Arquivos().GetPathNFe(data, m_nfe->Emit.CNPJCPF, m_nfe->Emit.IE, m_nfe->Ide.modelo);
    }
    return base::pathJoin(PathArquivo, nome);
}

// Generates only when there is no text yet. A loaded or signed text is saved as it stands, so
// changes made to the model since then need a GerarXML first. The name is remembered for later
// saves.
bool NotaFiscal::GravarXML(const QString &NomeArquivo, const QString &PathArquivo)
{
    if (m_xmlOriginal.isEmpty())
        GerarXML();
    m_nomeArq = CalcularNomeArquivoCompleto(NomeArquivo, PathArquivo);
    return componente().Gravar(m_nomeArq, m_xmlOriginal, {}, true);
}

bool NotaFiscal::GravarStream(QIODevice &AStream)
{
    if (m_xmlOriginal.isEmpty())
        GerarXML();
    if (!AStream.isOpen())
        AStream.open(QIODevice::ReadWrite);
    AStream.seek(0);
    // A file is emptied before writing, so that no tail of a longer former content remains after
    // the new XML.
    if (auto *arquivo = qobject_cast<QFileDevice *>(&AStream))
        arquivo->resize(0);
    AStream.write(m_xmlOriginal.toUtf8());
    return true;
}

void NotaFiscal::EnviarEmail(const QString &sPara, const QString &sAssunto, const QStringList &sMensagem,
                             bool EnviaPDF, const QStringList &sCC, const QStringList &Anexos,
                             const QStringList &sReplyTo)
{
    TDAZuNFe &c = componente();
    if (!c.MAIL || !c.MAIL->Mail)
        throw EDAZuNFeException(u"Componente DAZuMail não associado"_s);
    QStringList anexos = Anexos;
    QBuffer fluxo;
    fluxo.open(QIODevice::ReadWrite);
    GravarStream(fluxo);
    // Writing left the position at the end of the buffer; without rewinding, a reader would start
    // there and find nothing.
    fluxo.seek(0);
    // With no DANFE component the PDF is left out and the message still goes with the XML.
    // Otherwise the PDF has to be produced before its path is asked for.
    if (EnviaPDF && c.DANFE()) {
        c.DANFE()->ImprimirDANFEPDF(*m_nfe);
        anexos << c.DANFE()->ArquivoPDF();
    }
    c.EnviarEmail(sPara, sAssunto, sMensagem, sCC, anexos, &fluxo, NumID() + u"-nfe.xml"_s, sReplyTo);
}

// Turns a missing print component into an exception, so the printing methods below can use the
// reference without testing it.
TDANFeNFe &NotaFiscal::danfe() const
{
    TDAZuNFe &c = componente();
    if (!c.DANFE())
        throw EDAZuNFeException(u"Componente DA"_s + c.GetNomeModeloDFe() + u" não associado."_s);
    return *c.DANFE();
}

void NotaFiscal::Imprimir()
{
    danfe().ImprimirDANFE(*m_nfe);
}

bool NotaFiscal::ImprimirPDF()
{
    danfe().ImprimirDANFEPDF(*m_nfe);
    return true;
}

bool NotaFiscal::ImprimirPDF(QIODevice &AStream)
{
    danfe().ImprimirDANFEPDF(*m_nfe, AStream);
    return true;
}

// Rebuilds the first 43 digits of the key from the data: state 2, year and month 4, issuer 14,
// model 2, series 3, number 9, emission type 1 and code 8. Series 1 and number 123 give "001" and
// "000000123", and an 11-digit CPF gets three leading zeros. The 44th digit, the check digit, is
// not compared.
bool NotaFiscal::ChaveCorrespondeAosDados() const
{
    const docfiscal::TNFe &n = *m_nfe;
    const QString chave = NumID();
    // The reader keeps a code of zeros as a negative number: it is zero all the same.
    const int cNF = std::max(n.Ide.cNF, 0);
    const QString esperado =
        digitos(n.Ide.cUF, 2) + n.Ide.dEmi.toString(u"yyMM"_s) +
        fiscalutil::documentoSemPontuacao(n.Emit.CNPJCPF).rightJustified(14, u'0') + digitos(n.Ide.modelo, 2) +
        digitos(n.Ide.serie, 3) + digitos(n.Ide.nNF, 9) + dfe::TipoEmissaoToStr(n.Ide.tpEmis) + digitos(cNF, 8);
    return chave.left(43) == esperado;
}

// Each note is held by its own pointer, so the returned reference stays good while the list grows,
// and ends when that note is removed.
NotaFiscal &TNotasFiscais::Add()
{
    m_itens.push_back(std::make_unique<NotaFiscal>(*this));
    return *m_itens.back();
}

NotaFiscal &TNotasFiscais::Insert(int Index)
{
    // An index out of range is brought to the nearest end: with three notes, 10 appends and -1
    // inserts at the front.
    auto it = m_itens.insert(m_itens.begin() + std::clamp(Index, 0, Count()), std::make_unique<NotaFiscal>(*this));
    return **it;
}

void TNotasFiscais::GerarNFe()
{
    for (auto &item : m_itens)
        item->GerarXML();
}

// An exception stops the loop, leaving the earlier notes signed and the later ones untouched.
void TNotasFiscais::Assinar()
{
    for (auto &item : m_itens)
        item->Assinar();
}

// Stops at the first invalid note, because the item's Validar throws; the notes after it are not
// examined.
void TNotasFiscais::Validar()
{
    for (auto &item : m_itens)
        item->Validar();
}

TDANFeNFe &TNotasFiscais::danfe() const
{
    if (!m_owner.DANFE())
        throw EDAZuNFeException(u"Componente DANFE não associado."_s);
    return *m_owner.DANFE();
}

void TNotasFiscais::Imprimir()
{
    // Fetched before the loop, so a missing component is reported even when the list is empty.
    TDANFeNFe &d = danfe();
    for (auto &item : m_itens)
        d.ImprimirDANFE(item->NFe());
}

void TNotasFiscais::ImprimirCancelado()
{
    TDANFeNFe &d = danfe();
    for (auto &item : m_itens)
        d.ImprimirDANFECancelado(item->NFe());
}

void TNotasFiscais::ImprimirPDF()
{
    TDANFeNFe &d = danfe();
    for (auto &item : m_itens)
        d.ImprimirDANFEPDF(item->NFe());
}

void TNotasFiscais::ImprimirPDF(QIODevice &AStream)
{
    TDANFeNFe &d = danfe();
    // Here all the notes go to the component in a single call for the one stream, while the
    // version without a stream makes one call per note.
    d.ImprimirDANFEPDF(notas(), AStream);
}

void TNotasFiscais::ImprimirResumido()
{
    TDANFeNFe &d = danfe();
    for (auto &item : m_itens)
        d.ImprimirDANFEResumido(item->NFe());
}

void TNotasFiscais::ImprimirResumidoPDF()
{
    TDANFeNFe &d = danfe();
    for (auto &item : m_itens)
        d.ImprimirDANFEResumidoPDF(item->NFe());
}

void TNotasFiscais::ImprimirResumidoPDF(QIODevice &AStream)
{
    TDANFeNFe &d = danfe();
    d.ImprimirDANFEResumidoPDF(notas(), AStream);
}

// The pointers lead into the notes themselves, so the list returned must not outlive them or be
// used after one is removed.
QList<const docfiscal::TNFe *> TNotasFiscais::notas() const
{
    QList<const docfiscal::TNFe *> lista;
    for (const auto &item : m_itens)
        lista << &item->NFe();
    return lista;
}

// An empty list counts as a failure. Otherwise every note is checked, even after one fails, so
// that Erros gathers all the reasons.
bool TNotasFiscais::VerificarAssinatura(QString &Erros)
{
    Erros.clear();
    if (m_itens.empty()) {
        Erros = u"Nenhuma "_s + m_owner.GetNomeModeloDFe() + u" carregada"_s;
        return false;
    }
    bool ok = true;
    for (auto &item : m_itens) {
        if (!item->VerificarAssinatura()) {
            ok = false;
            Erros += item->ErroValidacao() + u"\r\n"_s;
        }
    }
    return ok;
}

// Unlike the signature check, an empty list passes.
bool TNotasFiscais::ValidarRegrasdeNegocios(QString &Erros)
{
    Erros.clear();
    bool ok = true;
    for (auto &item : m_itens) {
        if (item->ValidarRegrasdeNegocios())
            continue;
        ok = false;
        // A text already present in Erros is not added again, so notes that break the same rules
        // with the same wording are reported once.
        if (!Erros.contains(item->ErroRegrasdeNegocios()))
            Erros += item->ErroRegrasdeNegocios() + u"\r\n"_s;
    }
    return ok;
}

bool TNotasFiscais::LoadFromFile(const QString &CaminhoArquivo, bool AGerarNFe)
{
    QFile arquivo(CaminhoArquivo);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw EDAZuNFeException(u"Não foi possível abrir o arquivo: "_s + CaminhoArquivo);
    const std::optional<QString> texto = base::fromUnicode(arquivo.readAll());
    if (!texto)
        throw EDAZuNFeException(u"O arquivo não está em UTF-8: "_s + CaminhoArquivo);
    // Marks where the new notes begin. With two notes loaded and three in the file, only items 2,
    // 3 and 4 receive this path.
    const int antes = Count();
    const bool adicionou = LoadFromString(*texto, AGerarNFe);
    for (int i = antes; i < Count(); ++i)
        Items(i).SetNomeArq(CaminhoArquivo);
    return adicionou;
}

bool TNotasFiscais::LoadFromStream(QIODevice &AStream, bool AGerarNFe)
{
    // The stream is read from its beginning, wherever its position was.
    AStream.seek(0);
    const std::optional<QString> texto = base::fromUnicode(AStream.readAll());
    if (!texto)
        throw EDAZuNFeException(u"O XML não está em UTF-8."_s);
    return LoadFromString(*texto, AGerarNFe);
}

bool TNotasFiscais::LoadFromString(QString AXMLString, bool AGerarNFe)
{
    // A byte order mark is not a blank, so neither trimming nor the declaration pattern would get
    // past it.
    if (AXMLString.startsWith(QChar(0xFEFF)))
        AXMLString.remove(0, 1);
    QString resto = semDeclaracao(AXMLString.trimmed());
    const int antes = Count();
    // Each document ends at whichever closing tag comes first, so a bare NFe followed by an
    // authorised one is two documents and not one piece holding both.
    static const QRegularExpression fim(u"</(nfeProc|procNFe|NFe)>"_s);
    // Each pass removes at least one closing tag, so the loop ends. Whatever follows the last NFe
    // is ignored, and a text without any adds no note.
    while (resto.contains(u"</NFe>"_s)) {
        // The wrapper closes after its NFe: cut at the first closing tag, and when it is the
        // NFe's and a wrapper's closing tag follows with nothing but blanks between, take that too.
        QRegularExpressionMatch m = fim.match(resto);
        qsizetype corte = m.capturedEnd();
        if (m.captured(1) == u"NFe"_s) {
            // The protocol may stand between the two closing tags. In nfeProc holding NFe and then
            // protNFe, the first cut falls after the NFe; this pattern carries it on through the
            // protocol to the end of nfeProc, so the note keeps its authorisation.
            static const QRegularExpression envoltorio(u"^(\\s*<protNFe\\b.*?</protNFe>)?\\s*</(nfeProc|procNFe)>"_s,
                                                       QRegularExpression::DotMatchesEverythingOption);
            const QRegularExpressionMatch w = envoltorio.match(resto.mid(corte));
            if (w.hasMatch())
                corte += w.capturedEnd();
        }
        const QString peca = resto.left(corte);
        resto = resto.mid(corte).trimmed();
        NotaFiscal &nota = Add();
        try {
            nota.LerXML(peca);
            if (AGerarNFe)
                nota.GerarXML();
        } catch (...) {
            // A document that cannot be read leaves no half-filled note behind.
            m_itens.pop_back();
            // Only the failing note is dropped: those read from earlier pieces of the same text
            // stay in the list.
            throw;
        }
    }
    return Count() > antes;
}

bool TNotasFiscais::GravarXML(const QString &APathNomeArquivo)
{
    const QString caminho = QString(APathNomeArquivo).replace(u'\\', u'/');
    // A path is a folder when it is empty, ends in a slash or names an existing directory, and
    // each note is then named by its key. Anything else is a file name: "a.xml" alone goes to the
    // configured folder.
    const bool ehPasta = caminho.isEmpty() || caminho.endsWith(u'/') || QFileInfo(caminho).isDir();
    const QString nome = ehPasta ? QString() : QFileInfo(caminho).fileName();
    const QString pasta = ehPasta ? caminho : (caminho.contains(u'/') ? QFileInfo(caminho).path() : QString());
    if (!nome.isEmpty() && Count() > 1)
        throw EDAZuNFeException(u"Informe uma pasta para gravar mais de uma nota: um único nome de arquivo "
                                "faria cada nota substituir a anterior."_s);
    // The first failed write ends the loop, and files written before it remain.
    for (auto &item : m_itens)
        if (!item->GravarXML(nome, pasta))
            return false;
    return true;
}

} // namespace nfe
