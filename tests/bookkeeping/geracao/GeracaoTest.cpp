// Whole SPED generations on the shop's March 2025: the files, their counts and layouts, the run
// row and its question, "Sem Movimento", substitute files, the register rules and a retry.
#include "FixtureGeracao.h"

#include "bookkeeping/geracao/SpedSP.h"
#include "bookkeeping/geracao/SpedSf.h"

#include "sped/icms-ipi/ContagemArquivo.h"
#include "sped/icms-ipi/LeiauteFiscal.h"
#include "sped/pis-cofins/LeiauteOficial.h"
#include "sped/icms-ipi/Conversores.h"
#include "sped/pis-cofins/Conversores.h"

#include "platform/base/Error.h"

#include <QLocale>

using namespace geracaotest;
using bookkeeping::TFrmSpedSf;
using bookkeeping::TFrmSpedSP;

namespace {

// A whole field of digits, a point and exactly two decimals: "|150.25|" matches, while "|150,25|"
// and a CNPJ with its punctuation do not.
const QRegularExpression kValorComPonto(QStringLiteral("\\|[0-9]+\\.[0-9]{2}\\|"));

// Does what typing a date and leaving the field does. dtIniExit() derives the end date and the
// file name, so setting dtIni alone would leave both at the former month.
void periodo(bookkeeping::GeracaoSped &g, const QDate &inicio)
{
    g.dtIni = inicio;
    g.dtIniExit();
}

// Every check both layouts' files must pass: the counts of the file itself and no amount with a
// decimal point.
void confereArquivo(const QString &caminho, const QStringList &linhas)
{
    // An ASSERT in a helper leaves only the helper: the calling test goes on after this failure.
    ASSERT_FALSE(linhas.isEmpty()) << caminho.toStdString() << " não foi gravado";
    // The counts are taken from the file on disk, read again, and not from the lines passed in.
    EXPECT_EQ(testsped::confereArquivo(testsped::leArquivo(caminho)), QStringList());
    for (const QString &l : linhas)
        EXPECT_FALSE(kValorComPonto.match(l).hasMatch()) << l.toStdString();
}

// The tests share the fixture's rows and the run rows that earlier tests leave behind. Generating
// a month that already has a run brings up a question: gera() provides for it, but a test that
// calls cxGerarClick() itself must script it.
class Geracao : public GeracaoSpedTest {};

TEST_F(Geracao, Marco2025_BothFilesNamedByCnpjAndMonth_CountedAndInTheLayout_WithDecimalCommas)
{
    // A process whose number format writes points must not change what the files hold.
    const QLocale antes;
    // The C locale writes 150.25 where the files need 150,25. The setting holds for the whole
    // process, hence the copy taken just before.
    QLocale::setDefault(QLocale::c());
    TFrmSpedSf sf(connection(), sessao, *sped);
    sf.FormCreate();
    sf.documentosPorPassada = 2; // block C written in passes, as a large month is
    periodo(sf, kMarco);
    // The stored CNPJ has punctuation and the name only its digits; March is written 3, not 03.
    EXPECT_EQ(sf.edArq, kCnpj1 + QStringLiteral("_SPF_32025.txt"));
    const QStringList fiscal = gera(sf);
    confereArquivo(sf.caminhoArquivo(), fiscal);
    EXPECT_EQ(spedfiscal::ConfereLeiauteFiscal(fiscal), QStringList());
    EXPECT_TRUE(fiscal.first().startsWith(QStringLiteral("|0000|019|0|01032025|31032025|LOJA EXEMPLO LTDA|11222333000181|")))
        << fiscal.first().toStdString();
    // The steps are recorded in order; the Contribuições run below has the same ones without the
    // inventory.
    EXPECT_EQ(sf.etapas, QStringList({"Consultando dados...", "Inserindo Sped...", "Renovando registros...",
                                      "Gerando dados...", "Gerando Sped...", "Gerando inventário..."}));

    TFrmSpedSP sp(connection(), sessao, *sped);
    sp.FormCreate();
    sp.documentosPorPassada = 2;
    periodo(sp, kMarco);
    EXPECT_EQ(sp.edArq, kCnpj1 + QStringLiteral("_SPC_32025.txt"));
    const QStringList contribuicoes = gera(sp);
    confereArquivo(sp.caminhoArquivo(), contribuicoes);
    EXPECT_EQ(testpiscofins::confereLeiaute(contribuicoes), QStringList());
    // The empty field after the two zeros is where a substitute file carries the receipt number.
    EXPECT_TRUE(contribuicoes.first().startsWith(QStringLiteral("|0000|006|0|0||01032025|31032025|LOJA EXEMPLO LTDA|")))
        << contribuicoes.first().toStdString();
    EXPECT_EQ(sp.etapas, QStringList({"Consultando dados...", "Inserindo Sped...", "Renovando registros...",
                                      "Gerando dados...", "Gerando Sped..."}));
    // The CF-e is named in both error lists instead of vanishing.
    for (const QStringList *erros : {&sf.memoError, &sp.memoError})
        EXPECT_TRUE(erros->join(u'\n').contains(QStringLiteral("CF-e 77"))) << erros->join(u'\n').toStdString();
    // The lines above use only EXPECT, which lets the test reach this one. An ASSERT added among
    // them could return early and leave the C locale to the tests that follow.
    QLocale::setDefault(antes);
}

TEST_F(Geracao, FileName_MonthWithoutLeadingZero_DatesFollowIntoOneMonth)
{
    // One form goes through all the cases, so each must replace the dates and the name left by the
    // one before.
    TFrmSpedSP sp(connection(), sessao, *sped);
    sp.FormCreate();
    struct Caso {
        QDate digitada;
        QDate fim;
        const char *arquivo;
    };
    // Any day of the month will do: 10 March gives an end of 31 March, and February 2024 ends on
    // the 29th. December shows a month of two digits, 122025.
    const Caso casos[] = {{{2025, 1, 1}, {2025, 1, 31}, "_SPC_12025.txt"},
                          {{2025, 3, 10}, {2025, 3, 31}, "_SPC_32025.txt"},
                          {{2025, 12, 5}, {2025, 12, 31}, "_SPC_122025.txt"},
                          {{2024, 2, 1}, {2024, 2, 29}, "_SPC_22024.txt"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.arquivo);
        periodo(sp, c.digitada);
        EXPECT_EQ(sp.dtFim, c.fim);
        EXPECT_EQ(sp.edArq, kCnpj1 + QLatin1String(c.arquivo));
    }
    // The rule also works backwards: an end date of 30 June moves the start to 1 June, so the
    // period stays within one month.
    sp.dtFim = QDate(2025, 6, 30);
    sp.dtFimExit();
    EXPECT_EQ(sp.dtIni, QDate(2025, 6, 1));
}

TEST_F(Geracao, LayoutVersion_ByPeriodStart)
{
    // Pairs of neighbouring days pin the changes down: 30 June 2012 is still 002 and 1 July is
    // 003; 30 June 2020 is still 005 and 1 July is 006.
    const std::pair<QDate, const char *> contribuicoes[] = {
        {{2011, 1, 15}, "002"}, {{2011, 2, 28}, "002"}, {{2012, 6, 30}, "002"}, {{2012, 7, 1}, "003"},
        {{2018, 7, 1}, "004"},  {{2019, 7, 1}, "005"},  {{2020, 6, 30}, "005"}, {{2020, 7, 1}, "006"},
        {{2025, 3, 1}, "006"}};
    for (const auto &[inicio, codigo] : contribuicoes) {
        SCOPED_TRACE(inicio.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(spedpiscofins::CodVerToText(TFrmSpedSP::versaoLeiaute(inicio)), QLatin1String(codigo));
    }
    // 2012 changes version in the middle of the year, 005 to 006. In the cases from 2013 on, the
    // code is the year less 2006: 2019 gives 013 and 2025 gives 019.
    const std::pair<QDate, const char *> fiscal[] = {
        {{2008, 1, 1}, "001"}, {{2011, 12, 1}, "004"}, {{2012, 6, 30}, "005"}, {{2012, 7, 1}, "006"},
        {{2013, 1, 1}, "007"}, {{2019, 5, 1}, "013"},  {{2024, 12, 1}, "018"}, {{2025, 1, 1}, "019"},
        {{2025, 12, 1}, "019"}};
    for (const auto &[inicio, codigo] : fiscal) {
        SCOPED_TRACE(inicio.toString(Qt::ISODate).toStdString());
        QString aviso;
        EXPECT_EQ(spedfiscal::VersaoLeiauteToText(TFrmSpedSf::versaoLeiaute(inicio, &aviso)), QLatin1String(codigo));
        // The notice is only for a period after the last layout, so even December 2025 must leave
        // it empty.
        EXPECT_TRUE(aviso.isEmpty());
    }
}

TEST_F(Geracao, PeriodAfterTheLastLayout_TakesItAndSaysSoInTheErrorList)
{
    TFrmSpedSf sf(connection(), sessao, *sped);
    sf.FormCreate();
    periodo(sf, QDate(2026, 2, 1));
    sf.ckSemMovimento = true;
    // The layout notice alone puts an entry in the error list, so even a file without movement
    // ends with the error question. It is answered Yes because the last dialog's text is checked
    // below.
    const QStringList linhas = gera(sf, false, true);
    ASSERT_FALSE(linhas.isEmpty());
    EXPECT_EQ(campos(linhas.first()).value(1), QStringLiteral("019"));
    EXPECT_TRUE(sf.memoError.join(u'\n').contains(QStringLiteral("leiaute 019")));
    EXPECT_TRUE(dialogos->texts().last().contains(QStringLiteral("leiaute 019")));
}

// 5.26: the question comes before anything is emptied; No writes nothing and keeps the run.
TEST_F(Geracao, SecondGeneration_AsksFirst_NoKeepsRunAndStaging_YesKeepsTheRunCode)
{
    TFrmSpedSf sf(connection(), sessao, *sped);
    sf.FormCreate();
    periodo(sf, QDate(2025, 3, 12)); // the period becomes the whole of March
    // Guarantees a run to ask about, whether or not an earlier test generated March.
    ASSERT_FALSE(gera(sf).isEmpty());
    const QString execucao = QStringLiteral("select codigo, semmovimento, remessa from sped where fk_empresa = 1"
                                            " and data_ini = '2025-03-01' and data_fim = '2025-03-31'");
    const QStringList run = linhas(connection(), execucao);
    ASSERT_EQ(run.size(), 1);
    // The columns of a row come joined by "|", so section 0 is the run's code, by which its staged
    // documents are counted.
    const QString estagio = QStringLiteral("select count(*) from sped_c100 c where c.fk_sped = %1").arg(run[0].section(u'|', 0, 0));
    const int documentos = conta(connection(), estagio);
    // With nothing staged, the comparison after the No would hold trivially, 0 against 0.
    ASSERT_GT(documentos, 0);

    // The first run's file goes away so that finding none after the No proves nothing was written.
    // The question is scripted here because gera() would answer Yes.
    QFile::remove(sf.caminhoArquivo());
    dialogos->expectQuestion(false, QStringLiteral("O SPED Fiscal deste mês já foi gerado!\rDeseja gerar o SPED Fiscal novamante?"));
    sf.cxGerarClick();
    EXPECT_EQ(dialogos->pending(), 0);
    EXPECT_FALSE(QFile::exists(sf.caminhoArquivo()));
    EXPECT_EQ(linhas(connection(), execucao), run);
    EXPECT_EQ(conta(connection(), estagio), documentos);
    // The run stops before "Inserindo Sped...". The list holds this one step although the first
    // generation filled it, so each run starts it afresh.
    EXPECT_EQ(sf.etapas, QStringList({"Consultando dados..."}));
    EXPECT_TRUE(sf.cxGerarEnabled);

    // The Fiscal form asks for no receipt, unlike the Contribuições one.
    sf.CbTipo = QStringLiteral("SUBSTITUTO");
    const QStringList linhasArquivo = gera(sf);
    ASSERT_FALSE(linhasArquivo.isEmpty());
    EXPECT_EQ(campos(linhasArquivo.first()).value(2), QStringLiteral("1")) << "COD_FIN of a substitute file";
    const QStringList depois = linhas(connection(), execucao);
    ASSERT_EQ(depois.size(), 1);
    // The code is the one the first run had: the row is used again, not replaced, with F for a
    // month with movement and S for a substitute.
    EXPECT_EQ(depois[0], run[0].section(u'|', 0, 0) + QStringLiteral("|F|S"));
}

TEST_F(Geracao, SemMovimento_MinimalFiles_AndTheRunRowSaysT)
{
    TFrmSpedSf sf(connection(), sessao, *sped);
    sf.FormCreate();
    periodo(sf, QDate(2025, 1, 1));
    sf.ckSemMovimento = true;
    // January has no documents and nothing to complain of, so the success message is expected.
    const QStringList fiscal = gera(sf, true);
    confereArquivo(sf.caminhoArquivo(), fiscal);
    EXPECT_EQ(spedfiscal::ConfereLeiauteFiscal(fiscal), QStringList());
    QStringList bloco0, blocoC;
    for (const QString &l : fiscal) {
        if (l.startsWith(QStringLiteral("|0")))
            bloco0 << campos(l).value(0);
        if (l.startsWith(QStringLiteral("|C")))
            blocoC << l;
    }
    EXPECT_EQ(bloco0, QStringList({"0000", "0001", "0005", "0100", "0990"}));
    // The 1 in C001 says that the block has no data, and the 2 in C990 counts both lines, itself
    // included.
    EXPECT_EQ(blocoC, QStringList({"|C001|1|", "|C990|2|"}));
    EXPECT_EQ(registros(fiscal, "E110").size(), 1);
    EXPECT_TRUE(registros(fiscal, "H005").isEmpty());
    // "Gerando dados..." is missing: without movement that step is skipped.
    EXPECT_EQ(sf.etapas, QStringList({"Consultando dados...", "Inserindo Sped...", "Renovando registros...",
                                      "Gerando Sped...", "Gerando inventário..."}));
    EXPECT_EQ(linhas(connection(), "select semmovimento, remessa from sped where fk_empresa = 1 and data_ini = '2025-01-01'"),
              QStringList({"T|O"}));

    TFrmSpedSP sp(connection(), sessao, *sped);
    sp.FormCreate();
    periodo(sp, QDate(2025, 1, 1));
    sp.ckSemMovimento = true;
    const QStringList contribuicoes = gera(sp, true);
    confereArquivo(sp.caminhoArquivo(), contribuicoes);
    EXPECT_EQ(testpiscofins::confereLeiaute(contribuicoes), QStringList());
    QStringList inicio;
    // Register 0000 is cut down to its code, as the layout check has already covered it; the
    // others are compared whole. The 3 in 0990 counts 0000, 0001 and itself.
    for (const QString &l : contribuicoes)
        if (l.startsWith(QStringLiteral("|0")) || l.startsWith(QStringLiteral("|C")))
            inicio << (l.startsWith(QStringLiteral("|0000|")) ? QStringLiteral("0000") : l);
    EXPECT_EQ(inicio, QStringList({"0000", "|0001|1|", "|0990|3|", "|C001|1|", "|C990|2|"}));
}

TEST_F(Geracao, Substituto_NeedsTheReceipt_ThenWritesTipoEscrit1WithIt)
{
    TFrmSpedSP sp(connection(), sessao, *sped);
    sp.FormCreate();
    // No other test generates April for company 1, which the check for no run row below depends
    // on.
    periodo(sp, QDate(2025, 4, 1));
    sp.ckSemMovimento = true;
    sp.CbTipo = QStringLiteral("SUBSTITUTO");
    // Spaces alone count as no receipt.
    sp.Edit1 = QStringLiteral("   ");
    dialogos->expectError(QStringLiteral("Digite o número do recibo do sped declarado anteriomente!"));
    sp.cxGerarClick();
    EXPECT_TRUE(sp.focoRecibo);
    // The refusal comes before the first step, so there is no file and no run row to undo.
    EXPECT_TRUE(sp.etapas.isEmpty());
    EXPECT_FALSE(QFile::exists(sp.caminhoArquivo()));
    EXPECT_FALSE(existeExecucao(1, QDate(2025, 4, 1)));

    sp.Edit1 = QStringLiteral("1234567890");
    const QStringList linhasArquivo = gera(sp, true);
    ASSERT_FALSE(linhasArquivo.isEmpty());
    const QStringList c0000 = campos(linhasArquivo.first());
    EXPECT_EQ(c0000.value(2), QStringLiteral("1"));
    // Field 4 is the one left empty in an original file.
    EXPECT_EQ(c0000.value(4), QStringLiteral("1234567890"));
    EXPECT_EQ(linhas(connection(), "select remessa, recibo, semmovimento from sped where fk_empresa = 1"
                                   " and data_ini = '2025-04-01'"),
              QStringList({"S|1234567890|T"}));
}

// 5.24: blank and unknown codes are left empty and listed; cancelled documents have no items.
TEST_F(Geracao, Contribuicoes_C170CodesAndCancelledDocuments)
{
    TFrmSpedSP sp(connection(), sessao, *sped);
    sp.FormCreate();
    periodo(sp, kMarco);
    const QStringList linhasArquivo = gera(sp);
    ASSERT_FALSE(linhasArquivo.isEmpty());
    QMap<QString, QStringList> itensPorProduto; // items of purchase 123
    QString documento;
    int itensCancelados = 0;
    // A C170 does not name its document: it belongs to the last C100 above it, which `documento`
    // remembers as its number or as "cancelado". The number is compared as plain 123, while the
    // Fiscal file pads it to 00000123.
    for (const QString &l : linhasArquivo) {
        const QStringList c = campos(l);
        if (c[0] == u"C100")
            documento = c.value(5) == u"02" ? QStringLiteral("cancelado") : c.value(7);
        if (c[0] == u"C170" && documento == u"cancelado")
            ++itensCancelados;
        if (c[0] == u"C170" && documento == u"123")
            itensPorProduto[c.value(2)] = c;
    }
    EXPECT_EQ(itensCancelados, 0);
    // The items are keyed by product, so 3 means that 100, 101 and 102 each appeared under
    // purchase 123.
    ASSERT_EQ(itensPorProduto.size(), 3);
    // Fields: 8 IND_MOV, 9 CST_ICMS, 19 CST_IPI, 24 CST_PIS, 30 CST_COFINS.
    const QStringList regular = itensPorProduto.value("100"), simples = itensPorProduto.value("101"),
                      desconhecido = itensPorProduto.value("102");
    EXPECT_EQ(regular.value(8), QStringLiteral("0"));
    EXPECT_EQ(regular.value(9), QStringLiteral("000"));
    EXPECT_EQ(regular.value(19), QStringLiteral("49"));
    EXPECT_EQ(regular.value(24), QStringLiteral("50"));
    EXPECT_EQ(simples.value(9), QString()) << "Simples Nacional ICMS code";
    EXPECT_EQ(simples.value(19), QString()) << "blank IPI";
    EXPECT_EQ(simples.value(24), QString()) << "blank PIS";
    EXPECT_EQ(simples.value(30), QString()) << "blank COFINS";
    // Each code is judged by itself: the unknown IPI empties its own field and leaves the ICMS and
    // PIS codes in place.
    EXPECT_EQ(desconhecido.value(9), QStringLiteral("090"));
    EXPECT_EQ(desconhecido.value(19), QString()) << "unknown IPI";
    EXPECT_EQ(desconhecido.value(24), QStringLiteral("70"));
    const QString erros = sp.memoError.join(u'\n');
    // A message quotes the code as stored, so a blank one shows as empty quotes.
    for (const char *esperado : {"CST do PIS \"\" em branco", "CST do COFINS \"\" em branco",
                                 "CST do IPI \"77\" desconhecido"})
        EXPECT_TRUE(erros.contains(QLatin1String(esperado))) << esperado << "\n" << erros.toStdString();
}

TEST_F(Geracao, Fiscal_RegisterRules)
{
    TFrmSpedSf sf(connection(), sessao, *sped);
    sf.FormCreate();
    periodo(sf, kMarco);
    sf.ckInventarioClick(true);
    sf.dtInventario = QDate(2025, 3, 31);
    sf.cbMotivo = 0;
    const QStringList arquivo = gera(sf);
    ASSERT_FALSE(arquivo.isEmpty());

    // C100: entries first, each group by number; model 01 and the CF-e left out.
    QStringList documentos;
    for (const QString &l : registros(arquivo, "C100")) {
        const QStringList c = campos(l);
        // Direction, model, number, situation and participant: "0|55|00000123|00|110" is an entry
        // of model 55, number 123, regular, from person 10. The cancelled documents and the NFC-e
        // have no participant.
        documentos << c.value(1) + u'|' + c.value(4) + u'|' + c.value(7) + u'|' + c.value(5) + u'|' + c.value(3);
    }
    EXPECT_EQ(documentos, QStringList({"0|55|00000123|00|110", "0|55|00000125|02|", "0|55|00000502|00|112",
                                       "1|55|00000500|00|220", "1|55|00000501|02|", "1|65|00000900|00|"}))
        << arquivo.join(u'\n').toStdString();

    // C170 only for entries, with the staged movement and the IPI codes of entries; C190 sums
    // make E110: exits are debits, entries credits.
    base::Currency debitos, creditos;
    bool saida = false;
    int itensDeSaida = 0;
    QStringList ipi;
    for (const QString &l : arquivo) {
        const QStringList c = campos(l);
        // Holds for the lines that follow until the next C100, so each C170 and C190 is counted on
        // its document's side.
        if (c[0] == u"C100")
            saida = c.value(1) == u"1";
        if (c[0] == u"C170") {
            itensDeSaida += saida;
            EXPECT_EQ(c.value(8), QStringLiteral("0")) << l.toStdString();
            ipi << c.value(19);
        }
        if (c[0] == u"C190")
            (saida ? debitos : creditos) += base::Currency::fromString(c.value(6));
    }
    EXPECT_EQ(itensDeSaida, 0);
    // Four items: three of purchase 123 and one of the entry NF-e 502; the cancelled purchase 125
    // gives none.
    EXPECT_EQ(ipi, QStringList({"49", "49", "49", "49"})) << "49 for blank, 77 and 49 alike";
    // Without a debit, the comparisons with E110 could pass on zeros alone.
    ASSERT_GT(debitos, base::Currency());
    const QStringList e110 = campos(registros(arquivo, "E110").value(0));
    EXPECT_EQ(base::Currency::fromString(e110.value(1)), debitos);
    EXPECT_EQ(base::Currency::fromString(e110.value(5)), creditos);
    const base::Currency saldo = debitos - creditos;
    // Only one of the two fields is filled, and never with a negative amount. With debits of 32.04
    // and credits of 36 the balance is -3.96: field 12 holds zero and field 13 holds 3.96.
    EXPECT_EQ(base::Currency::fromString(e110.value(12)), saldo > base::Currency() ? saldo : base::Currency());
    EXPECT_EQ(base::Currency::fromString(e110.value(13)), saldo > base::Currency() ? base::Currency() : -saldo);

    // 5.21: no conversion where every entry item is staged in its stock unit (the entry NF-e's
    // boxes are staged in the product's unit), instead of one 0220 under every 0200.
    EXPECT_EQ(registros(arquivo, "0200").size(), 3);
    EXPECT_TRUE(registros(arquivo, "0220").isEmpty()) << arquivo.join(u'\n').toStdString();
    // Commerce: no IPI assessment; inventory reason 01: no H020.
    EXPECT_TRUE(registros(arquivo, "E500").isEmpty());
    EXPECT_FALSE(registros(arquivo, "H010").isEmpty());
    EXPECT_TRUE(registros(arquivo, "H020").isEmpty());
    EXPECT_EQ(registros(arquivo, "1010").size(), 1);
    EXPECT_EQ(campos(registros(arquivo, "1010").value(0)).value(1), QStringLiteral("N"));

    // The reason is a position in a list starting at 0: position 0 writes 01 and position 1 writes
    // 02, which needs one H020 for each H010. March already has its run by now, so gera() answers
    // the question.
    sf.cbMotivo = 1;
    const QStringList outroMotivo = gera(sf);
    EXPECT_EQ(registros(outroMotivo, "H020").size(), registros(outroMotivo, "H010").size());
    EXPECT_FALSE(registros(outroMotivo, "H020").isEmpty());
    EXPECT_EQ(campos(registros(outroMotivo, "H005").value(0)).value(3), QStringLiteral("02"));
}

// 5.25, 5.13 and the 1601 pick list: an industrial company with hand-typed card totals.
TEST_F(Geracao, Fiscal_Industrial1601_ARetryAfterAFailedFillWritesNoRegisterTwice)
{
    // The company has to change before the form is created, since its settings decide whether the
    // 1601 grid is open.
    sessao.idEmpresa = 2;
    TFrmSpedSf sf(connection(), sessao, *sped);
    sf.FormCreate();
    sf.FormShow();
    ASSERT_TRUE(sf.grid1601Enabled) << "company 2's own settings, whatever row comes first";
    EXPECT_EQ(sf.DBGrid1Enter(), QStringList({"330 - PESSOA 30"}));
    sf.qry1601.append();
    // The whole text of the pick list is typed in, but only the code before the dash is stored,
    // 330.
    sf.qry1601.fieldByName("COD_PART_IP").setValue(QStringLiteral("330 - PESSOA 30"));
    sf.qry1601.fieldByName("TOT_VS").setAsCurrency(base::Currency::fromString("150,25"));
    sf.qry1601.post();
    sf.qry1601.append();
    // Saving accepts a code that is not valid; it is refused later, when the file is generated.
    sf.qry1601.fieldByName("COD_PART_IP").setValue(QStringLiteral("3X"));
    sf.qry1601.post();
    EXPECT_EQ(linhas(connection(), "select cod_part_ip, tot_vs from sped_1601 order by codigo"),
              QStringList({"330|150,25", "3X|0"}));

    periodo(sf, QDate(2025, 2, 1));
    dialogos->expectError(QStringLiteral("\"3X\" não é um código válido"));
    sf.cxGerarClick();
    EXPECT_EQ(dialogos->pending(), 0);
    EXPECT_FALSE(QFile::exists(sf.caminhoArquivo()));
    EXPECT_FALSE(existeExecucao(2, QDate(2025, 2, 1))) << "the failed run is rolled back whole";

    // The row just added, 3X, is the last one; taking it out leaves 330 as the only total.
    sf.qry1601.last();
    sf.qry1601.deleteRecord();
    const QStringList arquivo = gera(sf);
    confereArquivo(sf.caminhoArquivo(), arquivo);
    EXPECT_EQ(spedfiscal::ConfereLeiauteFiscal(arquivo), QStringList());
    // The same form is used after its failure, so records kept from the failed fill would show up
    // here twice.
    for (const char *unico : {"0000", "0005", "0100", "0150", "C001", "E100", "E110", "E500", "E520", "1010"})
        EXPECT_EQ(registros(arquivo, QLatin1String(unico)).size(), 1) << unico;
    EXPECT_EQ(registros(arquivo, "1601"), QStringList({"|1601|330||150,25|0,00|0,00|"}));
}

TEST_F(Geracao, Contribuicoes_ARetryAfterAnInterruptedBlockCWritesNoRegisterTwice)
{
    TFrmSpedSP sp(connection(), sessao, *sped);
    sp.FormCreate();
    periodo(sp, kMarco);
    // Another test may have generated March already, so the state is noted first: the failed run
    // must leave it as it was, whichever it is.
    const bool jaGerado = existeExecucao(1, kMarco);
    // The callback receives the number of documents done, and throwing at the second one stops
    // block C with part of it already filled.
    sp.aoProgresso = [](int feitos, int) {
        if (feitos == 2)
            throw base::Error(QStringLiteral("Falha simulada no bloco C."));
    };
    if (jaGerado)
        dialogos->expectQuestion(true, QStringLiteral("já foi gerado!"));
    dialogos->expectError(QStringLiteral("Falha simulada no bloco C."));
    sp.cxGerarClick();
    EXPECT_EQ(dialogos->pending(), 0);
    // Nothing of the failed run stays: a month without a run still has none, and one that had its
    // run keeps it.
    EXPECT_EQ(existeExecucao(1, kMarco), jaGerado);

    // The callback has to go, or the retry would fail at the same document.
    sp.aoProgresso = nullptr;
    const QStringList arquivo = gera(sp);
    confereArquivo(sp.caminhoArquivo(), arquivo);
    // These registers come before the documents of block C, so they were already filled when the
    // failure struck and would be the first to be doubled.
    for (const char *unico : {"0000", "0100", "0110", "0140", "C010"})
        EXPECT_EQ(registros(arquivo, QLatin1String(unico)).size(), 1) << unico;
    EXPECT_EQ(registros(arquivo, "C100").size(), 6) << "three purchases of model 55, two exit NF-e, the NFC-e"
                                                    << " and the entry NF-e, less the model 01";
}

TEST_F(Geracao, FieldCheck_GoesToTheErrorList_AndTheClosingQuestionShowsIt)
{
    sessao.idEmpresa = 3;
    TFrmSpedSP sp(connection(), sessao, *sped);
    sp.FormCreate();
    periodo(sp, QDate(2025, 5, 1));
    // Without movement, the invalid CNPJ is enough to bring up the error question, with no
    // documents needed.
    sp.ckSemMovimento = true;
    const QStringList arquivo = gera(sp, false, true);
    EXPECT_FALSE(arquivo.isEmpty()) << "a field check never stops the file";
    // The message starts with the block and the register, here 0 and 0000. The CNPJ has lost its
    // punctuation: 11.111.111/1111-11 is quoted as fourteen ones.
    EXPECT_TRUE(dialogos->texts().last().contains(QStringLiteral("(0-0000) ENTIDADE: O CNPJ \"11111111111111\"")))
        << dialogos->texts().join(u'\n').toStdString();
}

} // namespace
