// Generating, signing, validating, loading, saving, printing and e-mailing the component's
// MDF-e documents.
#include "documents/mdfe/component/Manifestos.h"
#include "documents/mdfe/ini/MDFeIni.h"

#include "documents/dfe/FuncoesFiscais.h"
#include "documents/dfe/FusoHorario.h"
#include "documents/dfe/TrechosXml.h"
#include "documents/mdfe/component/DAZuMDFe.h"
#include "documents/mdfe/component/RegrasNegocioMDFe.h"
#include "documents/model/UtilNFe.h"
#include "platform/base/Clock.h"
#include "platform/base/Encoding.h"
#include "platform/base/Paths.h"
#include "platform/security/XmlSignature.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mdfe {

using namespace Qt::StringLiterals;

namespace {

// Keeps loaded manifests in step between two forms, the TMDFe model and its XML text, and carries
// them through signing, validation, storage, printing and mail. Loading splits a text into
// documents and reads each into a new item; generating writes the model back into text. Signing
// regenerates the text, signs it and regenerates again with the QR code, and validation and saving
// then use the stored text. A change to the model therefore reaches a file or an e-mail only after
// the XML is generated again. List operations apply the item operation in order, and an exception
// stops them midway.
const QString kFimDeLinha = u"\r\n"_s;

// The names are the tags IdentificaSchemaModal looks for, since Validar uses them to cut the modal
// out of the XML. Other kinds give an empty name.
QString nomeDoModal(TSchemaMDFe schema)
{
    switch (schema) {
    case schmdfeModalRodoviario: return u"rodo"_s;
    case schmdfeModalAereo: return u"aereo"_s;
    case schmdfeModalAquaviario: return u"aquav"_s;
    case schmdfeModalFerroviario: return u"ferrov"_s;
    default: return {};
    }
}

} // namespace

void EsvaziarFluxo(QIODevice &fluxo)
{
    if (!fluxo.isOpen())
        fluxo.open(QIODevice::ReadWrite);
    // Truncating does not move the position, so the rewind comes first; otherwise the next write
    // would start beyond the new end. A device that is neither a file nor a QBuffer is rewound but
    // keeps its old bytes.
    fluxo.seek(0);
    if (auto *arquivo = qobject_cast<QFileDevice *>(&fluxo))
        arquivo->resize(0);
    else if (auto *memoria = qobject_cast<QBuffer *>(&fluxo))
        memoria->buffer().clear();
}

// The writer and the reader work on the same TMDFe, so what LerXML reads is what GerarXML writes.
// m_mdfe has to exist before the two that refer to it.
TManifesto::TManifesto(TManifestos &Collection2)
    : m_lista(Collection2), m_mdfe(std::make_unique<TMDFe>()), m_mdfeW(std::make_unique<TMDFeW>(*m_mdfe)),
      m_mdfeR(std::make_unique<TMDFeR>(*m_mdfe))
{
    TConfiguracoesMDFe &conf = componente().Configuracoes();
    TMDFe &m = *m_mdfe;
    m.Ide.verProc = u"DAZuMDFe"_s;
    m.Ide.modelo = u"58"_s;
    // ve100 gives layout version 1 and any other setting gives 3. These defaults are copied once:
    // changing the settings later does not alter a manifest already added.
    m.infMDFe.versao = conf.Geral().VersaoDF() == ve100 ? 1 : 3;
    m.Ide.tpAmb = conf.WebServices().Ambiente;
    m.Ide.tpEmis = conf.Geral().FormaEmissao;
}

TDAZuMDFe &TManifesto::componente() const
{
    return m_lista.DAZuMDFe();
}

// Keeps the rule that the signed text is either the same as the original or empty. Storing
// unsigned text thus discards an earlier signed one, and XMLAssinado() will sign anew.
void TManifesto::SetXMLOriginal(const QString &valor)
{
    m_xmlOriginal = dfe::ComDeclaracaoUTF8(valor);
    m_xmlAssinado = dfe::XMLContemAssinatura(m_xmlOriginal) ? m_xmlOriginal : QString();
}

const QString &TManifesto::XMLAssinado()
{
    // Asking for the signed text may run the whole of Assinar(): it can regenerate the XML, save a
    // file and throw.
    if (m_xmlAssinado.isEmpty())
        Assinar();
    return m_xmlAssinado;
}

bool TManifesto::Confirmado() const
{
    return TDAZuMDFe::cStatConfirmado(m_mdfe->procMDFe.cStat);
}

// Wider than Confirmado(): status 110, 301 or 302 makes this true while Confirmado() stays false.
bool TManifesto::Processado() const
{
    return TDAZuMDFe::cStatProcessado(m_mdfe->procMDFe.cStat);
}

bool TManifesto::Cancelado() const
{
    return TDAZuMDFe::cStatCancelado(m_mdfe->procMDFe.cStat);
}

int TManifesto::cStat() const
{
    return m_mdfe->procMDFe.cStat;
}

QString TManifesto::Msg() const
{
    return m_mdfe->procMDFe.xMotivo;
}

QString TManifesto::NumID() const
{
    // An Id of "MDFe" followed by the key gives the key alone. It is empty while the manifest has
    // no Id, which CalcularNomeArquivoCompleto refuses.
    return dfe::SomenteNumeros(m_mdfe->infMDFe.Id).trimmed();
}

QString TManifesto::GerarMDFeIni() const
{
    return mdfe::GerarMDFeIni(*m_mdfe);
}

bool TManifesto::LerArqIni(const QString &AIniString)
{
    TLeituraMDFeIni leitura = LeituraMDFeIni(componente().Configuracoes());
    // The INI reader can ask for the XML through this callback. Its argument is ignored because
    // the reader fills this same manifest.
    leitura.GerarXML = [this](TMDFe &) { return GerarXML(); };
    mdfe::LerArqIni(AIniString, *m_mdfe, leitura);
    return true;
}

QString TManifesto::GerarXML()
{
    // Taken before writing, so that a key changed by the writer can be noticed below.
    const QString idAnterior = m_mdfe->infMDFe.Id;
    TConfiguracoesMDFe &conf = componente().Configuracoes();
    // The options are copied at each generation, so a changed setting takes effect the next time
    // the XML is written.
    dfe::TGeradorOpcoes &og = m_mdfeW->Gerador.Opcoes;
    og.FormatoAlerta = conf.Geral().FormatoAlerta();
    og.RetirarAcentos = conf.Geral().RetirarAcentos;
    og.RetirarEspacos = conf.Geral().RetirarEspacos;
    og.IdentarXML = conf.Geral().IdentarXML;
    og.QuebraLinha = conf.WebServices().QuebradeLinha;
    m_mdfeW->Opcoes.NormatizarMunicipios = conf.Arquivos().NormatizarMunicipios;
    m_mdfeW->Opcoes.PathArquivoMunicipios = conf.Arquivos().PathArquivoMunicipios;
    // This setting lives outside the manifest and is reached through a function, so it has to be
    // in place before the writer runs.
    dfe::TimeZoneConfNFe() = conf.WebServices().TimeZoneConf;
    m_mdfeW->IdCSRT = conf.RespTec().IdCSRT;
    m_mdfeW->CSRT = conf.RespTec().CSRT;

    m_mdfeW->GerarXml();
    SetXMLOriginal(m_mdfeW->Gerador.ArquivoFormatoXML);
    // A new key renames the file in the same folder.
    if (!m_nomeArq.isEmpty() && idAnterior != m_mdfe->infMDFe.Id)
        m_nomeArq = CalcularNomeArquivoCompleto({}, QFileInfo(m_nomeArq).path());
    // Kept for falhaValidacao, which puts the writer's alerts into its message.
    m_alertas = m_mdfeW->Gerador.ListaDeAlertas.join(kFimDeLinha);
    return m_xmlOriginal;
}

void TManifesto::Assinar()
{
    TDAZuMDFe &c = componente();
    TConfiguracoesMDFe &conf = c.Configuracoes();
    TMDFe &m = *m_mdfe;
    // Checked before anything is regenerated, so a certificate that is refused leaves the
    // manifest's texts as they were.
    if (c.VerificarCNPJCertificado)
        c.SSL().Certificado().ensureHolder(m.Emit.CNPJCPF);

    const QString xml = dfe::ComDeclaracaoUTF8(GerarXML());
    // Signs the infMDFe element inside MDFe. The text is generated just before, so the signature
    // covers the model's present values.
    m_xmlAssinado = c.SSL().Assinar(xml, u"MDFe"_s, u"infMDFe"_s);
    m_xmlOriginal = m_xmlAssinado;
    // The signature goes back into the model so that the second GerarXML() writes it out again;
    // without it, SetXMLOriginal would find an unsigned text and clear m_xmlAssinado.
    m.signature.LerDoXML(m_xmlAssinado);
    m.infMDFeSupl.qrCodMDFe = c.GetURLQRCode(m.Ide.cUF, m.Ide.tpAmb, m.Ide.tpEmis, m.infMDFe.Id, m.infMDFe.versao);
    // infMDFeSupl lies outside the signed infMDFe: writing again keeps the signature valid.
    GerarXML();

    // With SalvarApenasMDFeProcessados set, nothing is saved at signing. Otherwise a name already
    // known from loading or saving is reused, and a new one is worked out when there is none.
    if (conf.Arquivos().Salvar && !conf.Arquivos().SalvarApenasMDFeProcessados)
        c.Gravar(m_nomeArq.isEmpty() ? CalcularNomeArquivoCompleto() : m_nomeArq, m_xmlAssinado, {}, true);
}

QString TManifesto::elementoMDFe() const
{
    const QString texto = m_xmlAssinado.isEmpty() ? m_xmlOriginal : m_xmlAssinado;
    // A loaded text may wrap the manifest together with its protocol, so the MDFe element is taken
    // out alone, in the namespace the schema expects.
    return docfiscal::ExtrairElementoComNamespace(texto, u"MDFe"_s, componente().GetNameSpaceURI());
}

// Leaves by exception each time, so Validar needs no return after calling it. Both messages are
// stored, and ExibirErroSchema decides whether the thrown one includes the schema's detail.
void TManifesto::falhaValidacao(const QString &titulo, const QString &mensagem)
{
    m_erroValidacao = titulo + QString::number(m_mdfe->Ide.nMDF) + kFimDeLinha + m_alertas;
    m_erroValidacaoCompleto = m_erroValidacao + kFimDeLinha + mensagem;
    throw EDAZuMDFeException(componente().Configuracoes().Geral().ExibirErroSchema ? m_erroValidacaoCompleto
                                                                                   : m_erroValidacao);
}

void TManifesto::Validar()
{
    TDAZuMDFe &c = componente();
    const QString texto = m_xmlAssinado.isEmpty() ? m_xmlOriginal : m_xmlAssinado;
    const QString documento = elementoMDFe();
    if (documento.isEmpty())
        falhaValidacao(u"Falha na validação dos dados do Manifesto: "_s, u"MDFe não encontrada no XML"_s);
    const double versao = m_mdfe->infMDFe.versao;
    QString erro;

    const QString modal = nomeDoModal(TDAZuMDFe::IdentificaSchemaModal(texto));
    QString textoModal;
    if (!modal.isEmpty())
        textoModal = dfe::TextoEntre(texto, u'<' + modal + u'>', u"</"_s + modal + u'>').trimmed();
    // The cut-out group no longer inherits the namespace of its parents, so it is rebuilt as a
    // document of its own: for "rodo", an XML declaration and a rodo element with xmlns around the
    // trimmed content. The modal has its own schema and is checked before the whole document.
    textoModal = u"<?xml version=\"1.0\" encoding=\"UTF-8\" ?>"_s + u'<' + modal + u" xmlns=\""_s +
                 c.GetNameSpaceURI() + u"\">"_s + textoModal + u"</"_s + modal + u'>';
    if (!c.SSL().Validar(textoModal, c.GerarNomeArqSchemaModal(documento, versao), erro))
        falhaValidacao(u"Falha na validação do Modal do Manifesto: "_s, erro);

    // A layout whose schema is not installed is never let through unchecked: the file it needs
    // is named.
    QString schema = c.GerarNomeArqSchema(LayMDFeRecepcao, versao);
    // For version 3 the built name is the lower-case schema name followed by "_v3.00.xsd", in the
    // schema folder.
    if (schema.isEmpty())
        schema = QDir(c.Configuracoes().Arquivos().PathSchemas())
                     .filePath(SchemaMDFeToStr(schMDFe).toLower() + u"_v"_s + QString::number(versao, 'f', 2) +
                               u".xsd"_s);
    if (!c.SSL().Validar(documento, schema, erro))
        falhaValidacao(u"Falha na validação dos dados do Manifesto: "_s, erro);
}

// Reports a problem by returning false instead of throwing. A success leaves the earlier error
// text in place, so ErroValidacao() should be read only after false.
bool TManifesto::VerificarAssinatura()
{
    const QString documento = elementoMDFe();
    QString erro;
    if (documento.isEmpty()) {
        erro = u"MDFe não encontrada no XML"_s;
    } else if (!dfe::XMLContemAssinatura(documento)) {
        erro = u"Documento não assinado"_s;
    } else {
        const security::SignatureCheck r = security::verifyXmlSignature(documento.toUtf8(), u"infMDFe"_s);
        if (r.valid)
            return true;
        erro = r.message;
    }
    m_erroValidacao =
        u"Falha na validação da assinatura do Manifesto: "_s + QString::number(m_mdfe->Ide.nMDF) + kFimDeLinha + erro;
    return false;
}

bool TManifesto::ValidarRegrasdeNegocios()
{
    TConfiguracoesMDFe &conf = componente().Configuracoes();
    ContextoRegrasMDFe contexto;
    contexto.Ambiente = conf.WebServices().Ambiente;
    contexto.UF = conf.WebServices().UF();
    contexto.UFCodigo = conf.WebServices().UFCodigo();
    contexto.VersaoDF = conf.Geral().VersaoDF();
    // The rules answer with text, and an empty one means that none was broken.
    m_erroRegrasdeNegocios = RegrasNegocioMDFe(*m_mdfe, contexto);
    return m_erroRegrasdeNegocios.isEmpty();
}

bool TManifesto::LerXML(const QString &AXML)
{
    // The text is kept as it was loaded, so a signed document retains its signed text even though
    // the model is filled separately.
    SetXMLOriginal(AXML);
    // The reader parses the text as XML: entities are decoded in the values it takes, never
    // before, so a value holding "</tag>" cannot move a field.
    m_mdfeR->Leitor.Arquivo = dfe::SemDeclaracaoXML(AXML);
    return m_mdfeR->LerXml();
}

QString TManifesto::CalcularNomeArquivoCompleto(QString NomeArquivo, QString PathArquivo)
{
    if (NomeArquivo.isEmpty()) {
        // The default name is the key, so a manifest without one cannot be named; a caller that
        // gives a name does not meet this check.
        if (NumID().isEmpty())
            throw EDAZuMDFeException(u"ID Inválido. Impossível Salvar XML"_s);
        NomeArquivo = NumID() + u"-mdfe.xml"_s;
    }
    const QString nome = QString(NomeArquivo).replace(u'\\', u'/');
    // A name that holds a separator counts as a full path and the folder argument is ignored:
    // "C:\xml\a.xml" comes back as "C:/xml/a.xml".
    if (nome.contains(u'/'))
        return nome;
    if (PathArquivo.trimmed().isEmpty()) {
        TConfiguracoesMDFe &conf = componente().Configuracoes();
        // EmissaoPathMDFe files the manifest under its emission date; without it, the folder
        // follows the day of saving.
        const QDate data = conf.Arquivos().EmissaoPathMDFe ? m_mdfe->Ide.dhEmi.date() : base::Clock::today();
        PathArquivo = conf.Arquivos().GetPathMDFe(m_mdfe->Emit.CNPJCPF, m_mdfe->Emit.IE, data);
    }
    return base::pathJoin(PathArquivo.trimmed(), nome);
}

bool TManifesto::GravarXML(const QString &NomeArquivo, const QString &PathArquivo)
{
    if (m_xmlOriginal.isEmpty())
        GerarXML();
    // The name is remembered: a later Assinar() saves to the same file, and GerarXML() renames it
    // within that folder if the key changes.
    m_nomeArq = CalcularNomeArquivoCompleto(NomeArquivo, PathArquivo);
    return componente().Gravar(m_nomeArq, m_xmlOriginal, {}, true);
}

bool TManifesto::GravarStream(QIODevice &AStream)
{
    // Generates only when there is no text yet; an existing one goes out unchanged, signature
    // included. The stream is left at its end, so a reader has to rewind it.
    if (m_xmlOriginal.isEmpty())
        GerarXML();
    EsvaziarFluxo(AStream);
    AStream.write(m_xmlOriginal.toUtf8());
    return true;
}

TDAZuMDFeDAMDFeClass &TManifesto::damdfe() const
{
    if (!componente().DAMDFE())
        throw EDAZuMDFeException(u"Componente DAMDFE não associado."_s);
    return *componente().DAMDFE();
}

void TManifesto::Imprimir()
{
    damdfe().ImprimirDAMDFe(m_mdfe.get());
}

void TManifesto::ImprimirPDF()
{
    damdfe().ImprimirDAMDFePDF(m_mdfe.get());
}

bool TManifesto::ImprimirPDF(QIODevice &AStream)
{
    // The printer is fetched first, so a missing one throws before the caller's stream is emptied.
    TDAZuMDFeDAMDFeClass &d = damdfe();
    EsvaziarFluxo(AStream);
    d.ImprimirDAMDFePDF(AStream, m_mdfe.get());
    return true;
}

void TManifesto::EnviarEmail(const QString &sPara, const QString &sAssunto, const QStringList &sMensagem,
                             bool EnviaPDF, const QStringList &sCC, const QStringList &Anexos,
                             const QStringList &sReplyTo)
{
    TDAZuMDFe &c = componente();
    // Tested before the XML and the PDF are produced, so a missing mailer costs no work and leaves
    // no file.
    if (!c.MAIL || !c.MAIL->Mail)
        throw EDAZuMDFeException(u"Componente DAZuMail não associado"_s);
    QStringList anexos = Anexos;
    QBuffer fluxo;
    fluxo.open(QIODevice::ReadWrite);
    GravarStream(fluxo);
    fluxo.seek(0);
    // Without a linked printer the e-mail goes with the XML alone, unlike ImprimirPDF(), which
    // throws.
    if (EnviaPDF && c.DAMDFE()) {
        c.DAMDFE()->ImprimirDAMDFePDF(m_mdfe.get());
        // Must match the name the printer gives its file, as in NomeArquivoPDF: PathPDF, the key
        // and "-mdfe.pdf".
        anexos << base::pathJoin(c.DAMDFE()->PathPDF.trimmed(), NumID() + u"-mdfe.pdf"_s);
    }
    c.EnviarEmail(sPara, sAssunto, sMensagem, sCC, anexos, &fluxo, NumID() + u"-mdfe.xml"_s, sReplyTo);
}

TManifesto &TManifestos::Add()
{
    // Items are held by pointer, so a reference returned here stays valid when the list grows,
    // until that item is removed.
    m_itens.push_back(std::make_unique<TManifesto>(*this));
    return *m_itens.back();
}

TManifesto &TManifestos::Insert(int Index)
{
    // An index out of range is brought to the nearest end: with three items, -1 inserts at 0 and 9
    // at 3.
    auto it = m_itens.insert(m_itens.begin() + std::clamp(Index, 0, Count()), std::make_unique<TManifesto>(*this));
    return **it;
}

void TManifestos::GerarMDFe()
{
    for (auto &item : m_itens)
        item->GerarXML();
}

void TManifestos::Assinar()
{
    // If one item throws, those before it stay signed and those after it are not touched.
    for (auto &item : m_itens)
        item->Assinar();
}

void TManifestos::Validar()
{
    for (auto &item : m_itens)
        item->Validar();
}

bool TManifestos::VerificarAssinatura(QString &Erros)
{
    Erros.clear();
    // An empty list is a failure here, while ValidarRegrasdeNegocios accepts one.
    if (m_itens.empty()) {
        Erros = u"Nenhum MDFe carregado"_s;
        return false;
    }
    bool ok = true;
    for (auto &item : m_itens) {
        if (!item->VerificarAssinatura()) {
            ok = false;
            // The loop goes on after a failure so that the text gathers the errors of the whole
            // list, one after another.
            Erros += item->ErroValidacao() + kFimDeLinha;
        }
    }
    return ok;
}

bool TManifestos::ValidarRegrasdeNegocios(QString &Erros)
{
    Erros.clear();
    bool ok = true;
    for (auto &item : m_itens) {
        if (item->ValidarRegrasdeNegocios())
            continue;
        ok = false;
        Erros += item->ErroRegrasdeNegocios() + kFimDeLinha;
    }
    return ok;
}

TDAZuMDFeDAMDFeClass &TManifestos::damdfe() const
{
    if (!m_owner.DAMDFE())
        throw EDAZuMDFeException(u"Componente DAMDFE não associado."_s);
    return *m_owner.DAMDFE();
}

void TManifestos::Imprimir()
{
    // Called without a manifest, the printer takes those of its linked component, which is this
    // list's owner.
    damdfe().ImprimirDAMDFe();
}

void TManifestos::ImprimirPDF()
{
    damdfe().ImprimirDAMDFePDF();
}

// The stream is not emptied here, unlike in the single-manifest version, so the caller decides
// what it holds beforehand.
void TManifestos::ImprimirPDF(QIODevice &AStream)
{
    damdfe().ImprimirDAMDFePDF(AStream);
}

bool TManifestos::LoadFromFile(const QString &CaminhoArquivo, bool AGerarMDFe)
{
    QFile arquivo(CaminhoArquivo);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw EDAZuMDFeException(u"Não foi possível abrir o arquivo: "_s + CaminhoArquivo);
    const int antes = Count();
    const bool adicionou = LoadFromString(base::fromUnicodeOrWindows1252(arquivo.readAll()), AGerarMDFe);
    // One file may bring several manifests. If the list had two and the file adds two, items 2 and
    // 3 receive the path and the earlier ones keep theirs.
    for (int i = antes; i < Count(); ++i)
        Items(i).SetNomeArq(CaminhoArquivo);
    return adicionou;
}

bool TManifestos::LoadFromStream(QIODevice &AStream, bool AGerarMDFe)
{
    if (!AStream.isOpen())
        AStream.open(QIODevice::ReadOnly);
    // Reads from the beginning wherever the caller left the position, so the stream must allow
    // seeking.
    AStream.seek(0);
    return LoadFromString(base::fromUnicodeOrWindows1252(AStream.readAll()), AGerarMDFe);
}

bool TManifestos::LoadFromIni(const QString &AIniString)
{
    Add();
    try {
        m_itens.back()->LerArqIni(AIniString);
    } catch (...) {
        // The item was added before reading, so a failed read takes it out again and the list is
        // as it was.
        m_itens.pop_back();
        throw;
    }
    return true;
}

bool TManifestos::LoadFromString(QString AXMLString, bool AGerarMDFe)
{
    // trimmed() does not treat a byte order mark as white space, so it is removed first.
    if (AXMLString.startsWith(QChar(0xFEFF)))
        AXMLString.remove(0, 1);
    const int antes = Count();
    const QStringList pecas = dfe::SepararDocumentos(dfe::SemDeclaracaoXML(AXMLString.trimmed()), u"MDFe"_s,
                                                     {u"mdfeProc"_s, u"procMDFe"_s}, u"protMDFe"_s);
    // Pieces are added one by one. If the second of three fails, the first stays in the list, the
    // second is removed and the third is not read.
    for (const QString &peca : pecas) {
        TManifesto &manifesto = Add();
        try {
            manifesto.LerXML(peca);
            if (AGerarMDFe)
                manifesto.GerarXML();
        } catch (...) {
            // A manifest that cannot be read leaves no half-filled item behind.
            m_itens.pop_back();
            throw;
        }
    }
    // False when the text held no manifest, which is not treated as an error.
    return Count() > antes;
}

bool TManifestos::GravarXML(const QString &PathNomeArquivo)
{
    const QString caminho = QString(PathNomeArquivo).replace(u'\\', u'/');
    // An empty path, one ending in a slash or an existing folder means a folder, and each file is
    // named by its key. "out/a.xml" gives folder "out" and name "a.xml"; "a.xml" alone goes to the
    // configured folder.
    const bool ehPasta = caminho.isEmpty() || caminho.endsWith(u'/') || QFileInfo(caminho).isDir();
    const QString nome = ehPasta ? QString() : QFileInfo(caminho).fileName();
    const QString pasta = ehPasta ? caminho : (caminho.contains(u'/') ? QFileInfo(caminho).path() : QString());
    // Each manifest would replace the one before in a single file.
    if (!nome.isEmpty() && Count() > 1)
        throw EDAZuMDFeException(u"Informe uma pasta para gravar mais de um manifesto: um único nome de arquivo "
                                 "faria cada manifesto substituir o anterior."_s);
    // Stops at the first file that cannot be written; those already saved remain.
    for (auto &item : m_itens)
        if (!item->GravarXML(nome, pasta))
            return false;
    return true;
}

} // namespace mdfe
