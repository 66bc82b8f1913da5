// The road CT-e's "Transmitir" against the local tax authority: A becomes T with the key, the
// protocol, the authorised cteProc (valid against its schema, its signature verified by xmlsec1),
// the date of its dhEmi and the DACTE PDF; a key authorised after a lost answer is stored T from
// the query with no second send; a rejection tells the status and reason and keeps the row open.
#include "CTeRodoFixture.h"

#include "core/Dados.h"
#include "platform/base/Error.h"
#include "support/Artifacts.h"
#include "support/SimuladorSefazXml.h"
#include "support/VerificacaoXmlsec.h"
#include "transport/TransmissaoCTe.h"

#include <QFile>

#include <gtest/gtest.h>

namespace transporttest {
namespace {

namespace xml = testsupport::sefaz;

// Each test builds a row, sends it through transmite and reads the row back with coluna, so the
// checks cover what was stored and not just the message returned.
class TransmissaoCTe : public CTeRodoTest {
protected:
    // Tells a send from a query by the service name in the Content-Type header. The count covers
    // the requests the server has kept, so one send followed by one query still gives 1.
    int recepcoes()
    {
        int n = 0;
        for (const auto &r : sefaz->servidor().requests())
            n += r.header("Content-Type").contains("CTeRecepcaoSincV4") ? 1 : 0;
        return n;
    }
    // Gives a CT-e that passes the checks made before a send: two goods lines, 900.00 and 100.00,
    // and an insurer. The columns passed in go on to conhecimento, which lets a test blank a
    // single one.
    int pronto(const QVariantMap &colunas = {})
    {
        const int c = conhecimento(colunas);
        linha(c, 11, u"ARROZ TIPO 1"_s, u"900.00"_s);
        linha(c, 12, u"FEIJAO"_s, u"100.00"_s);
        seguradora(c, u"Emitente do CT-e"_s, u"SEGURADORA BRASIL"_s);
        return c;
    }
    QString transmite(int c) { return transport::TransmiteCTe(*dm, *dados, c); }
    // An ASSERT that fails in here leaves only this helper, and the calling test goes on. The date
    // is a parameter because it must be that of the document's own issue, which can be earlier
    // than the clock at the time of the check.
    void confereAutorizado(int c, const QDate &emissao)
    {
        const QString chave = coluna(c, u"CHAVE"_s).toString();
        ASSERT_EQ(chave.size(), 44);
        EXPECT_EQ(coluna(c, u"SITUACAO"_s).toString(), u"T"_s);
        // Needed beside the next line: two empty protocols would compare as equal.
        EXPECT_FALSE(autoridade->protocolo(chave).isEmpty());
        EXPECT_EQ(coluna(c, u"PROTOCOLO"_s).toString(), autoridade->protocolo(chave));
        EXPECT_EQ(coluna(c, u"DATA"_s).toDate(), emissao);
        const QByteArray proc = coluna(c, u"XML"_s).toString().toUtf8();
        EXPECT_TRUE(proc.contains("<cteProc")) << proc.left(200).toStdString();
        EXPECT_TRUE(proc.contains("Id=\"CTe" + chave.toLatin1() + '"'));
        EXPECT_EQ(xml::erroDeSchema(proc, u"cte/schemas/v4_0/procCTe_v4.00.xsd"_s).toStdString(), "");
        QString saida;
        // Zero means the signature was accepted; saida carries the tool's output into the failure
        // message.
        EXPECT_EQ(testsupport::verificaComXmlsec(proc, u"infCte"_s, saida), 0) << saida.toStdString();
        testsupport::guardaArtefato(u"transport/cte/"_s + chave + u"-cte.xml"_s, proc);
        // The DACTE under the name the printer gives it, where the list's actions look for it.
        dm->DAZuCTe.Conhecimentos().Clear();
        // The list was emptied just before, so the stored document is the one at index 0 below.
        dm->DAZuCTe.Conhecimentos().LoadFromString(QString::fromUtf8(proc), false);
        const QString pdf = dm->DAZuCTeDACTeRL1.ArquivoPDF(dm->DAZuCTe.Conhecimentos()[0].CTe());
        EXPECT_TRUE(pdf.startsWith(pasta.file(u"pdf"_s))) << pdf.toStdString();
        EXPECT_TRUE(pdf.endsWith(chave + u"-cte.pdf"_s, Qt::CaseInsensitive)) << pdf.toStdString();
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << pdf.toStdString();
        const QByteArray conteudo = f.readAll();
        EXPECT_TRUE(conteudo.startsWith("%PDF"));
        testsupport::guardaArtefato(u"transport/cte/"_s + chave + u"-cte.pdf"_s, conteudo);
    }
};

TEST_F(TransmissaoCTe, AnOpenCTeIsSentAndStoredAsTransmittedWithItsXMLAndDACTE)
{
    const int c = pronto();
    // The clock moves after the row is built. Tests that leave it alone expect 4 March, so finding
    // 5 March shows that the date is taken at the send.
    relogio.set(QDateTime(QDate(2026, 3, 5), QTime(9, 30)));
    EXPECT_EQ(transmite(c), u"CTe transmitido com sucesso!"_s);
    EXPECT_EQ(recepcoes(), 1);
    confereAutorizado(c, QDate(2026, 3, 5));
}

TEST_F(TransmissaoCTe, AKeyAuthorisedAfterALostAnswerIsStoredFromTheQueryNeverSentAgain)
{
    const int c = pronto();
    // Only one answer is lost: the authority handles the request and authorises it, but the caller
    // sees an error. The second try below gets its answers normally.
    sefaz->setFalha(testsupport::SimuladorSefaz::Falha::PerderUmaResposta);
    EXPECT_THROW(transmite(c), base::Error);
    EXPECT_EQ(coluna(c, u"SITUACAO"_s).toString(), u"A"_s);
    const QString chave = coluna(c, u"CHAVE"_s).toString();
    ASSERT_EQ(chave.size(), 44) << "the key and the signed XML are kept before the send";
    EXPECT_TRUE(coluna(c, u"XML"_s).toString().contains(u"<Signature"_s));
    EXPECT_FALSE(autoridade->protocolo(chave).isEmpty()) << "the authority did authorise it";

    // The next day the user presses "Transmitir" again.
    relogio.set(QDateTime(QDate(2026, 3, 5), QTime(8, 0)));
    EXPECT_EQ(transmite(c), u"Conhecimento de frete já transmitido!"_s);
    // Still 1 after two calls to transmite, so the second one took the protocol from a query.
    EXPECT_EQ(recepcoes(), 1) << "one authorisation only";
    EXPECT_EQ(coluna(c, u"CHAVE"_s).toString(), chave);
    // The clock now stands at 5 March, yet the row must carry 4 March, the day the authorised
    // document was issued.
    confereAutorizado(c, QDate(2026, 3, 4));
}

TEST_F(TransmissaoCTe, ARejectionTellsStatusAndReasonAndKeepsTheRowOpen)
{
    const int c = pronto();
    // Applies to the next answer only, which is why the second send below succeeds without a
    // reset.
    autoridade->setProximoCStat(539);
    try {
        transmite(c);
        // Reached only if nothing was thrown; without it an accepted send would pass this block
        // unnoticed.
        ADD_FAILURE() << "accepted";
    } catch (const base::Error &e) {
        EXPECT_TRUE(e.message().startsWith(u"Falha na transmissão do CTe!"_s)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(u"Status: 539"_s)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(u"Motivo: "_s)) << e.message().toStdString();
    }
    EXPECT_EQ(coluna(c, u"SITUACAO"_s).toString(), u"A"_s);
    EXPECT_EQ(coluna(c, u"CHAVE"_s).toString().size(), 44);
    EXPECT_TRUE(coluna(c, u"PROTOCOLO"_s).toString().isEmpty());
    // The stored key is not authorised: the next try builds and sends anew.
    EXPECT_EQ(transmite(c), u"CTe transmitido com sucesso!"_s);
    confereAutorizado(c, QDate(2026, 3, 4));
}

TEST_F(TransmissaoCTe, WithoutCFOPOrCSTNothingIsAsked)
{
    // One case has a null column and the other a column of two spaces, so a blank text has to
    // count as missing too.
    const struct {
        const char *coluna;
        QVariant valor;
        QString mensagem;
    } casos[] = {{"CFOP", QVariant(), u"Digite a CFOP!"_s}, {"CST_ICMS", u"  "_s, u"Digite o CST!"_s}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.coluna);
        const int c = pronto({{QLatin1String(caso.coluna), caso.valor}});
        try {
            transmite(c);
            ADD_FAILURE() << "sent";
        } catch (const base::Error &e) {
            EXPECT_EQ(e.message(), caso.mensagem);
        }
        // The refusal comes before a key is stored, unlike a rejection by the authority, which
        // leaves a key of 44 characters in the row.
        EXPECT_TRUE(coluna(c, u"CHAVE"_s).isNull());
    }
    // Looks at the whole request list after both cases, so even a status query would fail it.
    EXPECT_TRUE(sefaz->servidor().requests().empty());
}

} // namespace
} // namespace transporttest
