// The CT-e OS's "F4 | Transmitir" against the local tax authority: "1" becomes "2" with the key,
// the protocol, the authorised cteOSProc (valid against its schema, its signature verified by
// xmlsec1) and the date of its dhEmi; the component goes back to the road CT-e model after a
// send, a refused send and a send that raises; a key authorised after a lost answer is stored "2"
// from the query with no second send; a refusal tells the status and reason.
#include "CTeOSFixture.h"

#include "core/Dados.h"
#include "platform/base/Error.h"
#include "support/Artifacts.h"
#include "support/SimuladorSefazXml.h"
#include "support/VerificacaoXmlsec.h"
#include "transport/TransmissaoCTe.h"
#include "transport/TransmissaoCTeOS.h"

#include <QDirIterator>

#include <gtest/gtest.h>

namespace transporttest {
namespace {

namespace xml = testsupport::sefaz;

class TransmissaoCTeOS : public CTeOSTest {
protected:
    int recepcoesOS()
    {
        int n = 0;
        for (const auto &r : sefaz->servidor().requests())
            n += r.header("Content-Type").contains("CTeRecepcaoOSV4") ? 1 : 0;
        return n;
    }
    QString transmite(int c) { return transport::TransmiteCTeOS(*dm, *dados, c); }
    cte::TModeloCTe modelo() { return dm->DAZuCTe.Configuracoes().Geral().ModeloDF(); }
    void confereAutorizado(int c, const QDate &emissao)
    {
        const QString chave = coluna(c, u"CHAVE"_s).toString();
        ASSERT_EQ(chave.size(), 44);
        EXPECT_EQ(chave.mid(20, 2), u"67"_s);
        EXPECT_EQ(coluna(c, u"SITUACAO"_s).toString(), u"2"_s);
        EXPECT_FALSE(autoridade->protocolo(chave).isEmpty());
        EXPECT_EQ(coluna(c, u"PROTOCOLO"_s).toString(), autoridade->protocolo(chave));
        EXPECT_EQ(coluna(c, u"DATA"_s).toDate(), emissao);
        const QByteArray proc = coluna(c, u"XML"_s).toString().toUtf8();
        EXPECT_TRUE(proc.contains("<cteOSProc")) << proc.left(200).toStdString();
        EXPECT_TRUE(proc.contains("Id=\"CTe" + chave.toLatin1() + '"'));
        EXPECT_EQ(xml::erroDeSchema(proc, u"cte/schemas/v4_0/procCTeOS_v4.00.xsd"_s).toStdString(), "");
        QString saida;
        EXPECT_EQ(testsupport::verificaComXmlsec(proc, u"infCte"_s, saida), 0) << saida.toStdString();
        testsupport::guardaArtefato(u"transport/cteos/"_s + chave + u"-cte.xml"_s, proc);
        EXPECT_TRUE(hasXmlNaPasta(chave))
            << "the XML file in the CT-e folder";
    }
    bool hasXmlNaPasta(const QString &chave)
    {
        QDirIterator it(pasta.file(u"cte"_s), {u"*"_s + chave + u"*-cte.xml"_s}, QDir::Files, QDirIterator::Subdirectories);
        return it.hasNext();
    }
};

TEST_F(TransmissaoCTeOS, AnOpenCTeOSIsSentAndStoredAsTransmittedAndTheModelGoesBack)
{
    const int c = cteOS();
    relogio.set(QDateTime(QDate(2026, 3, 5), QTime(9, 30)));
    EXPECT_EQ(transmite(c), u"CTe OS transmitido com sucesso!"_s);
    EXPECT_EQ(recepcoesOS(), 1);
    EXPECT_EQ(modelo(), cte::moCTe);
    confereAutorizado(c, QDate(2026, 3, 5));
    EXPECT_EQ(coluna(c, u"HORA"_s).toTime(), QTime(9, 30));
    try {
        transmite(c);
        ADD_FAILURE() << "sent twice";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), u"Cte não está Aberto!"_s);
    }

    // A road CT-e after it still takes the model-57 path.
    const int rodo = conhecimento();
    linha(rodo, 11, u"ARROZ"_s, u"900.00"_s);
    EXPECT_EQ(transport::TransmiteCTe(*dm, *dados, rodo), u"CTe transmitido com sucesso!"_s);
    EXPECT_EQ(coluna(rodo, u"CHAVE"_s).toString().mid(20, 2), u"57"_s);
}

TEST_F(TransmissaoCTeOS, ARefusalTellsStatusAndReasonKeepsTheRowOpenAndTheModelGoesBack)
{
    const int c = cteOS();
    autoridade->setProximoCStat(539);
    try {
        transmite(c);
        ADD_FAILURE() << "accepted";
    } catch (const base::Error &e) {
        EXPECT_TRUE(e.message().startsWith(u"Falha na transmissão do CTe OS!"_s)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(u"Status: 539"_s)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(u"Motivo: "_s)) << e.message().toStdString();
    }
    EXPECT_EQ(modelo(), cte::moCTe);
    EXPECT_EQ(coluna(c, u"SITUACAO"_s).toString(), u"1"_s);
    EXPECT_EQ(coluna(c, u"CHAVE"_s).toString().size(), 44) << "the key and signed XML are kept before the send";
    EXPECT_TRUE(coluna(c, u"XML"_s).toString().contains(u"<Signature"_s));
    EXPECT_TRUE(coluna(c, u"PROTOCOLO"_s).toString().isEmpty());
    // The stored key is not authorised: the next try builds and sends anew.
    EXPECT_EQ(transmite(c), u"CTe OS transmitido com sucesso!"_s);
    confereAutorizado(c, QDate(2026, 3, 4));
}

TEST_F(TransmissaoCTeOS, ALostAnswerRaisesTheModelGoesBackAndTheKeyIsRecordedFromTheQuery)
{
    const int c = cteOS();
    sefaz->setFalha(testsupport::SimuladorSefaz::Falha::PerderUmaResposta);
    EXPECT_THROW(transmite(c), base::Error);
    EXPECT_EQ(modelo(), cte::moCTe) << "back after a send that raised";
    EXPECT_EQ(coluna(c, u"SITUACAO"_s).toString(), u"1"_s);
    const QString chave = coluna(c, u"CHAVE"_s).toString();
    ASSERT_EQ(chave.size(), 44);
    EXPECT_FALSE(autoridade->protocolo(chave).isEmpty()) << "the authority did authorise it";

    relogio.set(QDateTime(QDate(2026, 3, 5), QTime(8, 0)));
    EXPECT_EQ(transmite(c), u"CT-e Já Transmitida!"_s);
    EXPECT_EQ(recepcoesOS(), 1) << "one authorisation only";
    EXPECT_EQ(coluna(c, u"CHAVE"_s).toString(), chave);
    confereAutorizado(c, QDate(2026, 3, 4));
}

TEST_F(TransmissaoCTeOS, AnEnvironmentOf2IsProductionForTheDocumentAndTheComponentAlike)
{
    const int c = cteOS();
    parametros(u"AMBIENTE = 2"_s);
    // The simulator serves homologation only: the send goes to production's address, not refused
    // for a disagreeing environment.
    try {
        transmite(c);
    } catch (const base::Error &e) {
        EXPECT_FALSE(e.message().contains(u"Ambiente do XML"_s)) << e.message().toStdString();
    }
    EXPECT_EQ(modelo(), cte::moCTe);
}

} // namespace
} // namespace transporttest

namespace transporttest {
namespace {

TEST_F(TransmissaoCTeOS, OnlyAWhole44CharacterKeyIsAskedBeforeTheSend)
{
    for (int tamanho : {43, 45}) {
        SCOPED_TRACE(tamanho);
        const int c = cteOS();
        executa(u"update CTE_MASTER set CHAVE = :K where CODIGO = :C"_s,
                {{u"K"_s, QString(tamanho, u'3')}, {u"C"_s, c}});
        const int antes = recepcoesOS();
        EXPECT_EQ(transmite(c), u"CTe OS transmitido com sucesso!"_s);
        EXPECT_EQ(recepcoesOS(), antes + 1);
        EXPECT_EQ(coluna(c, u"SITUACAO"_s).toString(), u"2"_s);
    }
    // A key authorised elsewhere whose XML this row never kept can only be marked a duplicate.
    const int enviado = cteOS();
    const QString chave = transmitido(enviado);
    const int copia = cteOS();
    executa(u"update CTE_MASTER set CHAVE = :K where CODIGO = :C"_s, {{u"K"_s, chave}, {u"C"_s, copia}});
    const int antes = recepcoesOS();
    EXPECT_EQ(transmite(copia), u"CT-e Já Transmitida!"_s);
    EXPECT_EQ(recepcoesOS(), antes);
    EXPECT_EQ(coluna(copia, u"SITUACAO"_s).toString(), u"4"_s);
}

} // namespace
} // namespace transporttest
