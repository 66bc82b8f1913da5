// The MDF-e component's operations over its services: the send of the loaded manifest and the
// protocol query.
#include "documents/mdfe/component/DAZuMDFe.h"

#include "documents/dfe/FuncoesFiscais.h"
#include "documents/mdfe/services/WebServicesMDFe.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"

#include <QBuffer>

namespace mdfe {

using namespace Qt::StringLiterals;

// Runs the component's online operations: sending, querying, registering events, cancelling and
// fetching distributed documents. They share one set of service objects, reused between calls, so
// an operation fills or clears the fields it depends on before executing. Cancelling is built from
// the others: it queries the manifest, fills the shared EventoMDFe and hands it to EnviarEvento.
// Most failures are reported through GerarException, which a log handler may silence, and the
// return value then carries the failure.
bool TDAZuMDFe::Enviar(const QString &ALote, bool Imprimir, bool ASincrono)
{
    // A new send starts from clean service results; the manifests keep what they were given.
    WebServices().Enviar.Clear();
    WebServices().Retorno.Clear();
    if (Manifestos().Count() <= 0)
        GerarException(u"ERRO: Nenhum MDF-e adicionado ao Lote"_s);
    if (Manifestos().Count() > 1)
        GerarException(u"ERRO: Conjunto de MDF-e transmitidos (máximo de 1 MDF-e) excedido. Quantidade atual: "_s +
                       QString::number(Manifestos().Count()));
    // Signing comes first because it regenerates the XML, and validation prefers the signed text.
    // An exception in either step stops the send before anything is transmitted.
    Manifestos().Assinar();
    Manifestos().Validar();
    const bool resultado = WebServices().Envia(ALote, ASincrono);
    // Printing follows the authority's answer: Confirmado() holds for status 100 or 150, so a
    // denied manifest is not printed.
    if (DAMDFE() && Imprimir)
        for (int i = 0; i < Manifestos().Count(); ++i)
            if (Manifestos()[i].Confirmado())
                Manifestos()[i].Imprimir();
    return resultado;
}

bool TDAZuMDFe::Consultar(const QString &AChave, bool AExtrairEventos)
{
    Q_UNUSED(AExtrairEventos); // the answer's events are always read into the query's results
    TMDFeConsulta &consulta = WebServices().Consulta;
    if (Manifestos().Count() == 0 && AChave.trimmed().isEmpty()) {
        GerarException(u"ERRO: Nenhum MDF-e ou Chave Informada!"_s);
        // Reached when a log handler silences the report; without it the code would go on with
        // neither a key nor a manifest.
        return false;
    }
    if (!AChave.trimmed().isEmpty()) {
        Manifestos().Clear();
        consulta.SetMDFeChave(AChave);
        return consulta.Executar();
    }
    bool todas = true;
    for (int i = 0; i < Manifestos().Count(); ++i) {
        consulta.SetMDFeChave(Manifestos()[i].NumID());
        // Executar() stands on the left so that it runs even after a failure; the other way round,
        // && would skip the remaining queries. Results true, false, true still make three queries
        // and return false.
        todas = consulta.Executar() && todas;
    }
    return todas;
}

bool TDAZuMDFe::EnviarEvento(qint64 idLote)
{
    if (EventoMDFe().Evento.Count() <= 0) {
        GerarException(u"ERRO: Nenhum Evento adicionado ao Lote"_s);
        return false;
    }
    if (EventoMDFe().Evento.Count() > 1) {
        GerarException(u"ERRO: Conjunto de Eventos transmitidos (máximo de 1) excedido. Quantidade atual: "_s +
                       QString::number(EventoMDFe().Evento.Count()));
        return false;
    }
    TMDFeEnvEvento &servico = WebServices().EnvEvento;
    servico.idLote = idLote;
    TInfEvento &ev = EventoMDFe().Evento[0].InfEvento;
    // Zero means the caller set no sequence number, and the event goes out as the first; another
    // value is kept.
    if (ev.nSeqEvento == 0)
        ev.nSeqEvento = 1;
    ev.tpAmb = Configuracoes().WebServices().Ambiente;
    // With no manifest loaded the event goes as the caller filled it, and nothing below completes
    // it.
    if (Manifestos().Count() > 0) {
        const QString chave = dfe::SomenteNumeros(ev.chMDFe);
        // An event without a key takes the first loaded manifest. With a key, the loop compares
        // digits with digits, since NumID() also drops the non-digits.
        TManifesto *m = chave.isEmpty() ? &Manifestos()[0] : nullptr;
        for (int i = 0; !m && i < Manifestos().Count(); ++i)
            if (Manifestos()[i].NumID() == chave)
                m = &Manifestos()[i];
        // The steps below need the manifest: a log handler may silence this report, never skip it.
        if (!m)
            throw EDAZuMDFeException(u"Não existe MDFe com a chave ["_s + chave + u"] carregado"_s);
        if (ev.CNPJCPF.trimmed().isEmpty())
            ev.CNPJCPF = m->MDFe().Emit.CNPJCPF;
        // Must come before the protocol step, which queries by ev.chMDFe.
        if (chave.isEmpty())
            ev.chMDFe = m->NumID();
        // A cancellation must name the authorisation's protocol. It is taken from the event
        // itself, then from the loaded manifest, and last from a query to the authority.
        if (ev.tpEvento == dfe::teCancelamento && ev.detEvento.nProt.trimmed().isEmpty()) {
            ev.detEvento.nProt = m->MDFe().procMDFe.nProt;
            if (ev.detEvento.nProt.trimmed().isEmpty()) {
                TMDFeConsulta &consulta = WebServices().Consulta;
                consulta.SetMDFeChave(ev.chMDFe);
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

bool TDAZuMDFe::Cancelamento(const QString &AJustificativa, int ALote)
{
    if (Manifestos().Count() == 0) {
        GerarException(u"ERRO: Nenhum MDF-e Informado!"_s);
        return false;
    }
    for (int i = 0; i < Manifestos().Count(); ++i) {
        TManifesto &m = Manifestos()[i];
        TMDFeConsulta &consulta = WebServices().Consulta;
        consulta.SetMDFeChave(m.NumID());
        // Thrown directly, so a log handler cannot silence it and the loop stops. With three
        // manifests and a failed query on the second, the first has already been handled and the
        // third is untouched.
        if (!consulta.Executar())
            throw base::Error(consulta.Msg());
        // EnviarEvento refuses more than one event, so the one left from the previous turn has to
        // go before the next is added.
        EventoMDFe().Evento.Clear();
        TInfEvento &ev = EventoMDFe().Evento.New()->InfEvento;
        ev.CNPJCPF = m.MDFe().Emit.CNPJCPF;
        bool ok = false;
        // An access key begins with the numeric code of the issuing state: a key starting "35"
        // gives 35. A key whose first two characters are no number gives 0.
        const int orgao = consulta.MDFeChave().left(2).toInt(&ok);
        ev.SetcOrgao(ok ? orgao : 0);
        ev.dhEvento = base::Clock::now();
        ev.tpEvento = dfe::teCancelamento;
        ev.chMDFe = consulta.MDFeChave();
        // The authorisation's number: the query never puts an event's protocol there.
        ev.detEvento.nProt = !m.MDFe().procMDFe.nProt.isEmpty() ? m.MDFe().procMDFe.nProt : consulta.Protocolo;
        ev.detEvento.xJust = AJustificativa;
        // A failure keeps its own cause (signature, schema, transport, or the authority's answer).
        EnviarEvento(ALote);
    }
    return true;
}

bool TDAZuMDFe::GravarStream(QIODevice &AStream)
{
    // Text already written is reused, so a change made to the event afterwards does not show in
    // the stream unless GerarXml runs again.
    if (EventoMDFe().XmlEnvio.isEmpty())
        EventoMDFe().GerarXml();
    EsvaziarFluxo(AStream);
    AStream.write(EventoMDFe().XmlEnvio.toUtf8());
    return true;
}

bool TDAZuMDFe::ConsultarMDFeNaoEnc(const QString &ACNPJCPF)
{
    return WebServices().ConsultaMDFeNaoEnc(ACNPJCPF);
}

namespace {

// The distribution service object is shared, so its search fields are all set here, the unused
// ones to empty. Otherwise an NSU from an earlier call would mix with the new search.
bool distribuir(TDAZuMDFe &c, const QString &cnpjCpf, const QString &ultNSU, const QString &nsu)
{
    TDistribuicaoDFe &d = c.WebServices().DistribuicaoDFe;
    d.CNPJCPF = cnpjCpf;
    d.ultNSU = ultNSU;
    d.NSU = nsu;
    d.chMDFe.clear();
    const bool resultado = d.Executar();
    if (!resultado)
        c.GerarException(d.Msg());
    return resultado;
}

} // namespace

bool TDAZuMDFe::DistribuicaoDFePorUltNSU(const QString &ACNPJCPF, const QString &AultNSU)
{
    return distribuir(*this, ACNPJCPF, AultNSU, QString());
}

bool TDAZuMDFe::DistribuicaoDFePorNSU(const QString &ACNPJCPF, const QString &ANSU)
{
    return distribuir(*this, ACNPJCPF, QString(), ANSU);
}

bool TDAZuMDFe::DistribuicaoDFePorChaveMDFe(const QString &, const QString &)
{
    GerarException(u"Aguardando a SEFAZ implementar esse recurso já existente para a NF-e."_s);
    return false;
}

bool TDAZuMDFe::EnviarEmailEvento(const QString &sPara, const QString &sAssunto, const QStringList &sMensagem,
                                  const QStringList &sCC, const QStringList &Anexos, const QStringList &sReplyTo)
{
    QStringList anexos = Anexos;
    QBuffer fluxo;
    fluxo.open(QIODevice::ReadWrite);
    GravarStream(fluxo);
    // Writing left the position at the end; the mailing needs to read from the start.
    fluxo.seek(0);
    // The PDF only when a printer can make it: the XML alone is still worth sending.
    if (DAMDFE()) {
        // The printer sets ArquivoPDF while printing, so it is read afterwards. Without a linked
        // printer this call would throw, hence the test around it.
        ImprimirEventoPDF();
        if (!DAMDFE()->ArquivoPDF.isEmpty())
            anexos << DAMDFE()->ArquivoPDF;
    }
    // Without an event the digits are empty, and the attachment is named just
    // "-procEventoMDFe.xml".
    const QString id = EventoMDFe().Evento.Count() > 0 ? dfe::SomenteNumeros(EventoMDFe().Evento[0].InfEvento.Id)
                                                       : QString();
    EnviarEmail(sPara, sAssunto, sMensagem, sCC, anexos, &fluxo, id + u"-procEventoMDFe.xml"_s, sReplyTo);
    return true;
}

void TDAZuMDFe::ImprimirEvento()
{
    if (!DAMDFE())
        throw EDAZuMDFeException(u"Componente DAMDFE não associado."_s);
    DAMDFE()->ImprimirEVENTO();
}

// Throws without a printer, while EnviarEmailEvento tests for one first and leaves the PDF out.
void TDAZuMDFe::ImprimirEventoPDF()
{
    if (!DAMDFE())
        throw EDAZuMDFeException(u"Componente DAMDFE não associado."_s);
    DAMDFE()->ImprimirEVENTOPDF();
}

} // namespace mdfe
