// The CT-e event list from ini text: the end of each list, the correction letter, the GTV items
// with their species and parties, the defaults, a file named instead of the text, and the refusal
// of two events whose detail sections cannot be told apart.
#include "documents/cte/events/EventoCTe.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace cte;
using namespace dfe;
using namespace Qt::StringLiterals;

namespace {

// Builds small ini texts in memory, reads them with LerFromIni and compares the resulting event
// list with the expected values. evento() makes the header section of one event, and the tests
// append the detail sections they need to the same string. Some tests hand the reader a list that
// already holds an item, or read twice into one object, because a read replaces the list and a
// refused read leaves it empty. The last test feeds the same kind of text through a file.
const QString kChave = u"35241212345678000195570010000000011000000012"_s;

// The number is padded to three digits, so 1 gives [EVENTO001]. extra is joined after the
// substitutions, so a percent sign in it is left alone; keys at its start still belong to this
// event's section, until a new header opens another one.
QString evento(int n, const QString &tpEvento, const QString &extra = {})
{
    return u"[EVENTO%1]\nchCTe=%2\ntpEvento=%3\ndhEvento=10/12/2024 10:20:30\n"_s.arg(n, 3, 10, QChar(u'0'))
               .arg(kChave, tpEvento) +
           extra;
}

TEST(EventoCTeIni, CorrectionLetterWithTwoCorrectionsAndTheFixedConditions)
{
    TEventoCTe w;
    // Neither cOrgao nor a third DETEVENTO section is given: the first has to come from the key,
    // and the missing section ends the list of corrections at two.
    const QString ini = u"[EVENTO]\nidLote=7\n"_s + evento(1, u"110110"_s, u"nSeqEvento=2\n"_s) +
                        u"[DETEVENTO001]\ngrupoAlterado=ide\ncampoAlterado=CFOP\nvalorAlterado=6353\nnroItemAlterado=3\n"
                        u"[DETEVENTO002]\ngrupoAlterado=compl\ncampoAlterado=xObs\nvalorAlterado=Portao 2\n"_s;
    ASSERT_TRUE(w.LerFromIni(ini));
    EXPECT_EQ(w.idLote, 7);
    ASSERT_EQ(w.Evento.Count(), 1);
    const TInfEvento &e = w.Evento[0].InfEvento;
    EXPECT_EQ(e.chCTe, kChave);
    EXPECT_EQ(e.tpEvento, teCCe);
    EXPECT_EQ(e.nSeqEvento, 2);
    EXPECT_EQ(e.dhEvento, QDateTime(QDate(2024, 12, 10), QTime(10, 20, 30)));
    // 35 is the state code in the first two digits of the key.
    EXPECT_EQ(e.cOrgao(), 35);
    ASSERT_EQ(e.detEvento.infCorrecao.Count(), 2);
    EXPECT_EQ(e.detEvento.infCorrecao[0].nroItemAlterado, 3);
    EXPECT_EQ(e.detEvento.infCorrecao[1].valorAlterado, u"Portao 2"_s);
    EXPECT_EQ(e.detEvento.xCondUso(), TDetEvento::CondicaoUsoCCe());
}

TEST(EventoCTeIni, AMissingKeyEndsTheEventListAndDefaultsApply)
{
    TEventoCTe w;
    // A leftover item from before the read; the count of 1 below shows that it is dropped and not
    // kept in front of the events read.
    w.Evento.New();
    // Section 002 exists but has no chCTe, which ends the list there, so the valid event 003 is
    // never reached. The delivery section at the end has a four-digit number and still lands in
    // event 001.
    const QString ini = evento(1, u"110190"_s, u"nProt=135240000000001\n"_s) + u"[EVENTO002]\ncOrgao=35\n"_s +
                        evento(3, u"110111"_s) + u"[infEntrega0001]\nchNFe=%1\n"_s.arg(kChave);
    ASSERT_TRUE(w.LerFromIni(ini));
    ASSERT_EQ(w.Evento.Count(), 1);
    const TInfEvento &e = w.Evento[0].InfEvento;
    EXPECT_EQ(e.nSeqEvento, 1);
    // Neither nSeqEvento nor tpMotivo is in the text, so these two checks pin the defaults.
    EXPECT_EQ(e.detEvento.tpMotivo, tmNaoEncontrado);
    EXPECT_EQ(e.detEvento.nProt, u"135240000000001"_s);
    ASSERT_EQ(e.detEvento.infEntrega.Count(), 1);
    EXPECT_EQ(e.detEvento.infEntrega[0].chNFe, kChave);

    // The second read reuses the object, so index 0 must now be the EPEC. One amount has a decimal
    // comma and the other a point: both forms are accepted. modal and toma are left out to show
    // their defaults.
    ASSERT_TRUE(w.LerFromIni(evento(1, u"110113"_s, u"vTPrest=104,17\nvCarga=2500.5\n"_s) +
                             u"[TOMADOR]\nUF=SP\nCNPJCPF=11222333000181\n"_s));
    const TDetEvento &d = w.Evento[0].InfEvento.detEvento;
    EXPECT_EQ(d.modal, mdRodoviario);
    EXPECT_EQ(d.toma, tmExpedidor);
    EXPECT_EQ(d.vTPrest, Currency::fromDouble(104.17));
    EXPECT_EQ(d.vCarga, Currency::fromDouble(2500.5));
    EXPECT_EQ(d.CNPJCPF, u"11222333000181"_s);
    EXPECT_EQ(w.Evento[0].InfEvento.tpEvento, teEPEC);
}

TEST(EventoCTeIni, GtvItemsWithTheirOwnSpeciesAndParties)
{
    // A species section carries the item number and then its own, so infEspecie002001 is the first
    // species of item 002. The party sections carry the item number alone.
    const QString itens = u"[infGTV001]\nnDoc=00000000000000000001\nid=A\ndEmi=09/12/2024\nnDV=5\nqCarga=3,5\n"
                          u"[infEspecie001001]\ntpEspecie=2\nvEspecie=1500\n"
                          u"[rem001]\nCNPJCPF=11222333000181\nxNome=Rem 1\n[dest001]\nCNPJCPF=12345678909\nxNome=Dest 1\n"
                          u"[infGTV002]\nnDoc=00000000000000000002\nid=B\n"
                          u"[infEspecie002001]\ntpEspecie=3\nvEspecie=20\n"
                          u"[infGTV003]\nnDoc=00000000000000000003\n"_s;
    // Kept apart so that the same items can be read with and without the parties of item 002. It
    // is appended after item 003, which shows that sections are found by name and not by their
    // place in the text.
    const QString partes002 = u"[rem002]\nCNPJCPF=22333444000181\nxNome=Rem 2\n[dest002]\nCNPJCPF=98765432100\nxNome=Dest 2\n"_s;
    {
        TEventoCTe w;
        ASSERT_TRUE(w.LerFromIni(evento(1, u"110170"_s) + itens + partes002));
        const TInfGTVCollection &g = w.Evento[0].InfEvento.detEvento.infGTV;
        ASSERT_EQ(g.Count(), 3);
        EXPECT_EQ(g[0].qCarga, Currency::fromDouble(3.5));
        EXPECT_EQ(g[0].dEmi.date(), QDate(2024, 12, 9));
        ASSERT_EQ(g[0].infEspecie.Count(), 1);
        EXPECT_EQ(g[0].infEspecie[0].tpEspecie, teCheque);
        EXPECT_EQ(g[1].infEspecie[0].tpEspecie, teMoeda);
        EXPECT_EQ(g[0].rem.xNome, u"Rem 1"_s);
        EXPECT_EQ(g[0].dest.CNPJCPF, u"12345678909"_s);
        EXPECT_EQ(g[1].rem.xNome, u"Rem 2"_s);
        EXPECT_EQ(g[1].dest.xNome, u"Dest 2"_s);
        // Item 003 has no parties: it stays without them and ends the list.
        EXPECT_TRUE(g[2].rem.CNPJCPF.isEmpty());
    }
    {
        TEventoCTe w;
        ASSERT_TRUE(w.LerFromIni(evento(1, u"110170"_s) + itens));
        const TInfGTVCollection &g = w.Evento[0].InfEvento.detEvento.infGTV;
        // Without its parties, item 002 is kept and closes the list, so item 003 is not read
        // although its section is there: two items where the block above had three.
        ASSERT_EQ(g.Count(), 2);
        EXPECT_TRUE(g[1].rem.CNPJCPF.isEmpty());
        EXPECT_TRUE(g[1].dest.CNPJCPF.isEmpty());
        EXPECT_EQ(g[1].infEspecie.Count(), 1);
    }
}

TEST(EventoCTeIni, TwoEventsSharingDetailSectionsAreRefused)
{
    // Detail sections are numbered from 001 without naming their event, so two events of the same
    // family would claim the same ones. The second row has two different types, 110180 and 110190,
    // and no detail section at all: the types alone cause the refusal.
    const struct {
        const char *caso;
        QString ini;
        QString mensagem;
    } tabela[] = {
        {"duas cartas", evento(1, u"110110"_s) + evento(2, u"110110"_s) + u"[DETEVENTO001]\ngrupoAlterado=ide\n"_s,
         u"Carta de Correção"_s},
        {"duas entregas", evento(1, u"110180"_s) + evento(2, u"110190"_s), u"evento de entrega"_s},
    };
    for (const auto &c : tabela) {
        SCOPED_TRACE(c.caso);
        TEventoCTe w;
        // The item put here beforehand must be gone after the refusal too, as the count of 0 below
        // checks.
        w.Evento.New();
        try {
            w.LerFromIni(c.ini);
            // Reached only when the read did not throw, which would otherwise pass unnoticed.
            ADD_FAILURE() << "aceito";
        } catch (const base::Error &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.mensagem)) << e.what();
        }
        EXPECT_EQ(w.Evento.Count(), 0);
    }
    // One of each kind is fine.
    TEventoCTe w;
    // Three events with details of different families do not compete for the same sections, so
    // they are all read.
    ASSERT_TRUE(w.LerFromIni(evento(1, u"110110"_s) + evento(2, u"110180"_s) + evento(3, u"110111"_s)));
    EXPECT_EQ(w.Evento.Count(), 3);
}

TEST(EventoCTeIni, TextOrFileName)
{
    testsupport::TempDir pasta;
    const QString arquivo = pasta.file(u"eventos.ini"_s);
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(evento(1, u"610110"_s, u"xObs=Fora do prazo combinado\n"_s).toUtf8());
    // Closing flushes the buffered text to disk before the reader opens the file by its name.
    f.close();
    TEventoCTe w;
    ASSERT_TRUE(w.LerFromIni(arquivo));
    EXPECT_EQ(w.Evento[0].InfEvento.detEvento.xOBS, u"Fora do prazo combinado"_s);
    // A name with no file behind it raises an error; it is not read as an empty ini text.
    EXPECT_THROW(w.LerFromIni(pasta.file(u"nao-existe.ini"_s)), base::Error);
}

} // namespace
