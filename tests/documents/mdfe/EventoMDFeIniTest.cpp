// MDF-e events from ini text: keys, defaults, end markers, numbered sections and refusals.
#include "EventosMDFeTestes.h"

#include "documents/mdfe/events/EventoMDFe.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace dfe;
using namespace mdfe;
using namespace eventosmdfe;

namespace {

// Builds one numbered event section with its key already filled: evento(2, ...) starts with
// [EVENTO002] and a chMDFe made from number 2, so two events never share a key. The lines in
// chaves must end with a newline, or the next section's header would run on from the last value.
QString evento(int n, const QString &chaves)
{
    return u"[EVENTO"_s + QString::number(n).rightJustified(3, u'0') + u"]\nchMDFe="_s + chave(1, n) + u'\n' + chaves;
}

// Turns a refusal into text that can be compared. An empty result means that nothing was thrown;
// an exception of another type is not caught and fails the test.
QString mensagem(const std::function<void()> &f)
{
    try {
        f();
    } catch (const base::Error &e) {
        return e.message();
    }
    return {};
}

} // namespace

TEST(EventoMDFeIni, PaymentEventReadWrittenAndValid)
{
    // Child sections carry their parent's number first: Comp001001 is component 1 of payment 1.
    // The amounts mix three spellings, 1.234,56 and 1234.56 and 1134,56, which must all be read as
    // decimals.
    const QString ini = u"[EVENTO]\nidLote=42\n"_s +
                        evento(1, u"cOrgao=35\nCNPJCPF=78393592000146\ndhEvento=10/12/2025 14:28:06\ntpEvento=110116\n"
                                  u"nSeqEvento=2\nnProt=935250000016234\n"_s) +
                        u"[infViagens]\nqtdViagens=3\nnroViagem=2\n"
                        u"[infPag001]\nxNome=TRANSPORTES TESTE LTDA\nCNPJCPF=78393592000146\nvContrato=1.234,56\n"
                        u"indPag=1\nvAdiant=100\nindAntecipaAdiant=1\ntpAntecip=1\n"
                        u"[Comp001001]\ntpComp=99\nvComp=1234.56\nxComp=FRETE\n"
                        u"[infPrazo001001]\nnParcela=1\ndVenc=19/01/2026\nvParcela=1134,56\n"
                        u"[infBanc001]\ncodBanco=341\ncodAgencia=1234\n"_s;
    TEventoMDFe w;
    ASSERT_TRUE(w.LerFromIni(ini));
    EXPECT_EQ(w.idLote, 42);
    ASSERT_EQ(w.Evento.Count(), 1);
    const TInfEvento &e = w.Evento[0].InfEvento;
    EXPECT_EQ(e.tpEvento, tePagamentoOperacao);
    EXPECT_EQ(e.nSeqEvento, 2);
    // The text gives day before month, so 10/12/2025 is 10 December, not 12 October.
    EXPECT_EQ(e.dhEvento, QDateTime(QDate(2025, 12, 10), QTime(14, 28, 6)));
    ASSERT_EQ(e.detEvento.infPag.Count(), 1);
    const TinfPagCollectionItem &p = e.detEvento.infPag[0];
    // The dot in 1.234,56 is a thousands separator here, while the one in the component's 1234.56
    // is the decimal point; both come to the same amount.
    EXPECT_EQ(p.vContrato, Currency::fromString(u"1234.56"_s));
    EXPECT_EQ(p.indAntecipaAdiant, tiSim);
    EXPECT_EQ(p.tpAntecip, taPermiteAntecipar);
    ASSERT_EQ(p.Comp.Count(), 1);
    EXPECT_EQ(p.Comp[0].tpComp, tcOutros);
    EXPECT_EQ(p.Comp[0].vComp, Currency::fromString(u"1234.56"_s));
    ASSERT_EQ(p.infPrazo.Count(), 1);
    EXPECT_EQ(p.infPrazo[0].dVenc, QDate(2026, 1, 19));
    EXPECT_EQ(p.infPrazo[0].vParcela, Currency::fromString(u"1134.56"_s));
    EXPECT_EQ(p.infBanc.codBanco, u"341"_s);

    // GerarXml returns false when it has alerts, so a true result means the fields read from the
    // text passed the writer's own checks before the schemas see them.
    ASSERT_TRUE(w.GerarXml()) << w.ListaDeAlertas.join(u'\n').toStdString();
    const QString assinado = assina(w.XmlEnvio);
    EXPECT_EQ(erros(assinado, u"eventoMDFe_v3.00.xsd"_s), QStringList());
    // The detail has a schema of its own for each event type, so it is checked apart from the
    // event around it.
    EXPECT_EQ(errosDetalhe(assinado, u"evPagtoOperMDFe_v3.00.xsd"_s), QStringList());

    // The same text from a file.
    testsupport::TempDir pasta;
    QFile f(pasta.file(u"evento.ini"_s));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ini.toUtf8());
    // QFile buffers what it writes; closing puts the bytes on disk before LerFromIni opens the
    // file by name.
    f.close();
    TEventoMDFe doArquivo;
    // LerFromIni takes either the text itself or a file's name through the same parameter.
    ASSERT_TRUE(doArquivo.LerFromIni(f.fileName()));
    EXPECT_EQ(doArquivo.Evento[0].InfEvento.detEvento.infPag[0].xNome, u"TRANSPORTES TESTE LTDA"_s);
}

TEST(EventoMDFeIni, DefaultsAndEndMarkers)
{
    TEventoMDFe w;
    // An event left from before, to show that reading replaces the list instead of adding to it.
    w.Evento.New()->InfEvento.chMDFe = u"antigo"_s;
    // No event section: the list is emptied, idLote read.
    ASSERT_TRUE(w.LerFromIni(u"[EVENTO]\nidLote=7\n"_s));
    EXPECT_EQ(w.Evento.Count(), 0);
    EXPECT_EQ(w.idLote, 7);

    // An empty key ends the list before its section.
    ASSERT_TRUE(w.LerFromIni(u"[EVENTO001]\nchMDFe=\ntpEvento=110111\n"_s));
    // The section exists and has a type, but chMDFe decides whether there is an event: reading
    // stops at the first empty one.
    EXPECT_EQ(w.Evento.Count(), 0);

    ASSERT_TRUE(w.LerFromIni(evento(1, u"tpEvento=110112\ndtEnc=11/12/2025\ncUF=35\ncMun=3550308\n"_s) +
                             evento(2, u"tpEvento=110111\nnSeqEvento=4\nxJust=Justificativa do cancelamento\n"
                                       u"indEncPorTerceiro=1\n"_s)));
    ASSERT_EQ(w.Evento.Count(), 2);
    // This reference points into the list, so it may only be used until the next LerFromIni, which
    // empties it.
    const TInfEvento &enc = w.Evento[0].InfEvento;
    // Keys left out of the first event take defaults: sequence 1, third party no, and an invalid
    // date-time rather than the current one.
    EXPECT_EQ(enc.nSeqEvento, 1);
    EXPECT_EQ(enc.detEvento.indEncPorTerceiro, tiNao);
    EXPECT_EQ(enc.detEvento.dtEnc, QDate(2025, 12, 11));
    EXPECT_EQ(enc.detEvento.cMun, 3550308);
    EXPECT_FALSE(enc.dhEvento.isValid());
    EXPECT_EQ(w.Evento[1].InfEvento.nSeqEvento, 4);
    EXPECT_EQ(w.Evento[1].InfEvento.detEvento.indEncPorTerceiro, tiSim);
    EXPECT_EQ(w.Evento[1].InfEvento.tpEvento, teCancelamento);

    // A code outside the table is an unmapped type; section and key names ignore case.
    ASSERT_TRUE(w.LerFromIni(u"[evento001]\nCHMDFE=123\ntpevento=999999\n"_s));
    ASSERT_EQ(w.Evento.Count(), 1);
    EXPECT_EQ(w.Evento[0].InfEvento.chMDFe, u"123"_s);
    // An unknown type does not make the reading fail. The event stays in the list as teNaoMapeado,
    // so callers have to look at the type as well as the result.
    EXPECT_EQ(w.Evento[0].InfEvento.tpEvento, teNaoMapeado);
}

TEST(EventoMDFeIni, DocumentsPaymentsAndBank)
{
    TEventoMDFe w;
    // The gaps are deliberate test data: infDoc0002 has an empty key before a filled infDoc0003,
    // and infPag003 is absent before a filled infPag004. Each list must end at its gap.
    const QString ini = evento(1, u"tpEvento=110116\n"_s) +
                        u"[infDoc0001]\nchNFe=35251278393592000146550010000012341271828180\ncMunDescarga=3304557\n"
                        u"xMunDescarga=RIO DE JANEIRO\n[infDoc0002]\nchNFe=\n[infDoc0003]\nchNFe=X\n"
                        u"[infPag001]\nidEstrangeiro=EX123\nvContrato=1234.56\nindPag=0\n"
                        u"[infPrazo001001]\nvParcela=10\n[infBanc001]\nPIX=+5511999990000\ncodBanco=341\n"
                        u"[infPag002]\nCNPJCPF=78393592000146\nindPag=1\n[Comp002001]\nvComp=5\n"
                        u"[infPrazo002001]\nvParcela=10\ndVenc=2026-01-19\n[infPrazo002002]\nvParcela=5\n"
                        u"[infBanc002]\nCNPJIPEF=78393592000146\ncodBanco=341\n"
                        u"[infPag004]\nCNPJCPF=11144477735\n"_s;
    ASSERT_TRUE(w.LerFromIni(ini));
    const TDetEvento &d = w.Evento[0].InfEvento.detEvento;
    // Only infDoc0001 counts; infDoc0003 is never reached, because the empty chNFe before it ended
    // the list.
    ASSERT_EQ(d.infDoc.Count(), 1);
    EXPECT_EQ(d.infDoc[0].cMunDescarga, 3304557);
    // A payment with only idEstrangeiro still counts, so a missing CNPJCPF alone does not end the
    // list; the absent infPag003 does.
    ASSERT_EQ(d.infPag.Count(), 2);
    const TinfPagCollectionItem &estrangeiro = d.infPag[0];
    EXPECT_EQ(estrangeiro.idEstrangeiro, u"EX123"_s);
    EXPECT_TRUE(estrangeiro.CNPJCPF.isEmpty());
    EXPECT_EQ(estrangeiro.vContrato, Currency::fromString(u"1234.56"_s));
    // infPrazo001001 is in the text, but indPag=0 is payment in cash, so its instalments are not
    // read.
    EXPECT_EQ(estrangeiro.infPrazo.Count(), 0);
    EXPECT_EQ(estrangeiro.infBanc.PIX, u"+5511999990000"_s);
    // The section also gives codBanco=341, yet the PIX key takes precedence and the bank code is
    // dropped.
    EXPECT_TRUE(estrangeiro.infBanc.codBanco.isEmpty());
    const TinfPagCollectionItem &prazo = d.infPag[1];
    ASSERT_EQ(prazo.Comp.Count(), 1);
    // Comp002001 gives no tpComp, which reads as the table's first value.
    EXPECT_EQ(prazo.Comp[0].tpComp, tcValePedagio);
    ASSERT_EQ(prazo.infPrazo.Count(), 2);
    // The text gives no nParcela for this instalment either; the first one is then number 1.
    EXPECT_EQ(prazo.infPrazo[0].nParcela, 1);
    // The date is in ISO form here, while the payment event above uses day/month/year; both are
    // accepted.
    EXPECT_EQ(prazo.infPrazo[0].dVenc, QDate(2026, 1, 19));
    EXPECT_FALSE(prazo.infPrazo[1].dVenc.isValid());
    EXPECT_EQ(prazo.infBanc.CNPJIPEF, u"78393592000146"_s);
    // CNPJIPEF sets the bank code aside just as PIX does for the first payment.
    EXPECT_TRUE(prazo.infBanc.codBanco.isEmpty());
}

// Documents, trips and payments name no event: with two events they could be anybody's.
TEST(EventoMDFeIni, SeveralEventsWithGroupsAreRefused)
{
    TEventoMDFe w;
    // A marker that must survive each refusal below: the check for several events has to come
    // before the list is emptied.
    w.Evento.New()->InfEvento.chMDFe = u"mantido"_s;
    const QString dois = evento(1, u"tpEvento=110116\n"_s) + evento(2, u"tpEvento=110116\n"_s);
    for (const QString &grupo : {u"[infPag001]\nCNPJCPF=78393592000146\n"_s, u"[infViagens]\nqtdViagens=1\n"_s,
                                 u"[infDoc0001]\nchNFe=35251278393592000146550010000012341271828180\n"_s}) {
        SCOPED_TRACE(grupo.toStdString());
        const QString erro = mensagem([&] { w.LerFromIni(dois + grupo); });
        // Only the start of the message is compared; it carries the number of events found, here
        // 2.
        EXPECT_TRUE(erro.startsWith(u"O texto INI traz 2 eventos"_s)) << erro.toStdString();
        ASSERT_EQ(w.Evento.Count(), 1);
        EXPECT_EQ(w.Evento[0].InfEvento.chMDFe, u"mantido"_s);
    }
    // One event with them is read.
    ASSERT_TRUE(w.LerFromIni(evento(1, u"tpEvento=110116\n"_s) + u"[infViagens]\nqtdViagens=1\n"_s));
    EXPECT_EQ(w.Evento[0].InfEvento.detEvento.infViagens.qtdViagens, 1);
}

TEST(EventoMDFeIni, BadTextsAndDates)
{
    TEventoMDFe w;
    // Empty text and text in another format get the same message; a file name that cannot be found
    // gets its own, which names the file.
    EXPECT_EQ(mensagem([&] { w.LerFromIni(QString()); }), u"String INI informada não é válida."_s);
    EXPECT_EQ(mensagem([&] { w.LerFromIni(u"<eventoMDFe>x</eventoMDFe>"_s); }),
              u"String INI informada não é válida."_s);
    EXPECT_EQ(mensagem([&] { w.LerFromIni(u"/nao/existe/evento.ini"_s); }),
              u"Arquivo: /nao/existe/evento.ini não encontrado."_s);
    const QString erro =
        mensagem([&] { w.LerFromIni(evento(1, u"tpEvento=110111\n"_s) + evento(2, u"dhEvento=31/02/2025\n"_s)); });
    EXPECT_TRUE(erro.contains(u"31/02/2025"_s)) << erro.toStdString();
    // Unlike the refusal of groups, a bad date is found midway: event 1 is complete and event 2
    // already added when 31/02/2025 raises the error. After such an error the list holds a partly
    // read event.
    ASSERT_EQ(w.Evento.Count(), 2);
    EXPECT_EQ(w.Evento[0].InfEvento.tpEvento, teCancelamento);
}
