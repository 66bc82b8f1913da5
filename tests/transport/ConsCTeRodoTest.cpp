// The road CT-e list against the local tax authority: the tabs, filter, sort and the sum of
// VALOR_SERVICO; cancellation only of "T" with 15 characters or more; a second correction letter
// with the newest sequence and every correction; voiding refused under 4.00 and, under 3.00,
// marking open rows, inserting placeholders and leaving authorised rows alone; recovery of a
// lost authorisation; the WhatsApp outbox with the DACTE.
#include "CTeRodoFixture.h"

#include "core/Consultas.h"
#include "core/Dados.h"
#include "core/FrmEmail.h"
#include "platform/security/SecretStore.h"
#include "support/SmtpTestServer.h"
#include "platform/base/Error.h"
#include "platform/db/Query.h"
#include "platform/report/Engine.h"
#include "support/Artifacts.h"
#include "support/SimuladorSefazXml.h"
#include "support/VerificacaoXmlsec.h"
#include "transport/ConsCTeRodo.h"
#include "transport/TransmissaoCTe.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace transporttest {
namespace {

namespace xml = testsupport::sefaz;

// Exercises the logic behind the road CT-e list without its form, against a simulated authority
// whose received requests can be read back. A test usually creates rows, calls one operation and
// compares three things: the result or error, the stored row and the XML that was sent. The
// helpers transmit a row, run the list's select, cut the last event out of the request log and
// check it against schema and signature. Reports and e-mail go through the same fixture, with
// pdftotext and a local mail server as the receiving end.
class ConsCTeRodo : public CTeRodoTest {
protected:
    // A new object for each call, so whatever one operation leaves for the next, such as a pending
    // correction, must come from the database and not from a member.
    transport::TConsCTeRodo lista() { return transport::TConsCTeRodo(*dm, *dados); }
    // Its transmission is already in the simulator's log when it returns, so a test that counts
    // requests takes its starting count afterwards.
    int transmitido()
    {
        const int c = conhecimento();
        linha(c, 11, u"ARROZ"_s, u"900.00"_s);
        transport::TransmiteCTe(*dm, *dados, c);
        return c;
    }
    // Runs the list's own select and returns each row as number and status text, such as
    // "150:ABERTA", in the order of the result. One comparison then covers filter, sort and status
    // together.
    QStringList numeros(const transport::FiltroCTeRodo &f)
    {
        const transport::SelectCTeRodo s = transport::SelectDaLista(f, 1);
        QStringList r;
        core::consulta(dados->Conexao, s.sql, s.parametros, [&](db::Query &q) {
            for (; !q.eof(); q.next())
                r << q.fieldByName(u"NUMERO"_s).asString() + u':' + q.fieldByName(u"SITUACAO_TEXTO"_s).asString();
        });
        return r;
    }
    // Walks the log from the newest request back and takes the first one sent to the event
    // service. The event is cut from its envelope as raw bytes, since re-serialising could break
    // the signature; 12 is the length of the closing tag. A missing tag or no such request gives
    // an empty array.
    QByteArray ultimoEvento()
    {
        for (auto it = sefaz->servidor().requests().rbegin(); it != sefaz->servidor().requests().rend(); ++it)
            if (it->header("Content-Type").contains("RecepcaoEvento")) {
                const qsizetype inicio = it->body.indexOf("<eventoCTe"), fim = it->body.indexOf("</eventoCTe>");
                return inicio < 0 || fim < 0 ? QByteArray() : it->body.mid(inicio, fim + 12 - inicio);
            }
        return {};
    }
    // An empty event stops here, so the later checks do not report confusing errors about nothing.
    // The rest must pass the official schema and a separate signature check with xmlsec, and is
    // then kept as an artifact.
    void confereEvento(const QByteArray &evento, const QString &nome)
    {
        ASSERT_FALSE(evento.isEmpty());
        EXPECT_EQ(xml::erroDeSchema(evento, u"cte/schemas/v4_0/eventoCTe_v4.00.xsd"_s).toStdString(), "");
        QString saida;
        EXPECT_EQ(testsupport::verificaComXmlsec(evento, u"infEvento"_s, saida), 0) << saida.toStdString();
        testsupport::guardaArtefato(u"transport/cte/"_s + nome, evento);
    }
};

TEST_F(ConsCTeRodo, TheTabsFilterByStatusAndTheTotalIsTheServiceValue)
{
    conhecimento({{u"VALOR_SERVICO"_s, u"100.00"_s}});                        // 150 A
    conhecimento({{u"VALOR_SERVICO"_s, u"250.50"_s}});                        // 151 A
    conhecimento({{u"SITUACAO"_s, u"T"_s}, {u"CHAVE"_s, u"35260399"_s}, {u"VALOR_SERVICO"_s, u"70.00"_s}}); // 152
    conhecimento({{u"SITUACAO"_s, u"C"_s}});                                  // 153
    conhecimento({{u"DATA"_s, QDate(2026, 1, 10)}});                          // 154 A, outside
    transport::FiltroCTeRodo f;
    // March alone is listed, which leaves out row 154 of January although it is open like 150 and
    // 151.
    f.de = QDate(2026, 3, 1);
    f.ate = QDate(2026, 3, 31);
    f.aba = 1;
    EXPECT_EQ(numeros(f), (QStringList{u"150:ABERTA"_s, u"151:ABERTA"_s}));
    // 100.00 and 250.50 from the two open rows in the period; the 70.00 of the transmitted row
    // does not count on this tab.
    EXPECT_EQ(transport::TotalDaLista(*dados, f), base::Currency::fromString(u"350.50"_s));
    f.decrescente = true;
    EXPECT_EQ(numeros(f), (QStringList{u"151:ABERTA"_s, u"150:ABERTA"_s}));
    f.coluna = 4;
    // The search finds 250.50 and not 100.00, so in this column the text is read as an amount and
    // compared, not matched as characters.
    f.busca = u"200,00"_s;
    EXPECT_EQ(numeros(f), (QStringList{u"151:ABERTA"_s})) << "the Total column is VALOR_SERVICO";
    f.coluna = 0;
    f.busca = u"150"_s;
    EXPECT_EQ(numeros(f), (QStringList{u"150:ABERTA"_s}));
    // The reset also drops the sort, column and search of the steps before, so the period has to
    // be set again.
    f = {};
    f.de = QDate(2026, 3, 1);
    f.ate = QDate(2026, 3, 31);
    f.aba = 0;
    f.coluna = 2;
    f.busca = u"3526"_s;
    EXPECT_EQ(numeros(f), (QStringList{u"152:TRANSMITIDA"_s}));
    // The key is 35260399: "3526" found it from the start, but "0399" stands at its end and
    // matches only once porParte allows a hit anywhere.
    f.busca = u"0399"_s;
    EXPECT_TRUE(numeros(f).isEmpty());
    f.porParte = true;
    EXPECT_EQ(numeros(f), (QStringList{u"152:TRANSMITIDA"_s}));
    f.aba = 2;
    f.busca.clear();
    EXPECT_EQ(numeros(f), (QStringList{u"153:CANCELADA"_s}));
    // A search text is bound, never part of the select.
    f.busca = u"'; delete from CTE_MASTER"_s;
    EXPECT_TRUE(numeros(f).isEmpty());
    // The five rows created above are still there, so the quote and the delete were treated as
    // plain search text.
    EXPECT_EQ(valor(u"select count(*) from CTE_MASTER"_s).toInt(), 5);
}

TEST_F(ConsCTeRodo, OnlyATransmittedCTeIsCancelledAndWith15CharactersOrMore)
{
    const int aberto = conhecimento();
    // The justification has 22 characters, long enough, so the refusal can only come from the open
    // status.
    EXPECT_THROW(lista().Cancelar(aberto, u"DESISTENCIA DO CLIENTE"_s), base::Error);
    EXPECT_EQ(coluna(aberto, u"SITUACAO"_s).toString(), u"A"_s);

    const int c = transmitido();
    // Counted after the transmission, so an unchanged count shows that the short justification was
    // refused before anything was sent.
    const int antes = int(sefaz->servidor().requests().size());
    try {
        // With its blanks the text has 16 characters and would pass, but trimmed it has 12. The
        // minimum must be measured on the trimmed text.
        lista().Cancelar(c, u"  CURTA DEMAIS  "_s);
        ADD_FAILURE() << "accepted";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), u"A Justificativa deve ter no minímo 15 caracteres!"_s);
    }
    EXPECT_EQ(int(sefaz->servidor().requests().size()), antes) << "nothing asked";
    EXPECT_EQ(lista().Cancelar(c, u"DESISTENCIA DO CLIENTE"_s), u"Cancelamento realizado com sucesso!"_s);
    EXPECT_EQ(coluna(c, u"SITUACAO"_s).toString(), u"C"_s);
    // The authority must hold the cancellation as well, since a local "C" alone would not prove
    // that the event arrived.
    EXPECT_TRUE(autoridade->cancelado(coluna(c, u"CHAVE"_s).toString()));
    confereEvento(ultimoEvento(), u"cancelamento-evento.xml"_s);
}

TEST_F(ConsCTeRodo, ASecondCorrectionLetterCarriesSequence2AndBothCorrections)
{
    const int c = transmitido();
    // A correction is first stored and then sent: NovaCorrecao keeps it and EnviarCCe builds the
    // letter from the stored ones.
    lista().NovaCorrecao(c, u"ide"_s, u"xMunFim"_s, u"NITEROI"_s);
    lista().EnviarCCe(c);
    const QByteArray primeira = ultimoEvento();
    EXPECT_TRUE(primeira.contains("<nSeqEvento>1</nSeqEvento>"));
    lista().NovaCorrecao(c, u"compl"_s, u"xObs"_s, u"ENTREGA NO DEPOSITO"_s);
    const QString protocolo = lista().EnviarCCe(c);
    EXPECT_FALSE(protocolo.isEmpty());
    const QByteArray segunda = ultimoEvento();
    EXPECT_TRUE(segunda.contains("<nSeqEvento>2</nSeqEvento>")) << segunda.toStdString();
    // The latest letter replaces the earlier ones at the authority, so it has to repeat the first
    // correction or NITEROI would be lost.
    EXPECT_TRUE(segunda.contains("<valorAlterado>NITEROI</valorAlterado>")) << segunda.toStdString();
    EXPECT_TRUE(segunda.contains("<valorAlterado>ENTREGA NO DEPOSITO</valorAlterado>"));
    EXPECT_LT(segunda.indexOf("ENTREGA NO DEPOSITO"), segunda.indexOf("NITEROI")) << "newest first";
    confereEvento(segunda, u"cce-2-evento.xml"_s);
}

TEST_F(ConsCTeRodo, EveryRegisteredLetterIsKeptAndTheNextTakesTheFollowingSequence)
{
    const int c = transmitido();
    // Two corrections keyed before the first letter: still the first letter.
    lista().NovaCorrecao(c, u"ide"_s, u"xMunFim"_s, u"NITEROI"_s);
    lista().NovaCorrecao(c, u"compl"_s, u"xObs"_s, u"ENTREGA NO DEPOSITO"_s);
    // The sequence counts letters registered, not corrections keyed: two corrections are waiting
    // and the next letter is still number 1.
    EXPECT_EQ(lista().SequenciaDaProximaCCe(c), 1);
    const QString primeiro = lista().EnviarCCe(c);
    EXPECT_TRUE(ultimoEvento().contains("<nSeqEvento>1</nSeqEvento>"));
    const QVariantMap guardada = core::linha(dados->Conexao, u"select * from CTE_EVENTO where FK_CTE = :C"_s, {{u"C"_s, c}});
    EXPECT_EQ(guardada.value(u"SEQUENCIA"_s).toInt(), 1);
    EXPECT_EQ(guardada.value(u"TIPO"_s).toString(), u"110110"_s);
    EXPECT_EQ(guardada.value(u"PROTOCOLO"_s).toString(), primeiro);
    EXPECT_EQ(guardada.value(u"FK_EMPRESA"_s).toInt(), 1);
    // What is kept is the event together with the authority's answer, so the protocol has to be
    // found inside the stored XML as well as in its own column.
    const QByteArray proc = guardada.value(u"XML"_s).toString().toUtf8();
    EXPECT_TRUE(proc.contains("<procEventoCTe")) << proc.left(200).toStdString();
    EXPECT_TRUE(proc.contains("<nProt>" + primeiro.toLatin1() + "</nProt>"));
    EXPECT_EQ(testsupport::sefaz::erroDeSchema(proc, u"cte/schemas/v4_0/procEventoCTe_v4.00.xsd"_s).toStdString(), "");
    testsupport::guardaArtefato(u"transport/cte/cce-1-procEvento.xml"_s, proc);

    // A letter that never reached the authority keeps nothing: the next one still takes sequence 2.
    lista().NovaCorrecao(c, u"compl"_s, u"xObs"_s, u"PORTAO 3"_s);
    sefaz->setFalha(testsupport::SimuladorSefaz::Falha::FalhaSoap);
    EXPECT_THROW(lista().EnviarCCe(c), base::Error);
    sefaz->setFalha(testsupport::SimuladorSefaz::Falha::Nenhuma);
    // The failed attempt used up no number. Had it been counted, the next letter would skip to 3.
    EXPECT_EQ(lista().SequenciaDaProximaCCe(c), 2);
    // PORTAO 3 is not keyed again: it stayed stored through the failure and goes out with this
    // second attempt.
    lista().EnviarCCe(c);
    const QByteArray segunda = ultimoEvento();
    EXPECT_TRUE(segunda.contains("<nSeqEvento>2</nSeqEvento>")) << segunda.toStdString();
    EXPECT_TRUE(segunda.contains("<valorAlterado>PORTAO 3</valorAlterado>"));
    EXPECT_TRUE(segunda.contains("<valorAlterado>NITEROI</valorAlterado>"));
    // Two letters were registered in three attempts, so the failed one left no row.
    EXPECT_EQ(valor(u"select count(*) from CTE_EVENTO where FK_CTE = :C"_s, {{u"C"_s, c}}).toInt(), 2);
    EXPECT_EQ(lista().SequenciaDaProximaCCe(c), 3);
}

TEST_F(ConsCTeRodo, VoidingIsRefusedUnder400AndUnder300MarksOnlyTheOpenRows)
{
    try {
        lista().Inutilizar(2026, 57, 1, 150, 152, u"QUEBRA DE SEQUÊNCIA DE NUMERAÇÃO"_s);
        ADD_FAILURE() << "accepted";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), u"A partir da versão 4.00 o serviço de Inutilizadação foi descontinuado."_s);
    }
    // The refusal under 4.00 must come before any placeholder is stored.
    EXPECT_EQ(valor(u"select count(*) from CTE_MASTER"_s).toInt(), 0);

    // Inside the range 150 to 153 the first number is authorised, the second open, and the last
    // two have no row, which gives one case for each outcome below.
    const int autorizado = conhecimento({{u"SITUACAO"_s, u"T"_s}, {u"CHAVE"_s, u"35"_s}}); // 150
    const int aberto = conhecimento({{u"VALOR_SERVICO"_s, u"300.00"_s}});                  // 151
    const QString esquemas = pasta.file(u"esquemas300"_s);
    QDir().mkpath(esquemas);
    autoridade->usaEsquemas300(esquemas);
    // Switches the company to layout 3.00 and points it at the schemas just prepared, without
    // which the voiding would be refused as above.
    parametros(u"VERSAO_CTE = 1, PATH_SCHEMA_CTE = :S"_s, {{u"S"_s, esquemas}});
    // The range runs backwards, from 153 to 152, and the next call has a justification that is too
    // short. Both must fail before the valid request is made.
    EXPECT_THROW(lista().Inutilizar(2026, 57, 1, 153, 152, u"QUEBRA DE SEQUÊNCIA DE NUMERAÇÃO"_s), base::Error);
    EXPECT_THROW(lista().Inutilizar(2026, 57, 1, 150, 153, u"CURTA"_s), base::Error);
    // One request covers the four numbers, yet each ends differently: 150 stays "T", 151 becomes
    // "I", and 152 and 153 get new rows.
    const QString msg = lista().Inutilizar(2026, 57, 1, 150, 153, u"QUEBRA DE SEQUÊNCIA DE NUMERAÇÃO"_s);
    EXPECT_TRUE(msg.startsWith(u"Inutilização realizada com sucesso!"_s)) << msg.toStdString();
    // An authorised document must not be marked as voided merely because its number lies in the
    // range.
    EXPECT_EQ(coluna(autorizado, u"SITUACAO"_s).toString(), u"T"_s);
    EXPECT_EQ(coluna(aberto, u"SITUACAO"_s).toString(), u"I"_s);
    EXPECT_EQ(coluna(aberto, u"VALOR_SERVICO"_s).value<base::Currency>(), base::Currency::fromUnits(300))
        << "its other columns stay";
    const QVariantMap marcador = core::linha(dados->Conexao, u"select * from CTE_MASTER where NUMERO = 153"_s, {});
    EXPECT_EQ(marcador.value(u"SITUACAO"_s).toString(), u"I"_s);
    // A placeholder stands for a number never used, so it carries this fixed text where a real row
    // has its key.
    EXPECT_EQ(marcador.value(u"CHAVE"_s).toString(), u"CHAVE NÃO GERADA"_s);
    EXPECT_EQ(marcador.value(u"MODELO"_s).toInt(), 57);
    EXPECT_EQ(valor(u"select count(*) from CTE_MASTER where NUMERO = 152 and SITUACAO = 'I'"_s).toInt(), 1);
    EXPECT_TRUE(sefaz->servidor().requests().back().body.contains("<mod>57</mod>"));

    // The model shown goes to the authority: a CT-e OS voiding asks for 67.
    lista().Inutilizar(2026, 67, 1, 160, 160, u"QUEBRA DE SEQUÊNCIA DE NUMERAÇÃO"_s);
    EXPECT_TRUE(sefaz->servidor().requests().back().body.contains("<mod>67</mod>"));
    // First and last number may be the same, and the placeholder must carry the model asked for
    // and not the 57 of the road CT-e.
    EXPECT_EQ(valor(u"select MODELO from CTE_MASTER where NUMERO = 160"_s).toInt(), 67);
}

TEST_F(ConsCTeRodo, RecoveryStoresALostAuthorisationAndReopensADuplicateWithoutKey)
{
    const int c = conhecimento();
    linha(c, 11, u"ARROZ"_s, u"900.00"_s);
    // The authority registers the CT-e but its answer gets lost, so the two sides disagree:
    // authorised there, still "A" here.
    sefaz->setFalha(testsupport::SimuladorSefaz::Falha::PerderUmaResposta);
    EXPECT_THROW(transport::TransmiteCTe(*dm, *dados, c), base::Error);
    ASSERT_EQ(coluna(c, u"SITUACAO"_s).toString(), u"A"_s);
    EXPECT_TRUE(lista().Recuperar(c));
    EXPECT_EQ(coluna(c, u"SITUACAO"_s).toString(), u"T"_s);
    // The protocol is compared with the one the authority holds, so recovery has to fetch the real
    // authorisation and not just change the status.
    EXPECT_EQ(coluna(c, u"PROTOCOLO"_s).toString(), autoridade->protocolo(coluna(c, u"CHAVE"_s).toString()));
    EXPECT_TRUE(coluna(c, u"XML"_s).toString().contains(u"<cteProc"_s));

    // A duplicate with no key has nothing to look up at the authority, so recovery puts it back to
    // open.
    const int d = conhecimento({{u"SITUACAO"_s, u"D"_s}});
    EXPECT_TRUE(lista().Recuperar(d));
    EXPECT_EQ(coluna(d, u"SITUACAO"_s).toString(), u"A"_s);
}

TEST_F(ConsCTeRodo, WhatsQueuesTheDACTEForTheTypedMobile)
{
    const int c = transmitido();
    // Seven digits are too few. The refusal must come before the message is queued, as the empty
    // table shows.
    EXPECT_THROW(lista().Whats(c, u"4899999"_s), base::Error);
    EXPECT_EQ(valor(u"select count(*) from MENSAGEM_ZAP"_s).toInt(), 0);
    // Punctuation and blanks are accepted in the typed number, which holds the same eleven digits
    // as 48999991234.
    const QString pdf = lista().Whats(c, u"(48) 99999-1234"_s);
    EXPECT_TRUE(QFileInfo::exists(pdf));
    const QVariantMap m = core::linha(dados->Conexao, u"select * from MENSAGEM_ZAP"_s, {});
    // The queue stores only the path of the PDF, so the file must still exist after the call
    // returns.
    EXPECT_EQ(m.value(u"ANEXO"_s).toString(), pdf);
    EXPECT_EQ(m.value(u"ORIGEM"_s).toString(), u"CTE"_s);
    EXPECT_EQ(m.value(u"MENSAGEM"_s).toString(),
              u"Conforme solicitado, segue DACTE do CTe Número:"_s + coluna(c, u"NUMERO"_s).toString());
    EXPECT_EQ(m.value(u"EMPRESA"_s).toString(), u"TRANSPORTES BOA VIAGEM LTDA"_s);
}

} // namespace
} // namespace transporttest

namespace transporttest {
namespace {

// Needs the pdftotext program. The final "-" sends the text to standard output and -layout keeps
// the columns in place. If the program cannot start or gives nothing, the text is empty and the
// caller's contains checks fail.
QString textoDoPdf(const QString &pdf)
{
    QProcess p;
    p.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_F(ConsCTeRodo, TheReportTakesListadeCTEOrItsBuiltInDesignWithTheServiceValueSums)
{
    conhecimento({{u"VALOR_SERVICO"_s, u"100.00"_s}});
    conhecimento({{u"VALOR_SERVICO"_s, u"250.50"_s}});
    transport::FiltroCTeRodo f;
    f.aba = 1;
    f.de = QDate(2026, 3, 1);
    f.ate = QDate(2026, 3, 31);
    // The order matters: the built-in design has to run first, because the folder linked for the
    // second pass stays there for the rest of the test.
    for (const bool comArquivo : {false, true}) {
        SCOPED_TRACE(comArquivo ? "template file" : "built-in design");
        if (comArquivo) {
            ASSERT_TRUE(QFile::link(QStringLiteral(RIDA_RELATORIO_DIR), pasta.file(u"Relatorio"_s)));
        }
        report::Engine engine;
        db::Query lista(dados->Conexao), empresa(dados->Conexao);
        transport::PreparaRelatorioCTe(*dados, f, engine, lista, empresa);
        // True in both passes, so the built-in design counts as a template found and the empty
        // notice shows there was no complaint about a missing one.
        EXPECT_TRUE(engine.templateFound());
        EXPECT_EQ(engine.notice(), QString());
        // Each pass writes its own file name, so the second PDF does not overwrite the first
        // artifact.
        const QString pdf = pasta.file(comArquivo ? u"lista-arquivo.pdf"_s : u"lista-embutida.pdf"_s);
        engine.exportPdf(pdf);
        const QString texto = textoDoPdf(pdf);
        EXPECT_TRUE(texto.contains(u"RELATÓRIO DE CT-e"_s)) << texto.toStdString();
        EXPECT_TRUE(texto.contains(u"SITUAÇÃO>>ABERTA"_s)) << texto.toStdString();
        EXPECT_TRUE(texto.contains(u"250,50"_s));
        // Neither row has this amount, so finding 350,50 proves that the report added 100.00 and
        // 250.50.
        EXPECT_TRUE(texto.contains(u"350,50"_s)) << "the sum of VALOR_SERVICO";
        QFile arquivo(pdf);
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
        testsupport::guardaArtefato(u"transport/cte/"_s + QFileInfo(pdf).fileName(), arquivo.readAll());
    }
}

} // namespace
} // namespace transporttest

namespace transporttest {
namespace {

TEST_F(ConsCTeRodo, TheEmailDialogSendsTheXMLAndTheDACTEToTheLocalServer)
{
    const int c = transmitido();
    testsupport::SmtpTestServer servidor;
    // The mail settings point at the local server and the port it is listening on. The password is
    // stored in its protected form, not as plain text.
    parametros(u"EMAILHOST = '127.0.0.1', EMAILPORTA = :P, EMAILUSER = 'cte@boaviagem.com.br', EMAILSENHA = :S, "
               "EMAILSSL = 'N'"_s,
               {{u"P"_s, QString::number(servidor.port())}, {u"S"_s, security::protectSecret(u"senha-do-email"_s)}});
    // Closed after the update so that the next use reads the new settings instead of the record
    // already loaded.
    dados->qryConfig.close();
    core::TFrmEmail email(*dados);
    transport::TConsCTeRodo logica(*dm, *dados); // the dialog's send runs through it: it outlives the send
    logica.PreparaEmail(c, email);
    const QString numero = coluna(c, u"NUMERO"_s).toString();
    EXPECT_EQ(email.vTipo, u"CTE"_s);
    EXPECT_TRUE(email.eCTe);
    EXPECT_EQ(email.EdtAssunto, u"CTE nº"_s + numero);
    EXPECT_EQ(email.edtMensagem, u"SEGUE EM ANEXO XML E DACTE CTE nº"_s + numero);
    email.FormShow();
    // The recipient is filled in after FormShow, as a user would type it into a dialog already on
    // screen.
    email.edtEmail = u"cliente@mercadocarioca.com.br"_s;
    dialogos->expectInformation(u"E-mail Enviado"_s);
    ASSERT_TRUE(email.btnEmailClick());
    const QList<testsupport::ReceivedMail> recebidas = servidor.messages();
    // One message to one recipient, so a click must not send twice, and both attachments have to
    // travel in that same mail.
    ASSERT_EQ(recebidas.size(), 1);
    EXPECT_EQ(recebidas[0].rcptTo, QList<QByteArray>{"cliente@mercadocarioca.com.br"});
    EXPECT_TRUE(recebidas[0].data.contains("application/xml")) << "the XML";
    EXPECT_TRUE(recebidas[0].data.contains("application/pdf"));
}

} // namespace
} // namespace transporttest
