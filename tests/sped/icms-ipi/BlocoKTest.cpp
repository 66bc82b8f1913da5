// Block K: the production and stock lines by layout version and period, the reduced layout and
// the data checks, which report and never stop the file.
#include "GeradorTeste.h"

#include <gtest/gtest.h>

using namespace testsped;

namespace {

// The number of lines of `reg` that block 9 declares.
int total9900(const QByteArray &bytes, const QString &reg)
{
    // The line |9900|K235|2| splits at the bars into an empty part, 9900, K235 and 2, so part 3 is
    // the count. With no such row the text is empty and toInt gives 0, so a missing row reads as
    // zero lines.
    return linhasDoRegistro(bytes, "9900|" + reg).value(0).section('|', 3, 3).toInt();
}

// A month of January 2024 with one K100 covering it.
TRegistroK100 *periodoK(TBloco_K &k, QDate inicio = QDate(2024, 1, 1))
{
    k.RegistroK001New()->IND_MOV = imComDados;
    TRegistroK100 *p = k.RegistroK100New();
    p->DT_INI = inicio;
    // One month on and one day back gives the last day of the month when inicio is a first day: 1
    // January 2024 becomes 1 February, then 31 January. The K200 check compares against this date.
    p->DT_FIN = inicio.addMonths(1).addDays(-1);
    return p;
}

// Fills a period that passes the data checks: the stock date is the last day of the K100, the
// order has both code and start, and the inputs leave one day after that start. Callers rely on
// this when they expect an empty error list.
void producao(TBloco_K &k)
{
    periodoK(k);
    TRegistroK200 *e = k.RegistroK200New();
    e->DT_EST = QDate(2024, 1, 31);
    e->COD_ITEM = "P1";
    e->QTD = 12.5;
    TRegistroK230 *op = k.RegistroK230New();
    op->DT_INI_OP = QDate(2024, 1, 2);
    op->COD_DOC_OP = "OP1";
    op->COD_ITEM = "P1";
    op->QTD_ENC = 12.5;
    // Both inputs go under the K230 made just above, so a complete file has two K235 lines.
    for (const char *insumo : {"M1", "M2"}) {
        TRegistroK235 *c = k.RegistroK235New();
        c->DT_SAIDA = QDate(2024, 1, 3);
        c->COD_ITEM = insumo;
        c->QTD = 1;
    }
}

} // namespace

TEST(SpedBlocoK, VersionDecidesK010QuantityDecimalsAndTheReducedLayout)
{
    // The rows step through the versions where something changes. K230 quantities go from three to
    // six decimals at vlVersao112, K010 appears at vlVersao116, and from vlVersao117 the layout
    // type decides whether K235 is written. The numbers in the names are the layout codes, one
    // above the version's last two digits: vlVersao111 is 012.
    struct Case {
        const char *nome;
        TDAZuVersaoLeiauteSPEDFiscal versao;
        TDAZuIndTipoLeiaute tipo;
        const char *k010; // empty: no K010 line
        const char *k230;
        int k235;
    } cases[] = {
        {"012 three decimals", vlVersao111, itlSimplificado, "", "|K230|02012024||OP1|P1|12,500|", 2},
        {"013 six decimals", vlVersao112, itlSimplificado, "", "|K230|02012024||OP1|P1|12,500000|", 2},
        {"016 no K010", vlVersao115, itlSimplificado, "", "|K230|02012024||OP1|P1|12,500000|", 2},
        {"017 K010 left unset", vlVersao116, itlSimplificado, "|K010|0|", "|K230|02012024||OP1|P1|12,500000|", 2},
        {"018 reduced", vlVersao117, itlSimplificado, "|K010|0|", "|K230|02012024||OP1|P1|12,500000|", 0},
        {"018 restricted", vlVersao117, itlRestritoSaldoEstoque, "|K010|2|", "|K230|02012024||OP1|P1|12,500000|", 0},
        {"018 complete", vlVersao117, itlCompleto, "|K010|1|", "|K230|02012024||OP1|P1|12,500000|", 2},
        {"019 complete", vlVersao118, itlCompleto, "|K010|1|", "|K230|02012024||OP1|P1|12,500000|", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nome);
        Gerador g(QDate(2024, 1, 1));
        g.sped.Bloco_0().Registro0000().COD_VER = c.versao;
        producao(g.sped.Bloco_K());
        // Set for every version, also those without a K010 line, to show that the type has no
        // effect before vlVersao117: simplified still gives two K235 lines under vlVersao116. The
        // K010 hangs from the K001 that producao has already made.
        g.sped.Bloco_K().RegistroK010New()->IND_TIPO_LEIAUTE = c.tipo;
        const QByteArray bytes = g.salva();
        EXPECT_EQ(linhasDoRegistro(bytes, "K010").value(0), c.k010);
        // The same line for every version: the stock quantity stays at three decimals where K230
        // moves to six.
        EXPECT_EQ(linhasDoRegistro(bytes, "K200").value(0), "|K200|31012024|P1|12,500|0||");
        EXPECT_EQ(linhasDoRegistro(bytes, "K230").value(0), c.k230);
        EXPECT_EQ(linhasDoRegistro(bytes, "K235").size(), c.k235);
        // Lines and declared total must drop together; when the layout leaves K235 out, both sides
        // are 0.
        EXPECT_EQ(total9900(bytes, "K235"), c.k235);
        EXPECT_EQ(g.erros, QStringList());
    }
}

// Every register the reduced layout leaves out is left out with its children, and only those.
TEST(SpedBlocoK, ReducedLayoutDropsItsRegistersWithTheirChildren)
{
    // No K010 is asked for here, so the type is the simplified one that a new block starts with,
    // and the K010 line is still expected.
    Gerador g(QDate(2024, 1, 1));
    TBloco_K &k = g.sped.Bloco_K();
    periodoK(k);
    TRegistroK210 *d = k.RegistroK210New();
    d->COD_ITEM_ORI = "P1";
    d->QTD_ORI = 1;
    // Each child is added straight after its parent, because it needs an existing one to attach
    // to.
    k.RegistroK215New()->COD_ITEM_DES = "M1";
    TRegistroK250 *t = k.RegistroK250New();
    t->DT_PROD = QDate(2024, 1, 5);
    k.RegistroK255New()->COD_ITEM = "M1";
    k.RegistroK260New()->DT_SAIDA = QDate(2024, 1, 5);
    k.RegistroK265New()->COD_ITEM = "M1";
    k.RegistroK270New()->COD_ITEM = "P1";
    k.RegistroK275New()->COD_ITEM = "M1";
    k.RegistroK290New();
    // K291 and K292 share a parent but not a fate: the first stays and the second is dropped. Both
    // carry 1 because a kept K291 with zero would report an error.
    k.RegistroK291New()->QTD = 1;
    k.RegistroK292New()->QTD = 1;
    k.RegistroK300New()->DT_PROD = QDate(2024, 1, 5);
    k.RegistroK301New()->QTD = 1;
    k.RegistroK302New()->QTD = 0; // left out, so not checked either
    const QByteArray bytes = g.salva();
    QStringList codigos;
    for (const QString &l : Gerador::linhas(bytes))
        if (l.startsWith("|K"))
            codigos << l.mid(1, 4);
    // Comparing the whole list checks order as well as presence. K210 and K260 go with their
    // children, while K250, K270, K290 and K300 stay and lose only K255, K275, K292 and K302.
    EXPECT_EQ(codigos, QStringList({"K001", "K010", "K100", "K250", "K270", "K290", "K291", "K300", "K301", "K990"}));
    EXPECT_EQ(g.erros, QStringList());

    // The counterpart with the complete layout: registers dropped above must come back, which
    // shows that the type removed them and not something in the data.
    Gerador completo(QDate(2024, 1, 1));
    TBloco_K &c = completo.sped.Bloco_K();
    periodoK(c);
    c.RegistroK010New()->IND_TIPO_LEIAUTE = itlCompleto;
    c.RegistroK210New();
    c.RegistroK215New();
    c.RegistroK260New();
    c.RegistroK265New();
    const QByteArray todos = completo.salva();
    EXPECT_EQ(total9900(todos, "K215"), 1);
    EXPECT_EQ(total9900(todos, "K265"), 1);
    // With nothing filled in, text and dates come out empty but the quantity is written as zero
    // with six decimals, unlike the correction quantities of K270 and K280.
    EXPECT_EQ(linhasDoRegistro(todos, "K210").value(0), "|K210|||||0,000000|");
}

TEST(SpedBlocoK, K220CarriesTheDestinationQuantityFrom2018)
{
    // The two starts lie on either side of the change while the version is held at vlVersao111, so
    // only the period can explain the extra field. That version also accounts for the three
    // decimals.
    for (const QDate inicio : {QDate(2017, 12, 1), QDate(2018, 1, 1)}) {
        SCOPED_TRACE(inicio.toString().toStdString());
        Gerador g(inicio);
        g.sped.Bloco_0().Registro0000().COD_VER = vlVersao111;
        periodoK(g.sped.Bloco_K(), inicio);
        TRegistroK220 *r = g.sped.Bloco_K().RegistroK220New();
        // Three days after the start stays inside the month that periodoK covers, so the date is
        // valid for both periods.
        r->DT_MOV = inicio.addDays(3);
        r->COD_ITEM_ORI = "P1";
        r->COD_ITEM_DEST = "P2";
        r->QTD = 2;
        r->QTD_DEST = 24;
        const QString k220 = linhasDoRegistro(g.salva(), "K220").value(0);
        const QString dia = inicio.addDays(3).toString("ddMMyyyy");
        EXPECT_EQ(k220, "|K220|" + dia + (inicio.year() == 2017 ? "|P1|P2|2,000|" : "|P1|P2|2,000|24,000|"));
    }
}

// Corrections: a zero stays empty, a negative keeps its sign; K280 always with 3 decimals.
TEST(SpedBlocoK, CorrectionQuantitiesLeaveZeroEmpty)
{
    Gerador g(QDate(2024, 1, 1));
    // This version gives K270 three decimals; a later one such as vlVersao112 would write
    // production quantities with six.
    g.sped.Bloco_0().Registro0000().COD_VER = vlVersao111;
    TBloco_K &k = g.sped.Bloco_K();
    periodoK(k);
    TRegistroK270 *c = k.RegistroK270New();
    c->COD_ITEM = "P1";
    c->QTD_COR_NEG = 2.5;
    c->ORIGEM = "1";
    TRegistroK280 *e = k.RegistroK280New();
    // A corrected stock must be dated before the K100 starts, here the day before 1 January 2024.
    e->DT_EST = QDate(2023, 12, 31);
    e->COD_ITEM = "P1";
    e->QTD_COR_POS = -1.25;
    const QByteArray bytes = g.salva();
    EXPECT_EQ(linhasDoRegistro(bytes, "K270").value(0), "|K270||||P1||2,500|1|");
    // The -1.25 sits in the positive correction field and is written there with its sign; it is
    // not moved to the negative field, which stays empty.
    EXPECT_EQ(linhasDoRegistro(bytes, "K280").value(0), "|K280|31122023|P1|-1,250||0||");
}

// Each data check gives its own message through OnError; the register is written all the same and
// the file is complete.
TEST(SpedBlocoK, EachDataCheckReportsItsMessageAndTheFileIsWritten)
{
    using Preenche = std::function<void(TBloco_K &)>;
    // A case changes a valid period in one respect. The filler runs after periodoK, so it may edit
    // the existing K100 or add children to it, and reg names the register that must still be
    // written exactly once.
    struct Case {
        const char *nome;
        Preenche preenche;
        const char *mensagem; // empty: no message
        const char *reg;
    } cases[] = {
        {"K100 start before the file", [](TBloco_K &k) { k.RegistroK001().RegistroK100.Items(0)->DT_INI = QDate(2023, 12, 31); },
         "A data inicial está fora do periodo do EFD!", "K100"},
        {"K100 end after the file", [](TBloco_K &k) { k.RegistroK001().RegistroK100.Items(0)->DT_FIN = QDate(2024, 2, 1); },
         "A data final está fora do periodo do EFD!", "K100"},
        {"K200 date", [](TBloco_K &k) { k.RegistroK200New()->DT_EST = QDate(2024, 1, 30); },
         "A data do estoque deve ser igual à data final do período de apuração – campo DT_FIN do Registro K100", "K200"},
        {"K200 third party without participant",
         [](TBloco_K &k) {
             // The date is the correct one, so only the participant check can speak. Two blanks
             // count as no participant.
             TRegistroK200 *r = k.RegistroK200New();
             r->DT_EST = QDate(2024, 1, 31);
             r->IND_EST = estPropTerceirosInformante;
             r->COD_PART = "  ";
         },
         "O campo COD_PART será obrigatório conforme informação do campo IND_EST", "K200"},
        {"K200 own stock without participant", [](TBloco_K &k) { k.RegistroK200New()->DT_EST = QDate(2024, 1, 31); }, "", "K200"},
        {"K210 order without start", [](TBloco_K &k) { k.RegistroK210New()->COD_DOC_OS = "OS1"; },
         "O campo DT_INI_OS será obrigatório quando informado o campo COD_DOC_OS ou DT_FIN_OS", "K210"},
        {"K210 start without order", [](TBloco_K &k) { k.RegistroK210New()->DT_INI_OS = QDate(2024, 1, 2); },
         "O campo COD_DOC_OS será obrigatório quando informado o campo DT_INI_OS.", "K210"},
        {"K210 start after the period",
         [](TBloco_K &k) {
             // The start is after 31 January and no end is given, which keeps the order and end
             // date checks quiet.
             TRegistroK210 *r = k.RegistroK210New();
             r->COD_DOC_OS = "OS1";
             r->DT_INI_OS = QDate(2024, 2, 2);
         },
         "O campo DT_INI_OS deve ser menor ou igual a DT_FIN do registro K100.", "K210"},
        {"K210 end outside the period",
         [](TBloco_K &k) {
             // Start and end are in the right order, but the end, 28 December, falls before the
             // period opens on 1 January. A start before the period is accepted.
             TRegistroK210 *r = k.RegistroK210New();
             r->COD_DOC_OS = "OS1";
             r->DT_INI_OS = QDate(2023, 12, 20);
             r->DT_FIN_OS = QDate(2023, 12, 28);
         },
         "O campo DT_FIN_OS deve estar compreendido no período de apuração do Registro K100", "K210"},
        {"K210 open order without end",
         [](TBloco_K &k) {
             // An order with code and start but no end is still running and must give no message.
             TRegistroK210 *r = k.RegistroK210New();
             r->COD_DOC_OS = "OS1";
             r->DT_INI_OS = QDate(2024, 1, 2);
         },
         "", "K210"},
        {"K210 end before start",
         [](TBloco_K &k) {
             // Both dates lie in January and the code is present, so the only thing wrong is that
             // the 20th comes after the 10th.
             TRegistroK210 *r = k.RegistroK210New();
             r->DT_INI_OS = QDate(2024, 1, 20);
             r->DT_FIN_OS = QDate(2024, 1, 10);
             r->COD_DOC_OS = "OS1";
         },
         "O campo DT_INI_OS não pode ser maior do que o campo DT_FIN_OS", "K210"},
        {"K220 outside", [](TBloco_K &k) { k.RegistroK220New()->DT_MOV = QDate(2024, 2, 1); },
         "A data deve estar compreendida no período informado nos campos DT_INI e DT_FIN do Registro K100", "K220"},
        {"K230 order without start", [](TBloco_K &k) { k.RegistroK230New()->COD_DOC_OP = "OP1"; },
         "O campo DT_INI_OP será obrigatório conforme informação do campo COD_DOC_OP ou DT_FIN_OP", "K230"},
        {"K230 start without order", [](TBloco_K &k) { k.RegistroK230New()->DT_INI_OP = QDate(2024, 1, 2); },
         "O campo COD_DOC_OP será obrigatório conforme informação do campo DT_INI_OP ou DT_FIN_OP", "K230"},
        {"K235 before the order",
         [](TBloco_K &k) {
             // The K235 date is inside the period and one day before its own order starts, so it
             // is measured against the K230 parent and not the K100.
             TRegistroK230 *r = k.RegistroK230New();
             r->COD_DOC_OP = "OP1";
             r->DT_INI_OP = QDate(2024, 1, 5);
             k.RegistroK235New()->DT_SAIDA = QDate(2024, 1, 4);
         },
         "A data de saída deve ser igual ou posterior ao início da produção, informado em DT_INI_OP do Registro K230",
         "K235"},
        {"K250 outside", [](TBloco_K &k) { k.RegistroK250New()->DT_PROD = QDate(2023, 12, 31); },
         "A data deve estar compreendida no período informado nos campos DT_INI e DT_FIN do Registro K100", "K250"},
        {"K260 leaves after the period", [](TBloco_K &k) { k.RegistroK260New()->DT_SAIDA = QDate(2024, 2, 1); },
         "A data de saída deve ser menor ou igual a DT_FIN do Registro K100", "K260"},
        {"K280 not before the period", [](TBloco_K &k) { k.RegistroK280New()->DT_EST = QDate(2024, 1, 1); },
         "A data do estoque que está sendo corrigido deve ser anterior à data informada no campo DT_INI do Registro K100",
         "K280"},
        {"K290 order without start", [](TBloco_K &k) { k.RegistroK290New()->COD_DOC_OP = "OP9"; },
         "O campo DT_INI_OP será obrigatório conforme informação do campo COD_DOC_OP ou DT_FIN_OP", "K290"},
        {"K291 zero", [](TBloco_K &k) { k.RegistroK290New(); k.RegistroK291New(); },
         "Não é admitida quantidade negativa, valor deve ser maior que zero, informado em QTD do Registro K291", "K291"},
        {"K292 negative", [](TBloco_K &k) { k.RegistroK290New(); k.RegistroK292New()->QTD = -1; },
         "Não é admitida quantidade negativa, valor deve ser maior que zero, informado em QTD do Registro K292", "K292"},
        {"K300 outside", [](TBloco_K &k) { k.RegistroK300New()->DT_PROD = QDate(2024, 2, 1); },
         "A data deve estar compreendida no período informado nos campos DT_INI e DT_FIN do Registro K100", "K300"},
        {"K301 zero", [](TBloco_K &k) { k.RegistroK300New()->DT_PROD = QDate(2024, 1, 3); k.RegistroK301New(); },
         "Não é admitida quantidade negativa, valor deve ser maior que zero, informado em QTD do Registro K301", "K301"},
        {"K302 zero", [](TBloco_K &k) { k.RegistroK300New()->DT_PROD = QDate(2024, 1, 3); k.RegistroK302New(); },
         "Não é admitida quantidade negativa, valor deve ser maior que zero, informado em QTD do Registro K302", "K302"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nome);
        // A fresh generator for each case keeps messages and registers of one case out of the
        // next.
        Gerador g(QDate(2024, 1, 1));
        TBloco_K &k = g.sped.Bloco_K();
        periodoK(k);
        // The reduced layout would leave out K210, K260, K292 and K302, and their checks would not
        // run.
        k.RegistroK010New()->IND_TIPO_LEIAUTE = itlCompleto;
        c.preenche(k);
        const QByteArray bytes = g.salva();
        // The full list is compared, so a second message fails the case too. The dereference looks
        // at the first character: an empty text means that no message is expected.
        EXPECT_EQ(g.erros, *c.mensagem ? QStringList{c.mensagem} : QStringList());
        EXPECT_EQ(linhasDoRegistro(bytes, c.reg).size(), 1);
        // The closing line shows that writing went on to the end of the block after the message.
        EXPECT_EQ(linhasDoRegistro(bytes, "K990").size(), 1);
    }
}

// A child asked for without its parent, or without its grandparent, names the parent it needs
// and appends nothing.
TEST(SpedBlocoK, ChildWithoutParentNamesTheParent)
{
    // A bare block without a generator is enough, since the refusal comes when the register is
    // created and not when the file is written.
    TBloco_K k;
    EXPECT_EQ(mensagemDe([&] { k.RegistroK200New(); }), "O registro K200 deve ser filho do registro K100, e não existe nenhum K100 pai!");
    // Nothing exists yet, not even a K100, but the message names the direct parent K210 and not
    // the missing K100.
    EXPECT_EQ(mensagemDe([&] { k.RegistroK215New(); }), "O registro K215 deve ser filho do registro K210, e não existe nenhum K210 pai!");
    EXPECT_EQ(mensagemDe([&] { k.RegistroK302New(); }), "O registro K302 deve ser filho do registro K300, e não existe nenhum K300 pai!");
    // With the K100 in place the same kind of call must still fail, now because the level between
    // is missing.
    k.RegistroK100New();
    EXPECT_EQ(mensagemDe([&] { k.RegistroK215New(); }), "O registro K215 deve ser filho do registro K210, e não existe nenhum K210 pai!");
    EXPECT_EQ(mensagemDe([&] { k.RegistroK235New(); }), "O registro K235 deve ser filho do registro K230, e não existe nenhum K230 pai!");
    EXPECT_EQ(mensagemDe([&] { k.RegistroK255New(); }), "O registro K255 deve ser filho do registro K250, e não existe nenhum K250 pai!");
    EXPECT_EQ(mensagemDe([&] { k.RegistroK265New(); }), "O registro K265 deve ser filho do registro K260, e não existe nenhum K260 pai!");
    EXPECT_EQ(mensagemDe([&] { k.RegistroK275New(); }), "O registro K275 deve ser filho do registro K270, e não existe nenhum K270 pai!");
    EXPECT_EQ(mensagemDe([&] { k.RegistroK291New(); }), "O registro K291 deve ser filho do registro K290, e não existe nenhum K290 pai!");
    EXPECT_EQ(mensagemDe([&] { k.RegistroK301New(); }), "O registro K301 deve ser filho do registro K300, e não existe nenhum K300 pai!");
    // A refused child must not create the parent it lacked, so these lists of the only K100 are
    // still empty.
    const TRegistroK100 *p = k.RegistroK001().RegistroK100.Items(0);
    for (int n : {p->RegistroK200.Count(), p->RegistroK210.Count(), p->RegistroK230.Count(), p->RegistroK290.Count(),
                  p->RegistroK300.Count()})
        EXPECT_EQ(n, 0);
}

// A new generation starts the counts anew.
TEST(SpedBlocoK, CountsStartAgainAfterLimpaRegistros)
{
    Gerador g(QDate(2024, 1, 1));
    TBloco_K &k = g.sped.Bloco_K();
    producao(k);
    k.RegistroK010New()->IND_TIPO_LEIAUTE = itlCompleto;
    k.RegistroK210New();
    k.RegistroK260New();
    k.RegistroK270New();
    // The steps are called one by one because the counts are read between writing and clearing.
    // The counts checked below are those after WriteBloco_K: one K100, one K210 and the two K235
    // from producao.
    g.sped.IniciaGeracao();
    g.sped.WriteBloco_K();
    EXPECT_EQ(k.RegistroK100Count(), 1);
    EXPECT_EQ(k.RegistroK210Count(), 1);
    EXPECT_EQ(k.RegistroK235Count(), 2);
    // Clearing resets more than the counts: the block goes back to having no data, and the layout
    // type set to complete above returns to simplified.
    k.LimpaRegistros();
    for (int n : {k.RegistroK100Count(), k.RegistroK200Count(), k.RegistroK210Count(), k.RegistroK230Count(),
                  k.RegistroK235Count(), k.RegistroK260Count(), k.RegistroK270Count()})
        EXPECT_EQ(n, 0);
    EXPECT_EQ(k.RegistroK001().IND_MOV, imSemDados);
    EXPECT_EQ(k.RegistroK001().RegistroK010.IND_TIPO_LEIAUTE, itlSimplificado);
    // Ends the generation opened by IniciaGeracao, since this test stops after block K and never
    // saves a file.
    g.sped.CancelaGeracao();
}
