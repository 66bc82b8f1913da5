// The CT-e OS list against the local tax authority: the period, search and order of its select
// and the texts of its statuses; the cancellation confirmed by the consultation (101) stored "3"
// and committed; correction letters 1 and 2, the second carrying both corrections, refused
// without stored XML; voiding under layout 3.00 sent as model 67 and stored "5"; recovery of a
// lost authorisation; the PDF; the WhatsApp outbox with digits checked.
#include "CTeOSFixture.h"

#include "core/Consultas.h"
#include "core/Dados.h"
#include "platform/base/Error.h"
#include "platform/db/Query.h"
#include "platform/report/Engine.h"
#include "support/Artifacts.h"
#include "support/SimuladorSefazXml.h"
#include "support/VerificacaoXmlsec.h"
#include "transport/ConsCTe.h"
#include "transport/TransmissaoCTeOS.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace transporttest {
namespace {

namespace xml = testsupport::sefaz;

// These tests run the CT-e OS list logic against a test database and a simulated tax authority. A
// test creates a row with cteOS, sends it when it needs an authorised one, acts through lista(),
// then reads the row back with coluna or inspects the last event the simulator received. The steps
// share the database, the dm module with its CT-e component, and the simulator's request log.
// Order matters: a setting must be stored before the call that reads it, and an event must be
// fetched before the next one is sent.
class ConsCTe : public CTeOSTest {
protected:
    // Builds a new list object on each call, so nothing kept inside TConsCTe passes from one step
    // to the next. Whatever a later step sees came through the database, dm or dados.
    transport::TConsCTe lista() { return transport::TConsCTe(*dm, *dados); }
    int autorizado(const QVariantMap &colunas = {})
    {
        const int c = cteOS(colunas);
        transmitido(c);
        return c;
    }
    // Executes the statement and parameters that SelectDaListaOS returns for company 1 and keeps
    // the numbers in row order, so one comparison checks both the filter and the sorting.
    QStringList numeros(const transport::FiltroCTeOS &f)
    {
        const transport::SelectCTeOS s = transport::SelectDaListaOS(f, 1);
        QStringList r;
        core::consulta(dados->Conexao, s.sql, s.parametros, [&](db::Query &q) {
            for (; !q.eof(); q.next())
                r << q.fieldByName(u"NUMERO"_s).asString();
        });
        return r;
    }
    QByteArray ultimoEvento()
    {
        // Searches from the newest request backwards and skips those that are not events, so a
        // consultation sent after the event does not hide it.
        for (auto it = sefaz->servidor().requests().rbegin(); it != sefaz->servidor().requests().rend(); ++it)
            if (it->header("Content-Type").contains("RecepcaoEvento")) {
                // The opening tag is sought without its closing bracket so that attributes may
                // follow it. The 12 is the length of "</eventoCTe>", which keeps the end tag
                // inside the slice. A missing tag gives an empty result, which confereEvento
                // reports.
                const qsizetype inicio = it->body.indexOf("<eventoCTe"), fim = it->body.indexOf("</eventoCTe>");
                return inicio < 0 || fim < 0 ? QByteArray() : it->body.mid(inicio, fim + 12 - inicio);
            }
        return {};
    }
    void confereEvento(const QByteArray &evento, const QString &nome)
    {
        // A failed ASSERT leaves only this helper, not the test that called it; here it spares the
        // schema and signature checks an empty input.
        ASSERT_FALSE(evento.isEmpty());
        EXPECT_EQ(xml::erroDeSchema(evento, u"cte/schemas/v4_0/eventoCTe_v4.00.xsd"_s).toStdString(), "");
        QString saida;
        EXPECT_EQ(testsupport::verificaComXmlsec(evento, u"infEvento"_s, saida), 0) << saida.toStdString();
        testsupport::guardaArtefato(u"transport/cteos/"_s + nome, evento);
    }
};

TEST_F(ConsCTe, TheListTakesTheCompanysRowsOfThePeriodSearchedAndOrderedByTheColumn)
{
    // The totals 100.50 and 100.49 lie one cent apart on either side of the later search for
    // "100,5". The trailing numbers are the ones each row receives, and numeros returns those
    // rather than the codes.
    const int a = cteOS({{u"TOTAL"_s, u"100.50"_s}});                       // 1
    const int b = cteOS({{u"TOTAL"_s, u"100.49"_s}});                       // 2
    const int c = cteOS({{u"TOTAL"_s, u"900.00"_s}});                       // 3
    // The denied row stays inside the period and in company 1, so only its status can keep it out
    // of the results.
    executa(u"update CTE_MASTER set SITUACAO = '6' where CODIGO = :C"_s, {{u"C"_s, c}});
    cteOS({{u"DATA"_s, QDate(2026, 2, 28)}});                               // 4, out of the period
    // The digits 0000000011 occur inside this key but not at its start, which is what separates
    // the prefix search from the search by part further down.
    executa(u"update CTE_MASTER set CHAVE = '35260311222333000181670010000000011000000017' where CODIGO = :C"_s,
            {{u"C"_s, a}});
    executa(u"update CTE_MASTER set SITUACAO = '3' where CODIGO = :C"_s, {{u"C"_s, b}});
    executa(u"insert into EMPRESA (CODIGO, RAZAO) values (2, 'OUTRA')"_s);
    // This row has number 1, a date in March and an open status. Without the company filter it
    // would appear as a second "1" in the first comparison.
    executa(u"insert into CTE_MASTER (CODIGO, FKEMPRESA, NUMERO, SERIE, MODELO, SITUACAO, DATA, TOTAL)"
            " values (900, 2, 1, 1, 67, '1', '2026-03-02', 5000)"_s);

    transport::FiltroCTeOS f;
    f.de = QDate(2026, 3, 1);
    f.ate = QDate(2026, 3, 31);
    EXPECT_EQ(numeros(f), (QStringList{u"1"_s, u"2"_s})) << "denied, other periods and companies left out";
    f.decrescente = true;
    EXPECT_EQ(numeros(f), (QStringList{u"2"_s, u"1"_s}));
    // Column 4 is the total. The comma is taken as the decimal sign, so "100,5" finds 100.50 and
    // leaves out 100.49.
    f.coluna = 4;
    f.busca = u"100,5"_s;
    EXPECT_EQ(numeros(f), (QStringList{u"1"_s}));
    f.coluna = 2;
    f.busca = u"0000000011"_s;
    EXPECT_TRUE(numeros(f).isEmpty()) << "a prefix only";
    f.porParte = true;
    EXPECT_EQ(numeros(f), (QStringList{u"1"_s}));
    // porParte stays on from the previous step, and column 0 searches the number: "2" matches row
    // 2 and not row 1.
    f.coluna = 0;
    f.busca = u"2"_s;
    EXPECT_EQ(numeros(f), (QStringList{u"2"_s}));
    // The descending flag has been on since the second query and must be cleared here. Row 1 has
    // status "1" and row 2 has status "3", so ascending order gives 1, 2, and the text "qualquer"
    // filters nothing.
    f.coluna = 5;
    f.busca = u"qualquer"_s;
    f.decrescente = false;
    EXPECT_EQ(numeros(f), (QStringList{u"1"_s, u"2"_s})) << "no search on the status, ordered by it";
    // Pasted into the SQL text, the quote would close the literal and "or 1=1" would let rows
    // through. As a parameter it is plain text that matches no row.
    f.busca = u"1' or 1=1 --"_s;
    f.coluna = 3;
    EXPECT_TRUE(numeros(f).isEmpty()) << "the search is a bound value";

    const struct {
        const char *situacao, *texto;
    } textos[] = {{"1", "ABERTA"},      {"2", "TRANSMITIDA"}, {"3", "CANCELADA"}, {"4", "DUPLICIDADE"},
                  {"5", "INUTILIZADA"}, {"6", "DENEGADA"},    {"7", ""},          {"A", ""}};
    // Codes outside 1 to 6, digit or letter, give an empty text instead of an error or a default
    // status.
    for (const auto &t : textos)
        EXPECT_EQ(transport::TextoDaSituacaoOS(QLatin1String(t.situacao)), QLatin1String(t.texto)) << t.situacao;
    // The two flags are opposites for these statuses: an open document can be sent but does not
    // count as authorised, and a transmitted one is the reverse.
    EXPECT_TRUE(transport::HabilitacaoPorSituacaoOS(u"1"_s).transmite);
    EXPECT_FALSE(transport::HabilitacaoPorSituacaoOS(u"1"_s).autorizado);
    EXPECT_FALSE(transport::HabilitacaoPorSituacaoOS(u"2"_s).transmite);
    EXPECT_TRUE(transport::HabilitacaoPorSituacaoOS(u"2"_s).autorizado);
}

TEST_F(ConsCTe, ACancellationConfirmedByTheConsultationIsStoredAndCommitted)
{
    // This document was never sent, so there is no authorisation to cancel and the call must throw
    // even though the justification is long enough.
    const int aberto = cteOS();
    EXPECT_THROW(lista().Cancelar(aberto, u"DESISTENCIA DO CLIENTE"_s), base::Error);

    const int c = autorizado();
    const int antes = int(sefaz->servidor().requests().size());
    try {
        // The cut leaves "CURTA DEMAIS 1", 14 characters. The successful call below uses "VIAGEM
        // DESMARCA", exactly 15, so the two calls pin the limit from both sides.
        lista().Cancelar(c, u"CURTA DEMAIS 14"_s.left(14));
        ADD_FAILURE() << "accepted";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), u"Justificativa de cancelamento deve ter mais de 15 caracteres!"_s);
    }
    EXPECT_EQ(int(sefaz->servidor().requests().size()), antes) << "nothing asked";
    // Gives the NF-e cancellation folder a value of its own, so that the last check can tell
    // whether the event path was taken from it by mistake.
    executa(u"update VENDAS_PARAMETROS set PATHCAN_NFE = :P where EMPRESA = 1"_s, {{u"P"_s, pasta.file(u"nfe-canc"_s)}});
    const QString msg = lista().Cancelar(c, u"VIAGEM DESMARCADA"_s.left(15));
    EXPECT_TRUE(msg.startsWith(u"Status:\r135-"_s)) << msg.toStdString();
    // Rolling back discards whatever Cancelar left uncommitted on this connection. The "3" read
    // next can be there only if the method committed it.
    dados->Conexao.rollback();
    EXPECT_EQ(coluna(c, u"SITUACAO"_s).toString(), u"3"_s) << "committed, not only posted";
    EXPECT_TRUE(autoridade->cancelado(coluna(c, u"CHAVE"_s).toString()));
    confereEvento(ultimoEvento(), u"cancelamento-evento.xml"_s);
    EXPECT_EQ(dm->DAZuCTe.Configuracoes().Arquivos().PathEvento, pasta.file(u"eventos"_s))
        << "the CT-e event folder, never the NF-e cancellation one";
}

TEST_F(ConsCTe, TheSecondCorrectionLetterCarriesSequence2AndBothCorrections)
{
    const int semXml = cteOS();
    // Setting the status by hand makes the row look transmitted while no XML was ever stored, so
    // the refusal below comes from the missing XML and not from the status.
    executa(u"update CTE_MASTER set SITUACAO = '2' where CODIGO = :C"_s, {{u"C"_s, semXml}});
    try {
        lista().EnviarCorrecao(semXml, u"ide"_s, u"xMunFim"_s, u"NITEROI"_s);
        ADD_FAILURE() << "sent";
    } catch (const base::Error &e) {
        EXPECT_TRUE(e.message().contains(u"não tem XML gravado"_s)) << e.message().toStdString();
    }
    EXPECT_EQ(valor(u"select count(*) from CTE_CARTA"_s).toInt(), 0) << "a letter not sent leaves no correction";

    const int c = autorizado();
    EXPECT_FALSE(lista().EnviarCorrecao(c, u"ide"_s, u"xMunFim"_s, u"NITEROI"_s).isEmpty());
    // Read before the next letter goes out, because ultimoEvento returns only the latest event.
    const QByteArray primeira = ultimoEvento();
    EXPECT_TRUE(primeira.contains("<nSeqEvento>1</nSeqEvento>")) << primeira.toStdString();
    confereEvento(primeira, u"cce-1-evento.xml"_s);
    // NovaCorrecao only stores the correction, under the next sequence, and EnviarCCe sends it.
    // EnviarCorrecao above did both in one call.
    lista().NovaCorrecao(c, u"infServico"_s, u"xDescServ"_s, u"EXCURSAO ESCOLAR"_s);
    EXPECT_EQ(valor(u"select max(SEQUENCIA) from CTE_CARTA where FK_CTE = :C"_s, {{u"C"_s, c}}).toInt(), 2);
    EXPECT_FALSE(lista().EnviarCCe(c).isEmpty());
    const QByteArray segunda = ultimoEvento();
    EXPECT_TRUE(segunda.contains("<nSeqEvento>2</nSeqEvento>")) << segunda.toStdString();
    // The first letter's correction goes out again beside the new one, so the second letter is
    // complete by itself.
    EXPECT_TRUE(segunda.contains("<valorAlterado>NITEROI</valorAlterado>")) << segunda.toStdString();
    EXPECT_TRUE(segunda.contains("<valorAlterado>EXCURSAO ESCOLAR</valorAlterado>"));
    confereEvento(segunda, u"cce-2-evento.xml"_s);
}

TEST_F(ConsCTe, VoidingUnder300SendsModel67AndStoresStatus5)
{
    // This block has to run before VERSAO_CTE is changed below, because the refusal depends on the
    // layout that is set when the test starts.
    try {
        lista().Inutilizar(2026, 1, 5, 6, u"QUEBRA DE SEQUÊNCIA DE NUMERAÇÃO"_s);
        ADD_FAILURE() << "accepted";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), u"A partir da versão 4.00 o serviço de Inutilizadação foi descontinuado."_s);
    }
    // The model sits on the component that dm shares with other operations. If an exception left
    // it switched to the OS model, later CT-e work would run with the wrong one.
    EXPECT_EQ(dm->DAZuCTe.Configuracoes().Geral().ModeloDF(), cte::moCTe) << "back after a refusal";

    // The range 1 to 3 used below then covers three cases: an open row, a transmitted row, and
    // number 3, which has no row at all.
    const int aberto = cteOS();                                            // 1
    const int transmitidoAntes = cteOS();                                  // 2
    executa(u"update CTE_MASTER set SITUACAO = '2' where CODIGO = :C"_s, {{u"C"_s, transmitidoAntes}});
    const QString esquemas = pasta.file(u"esquemas300"_s);
    QDir().mkpath(esquemas);
    autoridade->usaEsquemas300(esquemas);
    // The parameter must name the same folder that the simulator was given for its 3.00 schemas.
    parametros(u"VERSAO_CTE = 1, PATH_SCHEMA_CTE = :S"_s, {{u"S"_s, esquemas}});
    // Each refusal has its own cause: here the range runs backwards from 3 to 2, and in the next
    // call the justification has only 13 characters.
    EXPECT_THROW(lista().Inutilizar(2026, 1, 3, 2, u"QUEBRA DE SEQUÊNCIA DE NUMERAÇÃO"_s), base::Error);
    EXPECT_THROW(lista().Inutilizar(2026, 1, 1, 3, u"QUEBRA DE SEQ"_s), base::Error);
    const QString msg = lista().Inutilizar(2026, 1, 1, 3, u"QUEBRA DE SEQUÊNCIA DE NUMERAÇÃO"_s);
    EXPECT_TRUE(msg.startsWith(u"Inutlização realizada com sucesso!"_s)) << msg.toStdString();
    EXPECT_TRUE(msg.contains(u"2"_s));
    const QByteArray pedido = sefaz->servidor().requests().back().body;
    EXPECT_TRUE(pedido.contains("<mod>67</mod>")) << pedido.toStdString();
    EXPECT_EQ(dm->DAZuCTe.Configuracoes().Geral().ModeloDF(), cte::moCTe);
    // Voiding changes the open row only. The transmitted number keeps "2", although it lies inside
    // the range.
    EXPECT_EQ(coluna(aberto, u"SITUACAO"_s).toString(), u"5"_s);
    EXPECT_EQ(coluna(transmitidoAntes, u"SITUACAO"_s).toString(), u"2"_s);
    // Number 3 had no row, so voiding inserts one with status "5" and model 67, which leaves a
    // record that the number is used up.
    const QVariantMap marcador = core::linha(dados->Conexao, u"select * from CTE_MASTER where NUMERO = 3"_s, {});
    EXPECT_EQ(marcador.value(u"SITUACAO"_s).toString(), u"5"_s);
    EXPECT_EQ(marcador.value(u"MODELO"_s).toInt(), 67);
}

TEST_F(ConsCTe, RecoveryStoresALostAuthorisationAndTheDACTEIsMadeAndQueuedForWhatsApp)
{
    const int c = cteOS();
    // The authority authorises the document but its answer never arrives. The send throws and the
    // row stays at "1", which is the mismatch Recuperar has to repair.
    sefaz->setFalha(testsupport::SimuladorSefaz::Falha::PerderUmaResposta);
    EXPECT_THROW(transport::TransmiteCTeOS(*dm, *dados, c), base::Error);
    ASSERT_EQ(coluna(c, u"SITUACAO"_s).toString(), u"1"_s);
    EXPECT_EQ(lista().Recuperar(c), u"CTe Recuperado com sucesso!"_s);
    EXPECT_EQ(coluna(c, u"SITUACAO"_s).toString(), u"2"_s);
    EXPECT_EQ(coluna(c, u"PROTOCOLO"_s).toString(), autoridade->protocolo(coluna(c, u"CHAVE"_s).toString()));
    EXPECT_TRUE(coluna(c, u"XML"_s).toString().contains(u"<cteOSProc"_s));
    // Nothing was sent for this row, so there is no authorisation to recover and the call must
    // fail with this message.
    const int nunca = cteOS();
    try {
        lista().Recuperar(nunca);
        ADD_FAILURE() << "recovered";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), u"ERRO: Nenhum CT-e ou Chave Informada!"_s);
    }

    const QString pdf = lista().GerarPDF(c);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << pdf.toStdString();
    const QByteArray conteudo = f.readAll();
    EXPECT_TRUE(conteudo.startsWith("%PDF"));
    testsupport::guardaArtefato(u"transport/cteos/"_s + QFileInfo(pdf).fileName(), conteudo);

    // The cases are 10 digits, 12 digits, 11 characters of which one is a letter, and nothing.
    // Exactly 11 digits are needed, so counting characters would let the third one through.
    for (const char *ruim : {"4899999123", "489999912345", "4899999123a", ""}) {
        SCOPED_TRACE(ruim);
        try {
            lista().Whats(c, QLatin1String(ruim));
            ADD_FAILURE() << "queued";
        } catch (const base::Error &e) {
            EXPECT_EQ(e.message(), u"Numero de Celular Inválido!"_s);
        }
    }
    EXPECT_EQ(valor(u"select count(*) from MENSAGEM_ZAP"_s).toInt(), 0);
    EXPECT_EQ(lista().Whats(c, u"(48) 99999-1234"_s), pdf) << "the PDF that exists is used";
    const QVariantMap m = core::linha(dados->Conexao, u"select * from MENSAGEM_ZAP"_s, {});
    EXPECT_EQ(m.value(u"ORIGEM"_s).toString(), u"CTE"_s);
    EXPECT_EQ(m.value(u"ANEXO"_s).toString(), pdf);
    EXPECT_EQ(m.value(u"FONE"_s).toString(), u"5548999991234@c.us"_s);
    EXPECT_EQ(m.value(u"MENSAGEM"_s).toString(),
              u"Conforme solicitado, segue DACTE do CTe Número:"_s + coluna(c, u"NUMERO"_s).toString());
}

} // namespace
} // namespace transporttest

namespace transporttest {
namespace {

TEST_F(ConsCTe, EachPrintTakesTheCurrentCompanysSettingsFirst)
{
    const int c = autorizado();
    parametros(u"LOGOMARCA = :L"_s, {{u"L"_s, pasta.file(u"logo-boa-viagem.png"_s)}});
    // What another screen left on the shared printer.
    dm->DAZuCTeDACTeRL1.Logo = u"/outra/empresa/logo.png"_s;
    int previas = 0;
    // Setting a handler returns the previous one, which is put back after the print. The
    // replacement only counts the previews.
    const auto anterior = report::setPreviewHandler([&](std::shared_ptr<const report::PreparedReport>) { ++previas; });
    lista().Imprimir(c);
    report::setPreviewHandler(anterior);
    EXPECT_EQ(previas, 1);
    // Imprimir must write the company's logo over the one left on the shared component; otherwise
    // the document would carry another company's image.
    EXPECT_EQ(dm->DAZuCTeDACTeRL1.Logo, pasta.file(u"logo-boa-viagem.png"_s));
    const int aberto = cteOS();
    EXPECT_THROW(lista().Imprimir(aberto), base::Error) << "no XML, nothing to print";
}

} // namespace
} // namespace transporttest
