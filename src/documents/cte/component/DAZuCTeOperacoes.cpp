// The CT-e component's operations over its services: send, protocol query, cancellation,
// events, number voiding, distribution and the event's XML by stream and e-mail.
#include "documents/cte/component/DAZuCTe.h"

#include "documents/dfe/FuncoesFiscais.h"
#include "documents/cte/services/WebServicesCTe.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"

#include <QBuffer>

namespace cte {

using namespace Qt::StringLiterals;

// Runs the whole send in a fixed order: check the batch size, sign, validate, transmit, then
// print. The result is what the service answered and does not depend on the printing.
bool TDAZuCTe::Enviar(const QString &ALote, bool Imprimir, bool ASincrono)
{
    // A new send starts from clean service results; the documents keep what they were given.
    WebServices().Enviar.Clear();
    WebServices().Retorno.Clear();
    const int quantos = Conhecimentos().Count();
    if (quantos <= 0)
        GerarException(u"ERRO: Nenhum CT-e adicionado ao Lote"_s);
    // The limits depend on the mode. With two documents, a synchronous send is refused here and an
    // asynchronous one goes on; with 51 the asynchronous one is refused as well.
    if (ASincrono && quantos > 1)
        GerarException(u"ERRO: Conjunto de CT-e transmitidos (máximo de 1 CT-e) excedido. Quantidade atual: "_s +
                       QString::number(quantos));
    if (!ASincrono && quantos > 50)
        GerarException(u"ERRO: Conjunto de CT-e transmitidos (máximo de 50 CT-e) excedido. Quantidade atual: "_s +
                       QString::number(quantos));
    // Signing comes before validation, so the validation runs on documents that have already been
    // through the signing step.
    Conhecimentos().Assinar();
    Conhecimentos().Validar();
    // The document's own kind chooses the path, whatever model the settings name.
    const bool os = quantos > 0 && Conhecimentos()[0].CTe().ide.modelo == 67;
    // The first document speaks for the whole batch, so documents of model 67 and of other models
    // must not be mixed. EnviaOS takes no mode, so on that path ASincrono counts for the size
    // limit alone.
    const bool resultado = os ? WebServices().EnviaOS(ALote) : WebServices().Envia(ALote, ASincrono);
    // Printing is decided per document and not by resultado: when part of a batch is confirmed,
    // that part is printed even if the send as a whole returned false.
    if (DACTE() && Imprimir)
        for (int i = 0; i < Conhecimentos().Count(); ++i)
            if (Conhecimentos()[i].Confirmado())
                Conhecimentos()[i].Imprimir();
    return resultado;
}

// Works in two modes. A given key is queried alone and replaces the loaded documents; without a
// key, the loaded documents are queried one after another through the same service object.
bool TDAZuCTe::Consultar(const QString &AChave, bool AExtrairEventos)
{
    TCTeConsulta &consulta = WebServices().Consulta;
    if (Conhecimentos().Count() == 0 && AChave.trimmed().isEmpty()) {
        GerarException(u"ERRO: Nenhum CT-e ou Chave Informada!"_s);
        return false;
    }
    // The flag lives on the service object, which outlasts this call, so it is set before the
    // first query in both modes.
    consulta.ExtrairEventos = AExtrairEventos;
    if (!AChave.trimmed().isEmpty()) {
        // The loaded documents are dropped before the query runs, so the caller no longer has them
        // even when the query fails.
        Conhecimentos().Clear();
        consulta.SetCTeChave(AChave);
        return consulta.Executar();
    }
    // The callers read the answer of every query; the result says whether all were found.
    bool todas = true;
    for (int i = 0; i < Conhecimentos().Count(); ++i) {
        consulta.SetCTeChave(Conhecimentos()[i].NumID());
        // Executar stands on the left of && so that it runs even after an earlier failure. Answers
        // of true, false, true make three queries and return false; with the operands swapped the
        // third query would be skipped.
        todas = consulta.Executar() && todas;
    }
    return todas;
}

// Cancels the loaded documents one at a time: query the document, build one event from the answer,
// send it through EnviarEvento. An exception stops the loop, and the documents cancelled before it
// stay cancelled.
bool TDAZuCTe::Cancelamento(const QString &AJustificativa, qint64 ALote)
{
    if (Conhecimentos().Count() == 0) {
        GerarException(u"ERRO: Nenhum CT-e Informado!"_s);
        return false;
    }
    for (int i = 0; i < Conhecimentos().Count(); ++i) {
        Conhecimento &c = Conhecimentos()[i];
        TCTeConsulta &consulta = WebServices().Consulta;
        consulta.SetCTeChave(c.NumID());
        // The event needs the key and protocol that this query brings, so a failed query ends the
        // operation by a direct throw and not through GerarException.
        if (!consulta.Executar())
            throw base::Error(consulta.Msg());
        // Throws away events the caller had added and leaves exactly one in the list, which is the
        // number EnviarEvento accepts.
        EventoCTe().Evento.Clear();
        TInfEvento &ev = EventoCTe().Evento.New()->InfEvento;
        ev.CNPJ = c.CTe().Emit.CNPJ;
        bool ok = false;
        // The key begins with the two-digit state code, so a key starting with 35 gives 35. Text
        // that is no number gives 0, and TInfEvento::cOrgao then works the code out from the key.
        const int orgao = consulta.CTeChave().left(2).toInt(&ok);
        ev.SetcOrgao(ok ? orgao : 0);
        ev.dhEvento = base::Clock::now();
        ev.tpEvento = dfe::teCancelamento;
        ev.chCTe = consulta.CTeChave();
        // The protocol comes from the answer just received. When it is filled here, EnviarEvento
        // skips its own search for one.
        ev.detEvento.nProt = consulta.Protocolo;
        ev.detEvento.xJust = AJustificativa;
        // A failure keeps its own cause (signature, schema, transport, or the authority's answer).
        EnviarEvento(ALote);
    }
    return true;
}

// Completes the event from the settings and the loaded documents, then sends it. What the caller
// filled in is kept, except the environment, which is overwritten.
bool TDAZuCTe::EnviarEvento(qint64 ALote)
{
    const int quantos = EventoCTe().Evento.Count();
    if (quantos <= 0) {
        GerarException(u"ERRO: Nenhum Evento adicionado ao Lote"_s);
        return false;
    }
    // More than 20 events get this message and 2 to 20 get the next one, so a single event is what
    // passes both checks.
    if (quantos > 20) {
        GerarException(u"ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: "_s +
                       QString::number(quantos));
        return false;
    }
    // One eventoCTe carries one event: a second one would be signed and never sent.
    if (quantos > 1) {
        GerarException(u"ERRO: Conjunto de Eventos transmitidos (máximo de 1) excedido. Quantidade atual: "_s +
                       QString::number(quantos));
        return false;
    }
    TCTeEnvEvento &servico = WebServices().EnvEvento;
    servico.idLote = ALote;
    for (int i = 0; i < quantos; ++i) {
        TInfEvento &ev = EventoCTe().Evento[i].InfEvento;
        if (ev.nSeqEvento == 0)
            ev.nSeqEvento = 1;
        ev.tpAmb = Configuracoes().WebServices().Ambiente;
        // With no document loaded there is nothing to complete the event from: it goes out with
        // the author, key and protocol the caller gave.
        if (Conhecimentos().Count() == 0)
            continue;
        const QString chave = dfe::SomenteNumeros(ev.chCTe);
        // An event without a key belongs to the first loaded document. Otherwise the key is
        // reduced to its digits and must equal the NumID of a loaded document.
        Conhecimento *c = chave.isEmpty() ? &Conhecimentos()[0] : nullptr;
        for (int j = 0; !c && j < Conhecimentos().Count(); ++j)
            if (Conhecimentos()[j].NumID() == chave)
                c = &Conhecimentos()[j];
        // The steps below need the document: a log handler may silence this report, never skip it.
        if (!c)
            throw EDAZuCTeException(u"Não existe CTe com a chave ["_s + chave + u"] carregado"_s);
        if (ev.CNPJ.trimmed().isEmpty())
            ev.CNPJ = c->CTe().Emit.CNPJ;
        if (chave.isEmpty())
            ev.chCTe = c->NumID();
        // A cancellation takes its protocol from the first source that has one: the event itself,
        // the authorization stored in the document, and last a query to the authority.
        if (ev.tpEvento == dfe::teCancelamento && ev.detEvento.nProt.trimmed().isEmpty()) {
            ev.detEvento.nProt = c->CTe().procCTe.nProt;
            if (ev.detEvento.nProt.trimmed().isEmpty()) {
                TCTeConsulta &consulta = WebServices().Consulta;
                consulta.SetCTeChave(ev.chCTe);
                if (!consulta.Executar()) {
                    GerarException(consulta.Msg());
                    return false;
                }
                ev.detEvento.nProt = consulta.Protocolo;
            }
        }
    }
    const bool resultado = servico.Executar();
    if (!resultado)
        GerarException(servico.Msg());
    return resultado;
}

// The document model comes from the settings and not from the loaded documents, so it must be
// configured before numbers are voided.
bool TDAZuCTe::Inutilizar(const QString &ACNPJ, const QString &AJustificativa, int Ano, int Serie, int NumeroInicial,
                          int NumeroFinal)
{
    return WebServices().Inutiliza(ACNPJ, AJustificativa, Ano, Configuracoes().Geral().ModeloDFCodigo(), Serie,
                                   NumeroInicial, NumeroFinal);
}

// Common path of the queries by last NSU and by single NSU. The two wrappers differ in which of
// the two arguments they leave empty.
bool TDAZuCTe::DistribuicaoDFe(int AcUFAutor, const QString &ACNPJCPF, const QString &AultNSU, const QString &ANSU,
                               const QString &AchCTe)
{
    if (!AchCTe.trimmed().isEmpty()) {
        GerarException(u"Aguardando a SEFAZ implementar consulta pela chave, já existente para a NF-e."_s);
        return false;
    }
    cte::TDistribuicaoDFe &d = WebServices().DistribuicaoDFe;
    d.cUFAutor = AcUFAutor;
    d.CNPJCPF = ACNPJCPF;
    d.ultNSU = AultNSU;
    d.NSU = ANSU;
    // The service object is reused between calls, so a key left in it would otherwise go along
    // with this request.
    d.chCTe.clear();
    const bool resultado = d.Executar();
    if (!resultado)
        GerarException(d.Msg());
    return resultado;
}

bool TDAZuCTe::DistribuicaoDFePorUltNSU(int AcUFAutor, const QString &ACNPJCPF, const QString &AultNSU)
{
    return DistribuicaoDFe(AcUFAutor, ACNPJCPF, AultNSU, QString());
}

bool TDAZuCTe::DistribuicaoDFePorNSU(int AcUFAutor, const QString &ACNPJCPF, const QString &ANSU)
{
    return DistribuicaoDFe(AcUFAutor, ACNPJCPF, QString(), ANSU);
}

// Sends nothing. It reports the refusal, and false is the answer when that report does not end in
// an exception.
bool TDAZuCTe::DistribuicaoDFePorChaveCTe(int, const QString &, const QString &)
{
    GerarException(u"Aguardando a SEFAZ implementar esse recurso já existente para a NF-e."_s);
    return false;
}

bool TDAZuCTe::GravarStream(QIODevice &AStream)
{
    // A text already generated is written as it stands. After a change to the event, GerarXml must
    // run again or XmlEnvio be emptied for the change to show up here.
    if (EventoCTe().XmlEnvio.isEmpty())
        EventoCTe().GerarXml();
    EsvaziarFluxo(AStream);
    // UTF-8 bytes: the reasons and corrections keep their accents.
    AStream.write(EventoCTe().XmlEnvio.toUtf8());
    return true;
}

bool TDAZuCTe::EnviarEmailEvento(const QString &sPara, const QString &sAssunto, const QStringList &sMensagem,
                                 const QStringList &sCC, const QStringList &Anexos, const QStringList &sReplyTo)
{
    // The attachments are copied so that the PDF is added for this message and the caller's list
    // stays as it was.
    QStringList anexos = Anexos;
    QBuffer fluxo;
    fluxo.open(QIODevice::ReadWrite);
    GravarStream(fluxo);
    // Writing left the position at the end of the buffer; without the rewind a reader would find
    // nothing to attach.
    fluxo.seek(0);
    // The PDF only when a printer can make it: the XML alone is still worth sending.
    if (DACTE()) {
        const QString pdf = ImprimirEventoPDF();
        if (!pdf.isEmpty())
            anexos << pdf;
    }
    // The Id is filled in while the XML is generated, so GravarStream has to come first. Its "ID"
    // prefix is dropped for the file name; with no event the name is just "-procEventoCTe.xml".
    const QString id =
        EventoCTe().Evento.Count() > 0 ? dfe::SomenteNumeros(EventoCTe().Evento[0].InfEvento.Id) : QString();
    EnviarEmail(sPara, sAssunto, sMensagem, sCC, anexos, &fluxo, id + u"-procEventoCTe.xml"_s, sReplyTo);
    return true;
}

namespace {

// Turns a missing printer into an exception, so the print methods below can use the reference
// without testing it.
TDAZuCTeDACTEClass &dacteLigado(const TDAZuCTe &componente)
{
    if (!componente.DACTE())
        throw EDAZuCTeException(u"Componente DACTE não associado."_s);
    return *componente.DACTE();
}

} // namespace

// The loaded document of the first event's key (or none), whose parties the print shows.
const TCTe *TDAZuCTe::documentoDoEvento()
{
    if (EventoCTe().Evento.Count() == 0)
        return nullptr;
    const QString chave = dfe::SomenteNumeros(EventoCTe().Evento[0].InfEvento.chCTe);
    for (int j = 0; j < Conhecimentos().Count(); ++j)
        if (Conhecimentos()[j].NumID() == chave)
            return &Conhecimentos()[j].CTe();
    return nullptr;
}

void TDAZuCTe::ImprimirEvento()
{
    // The document may be null when none matches the event's key; it is handed to the printer that
    // way.
    dacteLigado(*this).ImprimirEVENTO(EventoCTe(), documentoDoEvento());
}

QString TDAZuCTe::ImprimirEventoPDF()
{
    return dacteLigado(*this).ImprimirEVENTOPDF(EventoCTe(), documentoDoEvento());
}

void TDAZuCTe::ImprimirInutilizacao()
{
    dacteLigado(*this).ImprimirINUTILIZACAO(InutCTe());
}

QString TDAZuCTe::ImprimirInutilizacaoPDF()
{
    return dacteLigado(*this).ImprimirINUTILIZACAOPDF(InutCTe());
}

} // namespace cte
