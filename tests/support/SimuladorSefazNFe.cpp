// The simulator's NF-e services: status, authorisation (sync and async), receipt and protocol
// queries, with the answer codes of the taxpayer's manual.
#include "support/SimuladorSefaz.h"

#include "support/SimuladorSefazEstado.h"
#include "support/SimuladorSefazXml.h"

namespace testsupport {

using namespace sefaz;

namespace {

// Access key: cUF(2) AAMM(4) CNPJ(14) mod(2) serie(3) nNF(9) tpEmis(1) cNF(8) cDV(1). The number
// an issuer may use once is CNPJ, model, series and number.
QString numeroDaChave(const QString &chave) { return chave.mid(6, 28); }

} // namespace

// Fills the table that maps a service name to its operation, request schema, result element,
// handler and schema-failure answer. The handlers are stored and called later with `this`
// captured, so they see the simulator's settings and state as they are at each request.
void SimuladorSefaz::registraServicosNFe()
{
    // Builds a schema-failure answer for services whose reply holds just these common fields. The
    // inner lambda outlives this function and copies only the char pointers, so the arguments must
    // be string literals or other static text. The error text it is given is ignored, and
    // dataHora() runs at each answer, not at registration.
    const auto rejeita = [this](const char *raizRet, const char *versao, const char *cStat, const char *motivo) {
        return [=, this](const QString &) {
            return raiz(raizRet, versao,
                        campo("tpAmb", m_tpAmb) + campo("verAplic", m_verAplic) + campo("cStat", cStat) +
                            campo("xMotivo", QString::fromUtf8(motivo)) + campo("cUF", m_cUF) +
                            campo("dhRecbto", dataHora()));
        };
    };
    const char *falhaSchema = "Rejeição: Falha no Schema XML";
    m_servicos.insert("NFeStatusServico4",
                      {"NFeStatusServico4", "nfeStatusServicoNF", "nfe-pl010/consStatServ_v4.00.xsd", "nfeResultMsg",
                       [this](const QByteArray &m) { return statusServico(m); },
                       rejeita("retConsStatServ", "4.00", "215", falhaSchema)});
    m_servicos.insert("NFeAutorizacao4",
                      {"NFeAutorizacao4", "nfeAutorizacaoLote", "nfe-pl010/enviNFe_v4.00.xsd", "nfeResultMsg",
                       [this](const QByteArray &m) { return autorizacao(m); },
                       rejeita("retEnviNFe", "4.00", "225", "Rejeição: Falha no Schema XML do lote de NFe")});
    // The failure answer is left empty here and in the next entry because rejeita cannot write
    // nRec or chNFe; both are assigned further down, after the entries exist.
    m_servicos.insert("NFeRetAutorizacao4",
                      {"NFeRetAutorizacao4", "nfeRetAutorizacaoLote", "nfe-pl010/consReciNFe_v4.00.xsd", "nfeResultMsg",
                       [this](const QByteArray &m) { return retAutorizacao(m); }, {}});
    m_servicos.insert("NFeConsultaProtocolo4",
                      {"NFeConsultaProtocolo4", "nfeConsultaNF", "nfe-pl010/consSitNFe_v4.00.xsd", "nfeResultMsg",
                       [this](const QByteArray &m) { return consultaProtocolo(m); }, {}});
    // The batch may come zipped, under the action + "ZIP" in nfeDadosMsgZip.
    m_servicos["NFeAutorizacao4"].compactacao = Compactacao::Opcional;
    // A receipt or protocol query that fails its schema: the same answer shape, without the key.
    m_servicos["NFeRetAutorizacao4"].falhaSchema = [this](const QString &) {
        // Fifteen zeros keep nRec at the width of a real receipt number, which here is the
        // two-digit state code plus thirteen digits.
        return raiz("retConsReciNFe", "4.00",
                    campo("tpAmb", m_tpAmb) + campo("verAplic", m_verAplic) + campo("nRec", QString(15, '0')) +
                        campo("cStat", "215") + campo("xMotivo", QStringLiteral("Rejeição: Falha no Schema XML")) +
                        campo("cUF", m_cUF) + campo("dhRecbto", dataHora()));
    };
    m_servicos["NFeConsultaProtocolo4"].falhaSchema = [this](const QString &) {
        // The 44 zeros keep chNFe present at the length of a real access key.
        return raiz("retConsSitNFe", "4.00",
                    campo("tpAmb", m_tpAmb) + campo("verAplic", m_verAplic) + campo("cStat", "215") +
                        campo("xMotivo", QStringLiteral("Rejeição: Falha no Schema XML")) + campo("cUF", m_cUF) +
                        campo("dhRecbto", dataHora()) + campo("chNFe", QString(44, '0')));
    };
}

QByteArray SimuladorSefaz::statusServico(const QByteArray &)
{
    // Read once, so the code, its reason and the tMed decision below describe the same state. The
    // mean time goes out only with 107; other codes leave it out.
    const Situacao agora = situacao();
    return raiz("retConsStatServ", "4.00",
                campo("tpAmb", m_tpAmb) + campo("verAplic", m_verAplic) + campo("cStat", agora.cStat) +
                    campo("xMotivo", agora.xMotivo) + campo("cUF", m_cUF) + campo("dhRecbto", dataHora()) +
                    (agora.cStat == QLatin1String("107") ? campo("tMed", "1") : QByteArray()));
}

// The protocol of one NF-e of a batch: authorised, or the reason it was not. A rejection carries
// no protocol number; an authorisation is kept, signed, and offered to the recipient.
QByteArray SimuladorSefaz::protNFe(const QByteArray &nfe)
{
    // The Id attribute is "NFe" followed by the 44-character key, so dropping three characters
    // leaves the key.
    const QString chave = atributo(nfe, QStringLiteral("infNFe"), QStringLiteral("Id")).mid(3);
    // One timestamp serves the protocol and the stored record, so a later duplicate answer quotes
    // in dhAut exactly the dhRecbto first sent.
    const QString agora = dataHora();
    QString cStat, motivo, nProt, digVal;
    const auto anterior = m_estado->autorizadas.constFind(chave);
    // Empty when the number is free. When the same NF-e is sent again this is its own key, which
    // is why the exact-key test (204) must come before the different-key test (539).
    const QString outraChave = m_estado->numeros.value(numeroDaChave(chave));
    // Without a dest element both lookups give an empty string, and the note is then neither
    // denied for its recipient nor distributed.
    QString destinatario = valor(elementos(nfe, "dest").value(0), QStringLiteral("CNPJ"));
    if (destinatario.isEmpty())
        destinatario = valor(elementos(nfe, "dest").value(0), QStringLiteral("CPF"));
    bool denegada = false;
    // The first matching test decides the answer. The signature goes first, so a note that fails
    // it is refused before its key is compared with the registered ones.
    if (const QString erro = erroDeAssinatura(nfe); !erro.isEmpty()) {
        cStat = QStringLiteral("297"), motivo = QStringLiteral("Rejeição: Assinatura difere do calculado");
    } else if (m_estado->numeroInutilizado(chave.mid(6, 14), chave.mid(20, 2), chave.mid(22, 3).toInt(),
                                           chave.mid(25, 9).toLongLong())) {
        // The key is cut at offset 6 for the CNPJ, 20 for the model, 22 for the series and 25 for
        // the number. Series and number are compared as integers, so "001" counts as 1 and leading
        // zeros do not matter.
        cStat = QStringLiteral("206"), motivo = QStringLiteral("Rejeição: NF-e já está inutilizada na Base de dados da SEFAZ");
    } else if (m_estado->denegadas.contains(chave)) {
        cStat = QStringLiteral("205"), motivo = QStringLiteral("Rejeição: NF-e está denegada na base de dados da SEFAZ");
    } else if (anterior != m_estado->autorizadas.cend()) {
        cStat = QStringLiteral("204");
        motivo = QStringLiteral("Rejeição: Duplicidade de NF-e [nProt:%1][dhAut:%2]").arg(anterior->nProt, anterior->dhRecbto);
    } else if (!outraChave.isEmpty()) {
        // The number is taken by another key, for instance one with the same CNPJ, model, series
        // and number but a different month or cNF. The record is there because numeros and
        // autorizadas are filled together at the end of this method.
        const Autorizacao &outra = m_estado->autorizadas[outraChave];
        cStat = QStringLiteral("539");
        motivo = QStringLiteral("Rejeição: Duplicidade de NF-e com diferença na Chave de Acesso [chNFe:%1][nProt:%2][dhAut:%3]")
                     .arg(outraChave, outra.nProt, outra.dhRecbto);
    } else if (outraChave.isEmpty() && !destinatario.isEmpty() && m_estado->destinatariosIrregulares.contains(destinatario)) {
        // A denial is registered like an authorisation, with its protocol, and uses the number up.
        cStat = QStringLiteral("302"), motivo = QStringLiteral("Uso Denegado: Irregularidade fiscal do destinatário");
        nProt = novoProtocolo();
        digVal = valor(nfe, QStringLiteral("DigestValue"));
        denegada = true;
    } else {
        cStat = QStringLiteral("100"), motivo = QStringLiteral("Autorizado o uso da NF-e");
        nProt = novoProtocolo();
        digVal = valor(nfe, QStringLiteral("DigestValue"));
    }
    // An empty nProt marks a refusal from here on: infProt then has no Id, while a protocol number
    // 123 would give Id="ID123".
    const QByteArray infProt = (nProt.isEmpty() ? QByteArray("<infProt>") : "<infProt Id=\"ID" + nProt.toUtf8() + "\">") +
                               campo("tpAmb", m_tpAmb) + campo("verAplic", m_verAplic) + campo("chNFe", chave) +
                               campo("dhRecbto", agora) + campoOpcional("nProt", nProt) +
                               campoOpcional("digVal", digVal) + campo("cStat", cStat) + campo("xMotivo", motivo) +
                               "</infProt>";
    QByteArray prot = raiz("protNFe", "4.00", infProt);
    // A refusal goes back unsigned and before any state is written, so the issuer can correct the
    // note and send the same key again.
    if (nProt.isEmpty())
        return prot;
    // Signed before it is stored, so the reply, the kept record and the copy for the recipient
    // hold the same bytes.
    prot = assina(prot);
    if (denegada) {
        // The next reception of this key answers 205. Returning here also keeps the denied note
        // out of the authorised records and away from the recipient.
        m_estado->denegadas.insert(chave);
        return prot;
    }
    m_estado->autorizadas.insert(chave, {chave, nProt, agora, digVal, prot});
    // Ties the number to this key, so another key with the same number gets 539.
    m_estado->numeros.insert(numeroDaChave(chave), chave);
    if (!destinatario.isEmpty())
        m_estado->distribui(destinatario, raiz("nfeProc", "4.00", nfe + prot), QStringLiteral("procNFe_v4.00.xsd"), chave);
    return prot;
}

QByteArray SimuladorSefaz::autorizacao(const QByteArray &mensagem)
{
    const bool sincrono = valor(mensagem, QStringLiteral("indSinc")) == QLatin1String("1");
    const QList<QByteArray> notas = elementos(mensagem, "NFe");
    const QByteArray cabecalho = campo("tpAmb", m_tpAmb) + campo("verAplic", m_verAplic);
    const QByteArray uf = campo("cUF", m_cUF) + campo("dhRecbto", dataHora());
    // Checked before any note is processed, so a batch refused for its size registers nothing and
    // uses no protocol number.
    if (sincrono && notas.size() > 1)
        return raiz("retEnviNFe", "4.00",
                    cabecalho + campo("cStat", "452") +
                        campo("xMotivo", QStringLiteral("Rejeição: Solicitada resposta síncrona para Lote com mais de uma NF-e (indSinc=1)")) +
                        uf);
    // Notes are decided in batch order and each sees the state left by those before it: the same
    // NF-e twice in an asynchronous batch gets 100 and then 204.
    QList<QByteArray> protocolos;
    for (const QByteArray &nfe : notas)
        protocolos.append(protNFe(nfe));
    // With sincronoComoAssincrono set, a synchronous request falls through and gets a receipt, so
    // a client can be tested against an authority that answers that way.
    if (sincrono && !m_estado->sincronoComoAssincrono)
        return raiz("retEnviNFe", "4.00",
                    cabecalho + campo("cStat", "104") + campo("xMotivo", QStringLiteral("Lote processado")) + uf +
                        protocolos.value(0));
    // Two digits of state code and thirteen of sequence make fifteen: state 35 and sequence 7 give
    // 350000000000007.
    const QString recibo = m_cUF + QString::number(++m_estado->sequencia).rightJustified(13, QLatin1Char('0'));
    // The protocols are already final here. The receipt query only hands them over, so a note is
    // authorised even while its receipt still answers 105.
    m_estado->recibos.insert(recibo, protocolos);
    return raiz("retEnviNFe", "4.00",
                cabecalho + campo("cStat", "103") + campo("xMotivo", QStringLiteral("Lote recebido com sucesso")) + uf +
                    "<infRec>" + campo("nRec", recibo) + campo("tMed", "1") + "</infRec>");
}

QByteArray SimuladorSefaz::retAutorizacao(const QByteArray &mensagem)
{
    const QString recibo = valor(mensagem, QStringLiteral("nRec"));
    QString cStat = QStringLiteral("104"), motivo = QStringLiteral("Lote processado");
    QByteArray protocolos;
    // An unknown receipt is tested first, so it does not use up one of the planned "in processing"
    // answers.
    if (!m_estado->recibos.contains(recibo))
        cStat = QStringLiteral("106"), motivo = QStringLiteral("Rejeição: Lote não localizado");
    else if (m_estado->emProcessamento || m_estado->consultasEmProcessamento > 0) {
        // The flag keeps answering 105 until it is cleared, while the counter runs down by one per
        // query: set to 2 with the flag off, it gives two 105 answers and then 104. The guard
        // keeps it from going below zero.
        if (m_estado->consultasEmProcessamento > 0)
            --m_estado->consultasEmProcessamento;
        cStat = QStringLiteral("105"), motivo = QStringLiteral("Lote em processamento");
    }
    else
        protocolos = m_estado->recibos.value(recibo).join();
    return raiz("retConsReciNFe", "4.00",
                campo("tpAmb", m_tpAmb) + campo("verAplic", m_verAplic) + campo("nRec", recibo) + campo("cStat", cStat) +
                    campo("xMotivo", motivo) + campo("cUF", m_cUF) + campo("dhRecbto", dataHora()) + protocolos);
}

// The protocol of the key with the events registered for it; a cancelled NF-e answers 101.
QByteArray SimuladorSefaz::consultaProtocolo(const QByteArray &mensagem)
{
    const QString chave = valor(mensagem, QStringLiteral("chNFe"));
    const auto autorizada = m_estado->autorizadas.constFind(chave);
    // Stands unless the key is found among the authorised ones.
    QString cStat = QStringLiteral("217"), motivo = QStringLiteral("Rejeição: NF-e não consta na base de dados da SEFAZ");
    QByteArray protocolos;
    if (autorizada != m_estado->autorizadas.cend()) {
        cStat = autorizada->cancelada ? QStringLiteral("101") : QStringLiteral("100");
        motivo = autorizada->cancelada ? QStringLiteral("Cancelamento de NF-e homologado")
                                       : QStringLiteral("Autorizado o uso da NF-e");
        // The signed protocol comes first, then the registered events in the order they arrived,
        // the cancellation among them.
        protocolos = autorizada->protNFe + m_estado->procEventos.value(chave).join();
    }
    return raiz("retConsSitNFe", "4.00",
                campo("tpAmb", m_tpAmb) + campo("verAplic", m_verAplic) + campo("cStat", cStat) +
                    campo("xMotivo", motivo) + campo("cUF", m_cUF) + campo("dhRecbto", dataHora()) +
                    campo("chNFe", chave) + protocolos);
}

} // namespace testsupport
