// Generating, signing, validating, loading, saving, printing and e-mailing the component's CT-e
// documents.
#include "documents/cte/component/Conhecimentos.h"

#include "documents/cte/component/DAZuCTe.h"
#include "documents/cte/component/RegrasNegocioCTe.h"
#include "documents/cte/ini/CTeIni.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/dfe/FusoHorario.h"
#include "documents/dfe/TrechosXml.h"
#include "documents/model/UtilNFe.h"
#include "platform/base/Clock.h"
#include "platform/base/Encoding.h"
#include "platform/base/Paths.h"
#include "platform/security/XmlSignature.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace cte {

using namespace Qt::StringLiterals;

namespace {

// Keeps each CT-e as a data object with a writer and a reader bound to it, next to its XML text
// and, when it carries a signature, the signed text. Loading cuts a text into documents and reads
// each into its data; signing writes the data, signs, adds the QR code and writes again.
// Validation and signature checks work on the stored text, while the business rules work on the
// data. TConhecimentos owns the items and runs the operations over them, and TDAZuCTe supplies
// settings, signing, printing and mail.
const QString kFimDeLinha = u"\r\n"_s;

// The simplified form is told by tpCTe, not by the model, so callers must test it before they
// switch on the model or it would be taken for an ordinary CTe.
bool ehSimplificado(const TCTe &c)
{
    return c.ide.tpCTe == tcCTeSimp || c.ide.tpCTe == tcSubstCTeSimpl;
}

// The document kinds a text may hold, with the wrappers an authorised one comes in.
struct TipoDocumento {
    QString raiz;
    QStringList envoltorios;
};

const TipoDocumento kTipos[] = {
    {u"CTe"_s, {u"cteProc"_s, u"procCTe"_s}},
    {u"CTeOS"_s, {u"cteOSProc"_s, u"procCTeOS"_s}},
    {u"GTVe"_s, {u"GTVeProc"_s, u"procGTVe"_s}},
    {u"CTeSimp"_s, {u"cteSimpProc"_s, u"procCTeSimp"_s}},
};

} // namespace

// The stream emptied and at its start, open for writing.
void EsvaziarFluxo(QIODevice &fluxo)
{
    if (!fluxo.isOpen())
        fluxo.open(QIODevice::ReadWrite);
    fluxo.seek(0);
    // Seeking back alone would leave the tail of a longer earlier content behind the new text, so
    // a file is cut to zero length and a memory buffer is cleared.
    if (auto *arquivo = qobject_cast<QFileDevice *>(&fluxo))
        arquivo->resize(0);
    else if (auto *memoria = qobject_cast<QBuffer *>(&fluxo))
        memoria->buffer().clear();
}

// The name given here is the element that Assinar signs and elementoDocumento looks for, so it
// must match the root the writer produces.
QString ElementoRaizCTe(const TCTe &c)
{
    if (ehSimplificado(c))
        return u"CTeSimp"_s;
    switch (c.ide.modelo) {
    case 64: return u"GTVe"_s;
    case 67: return u"CTeOS"_s;
    default: return u"CTe"_s;
    }
}

// Chooses in the same order as ElementoRaizCTe; a new kind of document has to be added to both, or
// it would be checked against the schema of another kind.
TLayOutCTe LayOutDoDocumento(const TCTe &c)
{
    if (ehSimplificado(c))
        return LayCTeRecepcaoSimp;
    switch (c.ide.modelo) {
    case 64: return LayCTeRecepcaoGTVe;
    case 67: return LayCTeRecepcaoOS;
    default: return LayCTeRecepcao;
    }
}

// The writer and the reader are built on *m_cte, so the data object must exist before them and
// stay the same object while the item lives. The defaults below are copied from the configuration
// at this moment; a later change of environment or emission form does not reach an item already
// created.
Conhecimento::Conhecimento(TConhecimentos &Collection2)
    : m_lista(Collection2), m_cte(std::make_unique<TCTe>()), m_cteW(std::make_unique<TCTeW>(*m_cte)),
      m_cteR(std::make_unique<TCTeR>(*m_cte))
{
    TDAZuCTe &c = componente();
    TConfiguracoesCTe &conf = c.Configuracoes();
    TCTe &t = *m_cte;
    t.ide.tpCTe = tcNormal;
    t.ide.verProc = u"DAZuCTe"_s;
    t.ide.indGlobalizado = dfe::tiNao;
    t.infCTeNorm.infCteSub.indAlteraToma = dfe::tiNao;
    t.ide.modelo = conf.Geral().ModeloDFCodigo();
    t.infCTe.versao = VersaoCTeToDbl(conf.Geral().VersaoDF);
    t.ide.tpAmb = conf.WebServices().Ambiente;
    t.ide.tpEmis = conf.Geral().FormaEmissao;
    if (c.DACTE())
        t.ide.tpImp = c.DACTE()->TipoDACTE;
}

TDAZuCTe &Conhecimento::componente() const
{
    return m_lista.DAZuCTe();
}

// An unsigned text empties m_xmlAssinado, so the next XMLAssinado() signs again instead of
// returning a signature made over earlier content.
void Conhecimento::SetXMLOriginal(const QString &valor)
{
    m_xmlOriginal = dfe::ComDeclaracaoUTF8(valor);
    m_xmlAssinado = dfe::XMLContemAssinatura(m_xmlOriginal) ? m_xmlOriginal : QString();
}

// Signs on first need, so this getter can throw, change the data and, depending on the
// configuration, write a file.
const QString &Conhecimento::XMLAssinado()
{
    if (m_xmlAssinado.isEmpty())
        Assinar();
    return m_xmlAssinado;
}

// This and the next two answer from the status last stored in procCTe and do not ask the service.
bool Conhecimento::Confirmado() const
{
    return TDAZuCTe::cStatConfirmado(m_cte->procCTe.cStat);
}

bool Conhecimento::Processado() const
{
    return TDAZuCTe::cStatProcessado(m_cte->procCTe.cStat);
}

bool Conhecimento::Cancelado() const
{
    return TDAZuCTe::cStatCancelado(m_cte->procCTe.cStat);
}

int Conhecimento::cStat() const
{
    return m_cte->procCTe.cStat;
}

QString Conhecimento::Msg() const
{
    return m_cte->procCTe.xMotivo;
}

// CalcularNomeArquivoCompleto builds the default file name from this and refuses to go on when it
// is empty.
QString Conhecimento::NumID() const
{
    return dfe::SomenteNumeros(m_cte->infCTe.Id).trimmed();
}

QString Conhecimento::GerarXML()
{
    // Kept because writing may give the document another Id, and the comparison below needs the
    // old one.
    const QString idAnterior = m_cte->infCTe.Id;
    TConfiguracoesCTe &conf = componente().Configuracoes();
    dfe::TGeradorOpcoes &og = m_cteW->Gerador.Opcoes;
    // The options are copied at each call, so a configuration change takes effect at the next
    // writing.
    og.FormatoAlerta = conf.Geral().FormatoAlerta();
    og.RetirarAcentos = conf.Geral().RetirarAcentos;
    og.RetirarEspacos = conf.Geral().RetirarEspacos;
    og.IdentarXML = conf.Geral().IdentarXML;
    og.QuebraLinha = conf.WebServices().QuebradeLinha;
    m_cteW->Opcoes.NormatizarMunicipios = conf.Arquivos().NormatizarMunicipios;
    m_cteW->Opcoes.PathArquivoMunicipios = conf.Arquivos().PathArquivoMunicipios;
    // This setting lives outside the item: the assignment changes it for whatever else reads it,
    // and it must come before GerarXml.
    dfe::TimeZoneConfNFe() = conf.WebServices().TimeZoneConf;
    m_cteW->IdCSRT = conf.RespTec().IdCSRT;
    m_cteW->CSRT = conf.RespTec().CSRT;

    m_cteW->GerarXml();
    SetXMLOriginal(m_cteW->Gerador.ArquivoFormatoXML);
    // A new key renames the file in the same folder.
    if (!m_nomeArq.isEmpty() && idAnterior != m_cte->infCTe.Id)
        m_nomeArq = CalcularNomeArquivoCompleto({}, QFileInfo(m_nomeArq).path());
    // falhaValidacao adds these alerts to its message, so they describe the last writing, not the
    // last validation.
    m_alertas = m_cteW->Gerador.ListaDeAlertas.join(kFimDeLinha);
    return m_xmlOriginal;
}

QString Conhecimento::GerarCTeIni() const
{
    return cte::GerarCTeIni(*m_cte);
}

bool Conhecimento::LerArqIni(const QString &AIniString)
{
    TLeituraCTeIni leitura = LeituraCTeIni(componente().Configuracoes());
    // Lets the INI reader have the XML written through this item, which keeps texts, alerts and
    // file name in step. The hook's argument is ignored because GerarXML writes m_cte. Failures
    // leave as exceptions; the return value is true in all other cases.
    leitura.GerarXML = [this](TCTe &) { return GerarXML(); };
    cte::LerArqIni(AIniString, *m_cte, leitura);
    return true;
}

void Conhecimento::Assinar()
{
    TDAZuCTe &c = componente();
    TConfiguracoesCTe &conf = c.Configuracoes();
    TCTe &t = *m_cte;
    // Comes before any writing, so an exception from it leaves the stored texts as they were.
    if (c.VerificarCNPJCertificado)
        c.SSL().Certificado().ensureHolder(t.Emit.CNPJ);

    const QString xml = dfe::ComDeclaracaoUTF8(GerarXML());
    m_xmlAssinado = c.SSL().Assinar(xml, ElementoRaizCTe(t), u"infCte"_s);
    m_xmlOriginal = m_xmlAssinado;
    // The second GerarXML writes from the data, so the signature has to be put there first.
    // Without it the new text would be unsigned and SetXMLOriginal would empty m_xmlAssinado.
    t.signature.LerDoXML(m_xmlAssinado);
    // Uses the Id as it stands after the first writing, which may have changed it.
    t.infCTeSupl.qrCodCTe = c.GetURLQRCode(t.ide.cUF, t.ide.tpAmb, t.ide.tpEmis, t.infCTe.Id, t.infCTe.versao);
    // infCTeSupl lies outside the signed infCte: writing again keeps the signature valid.
    GerarXML();

    // Skipped when only processed documents are to be saved, since this one has not been sent yet.
    // A name from an earlier load or save is reused; otherwise one is made from the key.
    if (conf.Arquivos().Salvar && !conf.Arquivos().SalvarApenasCTeProcessados)
        c.Gravar(m_nomeArq.isEmpty() ? CalcularNomeArquivoCompleto() : m_nomeArq, m_xmlAssinado, {}, true);
}

// Prefers the signed text and cuts out the document element, leaving out an authorisation wrapper,
// which the document's schema does not describe. Callers take an empty result as root not found.
QString Conhecimento::elementoDocumento() const
{
    const QString texto = m_xmlAssinado.isEmpty() ? m_xmlOriginal : m_xmlAssinado;
    return docfiscal::ExtrairElementoComNamespace(texto, ElementoRaizCTe(*m_cte), componente().GetNameSpaceURI());
}

// Does not return: Validar relies on the throw to stop at the first failure. Both messages are
// stored beforehand, so the full one can be read even when the exception carries the short one.
void Conhecimento::falhaValidacao(const QString &titulo, const QString &mensagem)
{
    m_erroValidacao = titulo + QString::number(m_cte->ide.nCT) + kFimDeLinha + m_alertas;
    m_erroValidacaoCompleto = m_erroValidacao + kFimDeLinha + mensagem;
    throw EDAZuCTeException(componente().Configuracoes().Geral().ExibirErroSchema ? m_erroValidacaoCompleto
                                                                                 : m_erroValidacao);
}

// Checks the modal group first and then the whole document, each against its own schema. It works
// on the text already stored and writes none, so GerarXML, Assinar or a load must come first.
void Conhecimento::Validar()
{
    TDAZuCTe &c = componente();
    const TCTe &t = *m_cte;
    const QString titulo = u"Falha na validação dos dados do Conhecimento: "_s;
    const QString documento = elementoDocumento();
    if (documento.isEmpty())
        falhaValidacao(titulo, ElementoRaizCTe(t) + u" não encontrada no XML"_s);
    const double versao = t.infCTe.versao;
    QString erro;

    // Complements, annulments, value transport and a CT-e OS of another mode carry no modal
    // group of their own to check.
    const bool tipoComModal = t.ide.tpCTe == tcNormal || t.ide.tpCTe == tcSubstituto || ehSimplificado(t);
    const bool modeloComModal =
        t.ide.modelo == 57 ||
        (t.ide.modelo == 67 && t.ide.modal == dfe::mdRodoviario && t.ide.tpServ != tsTranspValores);
    if (tipoComModal && modeloComModal) {
        // The group inside infModal, past infModal's own attributes.
        QString modal = dfe::TextoEntre(documento, u"<infModal"_s, u"</infModal>"_s).trimmed();
        // The extracted text starts with infModal's attributes, such as versaoModal="4.00";
        // cutting after the first > leaves the group itself. With no > present, indexOf gives -1
        // and the text is kept whole.
        modal = modal.mid(modal.indexOf(u'>') + 1).trimmed();
        // A namespace already declared is removed first, because the insertion below would
        // otherwise repeat the attribute and the XML would not be well formed.
        modal.remove(u" xmlns=\""_s + c.GetNameSpaceURI() + u'"', Qt::CaseInsensitive);
        const TSchemaCTe schemaModal = TDAZuCTe::IdentificaSchemaModal(documento);
        // The modal's root is the element found inside infModal; it is checked in the namespace.
        const qsizetype abre = modal.indexOf(u'<');
        // The name ends at a space, a > or a slash, which covers attributes and empty elements.
        // For a root named rodo at position 0 the end is 5, where the namespace goes in.
        const qsizetype fimNome = modal.indexOf(QRegularExpression(u"[\\s>/]"_s), abre + 1);
        if (abre >= 0 && fimNome > abre)
            modal.insert(fimNome, u" xmlns=\""_s + c.GetNameSpaceURI() + u'"');
        modal = u"<?xml version=\"1.0\" encoding=\"UTF-8\" ?>"_s + modal;
        // The order matters: with an unknown modal the test stops before a schema name is asked
        // for, and the message says so.
        if (schemaModal == schErro || !c.SSL().Validar(modal, c.GerarNomeArqSchemaModal(documento, versao), erro))
            falhaValidacao(u"Falha na validação do Modal do Conhecimento: "_s,
                           schemaModal == schErro ? u"Modal não encontrado no XML"_s : erro);
    }

    // A layout whose schema is not installed is never let through unchecked: the file it needs
    // is named.
    const TLayOutCTe layout = LayOutDoDocumento(t);
    QString schema = c.GerarNomeArqSchema(layout, versao);
    // Version 4 gives a name ending in _v4.00.xsd.
    if (schema.isEmpty())
        schema = QDir(c.Configuracoes().Arquivos().PathSchemas())
                     .filePath(SchemaCTeToStr(LayOutCTeToSchema(layout)) + u"_v"_s + QString::number(versao, 'f', 2) +
                               u".xsd"_s);
    if (!c.SSL().Validar(documento, schema, erro))
        falhaValidacao(titulo, erro);
}

// Reports by return value where Validar throws. The stored message belongs to this check only
// after a false result, since success returns before setting it.
bool Conhecimento::VerificarAssinatura()
{
    const QString documento = elementoDocumento();
    QString erro;
    if (documento.isEmpty()) {
        erro = ElementoRaizCTe(*m_cte) + u" não encontrada no XML"_s;
    } else if (!dfe::XMLContemAssinatura(documento)) {
        erro = u"Documento não assinado"_s;
    } else {
        const security::SignatureCheck r = security::verifyXmlSignature(documento.toUtf8(), u"infCte"_s);
        if (r.valid)
            return true;
        erro = r.message;
    }
    m_erroValidacao = u"Falha na validação da assinatura do Conhecimento: "_s + QString::number(m_cte->ide.nCT) +
                      kFimDeLinha + erro;
    return false;
}

bool Conhecimento::ValidarRegrasdeNegocios()
{
    TConfiguracoesCTe &conf = componente().Configuracoes();
    ContextoRegrasCTe contexto;
    contexto.Ambiente = conf.WebServices().Ambiente;
    contexto.UFCodigo = conf.WebServices().UFCodigo();
    // An empty text means that no rule was broken. The rules read the data, so edits count here
    // even before the XML is written again.
    m_erroRegrasdeNegocios = RegrasNegocioCTe(*m_cte, contexto);
    return m_erroRegrasdeNegocios.isEmpty();
}

bool Conhecimento::LerXML(const QString &AXML)
{
    // The text is kept as it was loaded, signature included, instead of being rebuilt from the
    // data, since a rewriting could break the signature.
    SetXMLOriginal(AXML);
    // The reader parses the text as XML: entities are decoded in the values it takes, never
    // before, so a value holding "</tag>" cannot move a field.
    m_cteR->Leitor.Arquivo = dfe::SemDeclaracaoXML(AXML);
    return m_cteR->LerXml();
}

// An empty name becomes the key plus "-cte.xml". A name that holds a slash of either kind is taken
// as a complete path and PathArquivo is ignored; a bare name goes into PathArquivo or, when that
// is blank, into the configured folder for the date and issuer.
QString Conhecimento::CalcularNomeArquivoCompleto(QString NomeArquivo, QString PathArquivo)
{
    if (NomeArquivo.isEmpty()) {
        if (NumID().isEmpty())
            throw EDAZuCTeException(u"ID Inválido. Impossível Salvar XML"_s);
        NomeArquivo = NumID() + u"-cte.xml"_s;
    }
    const QString nome = QString(NomeArquivo).replace(u'\\', u'/');
    if (nome.contains(u'/'))
        return nome;
    if (PathArquivo.trimmed().isEmpty()) {
        TConfiguracoesCTe &conf = componente().Configuracoes();
        const QDate data = conf.Arquivos().EmissaoPathCTe ? m_cte->ide.dhEmi.date() : base::Clock::today();
        PathArquivo = conf.Arquivos().GetPathCTe(data, m_cte->Emit.CNPJ, m_cte->Emit.IE, 0);
    }
    return base::pathJoin(PathArquivo.trimmed(), nome);
}

bool Conhecimento::GravarXML(const QString &NomeArquivo, const QString &PathArquivo)
{
    // Existing text is saved as it stands: data changed since the last GerarXML is not in the
    // file.
    if (m_xmlOriginal.isEmpty())
        GerarXML();
    // The name is remembered, so a later Assinar saves to the same place.
    m_nomeArq = CalcularNomeArquivoCompleto(NomeArquivo, PathArquivo);
    return componente().Gravar(m_nomeArq, m_xmlOriginal, {}, true);
}

bool Conhecimento::GravarStream(QIODevice &AStream)
{
    if (m_xmlOriginal.isEmpty())
        GerarXML();
    EsvaziarFluxo(AStream);
    // The bytes are UTF-8, as the declaration added by SetXMLOriginal says. The stream is left at
    // its end, so a caller that reads it must seek back first.
    AStream.write(m_xmlOriginal.toUtf8());
    return true;
}

TDAZuCTeDACTEClass &Conhecimento::dacte() const
{
    if (!componente().DACTE())
        throw EDAZuCTeException(u"Componente DACTE não associado."_s);
    return *componente().DACTE();
}

void Conhecimento::Imprimir()
{
    dacte().ImprimirDACTE(m_cte.get());
}

void Conhecimento::ImprimirPDF()
{
    dacte().ImprimirDACTEPDF(m_cte.get());
}

bool Conhecimento::ImprimirPDF(QIODevice &AStream)
{
    // Fetched before the stream is emptied, so a missing DACTE throws with the caller's content
    // still intact.
    TDAZuCTeDACTEClass &d = dacte();
    EsvaziarFluxo(AStream);
    d.ImprimirDACTEPDF(AStream, m_cte.get());
    return true;
}

void Conhecimento::EnviarEmail(const QString &sPara, const QString &sAssunto, const QStringList &sMensagem,
                               bool EnviaPDF, const QStringList &sCC, const QStringList &Anexos,
                               const QStringList &sReplyTo)
{
    TDAZuCTe &c = componente();
    if (!c.MAIL || !c.MAIL->Mail)
        throw EDAZuCTeException(u"Componente DAZuMail não associado"_s);
    QStringList anexos = Anexos;
    QBuffer fluxo;
    fluxo.open(QIODevice::ReadWrite);
    GravarStream(fluxo);
    fluxo.seek(0);
    // Without a DACTE the message still goes out, with the XML alone. The PDF is produced first
    // because it is attached by its file path.
    if (EnviaPDF && c.DACTE()) {
        c.DACTE()->ImprimirDACTEPDF(m_cte.get());
        anexos << c.DACTE()->ArquivoPDF(*m_cte);
    }
    c.EnviarEmail(sPara, sAssunto, sMensagem, sCC, anexos, &fluxo, NumID() + u"-cte.xml"_s, sReplyTo);
}

Conhecimento &TConhecimentos::Add()
{
    // Items are held by pointer, so the returned reference stays good when the vector grows, until
    // the item itself is removed.
    m_itens.push_back(std::make_unique<Conhecimento>(*this));
    return *m_itens.back();
}

Conhecimento &TConhecimentos::Insert(int Index)
{
    // An index out of range is brought to the nearest end: with three items, 10 appends and -1
    // inserts at the front.
    auto it = m_itens.insert(m_itens.begin() + std::clamp(Index, 0, Count()), std::make_unique<Conhecimento>(*this));
    return **it;
}

void TConhecimentos::GerarCTe()
{
    for (auto &item : m_itens)
        item->GerarXML();
}

void TConhecimentos::Assinar()
{
    // An exception ends the loop: items before it stay signed and those after it are not tried.
    // Validar stops in the same way.
    for (auto &item : m_itens)
        item->Assinar();
}

void TConhecimentos::Validar()
{
    for (auto &item : m_itens)
        item->Validar();
}

bool TConhecimentos::VerificarAssinatura(QString &Erros)
{
    Erros.clear();
    // An empty list counts as a failure here, while ValidarRegrasdeNegocios accepts one.
    if (m_itens.empty()) {
        Erros = u"Nenhum CTe carregado"_s;
        return false;
    }
    bool ok = true;
    for (auto &item : m_itens) {
        if (!item->VerificarAssinatura()) {
            ok = false;
            Erros += item->ErroValidacao() + kFimDeLinha;
        }
    }
    return ok;
}

bool TConhecimentos::ValidarRegrasdeNegocios(QString &Erros)
{
    Erros.clear();
    bool ok = true;
    // Goes on after a failure, so Erros gathers the messages of every failing item.
    for (auto &item : m_itens) {
        if (item->ValidarRegrasdeNegocios())
            continue;
        ok = false;
        Erros += item->ErroRegrasdeNegocios() + kFimDeLinha;
    }
    return ok;
}

TDAZuCTeDACTEClass &TConhecimentos::dacte() const
{
    if (!m_owner.DACTE())
        throw EDAZuCTeException(u"Componente DACTE não associado."_s);
    return *m_owner.DACTE();
}

void TConhecimentos::Imprimir()
{
    dacte().ImprimirDACTE();
}

void TConhecimentos::ImprimirPDF()
{
    dacte().ImprimirDACTEPDF();
}

void TConhecimentos::ImprimirPDF(QIODevice &AStream)
{
    dacte().ImprimirDACTEPDF(AStream);
}

bool TConhecimentos::LoadFromFile(const QString &CaminhoArquivo, bool AGerarCTe)
{
    QFile arquivo(CaminhoArquivo);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw EDAZuCTeException(u"Não foi possível abrir o arquivo: "_s + CaminhoArquivo);
    const int antes = Count();
    const bool adicionou = LoadFromString(base::fromUnicodeOrWindows1252(arquivo.readAll()), AGerarCTe);
    // Only items added by this call get the path. It is set after loading, so a GerarXML made
    // during the load has no file name to recompute.
    for (int i = antes; i < Count(); ++i)
        Items(i).SetNomeArq(CaminhoArquivo);
    return adicionou;
}

bool TConhecimentos::LoadFromStream(QIODevice &AStream, bool AGerarCTe)
{
    if (!AStream.isOpen())
        AStream.open(QIODevice::ReadOnly);
    AStream.seek(0);
    return LoadFromString(base::fromUnicodeOrWindows1252(AStream.readAll()), AGerarCTe);
}

bool TConhecimentos::LoadFromIni(const QString &AIniString)
{
    Add();
    try {
        m_itens.back()->LerArqIni(AIniString);
    } catch (...) {
        // Takes away just the item added above, so a failed read leaves the list as it was.
        m_itens.pop_back();
        throw;
    }
    return true;
}

QString TConhecimentos::GerarIni() const
{
    // Gives the first document alone, and an empty text for an empty list.
    return m_itens.empty() ? QString() : m_itens.front()->GerarCTeIni();
}

bool TConhecimentos::LoadFromString(QString AXMLString, bool AGerarCTe)
{
    // trimmed() does not remove a byte order mark, which would then stand in front of the XML
    // declaration.
    if (AXMLString.startsWith(QChar(0xFEFF)))
        AXMLString.remove(0, 1);
    QString resto = dfe::SemDeclaracaoXML(AXMLString.trimmed()).trimmed();
    // Whichever kind closes first is the next document, so a text mixing kinds gives each.
    QStringList pecas;
    for (;;) {
        const TipoDocumento *proximo = nullptr;
        qsizetype menor = -1;
        for (const TipoDocumento &tipo : kTipos) {
            // The closing > is part of the search, so the end of a CTe is not found inside the end
            // of a CTeOS or CTeSimp.
            const qsizetype p = resto.indexOf(u"</"_s + tipo.raiz + u'>');
            if (p >= 0 && (menor < 0 || p < menor)) {
                menor = p;
                proximo = &tipo;
            }
        }
        if (!proximo)
            break;
        const QStringList uma = dfe::SepararDocumentos(resto, proximo->raiz, proximo->envoltorios, u"protCTe"_s);
        if (uma.isEmpty())
            break;
        pecas << uma.first();
        // The cut is by length from the start, so it counts on the piece being the beginning of
        // resto. The loop ends when no known closing tag is left or no piece comes out.
        resto = resto.mid(uma.first().size()).trimmed();
    }

    const int antes = Count();
    for (const QString &peca : pecas) {
        Conhecimento &item = Add();
        try {
            item.LerXML(peca);
            if (AGerarCTe)
                item.GerarXML();
        } catch (...) {
            // Nothing of this text stays behind: a later send must not find half of it.
            m_itens.resize(antes);
            throw;
        }
    }
    // A text without a recognised document gives false, not an exception.
    return Count() > antes;
}

bool TConhecimentos::GravarXML(const QString &PathNomeArquivo)
{
    const QString caminho = QString(PathNomeArquivo).replace(u'\\', u'/');
    // An empty path, a trailing slash or an existing folder means a folder. So "saida/a.xml" gives
    // the name a.xml in saida, while a plain "a.xml" leaves the folder empty and GravarXML of the
    // item uses the configured one.
    const bool ehPasta = caminho.isEmpty() || caminho.endsWith(u'/') || QFileInfo(caminho).isDir();
    const QString nome = ehPasta ? QString() : QFileInfo(caminho).fileName();
    const QString pasta = ehPasta ? caminho : (caminho.contains(u'/') ? QFileInfo(caminho).path() : QString());
    // Each document would replace the one before in a single file.
    if (!nome.isEmpty() && Count() > 1)
        throw EDAZuCTeException(u"Informe uma pasta para gravar mais de um conhecimento: um único nome de arquivo "
                                "faria cada conhecimento substituir o anterior."_s);
    // Stops at the first failed save; files already written stay.
    for (auto &item : m_itens)
        if (!item->GravarXML(nome, pasta))
            return false;
    return true;
}

} // namespace cte
