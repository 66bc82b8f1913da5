/*
 * Answers MDF-e requests from an in-memory record of manifests. The constructor registers the
 * services on the shared simulator, each with a schema and a handler that turns the request's XML
 * into the answer's. A manifest enters the record through recepcao; evento then marks it cancelled
 * or closed, and consulta and naoEncerrados report what those marks say. Reception is synchronous
 * and stores no batches, so recibo never has a result to hand out. The record is kept by access
 * key, the number that links all these calls.
 */
#include "support/SimuladorSefazMDFe.h"

#include "support/SimuladorSefazXml.h"

namespace testsupport {

using namespace sefaz;
using namespace Qt::StringLiterals;

namespace {

constexpr char kVersao[] = "3.00";

// Builds the schema's relative path from its base name: "mdfe" gives
// mdfe/schemas/v3_0/mdfe_v3.00.xsd.
QString esquema(const char *nome)
{
    return u"mdfe/schemas/v3_0/"_s + QLatin1StringView(nome) + u"_v3.00.xsd"_s;
}

} // namespace

// Registers the table's services and then the distribution. The handlers keep this object's
// address, so it must stay in place for as long as the simulator can call them.
SimuladorMDFe::SimuladorMDFe(SimuladorSefaz &sefaz) : m_sefaz(sefaz)
{
    struct Registro {
        const char *nome, *operacao, *resposta, *schema;
        // A pointer to a member function is enough here, since all the handlers in the table have
        // the same signature and need no further arguments.
        QByteArray (SimuladorMDFe::*atende)(const QByteArray &);
        bool zipado;
    };
    // Only the reception is marked as compressed; the other requests travel as plain XML.
    const Registro registros[] = {
        {"MDFeStatusServico", "mdfeStatusServicoMDF", "mdfeStatusServicoMDFResult", "consStatServMDFe",
         &SimuladorMDFe::status, false},
        {"MDFeRecepcaoSinc", "mdfeRecepcao", "mdfeRecepcaoResult", "mdfe", &SimuladorMDFe::recepcao, true},
        {"MDFeRetRecepcao", "mdfeRetRecepcao", "mdfeRetRecepcaoResult", "consReciMDFe", &SimuladorMDFe::recibo, false},
        {"MDFeConsulta", "mdfeConsultaMDF", "mdfeConsultaMDFResult", "consSitMDFe", &SimuladorMDFe::consulta, false},
        {"MDFeRecepcaoEvento", "mdfeRecepcaoEvento", "mdfeRecepcaoEventoResult", "eventoMDFe",
         &SimuladorMDFe::evento, false},
        {"MDFeConsNaoEnc", "mdfeConsNaoEnc", "mdfeConsNaoEncResult", "consMDFeNaoEnc", &SimuladorMDFe::naoEncerrados,
         false},
    };
    for (const Registro &r : registros) {
        SimuladorSefaz::Servico s = SimuladorSefaz::servicoMDFe(QString::fromLatin1(r.nome),
                                                                QString::fromLatin1(r.operacao), r.resposta);
        s.schema = esquema(r.schema);
        s.compactacao = r.zipado ? SimuladorSefaz::Compactacao::Sempre : SimuladorSefaz::Compactacao::Nenhuma;
        // The member pointer is copied into the lambda because the table is local to the
        // constructor: a reference to the row would dangle by the time the first request arrives.
        s.atende = [this, f = r.atende](const QByteArray &m) { return (this->*f)(m); };
        m_sefaz.registraServico(s);
    }
    SimuladorSefaz::Servico d =
        SimuladorSefaz::servicoMDFe(u"MDFeDistribuicaoDFe"_s, u"mdfeDistDFeInteresse"_s, "mdfeDistDFeInteresseResult");
    // The distribution has its own folder and version, which esquema() can't produce.
    d.schema = u"mdfe_dist_dfe/schemas/v1_0/distDFeInt_v1.00.xsd"_s;
    d.atende = [this](const QByteArray &m) { return distribuicao(m); };
    m_sefaz.registraServico(d);
}

void SimuladorMDFe::distribui(const QString &interessado, const QString &schema, const QByteArray &xml)
{
    m_distribuidos.append({interessado, schema, xml});
}

// Hands over every stored document together with the request; the answer is built by the shared
// helper, in the MDF-e namespace.
QByteArray SimuladorMDFe::distribuicao(const QByteArray &mensagem)
{
    return respostaDistribuicao(mensagem, m_distribuidos, m_sefaz.tpAmb(), u"SVRS_MDFE_1.00"_s, m_sefaz.dataHora(),
                                kNamespaceMDFe);
}

// Writes a single section, [MDFe_SP_H], so there is no entry for another environment. The
// distribution's address is part of this same section.
QString SimuladorMDFe::tabelaDeServicos() const
{
    QString texto = u"[MDFe_SP_H]\r\n"_s;
    // Key looked up by the client, then the registered service name. They can differ:
    // MDFeConsultaProtocolo_3.00 leads to MDFeConsulta, and a renamed service must be changed here
    // as well.
    const std::pair<const char *, const char *> chaves[] = {
        {"MDFeStatusServico_3.00", "MDFeStatusServico"}, {"MDFeRecepcaoSinc_3.00", "MDFeRecepcaoSinc"},
        {"MDFeRetRecepcao_3.00", "MDFeRetRecepcao"},     {"MDFeConsultaProtocolo_3.00", "MDFeConsulta"},
        {"MDFeConsNaoEnc_3.00", "MDFeConsNaoEnc"},       {"RecepcaoEvento_3.00", "MDFeRecepcaoEvento"},
        {"MDFeDistDFeInt_1.00", "MDFeDistribuicaoDFe"},
    };
    for (const auto &[chave, servico] : chaves)
        texto += QLatin1StringView(chave) + u'=' + m_sefaz.url(QString::fromLatin1(servico)) + u"\r\n"_s;
    texto += u"URL-QRCode=https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode\r\n"
             "URL-ConsultaMDFe=https://dfe-portal.svrs.rs.gov.br/mdfe/consulta\r\n"_s;
    return texto;
}

// The common opening of the query answers, with the state code last. The order of elements matters
// to a schema built on sequences, which is why recepcao, whose root puts the state second, writes
// its own.
QByteArray SimuladorMDFe::cabecalho(const QString &cStat, const QString &xMotivo) const
{
    return campo("tpAmb", m_sefaz.tpAmb()) + campo("verAplic", u"SVRS_MDFE_3.00"_s) + campo("cStat", cStat) +
           campo("xMotivo", xMotivo) + campo("cUF", m_sefaz.cUF());
}

// Doesn't read the request: the status and reason are the simulator's current situation, which
// tests change there.
QByteArray SimuladorMDFe::status(const QByteArray &)
{
    const SimuladorSefaz::Situacao s = m_sefaz.situacao();
    return raiz("retConsStatServMDFe", kVersao,
                campo("tpAmb", m_sefaz.tpAmb()) + campo("verAplic", u"SVRS_MDFE_3.00"_s) + campo("cStat", s.cStat) +
                    campo("xMotivo", s.xMotivo) + campo("cUF", m_sefaz.cUF()) + campo("dhRecbto", m_sefaz.dataHora()) +
                    campo("tMed", u"1"_s),
                kNamespaceMDFe);
}

// Judges the manifest, records it if it received a protocol number and answers at once. The first
// condition that applies decides: signature, environment, duplicate, then the status requested by
// the test. From there on an empty nProt means a rejection, and it controls the digest, the Id,
// the signature and the recording.
QByteArray SimuladorMDFe::recepcao(const QByteArray &mensagem)
{
    // The Id is the access key behind the four letters "MDFe": "MDFe3525..." gives "3525...".
    const QString chave = atributo(mensagem, u"infMDFe"_s, u"Id"_s).mid(4);
    const QString agora = m_sefaz.dataHora();
    QString cStat = u"100"_s, motivo = u"Autorizado o uso do MDF-e"_s, nProt;
    // Taken and cleared before the checks, so the requested status serves one reception even if a
    // signature error or a duplicate decides the result.
    const int pedido = m_proximoCStat;
    m_proximoCStat = 0;
    if (const QString erro = erroDeAssinatura(mensagem); !erro.isEmpty()) {
        cStat = u"297"_s, motivo = u"Rejeição: Assinatura difere do calculado"_s;
    } else if (valor(mensagem, u"tpAmb"_s) != m_sefaz.tpAmb()) {
        cStat = u"252"_s, motivo = u"Rejeição: Ambiente informado diverge do Ambiente de recebimento"_s;
    } else if (m_manifestos.contains(chave)) {
        // Every numbered manifest is on record, so sending one again lands here whether it is
        // open, closed or cancelled. The message quotes the first protocol's number and time.
        cStat = u"204"_s, motivo = u"Rejeição: Duplicidade de MDF-e [nProt:%1][dhAut:%2]"_s.arg(
                              m_manifestos[chave].nProt, m_manifestos[chave].dhRecbto);
    } else if (pedido == 110 || pedido == 301) {
        // These two statuses are denials and not rejections: they receive a protocol number, and
        // are therefore signed and put on record under their key.
        cStat = QString::number(pedido), motivo = u"Uso Denegado"_s;
        nProt = m_sefaz.novoProtocolo();
    } else if (pedido != 0) {
        // Any other requested status is a plain rejection: no number, no signature and no record,
        // so the same manifest can be sent again and authorised.
        cStat = QString::number(pedido), motivo = u"Rejeição: pedida pelo teste"_s;
    } else {
        nProt = m_sefaz.novoProtocolo();
    }
    const QString digVal = nProt.isEmpty() ? QString() : valor(mensagem, u"DigestValue"_s);
    QByteArray infProt = campo("tpAmb", m_sefaz.tpAmb()) + campo("verAplic", u"SVRS_MDFE_3.00"_s) +
                         campo("chMDFe", chave) + campo("dhRecbto", agora) + campoOpcional("nProt", nProt) +
                         campoOpcional("digVal", digVal) + campo("cStat", cStat) + campo("xMotivo", motivo);
    // With number 135 the attribute is Id="MDFe135"; without a number there is none, and nothing
    // is signed.
    const QByteArray id = nProt.isEmpty() ? QByteArray() : " Id=\"MDFe" + nProt.toLatin1() + '"';
    // Only a protocol with its number has the Id the authority signs.
    QByteArray prot = raiz("protMDFe", kVersao, "<infProt" + id + '>' + infProt + "</infProt>", kNamespaceMDFe);
    if (!nProt.isEmpty())
        prot = m_sefaz.assina(prot);
    // The issuer's CNPJ is read inside the emit element, since other parts of the manifest can
    // hold a CNPJ too. The protocol is stored as signed, possibly with its XML declaration, which
    // consulta has to strip before it nests the text.
    if (cStat == u"100"_s || !nProt.isEmpty())
        m_manifestos[chave] = {nProt, agora, valor(elementos(mensagem, "emit").value(0), u"CNPJ"_s), prot};
    // The answer's own status is the protocol's when one was given: a processed manifest.
    const QString cStatRaiz = nProt.isEmpty() ? cStat : u"100"_s;
    // The protocol goes inside retMDFe, and an XML declaration is not allowed in the middle of a
    // document.
    const QByteArray semDeclaracao = prot.mid(prot.startsWith("<?xml") ? prot.indexOf("?>") + 2 : 0);
    // retMDFe gives the state before the application's version.
    return raiz("retMDFe", kVersao,
                campo("tpAmb", m_sefaz.tpAmb()) + campo("cUF", m_sefaz.cUF()) + campo("verAplic", u"SVRS_MDFE_3.00"_s) +
                    campo("cStat", cStatRaiz) +
                    campo("xMotivo", nProt.isEmpty() ? motivo : u"Autorizado o uso do MDF-e"_s) + semDeclaracao,
                kNamespaceMDFe);
}

// Answers 105 for as many queries as the test asked for and 106 afterwards. The receipt number is
// echoed and never looked up.
QByteArray SimuladorMDFe::recibo(const QByteArray &mensagem)
{
    // Counts every query, whatever its answer, so that a test can check how often the client
    // asked.
    ++m_consultasRecibo;
    if (m_recibosEmProcessamento > 0) {
        // Set to 2, the first two queries get 105 and the third falls through to 106.
        --m_recibosEmProcessamento;
        return raiz("retConsReciMDFe", kVersao,
                    campo("tpAmb", m_sefaz.tpAmb()) + campo("verAplic", u"SVRS_MDFE_3.00"_s) +
                        campo("nRec", valor(mensagem, u"nRec"_s)) + campo("cStat", u"105"_s) +
                        campo("xMotivo", u"Lote em processamento"_s) + campo("cUF", m_sefaz.cUF()),
                    kNamespaceMDFe);
    }
    return raiz("retConsReciMDFe", kVersao,
                campo("tpAmb", m_sefaz.tpAmb()) + campo("verAplic", u"SVRS_MDFE_3.00"_s) +
                    campo("nRec", valor(mensagem, u"nRec"_s)) + campo("cStat", u"106"_s) +
                    campo("xMotivo", u"Lote não localizado"_s) + campo("cUF", m_sefaz.cUF()),
                kNamespaceMDFe);
}

// Reports a manifest's current state along with the protocol it got at reception. Only the header
// reflects a later cancellation or closing; the stored protocol is not rewritten.
QByteArray SimuladorMDFe::consulta(const QByteArray &mensagem)
{
    const QString chave = valor(mensagem, u"chMDFe"_s);
    const auto it = m_manifestos.constFind(chave);
    if (it == m_manifestos.cend() || it->nProt.isEmpty())
        return raiz("retConsSitMDFe", kVersao,
                    cabecalho(u"217"_s, u"Rejeição: MDF-e não consta na base de dados da SEFAZ"_s), kNamespaceMDFe);
    QString cStat = u"100"_s, motivo = u"Autorizado o uso do MDF-e"_s;
    // The two marks exclude each other, because evento refuses any event on a manifest that
    // already has one, so the order of these tests doesn't affect the result.
    if (it->cancelado)
        cStat = u"101"_s, motivo = u"Cancelamento de MDF-e homologado"_s;
    else if (it->encerrado)
        cStat = u"132"_s, motivo = u"Encerramento de MDF-e homologado"_s;
    const QByteArray prot = it->protocolo.mid(it->protocolo.startsWith("<?xml") ? it->protocolo.indexOf("?>") + 2 : 0);
    // The query's answer holds the authorisation's protocol group inside a protMDFe of its own.
    return raiz("retConsSitMDFe", kVersao,
                cabecalho(cStat, motivo) + "<protMDFe versao=\"3.00\">" + prot + "</protMDFe>", kNamespaceMDFe);
}

// Lists the issuer's manifests that are neither closed nor cancelled. The map is walked in key
// order, so the list comes sorted by access key and not by time of reception.
QByteArray SimuladorMDFe::naoEncerrados(const QByteArray &mensagem)
{
    // The CNPJ is compared as text with the one stored by recepcao, so both must be written in the
    // same form.
    const QString emitente = valor(mensagem, u"CNPJ"_s);
    QByteArray lista;
    for (auto it = m_manifestos.cbegin(); it != m_manifestos.cend(); ++it)
        if (!it->nProt.isEmpty() && !it->encerrado && !it->cancelado && it->emitente == emitente)
            lista += "<infMDFe>" + campo("chMDFe", it.key()) + campo("nProt", it->nProt) + "</infMDFe>";
    // The status follows from the list: 112 when nothing matched, 111 when at least one manifest
    // is open.
    const QByteArray cab = lista.isEmpty() ? cabecalho(u"112"_s, u"Rejeição: Não existe MDF-e não encerrado para o emitente"_s)
                                           : cabecalho(u"111"_s, u"Consulta MDF-e não encerrados localizou MDF-e nessa situação"_s);
    return raiz("retConsMDFeNaoEnc", kVersao, cab + lista, kNamespaceMDFe);
}

// Validates the event's detail against its own schema, then lets one chain of conditions choose
// the answer. Only the final branch gives a protocol number, and there a cancellation or closing
// is also marked on the manifest.
QByteArray SimuladorMDFe::evento(const QByteArray &mensagem)
{
    const QString chave = valor(mensagem, u"chMDFe"_s);
    const QString tipo = valor(mensagem, u"tpEvento"_s);
    // The sequence is only echoed in the answer; it is not used to detect a repeated event.
    const QString seq = valor(mensagem, u"nSeqEvento"_s);
    // The detail element of each type and its schema.
    static const QMap<QString, std::pair<QByteArray, const char *>> detalhes = {
        {u"110111"_s, {"evCancMDFe", "evCancMDFe"}},
        {u"110112"_s, {"evEncMDFe", "evEncMDFe"}},
        {u"110114"_s, {"evIncCondutorMDFe", "evIncCondutorMDFe"}},
        {u"110115"_s, {"evIncDFeMDFe", "evInclusaoDFeMDFe"}},
        {u"110116"_s, {"evPagtoOperMDFe", "evPagtoOperMDFe"}},
    };
    QString cStat = u"135"_s, motivo = u"Evento registrado e vinculado a MDF-e"_s, nProt;
    // Each entry holds the detail's element name and then its schema's base name. Both are needed
    // because they differ for 110115: the element evIncDFeMDFe is validated against
    // evInclusaoDFeMDFe.
    const auto det = detalhes.constFind(tipo);
    QString erroDetalhe;
    if (det != detalhes.cend()) {
        // The detail inherits the MDF-e namespace from the request: it is declared for it alone.
        const QByteArray abre = "<" + det->first + '>', fecha = "</" + det->first + '>';
        // Both tags are searched for without attributes. With <evEncMDFe> (11 characters) at 200
        // and the closing tag at 350, the content is 350 - 200 - 11 = 139 bytes.
        const qsizetype inicio = mensagem.indexOf(abre), fim = mensagem.indexOf(fecha);
        const QByteArray elemento = inicio < 0 || fim < 0 ? QByteArray()
                                    : "<" + det->first + " xmlns=\"" + kNamespaceMDFe + "\">" +
                                          mensagem.mid(inicio + abre.size(), fim - inicio - abre.size()) + fecha;
        erroDetalhe = erroDeSchema(elemento, esquema(det->second));
    }
    // The iterator must be mutable, as the marks are set through it. It can be the end, so the
    // branch that answers 217 has to stay ahead of those that read the manifest's fields.
    const auto it = m_manifestos.find(chave);
    if (const QString erro = erroDeAssinatura(mensagem); !erro.isEmpty()) {
        cStat = u"297"_s, motivo = u"Rejeição: Assinatura difere do calculado"_s;
    } else if (det == detalhes.cend() || !erroDetalhe.isEmpty()) {
        // Covers both an unknown type, whose detail was never validated, and a known type whose
        // detail failed its schema.
        cStat = u"215"_s, motivo = u"Rejeição: Falha no schema XML do evento"_s;
    } else if (it == m_manifestos.end() || it->nProt.isEmpty()) {
        cStat = u"217"_s, motivo = u"Rejeição: MDF-e não consta na base de dados da SEFAZ"_s;
    } else if (it->encerrado || it->cancelado) {
        // Closing or cancelling is final: a manifest with either mark refuses every later event,
        // including a driver inclusion or a payment.
        cStat = u"609"_s, motivo = u"Rejeição: MDF-e já encerrado ou cancelado"_s;
    } else if ((tipo == u"110111"_s || tipo == u"110112"_s) && valor(mensagem, u"nProt"_s) != it->nProt) {
        // Only the cancellation and the closing have to quote the manifest's protocol number; the
        // other types are accepted without this comparison.
        cStat = u"222"_s, motivo = u"Rejeição: Protocolo de Autorização de Uso difere do cadastrado"_s;
    } else {
        nProt = m_sefaz.novoProtocolo();
        // The remaining types change nothing on record, so repeating one gets a new protocol
        // number each time.
        if (tipo == u"110111"_s)
            it->cancelado = true;
        else if (tipo == u"110112"_s)
            it->encerrado = true;
    }
    const QByteArray id = nProt.isEmpty() ? QByteArray() : " Id=\"ID" + nProt.toLatin1() + '"';
    // The answering body is the first two digits of the access key: a key that starts with 35
    // gives cOrgao 35.
    QByteArray inf = campo("tpAmb", m_sefaz.tpAmb()) + campo("verAplic", u"SVRS_MDFE_3.00"_s) +
                     campo("cOrgao", chave.left(2)) + campo("cStat", cStat) + campo("xMotivo", motivo);
    // A rejection stops at the reason; the event's data, its time and the protocol number are
    // added only for a registered event.
    if (!nProt.isEmpty())
        inf += campo("chMDFe", chave) + campo("tpEvento", tipo) + campo("xEvento", motivo) +
               campo("nSeqEvento", seq) + campo("dhRegEvento", m_sefaz.dataHora()) + campo("nProt", nProt);
    QByteArray ret = raiz("retEventoMDFe", kVersao, "<infEvento" + id + '>' + inf + "</infEvento>", kNamespaceMDFe);
    // The signature needs the Id built from the protocol number, so a rejected event is returned
    // unsigned.
    if (!nProt.isEmpty())
        ret = m_sefaz.assina(ret);
    return ret.mid(ret.startsWith("<?xml") ? ret.indexOf("?>") + 2 : 0);
}

} // namespace testsupport
