// The component's operations that drive the protocol-query, event, voiding, CSC and distribution
// services, and the printing and mailing of events.
#include "documents/nfe/DAZuNFe.h"

#include "documents/dfe/FuncoesFiscais.h"
#include "documents/nfe/ConsultaNFe.h"
#include "documents/nfe/DistribuicaoDFe.h"
#include "documents/nfe/EnvEventoNFe.h"
#include "documents/nfe/NFeInutilizacao.h"
#include "documents/nfe/WebServicesNFe.h"

#include <QBuffer>

using namespace dfe;

namespace nfe {

using namespace Qt::StringLiterals;

namespace {

// Runs a service whose refusal the operation raises with the service's message.
bool executarOuLevantar(TDAZuNFe &componente, TNFeWebService &servico)
{
    const bool resultado = servico.Executar();
    if (!resultado)
        componente.GerarException(servico.Msg());
    return resultado;
}

} // namespace

// With a key, queries that one document; without one, queries each loaded note in turn. The result
// of each Executar is not passed on: true means that the queries were run, and the answer is read
// from WebServices().Consulta().
bool TDAZuNFe::Consultar(const QString &AChave, bool AExtrairEventos)
{
    if (NotasFiscais().Count() == 0 && AChave.isEmpty())
        GerarException(u"ERRO: Nenhuma Nota Fiscal Eletrônica ou Chave Informada!"_s);
    TNFeConsulta &consulta = WebServices().Consulta();
    if (!AChave.isEmpty()) {
        // A query by key empties the loaded notes, so a caller that still needs them has to load
        // them again.
        NotasFiscais().Clear();
        consulta.SetNFeChave(AChave);
        consulta.ExtrairEventos = AExtrairEventos;
        consulta.Executar();
        return true;
    }
    for (int i = 0; i < NotasFiscais().Count(); ++i) {
        consulta.SetNFeChave(NotasFiscais()[i].NumID());
        consulta.ExtrairEventos = AExtrairEventos;
        consulta.Executar();
    }
    return true;
}

// Completes the events in EventoNFe and sends them as one batch. What the caller left empty is
// taken from the loaded notes or, for a cancellation's protocol, from a query. With no note loaded
// only the sequence number and the environment are set.
bool TDAZuNFe::EnviarEvento(qint64 idLote)
{
    TInfEventoCollection &eventos = EventoNFe().Evento;
    if (eventos.Count() <= 0)
        GerarException(u"ERRO: Nenhum Evento adicionado ao Lote"_s);
    // Exactly 20 events pass and 21 are refused. The batch writer checks the same limit with its
    // own constant, kMaximoEventos, so both have to change together.
    if (eventos.Count() > 20)
        GerarException(u"ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: "_s +
                       QString::number(eventos.Count()));
    TNFeEnvEvento &envio = WebServices().EnvEvento();
    envio.idLote = idLote;
    for (int i = 0; i < eventos.Count(); ++i) {
        TInfEvento &inf = eventos[i].InfEvento;
        if (inf.nSeqEvento == 0)
            inf.nSeqEvento = 1;
        inf.tpAmb = Configuracoes().WebServices().Ambiente;
        if (NotasFiscais().Count() == 0)
            continue;
        const QString chave = dfe::ChaveAcessoSemFormatacao(inf.chNFe);
        // An event without a key belongs to the first loaded note; one with a key must match a
        // loaded note's NumID exactly, after its formatting is removed.
        NotaFiscal *nota = &NotasFiscais()[0];
        if (!chave.isEmpty()) {
            nota = nullptr;
            for (int j = 0; j < NotasFiscais().Count() && !nota; ++j)
                if (NotasFiscais()[j].NumID() == chave)
                    nota = &NotasFiscais()[j];
            if (!nota)
                GerarException(u"Não existe NFe com a chave ["_s + chave + u"] carregada"_s);
            if (!nota)
                return false;
        }
        if (inf.CNPJ.trimmed().isEmpty())
            inf.CNPJ = nota->NFe().Emit.CNPJCPF;
        if (chave.isEmpty())
            inf.chNFe = nota->NumID();
        // Only a cancellation without a protocol goes on from here; other kinds, and a
        // cancellation that brought its own, are complete.
        if (inf.tpEvento != dfe::teCancelamento || !inf.detEvento.nProt.trimmed().isEmpty())
            continue;
        // The loaded note's protocol is tried first and the service is queried only when that is
        // blank, which saves a call.
        inf.detEvento.nProt = nota->NFe().procNFe.nProt;
        if (inf.detEvento.nProt.trimmed().isEmpty()) {
            TNFeConsulta &consulta = WebServices().Consulta();
            consulta.SetNFeChave(inf.chNFe);
            if (!consulta.Executar())
                GerarException(consulta.Msg());
            inf.detEvento.nProt = consulta.Protocolo;
        }
    }
    return executarOuLevantar(*this, envio);
}

// Cancels the loaded notes one at a time, each in a batch of its own with the same ALote. A
// refusal raised at the second of three notes therefore leaves the first already sent and the
// third not tried.
bool TDAZuNFe::Cancelamento(const QString &AJustificativa, qint64 ALote)
{
    if (NotasFiscais().Count() == 0)
        GerarException(u"ERRO: Nenhuma Nota Fiscal Eletrônica Informada!"_s);
    for (int i = 0; i < NotasFiscais().Count(); ++i) {
        NotaFiscal &nota = NotasFiscais()[i];
        TNFeConsulta &consulta = WebServices().Consulta();
        consulta.SetNFeChave(nota.NumID());
        // The query comes first since it supplies the protocol set below, with which EnviarEvento
        // needs no second query.
        if (!consulta.Executar())
            GerarException(consulta.Msg());
        // Keeps the previous note's event from being sent again; events the caller had put in
        // EventoNFe are discarded too.
        EventoNFe().Evento.Clear();
        TInfEvento &inf = EventoNFe().Evento.New()->InfEvento;
        inf.CNPJ = nota.NFe().Emit.CNPJCPF;
        inf.SetcOrgao(nota.NumID().left(2).toInt());
        inf.dhEvento = AgoraNoFusoConfigurado();
        inf.tpEvento = dfe::teCancelamento;
        inf.chNFe = nota.NumID();
        inf.detEvento.nProt = consulta.Protocolo;
        inf.detEvento.xJust = AJustificativa;
        try {
            EnviarEvento(ALote);
        } catch (const std::exception &) {
            // The batch holds a single event, so entry 0 of the answer is this note's and its
            // reason replaces the caught message. When no event answer came back, the reason of
            // the whole batch is used.
            const TRetEventoNFe &ret = WebServices().EnvEvento().EventoRetorno();
            GerarException(ret.retEvento.Count() > 0 ? ret.retEvento[0].RetInfEvento.xMotivo : ret.xMotivo);
        }
    }
    return true;
}

// Copies the letters into EventoNFe, so they get the same completion and limits as other events
// while those in CartaCorrecao stay unchanged. With no letters the batch is empty and EnviarEvento
// refuses it.
bool TDAZuNFe::EnviarCartaCorrecao(qint64 idLote)
{
    EventoNFe().Evento.Clear();
    const TInfEventoCollection &cartas = CartaCorrecao().CCe.Evento;
    for (int i = 0; i < cartas.Count(); ++i) {
        TInfEventoCollectionItem &novo = *EventoNFe().Evento.New();
        novo.InfEvento = cartas[i].InfEvento;
        novo.InfEvento.tpEvento = dfe::teCCe;
    }
    return EnviarEvento(idLote);
}

bool TDAZuNFe::Inutilizar(const QString &ACNPJ, const QString &AJustificativa, int AAno, int ASerie, int ANumInicial,
                          int ANumFinal)
{
    WebServices().Inutiliza(ACNPJ, AJustificativa, AAno, Configuracoes().Geral().ModeloDFCodigo(), ASerie, ANumInicial,
                            ANumFinal);
    return true;
}

bool TDAZuNFe::AdministrarCSC(const QString &ARaizCNPJ, docfiscal::TpcnIndOperacao AIndOP, int AIdCSC,
                              const QString &ACodigoCSC)
{
    TAdministrarCSCNFCe &adm = WebServices().AdministrarCSCNFCe();
    adm.RaizCNPJ = ARaizCNPJ;
    adm.indOP = AIndOP;
    adm.idCsc = AIdCSC;
    adm.codigoCsc = ACodigoCSC;
    return executarOuLevantar(*this, adm);
}

// All five fields are written at each call, empty ones included, so a selector left by an earlier
// query cannot mix with this one. The three variants below each fill one of ultNSU, NSU and chNFe.
bool TDAZuNFe::DistribuicaoDFe(int AcUFAutor, const QString &ACNPJCPF, const QString &AultNSU, const QString &ANSU,
                               const QString &AchNFe)
{
    TDistribuicaoDFe &dist = WebServices().DistribuicaoDFe();
    dist.cUFAutor = AcUFAutor;
    dist.CNPJCPF = ACNPJCPF;
    dist.ultNSU = AultNSU;
    dist.NSU = ANSU;
    dist.chNFe = AchNFe;
    return executarOuLevantar(*this, dist);
}

bool TDAZuNFe::DistribuicaoDFePorUltNSU(int AcUFAutor, const QString &ACNPJCPF, const QString &AultNSU)
{
    return DistribuicaoDFe(AcUFAutor, ACNPJCPF, AultNSU, {}, {});
}

bool TDAZuNFe::DistribuicaoDFePorNSU(int AcUFAutor, const QString &ACNPJCPF, const QString &ANSU)
{
    return DistribuicaoDFe(AcUFAutor, ACNPJCPF, {}, ANSU, {});
}

bool TDAZuNFe::DistribuicaoDFePorChaveNFe(int AcUFAutor, const QString &ACNPJCPF, const QString &AchNFe)
{
    return DistribuicaoDFe(AcUFAutor, ACNPJCPF, {}, {}, AchNFe);
}

void TDAZuNFe::ImprimirEvento()
{
    if (!DANFE())
        GerarException(u"Componente DANFE não associado."_s);
    else
        DANFE()->ImprimirEVENTO(EventoNFe(), NotasFiscais().Count() > 0 ? &NotasFiscais()[0].NFe() : nullptr);
}

QString TDAZuNFe::ImprimirEventoPDF()
{
    if (!DANFE()) {
        GerarException(u"Componente DANFE não associado."_s);
        return {};
    }
    return DANFE()->ImprimirEVENTOPDF(EventoNFe(), NotasFiscais().Count() > 0 ? &NotasFiscais()[0].NFe() : nullptr);
}

void TDAZuNFe::ImprimirInutilizacao()
{
    if (!DANFE())
        GerarException(u"Componente DANFE não associado."_s);
    else
        DANFE()->ImprimirINUTILIZACAO(InutNFe());
}

QString TDAZuNFe::ImprimirInutilizacaoPDF()
{
    if (!DANFE()) {
        GerarException(u"Componente DANFE não associado."_s);
        return {};
    }
    return DANFE()->ImprimirINUTILIZACAOPDF(InutNFe());
}

// Regenerates the batch text and replaces the content of the device, which is closed first because
// it may be open in another mode, and is left closed after the write.
bool TDAZuNFe::GravarStream(QIODevice &AStream)
{
    EventoNFe().GerarXml();
    if (AStream.isOpen())
        AStream.close();
    if (!AStream.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    AStream.write(EventoNFe().XmlEnvio.toUtf8());
    AStream.close();
    return true;
}

void TDAZuNFe::EnviarEmailEvento(const QString &sPara, const QString &sAssunto, const QStringList &sMensagem,
                                 const QStringList &sCC, const QStringList &Anexos, const QStringList &sReplyTo)
{
    QStringList anexos = Anexos;
    QBuffer xml;
    GravarStream(xml);
    const QString pdf = ImprimirEventoPDF();
    if (!pdf.isEmpty())
        anexos.append(pdf);
    // The id is read after GravarStream, whose GerarXml computes it; read earlier, it could be
    // empty or out of date.
    const QString id = EventoNFe().Evento.Count() > 0 ? EventoNFe().Evento[0].InfEvento.id : QString();
    EnviarEmail(sPara, sAssunto, sMensagem, sCC, anexos, &xml,
                dfe::ChaveAcessoSemFormatacao(id) + u"-procEventoNFe.xml"_s, sReplyTo);
}

void TDAZuNFe::EnviarEmail(const QString &sPara, const QString &sAssunto, const QStringList &sMensagem,
                           const QStringList &sCC, const QStringList &Anexos, QIODevice *StreamNFe,
                           const QString &NomeArq, const QStringList &sReplyTo, const QStringList &sBCC)
{
    SetStatus(docfiscal::stNFeEmail);
    try {
        TDAZuDFe::EnviarEmail(sPara, sAssunto, sMensagem, sCC, Anexos, StreamNFe, NomeArq, sReplyTo, sBCC);
    } catch (...) {
        // The status goes back to idle on failure too, and the bare throw below passes the
        // original exception on unchanged.
        SetStatus(docfiscal::stIdle);
        throw;
    }
    SetStatus(docfiscal::stIdle);
}

QString TDAZuNFe::GerarNomeArqSchemaEvento(docfiscal::TSchemaNFe ASchemaEventoNFe, double VersaoServico)
{
    if (VersaoServico == 0)
        return {};
    QString base = TNFeEnvEvento::BaseDoSchemaEvento(ASchemaEventoNFe);
    if (base.isEmpty())
        return {};
    if (ASchemaEventoNFe == docfiscal::schEnvEPEC)
        base += GetNomeModeloDFe();
    // Two decimals are forced, so version 1 gives the ending _v1.00.xsd. PathSchemas is joined
    // without a separator and has to end with its own.
    return Configuracoes().Arquivos().PathSchemas() + base + u"_v"_s + QString::number(VersaoServico, 'f', 2) +
           u".xsd"_s;
}

} // namespace nfe
