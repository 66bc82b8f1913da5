/*
 * Answers CT-e requests the way a tax authority would, working on XML text and keeping its state
 * in memory. The constructor registers the 4.00 services and the distribution on the shared
 * simulator, and usaEsquemas300 must be called to add the 3.00 ones. Each registered handler takes
 * a request and returns the answer's XML. Synchronous receptions and receipt queries both go
 * through protocoloDe, which records authorised documents by access key; consulta reads those
 * records, and evento reads them and marks cancellations. A 3.00 batch is kept by lote and judged
 * later by recibo. Outcomes asked for through the setters come into play only after the real
 * checks have passed.
 */
#include "support/SimuladorSefazCTe.h"

#include "support/SimuladorSefazXml.h"

#include <QDir>
#include <QFile>

namespace testsupport {

using namespace sefaz;
using namespace Qt::StringLiterals;

namespace {

constexpr char kVersao[] = "4.00";
// Layout of the batch, receipt and voiding answers; the other answers built here carry 4.00.
constexpr char kVersao300[] = "3.00";
const QString kVerAplic = u"SVSP_CTE_4.00"_s;

// Builds the schema's relative path from its base name: "cte" gives
// cte/schemas/v4_0/cte_v4.00.xsd.
QString esquema(const QString &nome)
{
    return u"cte/schemas/v4_0/"_s + nome + u"_v4.00.xsd"_s;
}

// Drops a leading XML declaration so that the element can be placed inside another one, where a
// declaration would make the document malformed. Text that starts with anything else is returned
// whole.
QByteArray semDeclaracao(const QByteArray &xml)
{
    return xml.mid(xml.startsWith("<?xml") ? xml.indexOf("?>") + 2 : 0);
}

// A schema that takes its root element in the CT-e namespace with anything inside.
QByteArray esquemaSubstituto(const char *raiz)
{
    // The "skip" on both wildcards turns validation off for the children and attributes, so what
    // remains checked is the root's name and namespace. With minOccurs 0 even an empty root
    // passes.
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                      "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                      "targetNamespace=\"http://www.portalfiscal.inf.br/cte\" elementFormDefault=\"qualified\">"
                      "<xs:element name=\"") +
           raiz +
           "\"><xs:complexType><xs:sequence><xs:any processContents=\"skip\" minOccurs=\"0\" "
           "maxOccurs=\"unbounded\"/></xs:sequence><xs:anyAttribute processContents=\"skip\"/></xs:complexType>"
           "</xs:element></xs:schema>";
}

} // namespace

// Registers one service per table row, then the two that need settings of their own. The handlers
// capture this object's address, so it must neither move nor be destroyed while the simulator can
// still call them.
SimuladorCTe::SimuladorCTe(SimuladorSefaz &sefaz) : m_sefaz(sefaz)
{
    // One row per service: its name, operation and result element, the base name of the request's
    // schema, the handler, and whether the request travels compressed.
    struct Registro {
        const char *nome, *operacao, *resposta, *schema;
        std::function<QByteArray(const QByteArray &)> atende;
        bool zipado;
    };
    // The four receptions share recepcao and differ in the root element they expect and the root
    // they answer with. They are also the rows marked as compressed.
    const Registro registros[] = {
        {"CTeStatusServicoV4", "cteStatusServicoCT", "cteStatusServicoCTResult", "consStatServCTe",
         [this](const QByteArray &m) { return status(m); }, false},
        {"CTeRecepcaoSincV4", "cteRecepcao", "cteRecepcaoResult", "cte",
         [this](const QByteArray &m) { return recepcao(m, "CTe", "retCTe"); }, true},
        {"CTeRecepcaoOSV4", "cteRecepcaoOS", "cteRecepcaoOSResult", "cteOS",
         [this](const QByteArray &m) { return recepcao(m, "CTeOS", "retCTeOS"); }, true},
        {"CTeRecepcaoGTVeV4", "cteRecepcaoGTVe", "cteRecepcaoGTVeResult", "GTVe",
         [this](const QByteArray &m) { return recepcao(m, "GTVe", "retGTVe"); }, true},
        {"CTeRecepcaoSimpV4", "cteRecepcaoSimp", "cteRecepcaoSimpResult", "cteSimp",
         [this](const QByteArray &m) { return recepcao(m, "CTeSimp", "retCTeSimp"); }, true},
        {"CTeConsultaV4", "cteConsultaCT", "cteConsultaCTResult", "consSitCTe",
         [this](const QByteArray &m) { return consulta(m); }, false},
        {"CTeRecepcaoEventoV4", "cteRecepcaoEvento", "cteRecepcaoEventoResult", "eventoCTe",
         [this](const QByteArray &m) { return evento(m, false); }, false},
    };
    for (const Registro &r : registros) {
        SimuladorSefaz::Servico s =
            SimuladorSefaz::servicoCTe(QString::fromLatin1(r.nome), QString::fromLatin1(r.operacao), r.resposta);
        s.schema = esquema(QString::fromLatin1(r.schema));
        // Compression concerns the transport alone: the handlers work on plain XML, as recepcao
        // shows by comparing the first characters of its message.
        s.compactacao = r.zipado ? SimuladorSefaz::Compactacao::Sempre : SimuladorSefaz::Compactacao::Nenhuma;
        s.atende = r.atende;
        m_sefaz.registraServico(s);
    }
    // The national event reception: the same web service at the national environment's address.
    SimuladorSefaz::Servico an =
        SimuladorSefaz::servicoCTe(u"CTeRecepcaoEventoAN"_s, u"cteRecepcaoEvento"_s, "cteRecepcaoEventoResult");
    // The service has a name of its own, and so its own address, while its XML namespace stays
    // that of the state's event service.
    an.nomeNamespace = u"CTeRecepcaoEventoV4"_s;
    an.schema = esquema(u"eventoCTe"_s);
    // The flag is what separates the two event services; validation and the answer's layout are
    // shared in evento.
    an.atende = [this](const QByteArray &m) { return evento(m, true); };
    m_sefaz.registraServico(an);
    SimuladorSefaz::Servico d =
        SimuladorSefaz::servicoCTe(u"CTeDistribuicaoDFe"_s, u"cteDistDFeInteresse"_s, "cteDistDFeInteresseResult");
    // The distribution has its own schema folder and version, so esquema(), which is tied to v4_0,
    // can't build this path.
    d.schema = u"cte_dist_dfe/schemas/v1_0/distDFeInt_v1.00.xsd"_s;
    d.atende = [this](const QByteArray &m) { return distribuicao(m); };
    m_sefaz.registraServico(d);
}

// Creates the folder, writes the schemas into it and then registers the three 3.00 services that
// point to them. The folder has to outlast the services, because they keep paths and not the
// schemas' content. A second call on the same folder overwrites the files.
void SimuladorCTe::usaEsquemas300(const QString &pasta)
{
    QDir().mkpath(pasta);
    // File base name and accepted root, which are not always equal: cteModalRodoviario_v3.00.xsd
    // accepts the root "rodo".
    const std::pair<const char *, const char *> substitutos[] = {
        {"cte", "CTe"},         {"cteModalRodoviario", "rodo"}, {"enviCTe", "enviCTe"}, {"consReciCTe", "consReciCTe"},
        {"inutCTe", "inutCTe"},
    };
    for (const auto &[nome, raiz] : substitutos) {
        QFile f(QDir(pasta).filePath(QLatin1StringView(nome) + u"_v3.00.xsd"_s));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(esquemaSubstituto(raiz));
    }
    // Must build the same names as the loop above, or a service would be validated against a file
    // that was never written.
    const auto arquivo = [&](const char *nome) {
        return QDir(pasta).filePath(QLatin1StringView(nome) + u"_v3.00.xsd"_s);
    };
    SimuladorSefaz::Servico l =
        SimuladorSefaz::servicoCTe(u"CteRecepcao"_s, u"cteRecepcaoLote"_s, "cteRecepcaoLoteResult");
    l.schema = arquivo("enviCTe");
    // Accepts the batch without judging it; the verdicts are given by recibo, under the receipt
    // number that lote hands out.
    l.atende = [this](const QByteArray &m) { return lote(m); };
    m_sefaz.registraServico(l);
    SimuladorSefaz::Servico r =
        SimuladorSefaz::servicoCTe(u"CteRetRecepcao"_s, u"cteRetRecepcao"_s, "cteRetRecepcaoResult");
    r.schema = arquivo("consReciCTe");
    r.atende = [this](const QByteArray &m) { return recibo(m); };
    m_sefaz.registraServico(r);
    SimuladorSefaz::Servico i =
        SimuladorSefaz::servicoCTe(u"CteInutilizacao"_s, u"cteInutilizacaoCT"_s, "cteInutilizacaoCTResult");
    i.schema = arquivo("inutCTe");
    i.atende = [this](const QByteArray &m) { return inutilizacao(m); };
    m_sefaz.registraServico(i);
}

// Writes the table as INI text, with one group of sections for "H" and one for "P". Both groups
// lead to the same simulator addresses, so a client set to either environment ends up here.
QString SimuladorCTe::tabelaDeServicos() const
{
    QString texto;
    for (const char *ambiente : {"H", "P"}) {
        texto += u"[CTe_SP_"_s + QLatin1StringView(ambiente) + u"]\r\n"_s;
        const std::pair<const char *, const char *> chaves[] = {
            {"CTeStatusServico_4.00", "CTeStatusServicoV4"},
            {"CTeRecepcaoSinc_4.00", "CTeRecepcaoSincV4"},
            {"CTeRecepcaoOS_4.00", "CTeRecepcaoOSV4"},
            {"CTeRecepcaoGTVe_4.00", "CTeRecepcaoGTVeV4"},
            {"CTeRecepcaoSimp_4.00", "CTeRecepcaoSimpV4"},
            {"CTeConsultaProtocolo_4.00", "CTeConsultaV4"},
            {"RecepcaoEvento_4.00", "CTeRecepcaoEventoV4"},
            {"RecepcaoEventoAN_4.00", "CTeRecepcaoEventoAN"},
            {"CTeRecepcao_3.00", "CteRecepcao"},
            {"CTeRetRecepcao_3.00", "CteRetRecepcao"},
            {"CTeInutilizacao_3.00", "CteInutilizacao"},
            {"CTeConsultaCadastro_4.00", "CadConsultaCadastro4"},
        };
        // The left side is the key the client looks up and the right side the name the service was
        // registered under; they can differ, as in CTeConsultaProtocolo_4.00, which leads to
        // CTeConsultaV4. A renamed service must be changed here too.
        for (const auto &[chave, servico] : chaves)
            texto += QLatin1StringView(chave) + u'=' + m_sefaz.url(QString::fromLatin1(servico)) + u"\r\n"_s;
        texto += u"URL-QRCode=https://nfe.fazenda.sp.gov.br/CTeConsulta/qrCode\r\n"
                 "URL-ConsultaCTe=https://nfe.fazenda.sp.gov.br/CTeConsulta\r\n\r\n"_s;
        // The other document kinds get no addresses of their own: [CTeOS_SP_H] holds just
        // Usar=CTe_SP_H, which refers to the section written above.
        for (const char *prefixo : {"CTeOS", "GTVe", "CTeSimp"})
            texto += u"["_s + QLatin1StringView(prefixo) + u"_SP_"_s + QLatin1StringView(ambiente) +
                     u"]\r\nUsar=CTe_SP_"_s + QLatin1StringView(ambiente) + u"\r\n\r\n"_s;
        // This national section carries the distribution alone; the address of the national event
        // service is in the SP section, under RecepcaoEventoAN_4.00.
        texto += u"[CTe_AN_"_s + QLatin1StringView(ambiente) + u"]\r\nCTeDistribuicaoDFe_1.00="_s +
                 m_sefaz.url(u"CTeDistribuicaoDFe"_s) + u"\r\n\r\n"_s;
    }
    return texto;
}

// Ignores the request's content: status and reason come from the simulator's current situation, so
// a test changes the answer there and not in this class.
QByteArray SimuladorCTe::status(const QByteArray &)
{
    const SimuladorSefaz::Situacao s = m_sefaz.situacao();
    return raiz("retConsStatServCTe", kVersao,
                campo("tpAmb", m_sefaz.tpAmb()) + campo("verAplic", kVerAplic) + campo("cStat", s.cStat) +
                    campo("xMotivo", s.xMotivo) + campo("cUF", m_sefaz.cUF()) + campo("dhRecbto", m_sefaz.dataHora()) +
                    campo("tMed", u"1"_s),
                kNamespaceCTe);
}

// Judges one document and returns its protCTe without an XML declaration, ready to be placed in an
// answer. The first failing check decides: signature (297), environment (252), duplicate (204),
// then the status the caller asked for. A document that passes them all gets a protocol number,
// and an empty nProt marks a rejection from there on. The status is also handed back through
// cStat.
QByteArray SimuladorCTe::protocoloDe(const QByteArray &documento, const QString &versao, int cStatPedido,
                                     QString &cStat)
{
    // The Id is the access key behind the three letters "CTe": "CTe3525..." gives "3525...".
    const QString chave = atributo(documento, u"infCte"_s, u"Id"_s).mid(3);
    // Read once, so that the time in the protocol and the one recorded for later duplicate
    // messages are the same.
    const QString agora = m_sefaz.dataHora();
    QString motivo = u"Autorizado o uso do CT-e"_s, nProt;
    cStat = u"100"_s;
    if (const QString erro = erroDeAssinatura(documento); !erro.isEmpty()) {
        cStat = u"297"_s, motivo = u"Rejeição: Assinatura difere do calculado"_s;
    } else if (valor(documento, u"tpAmb"_s) != m_sefaz.tpAmb()) {
        cStat = u"252"_s, motivo = u"Rejeição: Ambiente informado diverge do Ambiente de recebimento"_s;
    } else if (m_documentos.contains(chave)) {
        // The rejection quotes the number and time of the first authorisation. A cancelled
        // document is still on record, so sending it again also ends here.
        cStat = u"204"_s, motivo = u"Rejeição: Duplicidade de CT-e [nProt:%1][dhAut:%2]"_s.arg(
                              m_documentos[chave].nProt, m_documentos[chave].dhRecbto);
    } else if (cStatPedido != 0) {
        // Reached only by a document that would otherwise be authorised; a requested status never
        // hides a signature, environment or duplicate error.
        cStat = QString::number(cStatPedido), motivo = u"Rejeição: pedida pelo teste"_s;
    } else {
        nProt = m_sefaz.novoProtocolo();
    }
    QString digVal;
    // A rejection carries no digest. The replacement value is not cleared after use, so it applies
    // to every later protocol until it is set to an empty string.
    if (!nProt.isEmpty())
        digVal = m_digest.isEmpty() ? valor(documento, u"DigestValue"_s) : m_digest;
    const QByteArray infProt = campo("tpAmb", m_sefaz.tpAmb()) + campo("verAplic", kVerAplic) + campo("chCTe", chave) +
                               campo("dhRecbto", agora) + campoOpcional("nProt", nProt) +
                               campoOpcional("digVal", digVal) + campo("cStat", cStat) + campo("xMotivo", motivo);
    // The Id is built from the protocol number: number 135 gives Id="CTe135". Without a number the
    // attribute is left out altogether.
    const QByteArray id = nProt.isEmpty() ? QByteArray() : " Id=\"CTe" + nProt.toLatin1() + '"';
    QByteArray prot =
        raiz("protCTe", versao.toLatin1().constData(), "<infProt" + id + '>' + infProt + "</infProt>", kNamespaceCTe);
    // Only a protocol with its number has the Id the authority signs.
    if (!nProt.isEmpty()) {
        // Signing comes before recording, so that the record keeps the same signed text that the
        // sender receives.
        prot = semDeclaracao(m_sefaz.assina(prot));
        m_documentos[chave] = {nProt, agora, prot, false};
    }
    return semDeclaracao(prot);
}

// Shared by the four synchronous receptions. The message must begin directly with the expected
// root, with no declaration before it; otherwise the answer is 225 with no protocol, and a status
// requested for the next reception stays pending.
QByteArray SimuladorCTe::recepcao(const QByteArray &mensagem, const char *raizDocumento, const char *raizResposta)
{
    if (!mensagem.startsWith(QByteArray("<") + raizDocumento))
        return raiz(raizResposta, kVersao,
                    campo("tpAmb", m_sefaz.tpAmb()) + campo("cUF", m_sefaz.cUF()) + campo("verAplic", kVerAplic) +
                        campo("cStat", u"225"_s) + campo("xMotivo", u"Rejeição: Falha no Schema XML do CT-e"_s),
                    kNamespaceCTe);
    // The requested status serves one message. It is cleared before the document is judged, so it
    // is used up even when another check decides the result.
    const int pedido = m_proximoCStat;
    m_proximoCStat = 0;
    QString cStat;
    const QByteArray prot = protocoloDe(mensagem, QString::fromLatin1(kVersao), pedido, cStat);
    // On success the root repeats the protocol's 100. A duplicate, for example, gives 104 at the
    // root and 204 inside protCTe, so the caller has to read the protocol to learn of the
    // rejection.
    const bool autorizado = cStat == u"100"_s;
    // A processed document's answer carries 100 too; a rejection only in its protocol.
    return raiz(raizResposta, kVersao,
                campo("tpAmb", m_sefaz.tpAmb()) + campo("cUF", m_sefaz.cUF()) + campo("verAplic", kVerAplic) +
                    campo("cStat", autorizado ? u"100"_s : u"104"_s) +
                    campo("xMotivo", autorizado ? u"Autorizado o uso do CT-e"_s : u"Lote processado"_s) + prot,
                kNamespaceCTe);
}

// Looks the key up among the documents that protocoloDe recorded. Rejected documents are never
// recorded, so they are answered with 217 like unknown ones.
QByteArray SimuladorCTe::consulta(const QByteArray &mensagem)
{
    const QString chave = valor(mensagem, u"chCTe"_s);
    // The state comes from the key's first two digits and not from the simulator's setting: a key
    // that starts with 35 answers cUF 35.
    const auto cabecalho = [&](const QString &cStat, const QString &motivo) {
        return campo("tpAmb", m_sefaz.tpAmb()) + campo("verAplic", kVerAplic) + campo("cStat", cStat) +
               campo("xMotivo", motivo) + campo("cUF", chave.left(2));
    };
    const auto it = m_documentos.constFind(chave);
    if (it == m_documentos.cend())
        return raiz("retConsSitCTe", kVersao,
                    cabecalho(u"217"_s, u"Rejeição: CT-e não consta na base de dados da SEFAZ"_s), kNamespaceCTe);
    // A cancellation changes just this header; the protocol that follows is still the one given at
    // authorisation.
    const QByteArray cab = it->cancelado ? cabecalho(u"101"_s, u"Cancelamento de CT-e homologado"_s)
                                         : cabecalho(u"100"_s, u"Autorizado o uso do CT-e"_s);
    // The answer's protCTe holds one element: the authorisation's infProt, without its signature.
    // Taken out of its protCTe, the element is given the CT-e namespace it had there.
    QByteArray infProt = elementos(it->protocolo, "infProt").value(0);
    // Swaps the declaration only where the NF-e one is present in exactly this form; other text
    // passes unchanged.
    infProt.replace(QByteArray("xmlns=\"") + kNamespaceNFe + '"', QByteArray("xmlns=\"") + kNamespaceCTe + '"');
    return raiz("retConsSitCTe", kVersao, cab + "<protCTe versao=\"4.00\">" + infProt + "</protCTe>", kNamespaceCTe);
}

// Handles both event services; nacional tells which one was called. The detail is checked against
// its own schema first, then one chain of conditions picks the answer. Only the last branch gives
// a protocol number, and only a cancellation changes the stored document.
QByteArray SimuladorCTe::evento(const QByteArray &mensagem, bool nacional)
{
    const QString chave = valor(mensagem, u"chCTe"_s);
    const QString tipo = valor(mensagem, u"tpEvento"_s);
    const QString seq = valor(mensagem, u"nSeqEvento"_s);
    // Noted before any check, so eventosNacionais() also lists events that are then rejected.
    if (nacional)
        m_eventosNacionais << tipo;
    // Event type to detail element. The element's name is also the base name of its schema, so a
    // new type needs one entry here and a schema file of that name.
    static const QMap<QString, QByteArray> detalhes = {
        {u"110110"_s, "evCCeCTe"},        {u"110111"_s, "evCancCTe"},        {u"110113"_s, "evEPECCTe"},
        {u"110160"_s, "evRegMultimodal"}, {u"610110"_s, "evPrestDesacordo"}, {u"110180"_s, "evCECTe"},
        {u"110181"_s, "evCancCECTe"},
    };
    const auto det = detalhes.constFind(tipo);
    QString erroDetalhe;
    // A type missing from the map skips the validation and is rejected with 215 further down.
    if (det != detalhes.cend()) {
        // The detail inherits the CT-e namespace from the request: it is declared for it alone.
        const QByteArray abre = "<" + *det + '>', fecha = "</" + *det + '>';
        // The tags are searched for without attributes. The content is what lies between them:
        // with <evCancCTe> (11 characters) at 100 and its closing tag at 300, 300 - 100 - 11 = 189
        // bytes are copied.
        const qsizetype inicio = mensagem.indexOf(abre), fim = mensagem.indexOf(fecha);
        const QByteArray elemento = inicio < 0 || fim < 0
                                        ? QByteArray()
                                        : "<" + *det + " xmlns=\"" + kNamespaceCTe + "\">" +
                                              mensagem.mid(inicio + abre.size(), fim - inicio - abre.size()) + fecha;
        erroDetalhe = erroDeSchema(elemento, esquema(QString::fromLatin1(*det)));
    }
    const bool epec = tipo == u"110113"_s;
    // A mutable find, because a cancellation is written back through this iterator. It may point
    // to the end, so the order of the conditions below matters: the document's existence is
    // settled before its fields are read.
    const auto it = m_documentos.find(chave);
    QString cStat = u"135"_s, motivo = u"Evento registrado e vinculado a CT-e"_s, nProt;
    if (const QString erro = erroDeAssinatura(mensagem); !erro.isEmpty()) {
        cStat = u"297"_s, motivo = u"Rejeição: Assinatura difere do calculado"_s;
    } else if (det == detalhes.cend() || !erroDetalhe.isEmpty()) {
        cStat = u"215"_s, motivo = u"Rejeição: Falha no schema XML do evento"_s;
    } else if (epec != nacional) {
        // Type 110113 belongs to the national service and every other type to the state's. A
        // cancellation sent to the national one, or 110113 sent to the state, gets 489.
        cStat = u"489"_s, motivo = u"Rejeição: Evento não atendido por este ambiente"_s;
    } else if (!epec && it == m_documentos.end()) {
        // Type 110113 is exempt from this check and the next, so it is accepted for a key that has
        // no document on record.
        cStat = u"217"_s, motivo = u"Rejeição: CT-e não consta na base de dados da SEFAZ"_s;
    } else if (!epec && it->cancelado) {
        // Once cancelled, a document takes no further event here, not even a second cancellation.
        cStat = u"218"_s, motivo = u"Rejeição: CT-e já está cancelado na base de dados da SEFAZ"_s;
    } else if (tipo == u"110111"_s && valor(mensagem, u"nProt"_s) != it->nProt) {
        // Reading the record is valid at this point: type 110111 is not exempt above, so an
        // unknown key has already been answered with 217.
        cStat = u"222"_s, motivo = u"Rejeição: Protocolo de Autorização de Uso difere do cadastrado"_s;
    } else {
        nProt = m_sefaz.novoProtocolo();
        // Other accepted events leave no trace in the record: sending the same one again simply
        // gets a new protocol number.
        if (tipo == u"110111"_s)
            it->cancelado = true;
    }
    const QByteArray id = nProt.isEmpty() ? QByteArray() : " Id=\"ID" + nProt.toLatin1() + '"';
    // The national environment answers as body 91; the state's answer takes the first two digits
    // of the access key.
    QByteArray inf = campo("tpAmb", m_sefaz.tpAmb()) + campo("verAplic", kVerAplic) +
                     campo("cOrgao", nacional ? u"91"_s : chave.left(2)) + campo("cStat", cStat) +
                     campo("xMotivo", motivo);
    if (!nProt.isEmpty())
        inf += campo("chCTe", chave) + campo("tpEvento", tipo) + campo("xEvento", motivo) + campo("nSeqEvento", seq) +
               campo("dhRegEvento", m_sefaz.dataHora()) + campo("nProt", nProt);
    QByteArray ret = raiz("retEventoCTe", kVersao, "<infEvento" + id + '>' + inf + "</infEvento>", kNamespaceCTe);
    // A rejection has no number, hence no Id for a signature to refer to, and goes out unsigned.
    if (!nProt.isEmpty())
        ret = m_sefaz.assina(ret);
    return semDeclaracao(ret);
}

void SimuladorCTe::distribui(const QString &interessado, const QString &schema, const QByteArray &xml)
{
    m_distribuidos.append({interessado, schema, xml});
}

// Passes on the whole list, unfiltered, together with the request; the answer itself is built by
// the shared helper.
QByteArray SimuladorCTe::distribuicao(const QByteArray &mensagem)
{
    return respostaDistribuicao(mensagem, m_distribuidos, m_sefaz.tpAmb(), u"AN_CTE_1.00"_s, m_sefaz.dataHora(),
                                kNamespaceCTe);
}

QByteArray SimuladorCTe::lote(const QByteArray &mensagem)
{
    // The batch is received as it came; each document is judged when its receipt is asked.
    const QString nRec = m_sefaz.cUF() + QString::number(++m_recibos).rightJustified(13, u'0');
    // The receipt is the state code and a 13-digit counter: with state 35 the first batch gets 35
    // followed by 0000000000001. A batch without CTe elements also gets a receipt, and its query
    // later answers 104 with no protocols.
    m_lotes.insert(nRec, elementos(mensagem, "CTe"));
    return raiz("retEnviCte", kVersao300,
                campo("tpAmb", m_sefaz.tpAmb()) + campo("cUF", m_sefaz.cUF()) + campo("verAplic", kVerAplic) +
                    campo("cStat", u"103"_s) + campo("xMotivo", u"Lote recebido com sucesso"_s) + "<infRec>" +
                    campo("nRec", nRec) + campo("dhRecbto", m_sefaz.dataHora()) + campo("tMed", u"1"_s) + "</infRec>",
                kNamespaceCTe);
}

// Judges the batch at the moment its result is asked for, so a document authorised between the two
// calls makes its copy in the batch a duplicate.
QByteArray SimuladorCTe::recibo(const QByteArray &mensagem)
{
    // Counts every query, including those answered with 105 or 106.
    ++m_consultasRecibo;
    const QString nRec = valor(mensagem, u"nRec"_s);
    const auto cabecalho = [&](const QString &cStat, const QString &motivo) {
        return campo("tpAmb", m_sefaz.tpAmb()) + campo("verAplic", kVerAplic) + campo("nRec", nRec) +
               campo("cStat", cStat) + campo("xMotivo", motivo) + campo("cUF", m_sefaz.cUF());
    };
    // The countdown is common to all receipts and runs before the lookup, so even an unknown
    // number gets 105 meanwhile. Set to 2, two queries get 105 and the third gets a real result.
    if (m_recibosEmProcessamento > 0) {
        --m_recibosEmProcessamento;
        return raiz("retConsReciCTe", kVersao300, cabecalho(u"105"_s, u"Lote em processamento"_s), kNamespaceCTe);
    }
    const auto it = m_lotes.find(nRec);
    if (it == m_lotes.end())
        return raiz("retConsReciCTe", kVersao300, cabecalho(u"106"_s, u"Lote não localizado"_s), kNamespaceCTe);
    QByteArray protocolos;
    for (qsizetype i = 0; i < it->size(); ++i) {
        QString cStat;
        // A negative index switches this off. With 1 and a batch of three, document 0 is judged as
        // usual and documents 1 and 2 are asked to fail with 539. The setting stays in force for
        // later batches.
        const int pedido = m_rejeitaAPartirDe >= 0 && i >= m_rejeitaAPartirDe ? 539 : 0;
        protocolos += protocoloDe(it->at(i), QString::fromLatin1(kVersao300), pedido, cStat);
    }
    // A receipt can be collected once: the next query with the same number answers 106. The erase
    // ends the iterator's validity, so it has to follow the loop.
    m_lotes.erase(it);
    return raiz("retConsReciCTe", kVersao300, cabecalho(u"104"_s, u"Lote processado"_s) + protocolos, kNamespaceCTe);
}

// Answers the voiding from the signature and the requested status alone. Nothing is stored, so the
// numbers voided here have no effect on later receptions.
QByteArray SimuladorCTe::inutilizacao(const QByteArray &mensagem)
{
    QString cStat = u"102"_s, motivo = u"Inutilização de número homologado"_s, nProt;
    // The same one-time status that recepcao uses: whichever of the two is called first consumes
    // it, even if the signature then fails.
    const int pedido = m_proximoCStat;
    m_proximoCStat = 0;
    if (const QString erro = erroDeAssinatura(mensagem); !erro.isEmpty())
        cStat = u"297"_s, motivo = u"Rejeição: Assinatura difere do calculado"_s;
    else if (pedido != 0)
        cStat = QString::number(pedido), motivo = u"Rejeição: pedida pelo teste"_s;
    else
        nProt = m_sefaz.novoProtocolo();
    // The range is echoed from the request only when the voiding was accepted; a rejection ends
    // after the state code.
    const QByteArray inf =
        campo("tpAmb", m_sefaz.tpAmb()) + campo("verAplic", kVerAplic) + campo("cStat", cStat) +
        campo("xMotivo", motivo) + campo("cUF", m_sefaz.cUF()) +
        (nProt.isEmpty()
             ? QByteArray()
             : campo("ano", valor(mensagem, u"ano"_s)) + campo("CNPJ", valor(mensagem, u"CNPJ"_s)) +
                   campo("mod", valor(mensagem, u"mod"_s)) + campo("serie", valor(mensagem, u"serie"_s)) +
                   campo("nCTIni", valor(mensagem, u"nCTIni"_s)) + campo("nCTFin", valor(mensagem, u"nCTFin"_s)) +
                   campo("dhRecbto", m_sefaz.dataHora()) + campo("nProt", nProt));
    const QByteArray id = nProt.isEmpty() ? QByteArray() : " Id=\"ID" + nProt.toLatin1() + '"';
    QByteArray ret = raiz("retInutCTe", kVersao300, "<infInut" + id + '>' + inf + "</infInut>", kNamespaceCTe);
    if (!nProt.isEmpty())
        ret = m_sefaz.assina(ret);
    return semDeclaracao(ret);
}

} // namespace testsupport
