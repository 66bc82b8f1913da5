// The simulator's other NF-e services: events, number voiding, distribution of documents, the
// taxpayer query and the NFC-e CSC administration.
#include "support/SimuladorSefaz.h"

#include "platform/base/Clock.h"
#include "support/SimuladorSefazEstado.h"
#include "support/SimuladorSefazXml.h"

#include <QRegularExpression>

namespace testsupport {

using namespace sefaz;

namespace {

// Shared by the stored failure answers and by the checks made inside evento and administraCsc, so
// these 215 answers carry the same text.
const QString kFalhaSchema = QStringLiteral("Rejeição: Falha no Schema XML");

// The schema of the detail (detEvento) of each event type checked on its own; the event itself is
// checked by the generic envelope schema, which takes keys and CNPJs with letters (the package's
// whole-event schemas of these types still hold the older, digits-only Id).
QString schemaDoEvento(const QString &tpEvento)
{
    // Only these types have their detail checked. A type outside the set gives an empty path,
    // which evento takes as "no detail check", so adding a type here requires its schema file to
    // exist under the name built below.
    static const QSet<QString> comDetalhe{QStringLiteral("110110"), QStringLiteral("110111"), QStringLiteral("210200"),
                                          QStringLiteral("210210"), QStringLiteral("210220"), QStringLiteral("210240")};
    // Type 110111, for example, gives nfe-pl010/e110111_v1.00.xsd.
    return comDetalhe.contains(tpEvento) ? QStringLiteral("nfe-pl010/e%1_v1.00.xsd").arg(tpEvento) : QString();
}

// A code of 36 characters, letters and digits, as the authority issues them.
QString novoCodigoCsc()
{
    // Twenty-six letters and ten digits sit at indexes 0 to 35. Index 36 is the string's
    // terminating zero, so the upper bound of the draw has to follow any change to this alphabet.
    static const char letras[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString codigo;
    // This 36 is the length of the code; that it equals the size of the alphabet is a coincidence.
    for (int i = 0; i < 36; ++i)
        codigo += QLatin1Char(letras[base::Clock::randomInt(0, 35)]);
    return codigo;
}

} // namespace

// Adds its entries to the same table as registraServicosNFe, in the same field order. The failure
// answers are written out one by one because their layouts differ: some wrap the fields in an
// inner element, and others need batch, NSU or taxpayer fields.
void SimuladorSefaz::registraServicosConsulta()
{
    // The batch number is sent as 0, since this answer reads nothing from the refused message.
    const auto retEnvEvento = [this](const QString &) {
        return raiz("retEnvEvento", "1.00",
                    campo("idLote", QStringLiteral("0")) + campo("tpAmb", m_tpAmb) + campo("verAplic", m_verAplic) +
                        campo("cOrgao", m_cUF) + campo("cStat", "215") + campo("xMotivo", kFalhaSchema));
    };
    m_servicos.insert("NFeRecepcaoEvento4",
                      {"NFeRecepcaoEvento4", "nfeRecepcaoEvento", "nfe-pl010/envEvento_v1.00.xsd", "nfeResultMsg",
                       [this](const QByteArray &m) { return recepcaoEvento(m); }, retEnvEvento});
    m_servicos.insert("NFeInutilizacao4",
                      {"NFeInutilizacao4", "nfeInutilizacaoNF", "nfe-pl010/inutNFe_v4.00.xsd", "nfeResultMsg",
                       [this](const QByteArray &m) { return inutilizacao(m); }, [this](const QString &) {
                           // Refused without a protocol number, so infInut carries no Id, as in
                           // the refusals that inutilizacao builds.
                           return raiz("retInutNFe", "4.00",
                                       "<infInut>" + campo("tpAmb", m_tpAmb) + campo("verAplic", m_verAplic) +
                                           campo("cStat", "225") +
                                           campo("xMotivo", QStringLiteral("Rejeição: Falha no Schema XML da NFe")) +
                                           campo("cUF", m_cUF) + campo("dhRecbto", dataHora()) + "</infInut>");
                       }});
    m_servicos.insert("NFeDistribuicaoDFe",
                      {"NFeDistribuicaoDFe", "nfeDistDFeInteresse", "nfe-pl010/distDFeInt_v1.01.xsd",
                       "nfeDistDFeInteresseResult", [this](const QByteArray &m) { return distribuicao(m); },
                       [this](const QString &) {
                           // Both NSUs go out as fifteen zeros, the width distribuicao uses, so a
                           // client can parse this answer like a normal one.
                           return raiz("retDistDFeInt", "1.01",
                                       campo("tpAmb", m_tpAmb) + campo("verAplic", m_verAplic) + campo("cStat", "215") +
                                           campo("xMotivo", kFalhaSchema) + campo("dhResp", dataHora()) +
                                           campo("ultNSU", QString(15, QLatin1Char('0'))) +
                                           campo("maxNSU", QString(15, QLatin1Char('0'))));
                       }});
    m_servicos.insert("CadConsultaCadastro4",
                      {"CadConsultaCadastro4", "consultaCadastro", "nfe-pl010/consCad_v2.00.xsd", "nfeResultMsg",
                       [this](const QByteArray &m) { return consultaCadastro(m); }, [this](const QString &) {
                           // The state and the fourteen-zero CNPJ are fixed fillers: nothing of
                           // the query is echoed when its schema fails.
                           return raiz("retConsCad", "2.00",
                                       "<infCons>" + campo("verAplic", m_verAplic) + campo("cStat", "215") +
                                           campo("xMotivo", kFalhaSchema) + campo("UF", QStringLiteral("SP")) +
                                           campo("CNPJ", QString(14, QLatin1Char('0'))) + campo("dhCons", dataHora()) +
                                           campo("cUF", m_cUF) + "</infCons>");
                       }});
    // No schema of the CSC messages is published: administraCsc checks their layout itself.
    m_servicos.insert("CscNFCe", {"CscNFCe", "admCscNFCe", {}, "admCscNFCeResult",
                                  [this](const QByteArray &m) { return administraCsc(m); }, {}});
}

// One event of a batch: registered (linked to an authorised NF-e or not), a duplicate, or refused.
QByteArray SimuladorSefaz::evento(const QByteArray &pedido, const QString &cOrgaoLote)
{
    const QString chave = valor(pedido, QStringLiteral("chNFe"));
    const QString tpEvento = valor(pedido, QStringLiteral("tpEvento"));
    const QString nSeq = valor(pedido, QStringLiteral("nSeqEvento"));
    const QString especifico = schemaDoEvento(tpEvento);
    // Type, key and sequence identify an event. A second correction of the same NF-e with sequence
    // 2 is therefore new, while repeating sequence 1 is a duplicate.
    const QString idEvento = tpEvento + QLatin1Char('|') + chave + QLatin1Char('|') + nSeq;
    QString cStat, motivo, nProt;
    // The order matters: detail schema, then signature, then duplicate. An altered copy of a
    // registered event is thus answered 297, not 573.
    if (!especifico.isEmpty() && !erroDeSchema(elementos(pedido, "detEvento").value(0), especifico).isEmpty())
        cStat = QStringLiteral("215"), motivo = kFalhaSchema;
    else if (!erroDeAssinatura(pedido).isEmpty())
        cStat = QStringLiteral("297"), motivo = QStringLiteral("Rejeição: Assinatura difere do calculado");
    else if (m_estado->eventos.contains(idEvento))
        cStat = QStringLiteral("573"), motivo = QStringLiteral("Rejeição: Duplicidade de Evento");
    else {
        // An event for a key that was not authorised here is still registered, with code 136
        // instead of 135, and gets a protocol like the others.
        const bool vinculado = m_estado->autorizadas.contains(chave);
        cStat = vinculado ? QStringLiteral("135") : QStringLiteral("136");
        motivo = vinculado ? QStringLiteral("Evento registrado e vinculado a NF-e")
                           : QStringLiteral("Evento registrado, mas não vinculado a NF-e");
        nProt = novoProtocolo();
        // Only registered events are remembered, so a refused one can be corrected and sent again
        // with the same sequence number.
        m_estado->eventos.insert(idEvento, nProt);
        // This flag turns the protocol query's answer from 100 into 101. Testing vinculado first
        // keeps the [] access from creating an empty authorised record for an unknown key.
        if (vinculado && tpEvento == QLatin1String("110111"))
            m_estado->autorizadas[chave].cancelada = true;
    }
    // The event's own organ is echoed; the batch's code fills in when the event names none.
    const QString cOrgao = valor(pedido, QStringLiteral("cOrgao"));
    const QByteArray inf = (nProt.isEmpty() ? QByteArray("<infEvento>") : "<infEvento Id=\"ID" + nProt.toUtf8() + "\">") +
                           campo("tpAmb", m_tpAmb) + campo("verAplic", m_verAplic) +
                           campo("cOrgao", cOrgao.isEmpty() ? cOrgaoLote : cOrgao) + campo("cStat", cStat) +
                           campo("xMotivo", motivo) + campoOpcional("chNFe", chave) +
                           campoOpcional("tpEvento", tpEvento) +
                           campoOpcional("xEvento", valor(pedido, QStringLiteral("descEvento"))) +
                           campoOpcional("nSeqEvento", nSeq) + campo("dhRegEvento", dataHora()) +
                           campoOpcional("nProt", nProt) + "</infEvento>";
    const QByteArray ret = raiz("retEvento", "1.00", inf);
    // A refusal is neither signed nor kept, so it does not show up among the events of the
    // protocol query.
    if (nProt.isEmpty())
        return ret;
    const QByteArray assinado = assina(ret);
    // Keeps the request exactly as received beside its signed answer; consultaProtocolo appends
    // these to the NF-e's protocol. Unlinked events are kept too, and would appear there if the
    // key were authorised later.
    m_estado->procEventos[chave].append(raiz("procEventoNFe", "1.00", pedido + assinado));
    return assinado;
}

QByteArray SimuladorSefaz::recepcaoEvento(const QByteArray &mensagem)
{
    QByteArray retornos;
    // Events are handled in batch order against the shared state, so the same event twice in one
    // batch gets 135 or 136 first and 573 second.
    for (const QByteArray &pedido : elementos(mensagem, "evento"))
        retornos += evento(pedido, m_cUF);
    // Code 128 speaks for the batch alone and is sent even if every event was refused; the result
    // of each one is in its retEvento.
    return raiz("retEnvEvento", "1.00",
                campo("idLote", valor(mensagem, QStringLiteral("idLote"))) + campo("tpAmb", m_tpAmb) +
                    campo("verAplic", m_verAplic) + campo("cOrgao", m_cUF) + campo("cStat", "128") +
                    campo("xMotivo", QStringLiteral("Lote de Evento Processado")) + retornos);
}

QByteArray SimuladorSefaz::inutilizacao(const QByteArray &mensagem)
{
    // The order is fixed: CNPJ, model, series, first and last number. The joined text is the
    // lookup key, and the reply below reads the same list by position.
    QStringList faixa;
    for (const char *nome : {"CNPJ", "mod", "serie", "nNFIni", "nNFFin"})
        faixa.append(valor(mensagem, QString::fromLatin1(nome)));
    QString cStat, motivo, nProt;
    // The identical range is tested before the overlap, because a repeated range also overlaps
    // itself. With 10 to 20 voided, another 10 to 20 answers 563 and 15 to 25 answers 256.
    if (!erroDeAssinatura(mensagem).isEmpty())
        cStat = QStringLiteral("297"), motivo = QStringLiteral("Rejeição: Assinatura difere do calculado");
    else if (m_estado->inutilizadas.contains(faixa.join(QLatin1Char('|'))))
        cStat = QStringLiteral("563"),
        motivo = QStringLiteral("Rejeição: Já existe pedido de Inutilização com a mesma faixa de inutilização");
    else if (m_estado->faixaSobreposta(faixa))
        cStat = QStringLiteral("256"), motivo = QStringLiteral("Rejeição: Uma parte da faixa de numeração já está inutilizada");
    else {
        cStat = QStringLiteral("102"), motivo = QStringLiteral("Inutilização de número homologado");
        nProt = novoProtocolo();
        // Stored only on success, and as text: the next request with the same five values finds
        // this entry and gets 563.
        m_estado->inutilizadas.insert(faixa.join(QLatin1Char('|')));
    }
    const QByteArray inf = (nProt.isEmpty() ? QByteArray("<infInut>") : "<infInut Id=\"ID" + nProt.toUtf8() + "\">") +
                           campo("tpAmb", m_tpAmb) + campo("verAplic", m_verAplic) + campo("cStat", cStat) +
                           campo("xMotivo", motivo) + campo("cUF", m_cUF) +
                           campo("ano", valor(mensagem, QStringLiteral("ano"))) + campo("CNPJ", faixa.at(0)) +
                           campo("mod", faixa.at(1)) + campo("serie", faixa.at(2)) + campo("nNFIni", faixa.at(3)) +
                           campo("nNFFin", faixa.at(4)) + campo("dhRecbto", dataHora()) +
                           campoOpcional("nProt", nProt) + "</infInut>";
    const QByteArray ret = raiz("retInutNFe", "4.00", inf);
    // Only a homologated voiding is signed; refusals return as built.
    return nProt.isEmpty() ? ret : assina(ret);
}

// Up to 50 documents after the last NSU the party has, one NSU, or the documents of one key.
QByteArray SimuladorSefaz::distribuicao(const QByteArray &mensagem)
{
    // A party is known by CNPJ or, failing that, by CPF, and the digits must equal those the
    // document was distributed under.
    QString interessado = valor(mensagem, QStringLiteral("CNPJ"));
    if (interessado.isEmpty())
        interessado = valor(mensagem, QStringLiteral("CPF"));
    const QString ultNSU = valor(mensagem, QStringLiteral("ultNSU"));
    const QString nsu = valor(mensagem, QStringLiteral("NSU"));
    const QString chave = valor(mensagem, QStringLiteral("chNFe"));
    // Starting from the NSU the party already has means that an answer without documents gives the
    // same value back instead of sending the client to the beginning. A missing ultNSU converts to
    // 0.
    qint64 maxNSU = 0, ultimo = ultNSU.toLongLong();
    QByteArray lote;
    int quantos = 0;
    for (const DocumentoDistribuido &doc : std::as_const(m_estado->distribuicao)) {
        if (doc.interessado != interessado)
            continue;
        // Set before the request filter, so it also counts documents left out of this answer. It
        // takes the NSU of the last one seen, which relies on the list being in ascending NSU
        // order.
        maxNSU = doc.nsu;
        // ultNSU takes precedence over NSU, and NSU over the key. The limit of 50 applies to the
        // first form only: with NSUs 1 to 120 and ultNSU 0, the answer holds 1 to 50 with ultNSU
        // 50 and maxNSU 120, so the client knows to ask again from 50.
        const bool pedido = !ultNSU.isEmpty() ? doc.nsu > ultNSU.toLongLong() && quantos < 50
                            : !nsu.isEmpty()  ? doc.nsu == nsu.toLongLong()
                                              : doc.chave == chave;
        if (!pedido)
            continue;
        ++quantos;
        ultimo = std::max(ultimo, doc.nsu);
        // The NSU is padded to fifteen digits, 7 becoming 000000000000007, and the document is
        // compressed before the base64 step, so a reader must undo them in reverse.
        lote += "<docZip NSU=\"" + QByteArray::number(doc.nsu).rightJustified(15, '0') + "\" schema=\"" +
                doc.schema.toUtf8() + "\">" + gzip(doc.xml).toBase64() + "</docZip>";
    }
    const bool achou = quantos > 0;
    // maxNSU is never sent lower than ultNSU: a party with no documents that asks from 30 gets 30
    // in both. The loteDistDFeInt element is left out when nothing was found.
    return raiz("retDistDFeInt", "1.01",
                campo("tpAmb", m_tpAmb) + campo("verAplic", m_verAplic) + campo("cStat", achou ? "138" : "137") +
                    campo("xMotivo", achou ? QStringLiteral("Documento localizado")
                                           : QStringLiteral("Nenhum documento localizado")) +
                    campo("dhResp", dataHora()) + campo("ultNSU", QString::number(ultimo).rightJustified(15, '0')) +
                    campo("maxNSU", QString::number(std::max(maxNSU, ultimo)).rightJustified(15, '0')) +
                    (achou ? "<loteDistDFeInt>" + lote + "</loteDistDFeInt>" : QByteArray()));
}

QByteArray SimuladorSefaz::consultaCadastro(const QByteArray &mensagem)
{
    const QByteArray cons = elementos(mensagem, "infCons").value(0);
    const QString uf = valor(cons, QStringLiteral("UF"));
    // CNPJ is assumed unless one of the other fields is filled. The loop does not stop at the
    // first match, so CPF would win over IE if both came.
    QString campoPedido = QStringLiteral("CNPJ");
    for (const QString &nome : {QStringLiteral("IE"), QStringLiteral("CPF")})
        if (!valor(cons, nome).isEmpty())
            campoPedido = nome;
    const QString pedido = valor(cons, campoPedido);
    QByteArray achados;
    int quantos = 0;
    for (const Contribuinte &c : std::as_const(m_estado->cadastro)) {
        const QString deste = campoPedido == QLatin1String("IE") ? c.ie : campoPedido == QLatin1String("CPF") ? c.cpf : c.cnpj;
        // The state must match as well as the identifier, so a taxpayer registered in another
        // state counts as not found.
        if (c.uf != uf || deste != pedido)
            continue;
        ++quantos;
        // Joined first so that an address with no filled part leaves endereco empty, and the ender
        // element is then omitted instead of sent empty.
        const QByteArray endereco = campoOpcional("xLgr", c.xLgr) + campoOpcional("nro", c.nro) +
                                    campoOpcional("xBairro", c.xBairro) + campoOpcional("cMun", c.cMun) +
                                    campoOpcional("xMun", c.xMun) + campoOpcional("CEP", c.cep);
        // A taxpayer with a CPF is listed under it even if the query was by IE; the others are
        // listed by CNPJ.
        achados += "<infCad>" + campo("IE", c.ie) + (c.cpf.isEmpty() ? campo("CNPJ", c.cnpj) : campo("CPF", c.cpf)) +
                   campo("UF", c.uf) + campo("cSit", c.cSit) + campo("indCredNFe", c.indCredNFe) +
                   campo("indCredCTe", c.indCredCTe) + campo("xNome", c.xNome) + campoOpcional("xFant", c.xFant) +
                   campoOpcional("xRegApur", c.xRegApur) + campoOpcional("CNAE", c.cnae) + (endereco.isEmpty() ? QByteArray() : "<ender>" + endereco + "</ender>") +
                   "</infCad>";
    }
    // Holds for exactly one match; the branches below replace it for several or none. A missing IE
    // has its own code, 260, while CNPJ and CPF share 259 with the field's name put into the text.
    QString cStat = QStringLiteral("111"), motivo = QStringLiteral("Consulta cadastro com uma ocorrência");
    if (quantos > 1)
        cStat = QStringLiteral("112"), motivo = QStringLiteral("Consulta cadastro com mais de uma ocorrência");
    else if (quantos == 0 && campoPedido == QLatin1String("IE"))
        cStat = QStringLiteral("260"), motivo = QStringLiteral("Rejeição: IE da consulta não cadastrada como contribuinte na UF");
    else if (quantos == 0)
        cStat = QStringLiteral("259"),
        motivo = QStringLiteral("Rejeição: %1 da consulta não cadastrado como contribuinte na UF").arg(campoPedido);
    // The identifier is echoed under the name it was asked by, so a query by IE gets an IE element
    // back. Refusals use the same layout, without infCad entries.
    return raiz("retConsCad", "2.00",
                "<infCons>" + campo("verAplic", m_verAplic) + campo("cStat", cStat) + campo("xMotivo", motivo) +
                    campo("UF", uf) + campo(campoPedido.toLatin1().constData(), pedido) + campo("dhCons", dataHora()) +
                    campo("cUF", m_cUF) + achados + "</infCons>");
}

// Consult (1) lists the active codes, new (2) issues one (at most two are active: the oldest
// goes), revoke (3) takes the given one out. Its layout has no schema, so it is checked here.
QByteArray SimuladorSefaz::administraCsc(const QByteArray &mensagem)
{
    const QString indOp = valor(mensagem, QStringLiteral("indOp"));
    const QString raizCnpj = valor(mensagem, QStringLiteral("raizCNPJ"));
    // Captures by reference, which is fine because it is only called while this method runs. The
    // environment comes from the simulator, and indOp is echoed as received even when it is the
    // invalid part.
    const auto resposta = [&](const QString &cStat, const QString &motivo, const QByteArray &dados) {
        return raiz("retAdmCscNFCe", "1.00",
                    campo("tpAmb", m_tpAmb) + campo("indOp", indOp) + campo("cStat", cStat) + campo("xMotivo", motivo) +
                        dados);
    };
    // The CNPJ's root: eight digits, or digits and upper-case letters of an alphanumeric CNPJ.
    static const QRegularExpression raizValida(QStringLiteral("^[0-9A-Z]{8}$"));
    // Surrounding whitespace is accepted, but the text must begin with the admCscNFCe element
    // itself, so a message opening with an XML declaration is answered 215.
    if (!mensagem.trimmed().startsWith("<admCscNFCe") || valor(mensagem, QStringLiteral("tpAmb")).isEmpty() ||
        !QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}.contains(indOp) ||
        !raizValida.match(raizCnpj).hasMatch())
        return resposta(QStringLiteral("215"), kFalhaSchema, {});
    // A reference into the stored state, so the changes below persist. The [] access creates an
    // empty list for a new root, and coming after the checks it does so only for a well-formed
    // one. Codes are kept oldest first.
    QList<QPair<int, QString>> &ativos = m_estado->cscs[raizCnpj];
    const auto lista = [&] {
        QByteArray dados;
        for (const auto &[id, codigo] : std::as_const(ativos))
            dados += "<dadosCsc>" + campo("idCsc", QString::number(id).rightJustified(6, QLatin1Char('0'))) +
                     campo("codigoCsc", codigo) + "</dadosCsc>";
        return dados;
    };
    if (indOp == QLatin1String("2")) {
        // The number follows the newest active code: with 3 and 4 active, the new one is 5 and 3
        // is dropped. An empty list starts at 1.
        const int id = ativos.isEmpty() ? 1 : ativos.last().first + 1;
        // Making room before the append keeps the list at two at most.
        if (ativos.size() == 2)
            ativos.removeFirst();
        ativos.append({id, novoCodigoCsc()});
        // Only the code just issued is returned; the one that stays active has to be read with a
        // consult.
        return resposta(QStringLiteral("151"), QStringLiteral("Solicitação de novo CSC efetuada com sucesso"),
                        "<dadosCsc>" + campo("idCsc", QString::number(id).rightJustified(6, QLatin1Char('0'))) +
                            campo("codigoCsc", ativos.last().second) + "</dadosCsc>");
    }
    if (indOp == QLatin1String("3")) {
        // The padded number is read as an integer, so "000002" matches id 2. Number and code must
        // both match an active pair: the right number with another code answers 153 and removes
        // nothing.
        const int id = valor(mensagem, QStringLiteral("idCsc")).toInt();
        const QString codigo = valor(mensagem, QStringLiteral("codigoCsc"));
        if (!ativos.removeOne({id, codigo}))
            return resposta(QStringLiteral("153"), QStringLiteral("CSC informado não está ativo para o contribuinte"), {});
        return resposta(QStringLiteral("152"), QStringLiteral("Revogação de CSC efetuada com sucesso"), {});
    }
    // Only operation 1 gets here, since the layout check refused other values and 2 and 3 have
    // returned. A root without codes still answers 150, with no dadosCsc.
    return resposta(QStringLiteral("150"), QStringLiteral("Consulta de CSC ativos efetuada com sucesso"), lista());
}

} // namespace testsupport
