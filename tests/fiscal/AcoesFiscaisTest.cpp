// The shared fiscal actions of the NF-e data module against the local tax authority: the
// cancellation (short reasons refused before anything is sent, the row holding the cancelled
// status and the event's document, a cancellation registered before found again), the recovery of
// a lost authorisation, number voiding (102, 563 and 256), the correction letter of a company
// registered by CPF and the taxpayer query, every message checked against its schema.
#include "NFeFiscalFixture.h"

#include "documents/nfe/ConsultaNFe.h"
#include "documents/nfe/EnvEventoNFe.h"
#include "documents/nfe/NFeConsultaCadastro.h"
#include "documents/nfe/NFeInutilizacao.h"
#include "documents/nfe/WebServicesNFe.h"
#include "core/CamposDataset.h"
#include "platform/security/SecretStore.h"
#include "support/Artifacts.h"
#include "support/SimuladorSefazXml.h"
#include "support/SmtpTestServer.h"

#include <QFileInfo>

using namespace fiscaltest;
namespace sx = testsupport::sefaz;

namespace {

// The shortest reason accepted; its first 14 characters serve as the one refused.
const QString kJustificativa15 = u"Venda desfeita."_s; // 15 characters

// Adds to the NF-e fixture the means to look at what was sent, to make the simulated authority
// answer differently, and to check the files a run leaves behind. The actions themselves are
// called on the real data module.
class AcoesFiscais : public NFeFiscal {
protected:
    // The count covers the whole life of the simulator, including requests made while a test
    // prepares its documents. Tests therefore compare it with the count taken just before the
    // action.
    int pedidosA(const QString &servico) const
    {
        int n = 0;
        for (const auto &r : sefaz->servidor().requests())
            n += r.path().endsWith(servico.toUtf8());
        return n;
    }
    // Each match overwrites the one before, so the last request wins; with none to that service
    // the result is empty.
    QString corpoDoUltimoPedido(const QString &servico) const
    {
        QString corpo;
        for (const auto &r : sefaz->servidor().requests())
            if (r.path().endsWith(servico.toUtf8()))
                corpo = QString::fromUtf8(r.body);
        return corpo;
    }
    // The event service answering every event with `cStat`; a registered one (135, 155) carries
    // its protocol and the authority's signature, a refused one neither. Nothing is kept.
    void eventoRespondidoCom(const char *cStat, const QString &motivo)
    {
        testsupport::SimuladorSefaz::Servico s{.nome = u"NFeRecepcaoEvento4"_s, .operacao = u"nfeRecepcaoEvento"_s,
                                               .schema = u"nfe-pl010/envEvento_v1.00.xsd"_s};
        // The handler runs after this method has returned. `motivo` is copied into it, but `cStat`
        // is held as a pointer and must point to text that lives on, such as the string literals
        // of the tests.
        s.atende = [this, cStat, motivo](const QByteArray &mensagem) {
            QByteArray retornos;
            // A batch can carry several events, and each gets its own answer, with key, type and
            // sequence copied from its request.
            for (const QByteArray &pedido : sx::elementos(mensagem, "evento")) {
                const bool registrado = qstrcmp(cStat, "135") == 0 || qstrcmp(cStat, "155") == 0;
                const QString nProt = registrado ? sefaz->novoProtocolo() : QString();
                // The Id is built from the protocol number, so an event that was refused has
                // neither. The signature refers to this Id.
                const QByteArray inf =
                    (registrado ? "<infEvento Id=\"ID" + nProt.toUtf8() + "\">" : QByteArray("<infEvento>")) +
                    sx::campo("tpAmb", sefaz->tpAmb()) + sx::campo("verAplic", sefaz->verAplic()) +
                    sx::campo("cOrgao", sx::valor(pedido, u"cOrgao"_s)) + sx::campo("cStat", QLatin1String(cStat)) +
                    sx::campo("xMotivo", motivo) + sx::campo("chNFe", sx::valor(pedido, u"chNFe"_s)) +
                    sx::campo("tpEvento", sx::valor(pedido, u"tpEvento"_s)) + sx::campo("xEvento", sx::valor(pedido, u"descEvento"_s)) +
                    sx::campo("nSeqEvento", sx::valor(pedido, u"nSeqEvento"_s)) + sx::campo("dhRegEvento", sefaz->dataHora()) +
                    sx::campoOpcional("nProt", nProt) + "</infEvento>";
                const QByteArray ret = sx::raiz("retEvento", "1.00", inf);
                retornos += registrado ? sefaz->assina(ret) : ret;
            }
            // The batch is answered as processed (128) whatever happened to the events in it. Code
            // that looked only at this status would take a refused event for a registered one.
            return sx::raiz("retEnvEvento", "1.00",
                        sx::campo("idLote", sx::valor(mensagem, u"idLote"_s)) + sx::campo("tpAmb", sefaz->tpAmb()) +
                            sx::campo("verAplic", sefaz->verAplic()) + sx::campo("cOrgao", sefaz->cUF()) +
                            sx::campo("cStat", u"128"_s) + sx::campo("xMotivo", u"Lote de Evento Processado"_s) + retornos);
        };
        sefaz->registraServico(s);
    }
    // The protocol query answering that the signed document was authorised late (150), with the
    // authority's signed protocol; the protocol number given.
    QString consultaRespondeForaDePrazo(const QString &assinado)
    {
        // Drawn once, outside the handler, so that repeated queries answer with the same number
        // and the caller can compare it with the stored row.
        const QString nProt = sefaz->novoProtocolo();
        // The protocol repeats the digest of the signed document it authorises, so the answer
        // built here fits only the document given.
        const QString digVal = sx::valor(assinado.toUtf8(), u"DigestValue"_s);
        const QString motivo = u"Autorizado o uso da NF-e, autorização concedida fora de prazo"_s;
        testsupport::SimuladorSefaz::Servico s{.nome = u"NFeConsultaProtocolo4"_s, .operacao = u"nfeConsultaNF"_s,
                                               .schema = u"nfe-pl010/consSitNFe_v4.00.xsd"_s};
        s.atende = [this, nProt, digVal, motivo](const QByteArray &mensagem) {
            const QString chave = sx::valor(mensagem, u"chNFe"_s);
            const QByteArray cabeca = sx::campo("tpAmb", sefaz->tpAmb()) + sx::campo("verAplic", sefaz->verAplic());
            // The protocol is signed on its own before it goes into the answer, because it is
            // later taken out and stored with the document, where its signature must still hold.
            const QByteArray prot = sefaz->assina(sx::raiz(
                "protNFe", "4.00",
                "<infProt Id=\"ID" + nProt.toUtf8() + "\">" + cabeca + sx::campo("chNFe", chave) +
                    sx::campo("dhRecbto", sefaz->dataHora()) + sx::campo("nProt", nProt) + sx::campo("digVal", digVal) +
                    sx::campo("cStat", u"150"_s) + sx::campo("xMotivo", motivo) + "</infProt>"));
            return sx::raiz("retConsSitNFe", "4.00",
                        cabeca + sx::campo("cStat", u"150"_s) + sx::campo("xMotivo", motivo) + sx::campo("cUF", sefaz->cUF()) +
                            sx::campo("dhRecbto", sefaz->dataHora()) + sx::campo("chNFe", chave) + prot);
        };
        sefaz->registraServico(s);
        return nProt;
    }
    // Reads through the program's own connection, while linhaPorIsql reads the row from outside.
    // An empty column comes back as an empty string.
    QString coluna(const QString &tabela, const char *nome, int codigo)
    {
        return valor(u"select %1 from %2 where CODIGO = %3"_s.arg(QLatin1String(nome), tabela).arg(codigo)).toString();
    }
    // Every request, answer and document the run left under the program folder: valid, its
    // signatures holding; each kept under ARTIFACTS_DIR.
    void confereArquivos(const QString &artefato)
    {
        // `assinado` is null for messages that carry no signature, the queries and the taxpayer
        // register's answer; for those only the schema is checked.
        struct Tipo {
            const char *fim;
            const char *schema;
            const char *assinado; // the element whose Id the signature references
        };
        const Tipo tipos[] = {
            {"-ped-eve.xml", "nfe-pl010/envEvento_v1.00.xsd", "infEvento"},
            {"-eve.xml", "nfe-pl010/retEnvEvento_v1.00.xsd", "infEvento"},
            {"-procEventoNFe.xml", "nfe-pl010/procEventoNFe_v1.00.xsd", "infEvento"},
            {"-ped-sit.xml", "nfe-pl010/consSitNFe_v4.00.xsd", nullptr},
            {"-sit.xml", "nfe-pl010/retConsSitNFe_v4.00.xsd", "infProt"},
            {"-ped-inu.xml", "nfe-pl010/inutNFe_v4.00.xsd", "infInut"},
            {"-inu.xml", "nfe-pl010/retInutNFe_v4.00.xsd", "infInut"},
            {"-procInutNFe.xml", "nfe-pl010/procInutNFe_v4.00.xsd", "infInut"},
            {"-nfe.xml", "nfe-pl010/procNFe_v4.00.xsd", "infNFe"},
            {"-ped-cad.xml", "nfe-pl010/consCad_v2.00.xsd", nullptr},
            {"-cad.xml", "nfe-pl010/retConsCad_v2.00.xsd", nullptr},
        };
        int conferidos = 0;
        for (const Tipo &t : tipos) {
            const QString fim = QLatin1String(t.fim);
            // The search goes by the end of the name, so looking for "-sit.xml" also finds
            // "-ped-sit.xml". An answer's row therefore skips names ending in "-ped-" plus its own
            // ending without the first dash, or requests would be held against the answer's
            // schema.
            for (const QString &arquivo : arquivos(fim)) {
                // "-sit.xml" is no request's "-ped-sit.xml".
                if (!fim.startsWith(u"-ped-"_s) && arquivo.endsWith(u"-ped-"_s + fim.mid(1)))
                    continue;
                SCOPED_TRACE(arquivo.toStdString());
                ++conferidos;
                // The checkers return the error as text, so an empty string means valid. Comparing
                // strings makes the failure message show what was wrong.
                EXPECT_EQ(erroDeSchema(arquivo, QLatin1String(t.schema)).toStdString(), std::string());
                QFile f(arquivo);
                // A file of a signable kind may still hold no signature, such as the answer to a
                // refused event, so the check applies only where one is present.
                if (t.assinado && f.open(QIODevice::ReadOnly) && f.readAll().contains("<Signature")) {
                    EXPECT_EQ(erroDeAssinatura(arquivo, QLatin1String(t.assinado)).toStdString(), std::string());
                }
                testsupport::guardaArquivoArtefato(u"fiscal-acoes/"_s + artefato + u'/' + QFileInfo(arquivo).fileName(),
                                                   arquivo);
            }
        }
        // Without this, a run that left no files, or left them under other names, would pass with
        // nothing checked.
        EXPECT_GT(conferidos, 0);
    }
};

TEST_F(AcoesFiscais, CancelaNFe_ShortReasonSendsNothingAndFifteenCharactersCancelTheRow)
{
    // The two models live in different tables and use different codes: an NFC-e goes from T to C,
    // an NF-e from 2 to 3.
    struct Caso {
        const char *tipo;
        int modelo;
        const char *tabela;
        const char *autorizada;
        const char *cancelada;
    };
    const Caso casos[] = {{"NFCe", 65, "NFCE_MASTER", "T", "C"}, {"NFe", 55, "NFE_MASTER", "2", "3"}};
    int numero = 100;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tipo);
        const QString tipo = QLatin1String(c.tipo), tabela = QLatin1String(c.tabela);
        const QString xml = autoriza(++numero, c.modelo);
        // The row starts as authorised but with no protocol and an old key, so the protocol and
        // key found afterwards can only come from the cancellation.
        const int codigo = c.modelo == 65 ? gravaNFCe(xml, QLatin1String(c.autorizada), numero)
                                          : gravaNFe(xml, QLatin1String(c.autorizada), numero);
        // Both rounds use the same event service, so what counts is the difference from here on.
        const int eventos = pedidosA(u"NFeRecepcaoEvento4"_s);
        // FAIL leaves the test at once when no exception comes; the catch then checks the text
        // shown to the user.
        try {
            nfe->CancelaNFe(xml, kJustificativa15.left(14), codigo, tipo, QLatin1String(c.cancelada));
            FAIL() << "justificativa curta aceita";
        } catch (const base::Error &e) {
            EXPECT_EQ(e.message(), u"Justificativa de cancelamento deve ter mais de 15 caracteres!"_s);
        }
        EXPECT_EQ(pedidosA(u"NFeRecepcaoEvento4"_s), eventos);
        // linhaPorIsql joins status, protocol and key with bars. The empty middle part shows that
        // no protocol was written.
        EXPECT_EQ(linhaPorIsql(tabela, codigo), QLatin1String(c.autorizada) + u"||CHAVE ANTERIOR"_s);

        EXPECT_TRUE(nfe->CancelaNFe(xml, kJustificativa15, codigo, tipo, QLatin1String(c.cancelada)));
        EXPECT_EQ(pedidosA(u"NFeRecepcaoEvento4"_s), eventos + 1);
        const QString chave = nfe->DAZuNFe.NotasFiscais()[0].NumID();
        // The cancellation is followed by a protocol query, and the row is expected to hold the
        // protocol that query brought.
        const QString protocolo = nfe->DAZuNFe.WebServices().Consulta().Protocolo;
        ASSERT_FALSE(protocolo.isEmpty());
        EXPECT_EQ(linhaPorIsql(tabela, codigo), QLatin1String(c.cancelada) + u'|' + protocolo + u'|' + chave);
        EXPECT_EQ(coluna(tabela, "FLAG", codigo), u"N"_s);
        // The document itself now carries the cancellation in its protocol.
        const QString documento = gravaTemporario(chave + u"-documento.xml"_s, coluna(tabela, "XML", codigo));
        EXPECT_EQ(erroDeSchema(documento, u"nfe-pl010/procNFe_v4.00.xsd"_s).toStdString(), std::string());
        EXPECT_EQ(erroDeAssinatura(documento, u"infNFe"_s).toStdString(), std::string());
        // 100 is the status of an authorised document and 101 that of a cancelled one, so the
        // stored document itself must no longer read as authorised.
        EXPECT_EQ(sx::valor(coluna(tabela, "XML", codigo).toUtf8(), u"cStat"_s), u"101"_s);

        // The checkers work on files, so the column's text is written to a temporary one first. It
        // holds the event together with the authority's answer, each with a signature to verify.
        const QString cancelamento = gravaTemporario(chave + u"-cancelamento.xml"_s, coluna(tabela, "XML_CANCELAMENTO", codigo));
        EXPECT_EQ(erroDeSchema(cancelamento, u"nfe-pl010/procEventoNFe_v1.00.xsd"_s).toStdString(), std::string());
        EXPECT_EQ(erroDeAssinatura(cancelamento, u"infEvento"_s).toStdString(), std::string());
        testsupport::guardaArquivoArtefato(u"fiscal-acoes/cancelamento-"_s + tipo + u'/' + QFileInfo(cancelamento).fileName(),
                                           cancelamento);
        confereArquivos(u"cancelamento-"_s + tipo);
    }
}

// The authority registered a cancellation whose row could not be written: the user is told that
// the authority holds it and how to bring the row in line, and a new cancellation finds it
// registered (the event refused as a duplicate, the query saying cancelled) and stores it.
TEST_F(AcoesFiscais, CancelaNFe_RegisteredButNotStoredIsSaidAndStoredByTheNextTry)
{
    const QString xml = autoriza(201, 65);
    const int codigo = gravaNFCe(xml, u"T"_s, 201);
    try {
        // No row has this code. The authority accepts the event, and only the storing fails, which
        // brings about the state this test is about.
        nfe->CancelaNFe(xml, kJustificativa15, codigo + 1000, u"NFCe"_s, u"C"_s);
        FAIL() << "cancelamento sem nota gravada dado como feito";
    } catch (const base::Error &e) {
        EXPECT_TRUE(e.message().startsWith(u"O cancelamento foi registrado na SEFAZ"_s)) << e.message().toStdString();
    }
    // The existing row is not touched by the failed attempt, so it still says authorised although
    // the authority holds the cancellation.
    EXPECT_EQ(linhaPorIsql(u"NFCE_MASTER"_s, codigo), u"T||CHAVE ANTERIOR"_s);

    EXPECT_TRUE(nfe->CancelaNFe(xml, kJustificativa15, codigo, u"NFCe"_s, u"C"_s));
    // 573 is the refusal of a duplicate event. On its own it would be a failure; the action
    // succeeds because the protocol query then confirms the cancellation.
    EXPECT_EQ(nfe->DAZuNFe.WebServices().EnvEvento().EventoRetorno().retEvento[0].RetInfEvento.cStat, 573);
    EXPECT_TRUE(linhaPorIsql(u"NFCE_MASTER"_s, codigo).startsWith(u"C|"_s));
    const QString cancelamento = gravaTemporario(u"consultado.xml"_s, coluna(u"NFCE_MASTER"_s, "XML_CANCELAMENTO", codigo));
    // The event's document as the protocol query brought it, still verifying as signed.
    EXPECT_EQ(erroDeSchema(cancelamento, u"nfe-pl010/procEventoNFe_v1.00.xsd"_s).toStdString(), std::string());
    // An empty column would give an empty file, so this shows that the event was recovered from
    // the query and not merely that the status changed.
    EXPECT_TRUE(QFile(cancelamento).size() > 0);
    EXPECT_EQ(erroDeAssinatura(cancelamento, u"infEvento"_s).toStdString(), std::string());
}

// The event's own answer decides: a cancellation registered out of term (155) is stored even while
// the protocol query still says authorised, and a refused one is reported with the authority's
// reason and leaves the row as it was.
TEST_F(AcoesFiscais, CancelaNFe_TheEventsOwnAnswerDecides)
{
    struct Caso {
        const char *cStat;
        const char *motivo;
        bool cancela;
    };
    // 155 counts as a cancellation although it is not the usual 135; 501 is a plain refusal.
    const Caso casos[] = {{"155", "Cancelamento de NF-e homologado fora de prazo", true},
                          {"501", "Rejeição: Prazo de Cancelamento Superior ao Previsto na Legislação", false}};
    int numero = 300;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.cStat);
        const QString motivo = QString::fromUtf8(c.motivo);
        const QString xml = autoriza(++numero, 65);
        const int codigo = gravaNFCe(xml, u"T"_s, numero);
        // Replaced only after the document was authorised. This answer records no cancellation in
        // the simulator, so the protocol query keeps saying authorised and the two sources
        // disagree.
        eventoRespondidoCom(c.cStat, motivo);
        if (!c.cancela) {
            try {
                nfe->CancelaNFe(xml, kJustificativa15, codigo, u"NFCe"_s, u"C"_s);
                FAIL() << "cancelamento recusado dado como feito";
            } catch (const base::Error &e) {
                // The authority's reason reaches the user word for word after the prefix.
                EXPECT_EQ(e.message(), u"Erro:\r\n"_s + motivo);
            }
            EXPECT_EQ(linhaPorIsql(u"NFCE_MASTER"_s, codigo), u"T||CHAVE ANTERIOR"_s);
            // No event document may be stored for a refusal, or the row would carry proof of a
            // cancellation that does not exist.
            EXPECT_EQ(coluna(u"NFCE_MASTER"_s, "XML_CANCELAMENTO", codigo), QString());
            continue;
        }
        EXPECT_TRUE(nfe->CancelaNFe(xml, kJustificativa15, codigo, u"NFCe"_s, u"C"_s));
        // The query still answers 100 here, so the status C checked next can only come from the
        // event's 155.
        EXPECT_EQ(nfe->DAZuNFe.WebServices().Consulta().cStat, 100);
        EXPECT_TRUE(linhaPorIsql(u"NFCE_MASTER"_s, codigo).startsWith(u"C|"_s));
        const QString cancelamento =
            gravaTemporario(u"fora-de-prazo-procEventoNFe.xml"_s, coluna(u"NFCE_MASTER"_s, "XML_CANCELAMENTO", codigo));
        EXPECT_TRUE(QFile(cancelamento).size() > 0);
        EXPECT_EQ(erroDeSchema(cancelamento, u"nfe-pl010/procEventoNFe_v1.00.xsd"_s).toStdString(), std::string());
        EXPECT_EQ(erroDeAssinatura(cancelamento, u"infEvento"_s).toStdString(), std::string());
        // The stored document keeps the status the event really got, not a 135 put in its place.
        EXPECT_TRUE(coluna(u"NFCE_MASTER"_s, "XML_CANCELAMENTO", codigo).contains(u"<cStat>155</cStat>"_s));
        testsupport::guardaArquivoArtefato(u"fiscal-acoes/cancelamento-fora-de-prazo/"_s + QFileInfo(cancelamento).fileName(),
                                           cancelamento);
    }
    confereArquivos(u"cancelamento-evento"_s);
}

// A stored text that holds no document is refused before anything goes out, in the cancellation
// without the reason of an earlier event's answer, and the row keeps what it held.
TEST_F(AcoesFiscais, TextHoldingNoDocumentIsRefusedAndNothingIsSent)
{
    const QString xml = autoriza(901, 65);
    const int codigo = gravaNFCe(xml, u"T"_s, 901);
    // A real cancellation comes first so that the data module holds an earlier event's answer. The
    // refusal that follows must give its own message and not repeat that answer's reason.
    ASSERT_TRUE(nfe->CancelaNFe(xml, kJustificativa15, codigo, u"NFCe"_s, u"C"_s));
    const QString linha = linhaPorIsql(u"NFCE_MASTER"_s, codigo);
    // Counts requests to every service, so a query sent before the text was examined would be
    // noticed too.
    const qsizetype pedidos = sefaz->servidor().requests().size();
    // A well-formed envelope with the right namespace but no document inside: it parses, so only a
    // check of its content can refuse it.
    const QString semDocumento = u"<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"/>"_s;
    const QString mensagem = u"O XML informado não contém uma NF-e ou NFC-e."_s;
    try {
        nfe->CancelaNFe(semDocumento, kJustificativa15, codigo, u"NFCe"_s, u"C"_s);
        FAIL() << "cancelamento sem documento";
    } catch (const base::Error &e) {
        // The cancellation puts "Erro:" and a line break before the message; the recovery and the
        // mail below raise the same text bare.
        EXPECT_EQ(e.message(), u"Erro:\r\n"_s + mensagem);
    }
    try {
        nfe->RecuperaNFe(codigo, semDocumento, {}, {}, {}, u"NFCe"_s);
        FAIL() << "recuperação sem documento";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), mensagem);
    }
    // A company without an address sends nothing and raises nothing, so EnviarEmal needs one here
    // to get as far as the document.
    executa(u"update EMPRESA set EMAIL = 'contato@loja.com.br' where CODIGO = 1"_s);
    core::reabre(dados->qryEmpresa);
    // Reopening the query does not guarantee which row is current, so the company is located again
    // before the action reads it.
    ASSERT_TRUE(dados->qryEmpresa.locate(u"CODIGO"_s, 1));
    try {
        nfe->EnviarEmal(u"cliente@exemplo.com.br"_s, u"901"_s, semDocumento, u"JOSE DA SILVA"_s);
        FAIL() << "e-mail sem documento";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), mensagem);
    }
    EXPECT_EQ(sefaz->servidor().requests().size(), pedidos);
    EXPECT_EQ(linhaPorIsql(u"NFCE_MASTER"_s, codigo), linha);
}

TEST_F(AcoesFiscais, RecuperaNFe_CancelledDocumentRaisesStatusAndLeavesTheRow)
{
    const QString xml = autoriza(401, 65);
    const int codigo = gravaNFCe(xml, u"O"_s, 401);
    // The cancellation is sent through the component and not through CancelaNFe, so that the
    // authority holds it while the row still waits with status O.
    nfe->DAZuNFe.NotasFiscais().Clear();
    nfe->DAZuNFe.NotasFiscais().LoadFromString(xml);
    // Events of an earlier batch would go out again with this one, so the list is emptied first.
    nfe->DAZuNFe.EventoNFe().Evento.Clear();
    nfe::TInfEvento &e = nfe->DAZuNFe.EventoNFe().Evento.New()->InfEvento;
    e.tpEvento = dfe::teCancelamento;
    e.dhEvento = base::Clock::now();
    e.detEvento.xJust = kJustificativa15;
    ASSERT_TRUE(nfe->DAZuNFe.EnviarEvento(1));

    try {
        nfe->RecuperaNFe(codigo, xml, {}, {}, {}, u"NFCe"_s);
        FAIL() << "recuperou nota cancelada";
    } catch (const base::Error &e) {
        // The message joins the status and the authority's reason after a lone carriage return. A
        // cancelled document must not be stored as authorised, so the recovery raises instead of
        // returning false.
        EXPECT_EQ(e.message(), u"Status:\r101-Cancelamento de NF-e homologado"_s);
    }
    EXPECT_EQ(linhaPorIsql(u"NFCE_MASTER"_s, codigo), u"O||CHAVE ANTERIOR"_s);
}

TEST_F(AcoesFiscais, RecuperaNFe_StoresTheAuthorisationWithTheModelsLayoutAndFolder)
{
    // Recovery has to choose table, authorised status, print layout and PDF folder by the model,
    // so each case names what its model should end with.
    struct Caso {
        const char *tipo;
        int modelo;
        const char *tabela;
        const char *situacao;
        const char *pastaPdf;
    };
    const Caso casos[] = {{"NFe", 55, "NFE_MASTER", "2", "nfe/pdf"}, {"NFCe", 65, "NFCE_MASTER", "T", "nfce/pdf"}};
    int numero = 500;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tipo);
        const QString tabela = QLatin1String(c.tabela);
        const QString xml = autoriza(++numero, c.modelo);
        // The row as the lost answer left it: the signed document and no protocol.
        const QString assinado = nfe->DAZuNFe.NotasFiscais()[0].XMLAssinado();
        // The row waits with O for an NFC-e and 1 for an NF-e, the states before authorisation.
        // Recovery has to ask the authority for the protocol, since the text it gets holds none.
        const int codigo = c.modelo == 65 ? gravaNFCe(assinado, u"O"_s, numero) : gravaNFe(assinado, u"1"_s, numero);
        EXPECT_TRUE(nfe->RecuperaNFe(codigo, assinado, base::Currency(1), base::Currency(2), base::Currency(3),
                                     QLatin1String(c.tipo)));
        const QString chave = nfe->DAZuNFe.NotasFiscais()[0].NumID();
        // The expected protocol is read from the simulator by the document's key, not from the
        // data module, so a number mixed up on the way would be caught.
        EXPECT_EQ(linhaPorIsql(tabela, codigo),
                  QLatin1String(c.situacao) + u'|' + sefaz->protocolo(chave) + u'|' + chave);
        // The row holds the authorised document, its protocol inside, no longer the bare signed one.
        const QString gravado = gravaTemporario(chave + u"-gravado.xml"_s, coluna(tabela, "XML", codigo));
        // The procNFe schema requires the protocol beside the document, so the signed document
        // alone would fail here.
        EXPECT_EQ(erroDeSchema(gravado, u"nfe-pl010/procNFe_v4.00.xsd"_s).toStdString(), std::string());
        EXPECT_EQ(erroDeAssinatura(gravado, u"infNFe"_s).toStdString(), std::string());
        const QString pdf = pastaDe(QLatin1String(c.pastaPdf)) + u'/' + chave + u"-nfe.pdf"_s;
        EXPECT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
        // Comparing addresses shows which layout object was chosen. The two belong to different
        // classes, so the cast gives both sides of the conditional the common base type it needs.
        EXPECT_EQ(&nfe->LayoutAtual(), c.modelo == 65 ? static_cast<docprint::TDAZuDFeDANFeReport *>(&nfe->DAZuNFeDANFCeFortesA41)
                                                      : &nfe->DAZuNFeDANFeRL1);
        EXPECT_FALSE(arquivos(chave + u"-nfe.xml"_s).isEmpty());
        testsupport::guardaArquivoArtefato(u"fiscal-acoes/recuperacao/"_s + chave + u"-nfe.pdf"_s, pdf);
        (void)xml;
    }
    confereArquivos(u"recuperacao"_s);
}

// A document authorised late (150) is authorised: recovery stores it like a 100, with the late
// protocol, in both models.
TEST_F(AcoesFiscais, RecuperaNFe_AuthorisedLateIsStoredLikeAuthorised)
{
    // Model, master table and authorised status of each kind of document.
    const std::tuple<const char *, int, const char *, const char *> casos[] = {{"NFe", 55, "NFE_MASTER", "2"},
                                                                              {"NFCe", 65, "NFCE_MASTER", "T"}};
    int numero = 550;
    for (const auto &[tipo, modelo, nomeTabela, situacao] : casos) {
        SCOPED_TRACE(tipo);
        const QString tabela = QLatin1String(nomeTabela);
        // The returned text already carries a protocol, so it is dropped and the bare signed
        // document is taken from the component instead.
        autoriza(++numero, modelo);
        const QString assinado = nfe->DAZuNFe.NotasFiscais()[0].XMLAssinado();
        const int codigo = modelo == 65 ? gravaNFCe(assinado, u"O"_s, numero) : gravaNFe(assinado, u"1"_s, numero);
        // Set up anew for each document, because the answer carries the digest of one particular
        // document.
        const QString protocolo = consultaRespondeForaDePrazo(assinado);
        EXPECT_TRUE(nfe->RecuperaNFe(codigo, assinado, {}, {}, {}, QLatin1String(tipo)));
        const QString chave = nfe->DAZuNFe.NotasFiscais()[0].NumID();
        // autoriza already obtained a protocol for this document. The row must show the number of
        // the late answer, which proves that recovery used the reply to its query.
        EXPECT_EQ(linhaPorIsql(tabela, codigo), QLatin1String(situacao) + u'|' + protocolo + u'|' + chave);
        const QString gravado = gravaTemporario(chave + u"-gravado.xml"_s, coluna(tabela, "XML", codigo));
        EXPECT_EQ(erroDeSchema(gravado, u"nfe-pl010/procNFe_v4.00.xsd"_s).toStdString(), std::string());
        EXPECT_EQ(erroDeAssinatura(gravado, u"infNFe"_s).toStdString(), std::string());
        // The stored document must carry the same late protocol as the row's own column, or the
        // two would contradict each other.
        EXPECT_EQ(sx::valor(coluna(tabela, "XML", codigo).toUtf8(), u"nProt"_s), protocolo);
    }
    confereArquivos(u"recuperacao-fora-de-prazo"_s);
}

TEST_F(AcoesFiscais, Inutilizar_AcceptedOrSameRangeAgainCountButAPartlyVoidedRangeFails)
{
    const QString cnpj = u"34.128.745/0001-52"_s;
    try {
        // The cut leaves 14 characters, one short of the limit, as in the cancellation.
        nfe->Inutilizar(u"Numeracao pulada"_s.left(14), cnpj, u"26"_s, u"65"_s, u"1"_s, 10, 12, u"NFCe"_s);
        FAIL() << "justificativa curta aceita";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), u"Justificativa de Inutilização deve ter mais de 15 caracteres!"_s);
    }
    // The year arrives as text and has to be a number; this reason is long enough, so the error
    // comes from the year.
    EXPECT_THROW(nfe->Inutilizar(kJustificativa15, cnpj, u"vinte"_s, u"65"_s, u"1"_s, 10, 12, u"NFCe"_s), base::Error);
    // Neither refusal reached the authority, so no numbers were voided by a faulty request.
    EXPECT_EQ(pedidosA(u"NFeInutilizacao4"_s), 0);

    // Voids numbers 10 to 12 of series 1, model 65, for the year 26.
    EXPECT_TRUE(nfe->Inutilizar(u"Numeracao pulada por falha"_s, cnpj, u"26"_s, u"65"_s, u"1"_s, 10, 12, u"NFCe"_s));
    const QStringList provas = arquivos(u"-procInutNFe.xml"_s);
    // ASSERT and not EXPECT, because first() on an empty list must not be reached.
    ASSERT_EQ(provas.size(), 1);
    EXPECT_TRUE(provas.first().contains(u"/nfce/inutilizacao/"_s)) << provas.first().toStdString();
    EXPECT_EQ(erroDeAssinatura(provas.first(), u"infInut"_s).toStdString(), std::string());
    // The authority's answer is kept beside the request.
    EXPECT_EQ(arquivos(u"0000000012-inu.xml"_s).size(), 1);

    // The same range again: already voided, so it counts; no second proof.
    EXPECT_TRUE(nfe->Inutilizar(u"Numeracao pulada por falha"_s, cnpj, u"26"_s, u"65"_s, u"1"_s, 10, 12, u"NFCe"_s));
    // 563 says this very range was voided before. The aim is already met, so the call returns true
    // although the authority refused the request.
    EXPECT_EQ(nfe->DAZuNFe.WebServices().Inutilizacao().cStat, 563);
    // Still the one proof of the first request; a refused request has no protocol to make another
    // from.
    EXPECT_EQ(arquivos(u"-procInutNFe.xml"_s).size(), 1);

    // A range that only overlaps the voided one: the rest is not voided, which is a failure.
    try {
        // Only 12 is shared with the voided range 10 to 12. Taking this refusal as success would
        // leave 13 and 14 recorded as voided when they are not.
        nfe->Inutilizar(u"Numeracao pulada por falha"_s, cnpj, u"26"_s, u"65"_s, u"1"_s, 12, 14, u"NFCe"_s);
        FAIL() << "faixa em parte inutilizada aceita";
    } catch (const base::Error &e) {
        // The message begins with the authority's status and a bar, which sets 256 apart from the
        // 563 accepted above.
        EXPECT_TRUE(e.message().startsWith(u"256|"_s)) << e.message().toStdString();
    }
    confereArquivos(u"inutilizacao"_s);
}

TEST_F(AcoesFiscais, CartaCorrecao_CompanyRegisteredByCpfSignsWithItsCpf)
{
    const QString xml = autoriza(601);
    const QString chave = nfe->DAZuNFe.NotasFiscais()[0].NumID();
    struct Caso {
        const char *tipoEmpresa;
        const char *documento;
        const char *autor;
    };
    const Caso casos[] = {{"JURÍDICA", "34.128.745/0001-52", "<CNPJ>34128745000152</CNPJ>"},
                          {"FÍSICA", "000.123.456.789-09", "<CPF>12345678909</CPF>"}};
    // Both letters concern the same document, so the second needs the next sequence number;
    // repeating the first would make it a duplicate event.
    int sequencia = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tipoEmpresa);
        // The company's type, and not the length of its document, tells the two cases apart, since
        // both are 14 digits long.
        executa(u"update EMPRESA set TIPO = :T where CODIGO = 1"_s, {{u"T"_s, QString::fromUtf8(c.tipoEmpresa)}});
        core::reabre(dados->qryEmpresa);
        ASSERT_TRUE(dados->qryEmpresa.locate(u"CODIGO"_s, 1));
        EXPECT_TRUE(nfe->CartaCorrecao(chave, QString::fromUtf8(c.documento), ++sequencia,
                                       u"Corrige o endereco de entrega do destinatario"_s, u"NFe"_s));
        // Looks at the request as sent, because the author's tag, CNPJ or CPF, appears there
        // whatever the answer says.
        EXPECT_TRUE(corpoDoUltimoPedido(u"NFeRecepcaoEvento4"_s).contains(QLatin1String(c.autor)));
        EXPECT_EQ(nfe->DAZuNFe.WebServices().EnvEvento().EventoRetorno().retEvento[0].RetInfEvento.cStat, 135);
    }
    confereArquivos(u"carta-correcao"_s);
    (void)xml;
}

TEST_F(AcoesFiscais, ConsultaIE_SendsTheDocumentsCharactersAndFillsTheEditedPerson)
{
    // Two taxpayers, one found by CPF and one by CNPJ, with different regimes, so that each answer
    // can be told from the other in the fields it fills.
    testsupport::Contribuinte pessoa;
    pessoa.cpf = u"12345678909"_s;
    pessoa.ie = u"110042490114"_s;
    pessoa.xNome = u"JOSE DA SILVA"_s;
    pessoa.xRegApur = u"NORMAL"_s;
    sefaz->adicionaContribuinte(pessoa);
    testsupport::Contribuinte empresa;
    empresa.cnpj = u"11444777000161"_s;
    empresa.ie = u"111222333444"_s;
    empresa.xNome = u"COMERCIAL SOUZA"_s;
    empresa.xRegApur = u"SIMPLES NACIONAL"_s;
    sefaz->adicionaContribuinte(empresa);

    db::Query &p = dados->qryPessoas;
    core::reabre(p);
    // Only browsed: the answer's reason comes back and the row is left alone.
    const QString motivo = nfe->ConsultaIE(u"123.456.789-09"_s, u"SP"_s);
    EXPECT_FALSE(motivo.isEmpty());
    // The punctuation is removed and the eleven digits go out under the CPF tag; the fourteen of a
    // CNPJ go under the other one.
    EXPECT_TRUE(corpoDoUltimoPedido(u"CadConsultaCadastro4"_s).contains(u"<CPF>12345678909</CPF>"_s));

    // In a row being inserted the answer fills the fields, unlike in the browsed row above.
    p.insert();
    EXPECT_EQ(nfe->ConsultaIE(u"11.444.777/0001-61"_s, u"SP"_s), motivo);
    EXPECT_TRUE(corpoDoUltimoPedido(u"CadConsultaCadastro4"_s).contains(u"<CNPJ>11444777000161</CNPJ>"_s));
    EXPECT_EQ(p.fieldByName(u"IE"_s).asString(), u"111222333444"_s);
    // Any regime other than the exact "NORMAL" is stored as SIMPLES, so the authority's "SIMPLES
    // NACIONAL" is not copied as it stands.
    EXPECT_EQ(p.fieldByName(u"REGIME_TRIBUTARIO"_s).asString(), u"SIMPLES"_s);
    // The row exists only to receive the answer; cancelling keeps an incomplete person out of the
    // table.
    p.cancel();
    // Only the exact "NORMAL" keeps the normal regime.
    p.insert();
    // The state is given in lower case here and finds the same register.
    EXPECT_EQ(nfe->ConsultaIE(u"123.456.789-09"_s, u"sp"_s), motivo);
    EXPECT_EQ(p.fieldByName(u"IE"_s).asString(), u"110042490114"_s);
    EXPECT_EQ(p.fieldByName(u"REGIME_TRIBUTARIO"_s).asString(), u"NORMAL"_s);
    p.cancel();

    // Nothing to ask with: no query, no message.
    const int pedidos = pedidosA(u"CadConsultaCadastro4"_s);
    // A document of blanks counts as none. The dialog has no expected message for it, and the
    // count below shows that nothing was sent.
    EXPECT_EQ(nfe->ConsultaIE(u"  "_s, u"SP"_s), QString());
    EXPECT_EQ(pedidosA(u"CadConsultaCadastro4"_s), pedidos);

    // A document that is neither a CPF nor a CNPJ is shown, never raised.
    dialogos->expectError(u"Não foi possível consultar o cadastro do contribuinte:\r\n"
                          "Documento inválido para a consulta do cadastro: 123.456"_s);
    // The empty result is what the caller sees after the message has been shown; no exception
    // reaches it.
    EXPECT_EQ(nfe->ConsultaIE(u"123.456"_s, u"SP"_s), QString());

    // The authority out of reach: said to the user, never raised.
    sefaz->setFalha(testsupport::SimuladorSefaz::Falha::ErroServidor);
    dialogos->expectError(u"Não foi possível consultar o cadastro do contribuinte"_s);
    EXPECT_EQ(nfe->ConsultaIE(u"11.444.777/0001-61"_s, u"SP"_s), QString());
    // Back to normal answers, so that the fault does not outlast the step that needed it.
    sefaz->setFalha(testsupport::SimuladorSefaz::Falha::Nenhuma);
    confereArquivos(u"consulta-cadastro"_s);
}

// The mail goes to the customer with a copy to the shop's own account, from that account, with the
// XML and the DANFE attached; a company without an e-mail address sends nothing.
TEST_F(AcoesFiscais, EnviarEmal_SendsXmlAndDanfeFromTheShopsAccount)
{
    testsupport::SmtpTestServer servidor;
    // Points the mail settings at the test server's port, without SSL. The password is stored
    // protected, as the program expects to find it.
    parametros(u"EMAILHOST = '127.0.0.1', EMAILPORTA = :P, EMAILUSER = 'Loja@Teste.com.br', EMAILSENHA = :S, "
               "EMAILSSL = 'N'"_s,
               {{u"P"_s, QString::number(servidor.port())}, {u"S"_s, security::protectSecret(u"senha-do-email"_s)}});
    const QString xml = autoriza(801);
    const QString chave = nfe->DAZuNFe.NotasFiscais()[0].NumID();

    executa(u"update EMPRESA set EMAIL = '' where CODIGO = 1"_s);
    core::reabre(dados->qryEmpresa);
    ASSERT_TRUE(dados->qryEmpresa.locate(u"CODIGO"_s, 1));
    // Returns without an exception, so a company that has no address can go on working without
    // mail.
    nfe->EnviarEmal(u"cliente@exemplo.com.br"_s, u"801"_s, xml, u"JOSE DA SILVA"_s);
    EXPECT_EQ(servidor.messages().size(), 0);

    executa(u"update EMPRESA set EMAIL = 'contato@loja.com.br' where CODIGO = 1"_s);
    core::reabre(dados->qryEmpresa);
    ASSERT_TRUE(dados->qryEmpresa.locate(u"CODIGO"_s, 1));
    nfe->ImpressoraBobina(); // the roll writes no PDF: the A4 DANFE goes instead
    nfe->EnviarEmal(u"Cliente@Exemplo.COM.br"_s, u"801"_s, xml, u"JOSE DA SILVA"_s);
    const QList<testsupport::ReceivedMail> recebidas = servidor.messages();
    ASSERT_EQ(recebidas.size(), 1);
    EXPECT_EQ(recebidas[0].mailFrom, QByteArray("loja@teste.com.br"));
    // The shop's account receives the mail as a second recipient, after the customer.
    EXPECT_EQ(recebidas[0].rcptTo, (QList<QByteArray>{"cliente@exemplo.com.br", "loja@teste.com.br"}));
    // From here on `dados` is the raw message and hides the fixture's data module of the same
    // name.
    const QByteArray &dados = recebidas[0].data;
    EXPECT_TRUE(dados.contains("Subject: NFE-JOSE DA SILVA"));
    EXPECT_TRUE(dados.contains("Disposition-Notification-To"));
    EXPECT_FALSE(dados.contains("text/html"));
    // Long file names go split in RFC 2231 parts ("...-nfe.x" and "ml").
    EXPECT_TRUE(dados.contains("Content-Type: application/xml"));
    EXPECT_TRUE(dados.contains("Content-Type: application/pdf"));
    // The attachments are named after the document's key. Only the first part of each split name
    // is looked for, which ends after the first letter of the extension.
    EXPECT_TRUE(dados.contains((chave + u"-nfe.x"_s).toLatin1()));
    EXPECT_TRUE(dados.contains((chave + u"-nfe.p"_s).toLatin1()));
    // The text's content runs from the blank line after its headers, whose four characters are
    // skipped, to the line that opens the next boundary. It travels in base64 and is decoded
    // before the comparison, so the accents and the "º" are compared as read.
    const qsizetype inicio = dados.indexOf("\r\n\r\n", dados.indexOf("Content-Type: text/plain")) + 4;
    const QByteArray corpo = QByteArray::fromBase64(dados.mid(inicio, dados.indexOf("\r\n--", inicio) - inicio));
    EXPECT_EQ(QString::fromUtf8(corpo).trimmed(), u"SEGUE EM ANEXO XML e DANFE NFE nº 801"_s);
    testsupport::guardaArtefato(u"fiscal-acoes/email/mensagem.eml"_s, dados);

    // Without a recipient, the company's own address.
    nfe->EnviarEmal({}, u"801"_s, xml, u"JOSE DA SILVA"_s);
    ASSERT_EQ(servidor.messages().size(), 2);
    // The company's own address takes the customer's place, while the shop's account still gets
    // its copy.
    EXPECT_EQ(servidor.messages()[1].rcptTo, (QList<QByteArray>{"contato@loja.com.br", "loja@teste.com.br"}));
}

} // namespace
