// Block E: the assessment lines by layout and period, the process-origin codes, the IPI
// assessment, the parent chain of every register and the E990 callbacks.
#include "GeradorTeste.h"

#include <gtest/gtest.h>

using namespace testsped;

namespace {

// Gets the last day of the month by stepping one month forward and one day back: 1 February 2024
// becomes 1 March, then 29 February. This holds only when inicio is the first of a month, as it is
// in the calls here.
QDate fimDoMes(QDate inicio)
{
    return inicio.addMonths(1).addDays(-1);
}

// One E100 with its E110 and one of each child of the own-operations assessment.
void apuracaoIcms(TBloco_E &e, QDate inicio, const QString &chave = "35240111222333000181550010000001231000001231")
{
    // No New call takes a parent, so the order of the calls has to follow the tree: the E100
    // before its E110, and the E111 before its E112 and E113. Together with E001 and E990 this
    // makes nine lines, the total that NextFileStartsFromAnEmptyBlock expects. A register added
    // here changes that total.
    e.RegistroE001New()->IND_MOV = imComDados;
    TRegistroE100 *p = e.RegistroE100New();
    p->DT_INI = inicio;
    p->DT_FIN = fimDoMes(inicio);
    TRegistroE110 *a = e.RegistroE110New();
    a->VL_TOT_DEBITOS = 1000;
    a->VL_TOT_CREDITOS = 400;
    a->VL_SLD_APURADO = 600;
    a->VL_ICMS_RECOLHER = 600;
    TRegistroE111 *aj = e.RegistroE111New();
    aj->COD_AJ_APUR = "SP000207";
    aj->VL_AJ_APUR = base::Currency::fromString("12,5");
    e.RegistroE112New()->IND_PROC = opOutros;
    TRegistroE113 *doc = e.RegistroE113New();
    doc->COD_PART = "C1";
    doc->COD_MOD = "55";
    doc->NUM_DOC = "123";
    doc->DT_DOC = inicio;
    doc->VL_AJ_ITEM = 5;
    doc->CHV_NFE = chave;
    e.RegistroE115New()->COD_INF_ADIC = "SP01";
    TRegistroE116 *o = e.RegistroE116New();
    o->COD_OR = "000";
    o->VL_OR = 600;
    // Falls on the 20th of the following month: 1 January 2024 plus one month is 1 February, and
    // 19 days later is 20 February.
    o->DT_VCTO = inicio.addMonths(1).addDays(19);
    o->COD_REC = "046-2";
    o->MES_REF = inicio.toString("MMyyyy");
}

} // namespace

TEST(SpedBlocoE, EmptyBlockWritesOpeningAndClosing)
{
    Gerador g;
    const QByteArray bytes = g.salva();
    // The 1 in E001 means no data. E990 counts itself as well, so an empty block totals 2.
    EXPECT_EQ(linhasDoRegistro(bytes, "E001"), QStringList{"|E001|1|"});
    EXPECT_EQ(linhasDoRegistro(bytes, "E990"), QStringList{"|E990|2|"});
}

TEST(SpedBlocoE, AssessmentWithZeroAmountsHasFourteenAmounts)
{
    Gerador g;
    TBloco_E &e = g.sped.Bloco_E();
    e.RegistroE001New()->IND_MOV = imComDados;
    // Only the E100 is created and DT_FIN is left unset. The file must still carry one E110 filled
    // with zeros, and the missing date must become an empty field rather than an error.
    e.RegistroE100New()->DT_INI = QDate(2024, 1, 1);
    g.sped.IniciaGeracao();
    // Writing the block by hand lets the counters be read while they still hold, because a
    // finished file empties the block. The single E100 line and the E990 of 4 further down show
    // that salva() does not write the block a second time.
    g.sped.WriteBloco_E();
    EXPECT_EQ(e.RegistroE100Count(), 1);
    EXPECT_EQ(e.RegistroE110Count(), 1);
    const QByteArray bytes = g.salva();
    EXPECT_EQ(linhasDoRegistro(bytes, "E100"), QStringList{"|E100|01012024||"});
    EXPECT_EQ(linhasDoRegistro(bytes, "E110"),
              QStringList{"|E110|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|"});
    EXPECT_EQ(linhasDoRegistro(bytes, "E990"), QStringList{"|E990|4|"});
}

TEST(SpedBlocoE, EachOfTheFourteenAmountsInItsPlace)
{
    Gerador g;
    TBloco_E &e = g.sped.Bloco_E();
    e.RegistroE001New()->IND_MOV = imComDados;
    e.RegistroE100New();
    TRegistroE110 *a = e.RegistroE110New();
    // The pointers stand in the order of the fields in the line, not necessarily that of the
    // struct, so element n must come out as field n + 1 after REG. Adding or moving an amount
    // means changing this array and the expected line together.
    base::Currency *campos[] = {&a->VL_TOT_DEBITOS, &a->VL_AJ_DEBITOS, &a->VL_TOT_AJ_DEBITOS, &a->VL_ESTORNOS_CRED,
                                &a->VL_TOT_CREDITOS, &a->VL_AJ_CREDITOS, &a->VL_TOT_AJ_CREDITOS, &a->VL_ESTORNOS_DEB,
                                &a->VL_SLD_CREDOR_ANT, &a->VL_SLD_APURADO, &a->VL_TOT_DED, &a->VL_ICMS_RECOLHER,
                                &a->VL_SLD_CREDOR_TRANSPORTAR, &a->DEB_ESP};
    // Each amount is different, so two swapped fields show up at once. The half cent also pins the
    // rounding: 1,005 must become 1,01, whereas rounding ties to even, or a binary fraction just
    // below the tie, would give 1,00.
    for (int n = 0; n < 14; ++n)
        *campos[n] = base::Currency(n + 1) + base::Currency::fromString("0,005");
    EXPECT_EQ(linhasDoRegistro(g.salva(), "E110"),
              QStringList{"|E110|1,01|2,01|3,01|4,01|5,01|6,01|7,01|8,01|9,01|10,01|11,01|12,01|13,01|14,01|"});
}

// The adjustment document's key: after the date in layout 003; later, last and only from 2017.
TEST(SpedBlocoE, AdjustmentDocumentKeyByLayoutAndYear)
{
    const QString chave = "35240111222333000181550010000001231000001231";
    // The layout number is the number in the constant minus 99: vlVersao102 is layout 003 and
    // vlVersao110 is layout 011. Whole lines are compared because the key changes place as well as
    // presence: it is the seventh field after REG in 003, absent in 010 and ninth from 011.
    struct Case {
        const char *nome;
        TDAZuVersaoLeiauteSPEDFiscal versao;
        QDate inicio;
        QString e113;
    } cases[] = {
        {"003 in 2010", vlVersao102, QDate(2010, 1, 1), "|E113|C1|55|||123|01012010|" + chave + "||5,00|"},
        {"010 December 2016", vlVersao109, QDate(2016, 12, 1), "|E113|C1|55|||123|01122016||5,00|"},
        {"011 January 2017", vlVersao110, QDate(2017, 1, 1), "|E113|C1|55|||123|01012017||5,00|" + chave + "|"},
        {"019 in 2024", vlVersao118, QDate(2024, 1, 1), "|E113|C1|55|||123|01012024||5,00|" + chave + "|"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nome);
        Gerador g(c.inicio);
        g.sped.Bloco_0().Registro0000().COD_VER = c.versao;
        apuracaoIcms(g.sped.Bloco_E(), c.inicio);
        EXPECT_EQ(linhasDoRegistro(g.salva(), "E113"), QStringList{c.e113});
    }
}

// The key of a document whose issuer's CNPJ has letters goes into the field with its letters.
TEST(SpedBlocoE, AdjustmentDocumentKeyWithTheIssuersLetters)
{
    // The fourteen characters after 352608 are the CNPJ, 12ABC34501DE35. A writer that kept only
    // digits would drop five letters and shorten the key from 44 characters to 39, so the
    // comparison is made on the whole line.
    const QString chave = "35260812ABC34501DE35550010000005001123456788";
    Gerador g(QDate(2026, 8, 1));
    g.sped.Bloco_0().Registro0000().COD_VER = vlVersao118;
    apuracaoIcms(g.sped.Bloco_E(), QDate(2026, 8, 1), chave);
    EXPECT_EQ(linhasDoRegistro(g.salva(), "E113"), QStringList{"|E113|C1|55|||123|01082026||5,00|" + chave + "|"});
}

// The obligations to pay: none before layout 003, no reference month in 003, ten fields later;
// E250 follows the same gates.
TEST(SpedBlocoE, ObligationsByLayout)
{
    struct Case {
        const char *nome;
        TDAZuVersaoLeiauteSPEDFiscal versao;
        // Expected number of E116 lines and also of E250 lines. Zero also turns off the field
        // check below, so campos has no meaning in those rows.
        int linhas;
        int campos; // after REG
    } cases[] = {
        {"001", vlVersao100, 0, 0}, {"002", vlVersao101, 0, 0}, {"003", vlVersao102, 1, 8},
        {"004", vlVersao103, 1, 9}, {"019", vlVersao118, 1, 9},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nome);
        // The date stays at January 2010 in every row, so the version set on the next line is the
        // only thing that can change the result.
        Gerador g(QDate(2010, 1, 1));
        g.sped.Bloco_0().Registro0000().COD_VER = c.versao;
        TBloco_E &e = g.sped.Bloco_E();
        apuracaoIcms(e, QDate(2010, 1, 1));
        // apuracaoIcms builds only the own-operations branch. E250 hangs from E210, which in turn
        // needs an E200, so this second branch has to be opened here.
        e.RegistroE200New()->UF = "RJ";
        e.RegistroE210New();
        TRegistroE250 *st = e.RegistroE250New();
        st->VL_OR = 7;
        st->MES_REF = "012010";
        g.sped.IniciaGeracao();
        g.sped.WriteBloco_E();
        EXPECT_EQ(e.RegistroE116Count(), c.linhas);
        EXPECT_EQ(e.RegistroE250Count(), c.linhas);
        const QByteArray bytes = g.salva();
        for (const char *reg : {"E116", "E250"}) {
            SCOPED_TRACE(reg);
            const QStringList l = linhasDoRegistro(bytes, reg);
            // Has to be an ASSERT, because l[0] is read just after it; with an EXPECT, a missing
            // line would lead to an access outside the list.
            ASSERT_EQ(l.size(), c.linhas);
            if (c.linhas) {
                EXPECT_EQ(camposApos(l[0]), c.campos);
            }
        }
    }
}

// The process origin: the obligations leave "none" empty, the adjustment information writes 9.
TEST(SpedBlocoE, ProcessOriginByRegister)
{
    // The two columns differ only in the opNenhum row, empty against 9. That row is the one that
    // tells the two groups of registers apart; the others check the plain code mapping.
    struct Case {
        TDAZuOrigemProcesso origem;
        const char *texto;  // E112, E116, E250, E316
        const char *numero; // E230, E312
    } cases[] = {
        {opSefaz, "0", "0"}, {opJusticaFederal, "1", "1"}, {opJusticaEstadual, "2", "2"},
        {opSecexRFB, "3", "3"}, {opOutros, "9", "9"}, {opNenhum, "", "9"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.origem));
        Gerador g;
        TBloco_E &e = g.sped.Bloco_E();
        // Already creates one E112 and one E116 of its own, so those of the case are the second in
        // the file and are read below with value(1). The remaining registers appear once and are
        // read with value(0).
        apuracaoIcms(e, QDate(2024, 1, 1));
        e.RegistroE111New();
        e.RegistroE112New()->IND_PROC = c.origem;
        e.RegistroE116New()->IND_PROC = c.origem;
        e.RegistroE200New();
        e.RegistroE210New();
        e.RegistroE220New();
        e.RegistroE230New()->IND_PROC = c.origem;
        // E250 is a child of E210, not of the E220 just used, so it can still be added after the
        // E220 branch. E316 relates to E310 in the same way below.
        e.RegistroE250New()->IND_PROC = c.origem;
        e.RegistroE300New();
        e.RegistroE310New();
        e.RegistroE311New();
        e.RegistroE312New()->IND_PROC = c.origem;
        e.RegistroE316New()->IND_PROC = c.origem;
        const QByteArray bytes = g.salva();
        // value() returns an empty string when the line is missing, so a register that was not
        // written fails the comparison instead of reading past the list. The code is the third
        // field of E112 and the sixth of E116.
        EXPECT_EQ(linhasDoRegistro(bytes, "E112").value(1), QString("|E112|||%1|||").arg(c.texto));
        EXPECT_EQ(linhasDoRegistro(bytes, "E116").value(1), QString("|E116||0,00||||%1||||").arg(c.texto));
        EXPECT_EQ(linhasDoRegistro(bytes, "E250").value(0), QString("|E250||0,00||||%1||||").arg(c.texto));
        EXPECT_EQ(linhasDoRegistro(bytes, "E316").value(0), QString("|E316||0,00||||%1||||").arg(c.texto));
        EXPECT_EQ(linhasDoRegistro(bytes, "E230").value(0), QString("|E230|||%1|||").arg(c.numero));
        EXPECT_EQ(linhasDoRegistro(bytes, "E312").value(0), QString("|E312|||%1|||").arg(c.numero));
    }
}

TEST(SpedBlocoE, StAdjustmentDocumentKeyFromLayout005)
{
    // The two middle rows are the neighbours of the change: vlVersao103, layout 004, still has
    // eight fields after REG, and vlVersao104, layout 005, has nine.
    struct Case {
        TDAZuVersaoLeiauteSPEDFiscal versao;
        int campos;
    } cases[] = {{vlVersao102, 8}, {vlVersao103, 8}, {vlVersao104, 9}, {vlVersao118, 9}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.versao));
        Gerador g(QDate(2012, 1, 1));
        g.sped.Bloco_0().Registro0000().COD_VER = c.versao;
        TBloco_E &e = g.sped.Bloco_E();
        e.RegistroE001New()->IND_MOV = imComDados;
        e.RegistroE200New()->UF = "MG";
        e.RegistroE210New()->IND_MOV_ST = mstComOperacaoST;
        e.RegistroE220New();
        e.RegistroE240New()->CHV_NFE = "31120111222333000181550010000000011000000014";
        const QStringList l = linhasDoRegistro(g.salva(), "E240");
        ASSERT_EQ(l.size(), 1);
        EXPECT_EQ(camposApos(l[0]), c.campos);
        // Checks both directions: with nine fields the key must close the line, and with eight it
        // must be left out although CHV_NFE is filled in.
        EXPECT_EQ(l[0].endsWith("31120111222333000181550010000000011000000014|"), c.campos == 9);
    }
}

// DIFAL/FCP exists from layout 010; its E310 has two forms around the end of 2016.
TEST(SpedBlocoE, DifalFromLayout010AndItsTwoForms)
{
    struct Case {
        const char *nome;
        TDAZuVersaoLeiauteSPEDFiscal versao;
        QDate inicio;
        // Number of E300 lines expected, 0 or 1. It also serves as the factor for the five
        // registers below E300, which must disappear together with it.
        int e300;
        int camposE310; // after REG
        int posicaoRecolher; // field (after REG) holding the amount to pay: VL_RECOL or VL_RECOL_DIFAL
    } cases[] = {
        {"009", vlVersao108, QDate(2016, 12, 1), 0, 0, 0},
        {"010 December 2016", vlVersao109, QDate(2016, 12, 1), 1, 13, 11},
        {"011 January 2017", vlVersao110, QDate(2017, 1, 1), 1, 21, 9},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nome);
        Gerador g(c.inicio);
        g.sped.Bloco_0().Registro0000().COD_VER = c.versao;
        TBloco_E &e = g.sped.Bloco_E();
        e.RegistroE001New()->IND_MOV = imComDados;
        TRegistroE300 *uf = e.RegistroE300New();
        uf->UF = "BA";
        uf->DT_INI = c.inicio;
        uf->DT_FIN = fimDoMes(c.inicio);
        TRegistroE310 *d = e.RegistroE310New();
        d->IND_MOV_DIFAL = mDifalComOperacaoICMS;
        // Both amounts are always filled in, with different values, so the number found in the
        // line tells which property the writer used: 77 for the form of 2016 and 88 for that of
        // 2017.
        d->VL_RECOL = 77;
        d->VL_RECOL_DIFAL = 88;
        d->VL_TOT_DEB_FCP = 6;
        d->VL_TOT_CRED_FCP = 8;
        e.RegistroE311New();
        e.RegistroE312New();
        e.RegistroE313New()->CHV_DOCe = "K";
        e.RegistroE316New();
        g.sped.IniciaGeracao();
        g.sped.WriteBloco_E();
        EXPECT_EQ(e.RegistroE300Count(), c.e300);
        // One each of E310, E311, E312, E313 and E316 was created, so the sum is 5 when the branch
        // is written and 0 in layout 009, where the lists are just as full but nothing may be
        // counted.
        EXPECT_EQ(e.RegistroE310Count() + e.RegistroE311Count() + e.RegistroE312Count() + e.RegistroE313Count()
                      + e.RegistroE316Count(),
                  5 * c.e300);
        const QByteArray bytes = g.salva();
        EXPECT_EQ(linhasDoRegistro(bytes, "E300").size(), c.e300);
        if (!c.e300)
            continue;
        // Splitting "|E310|1|5,00|" gives an empty string, E310, 1, 5,00 and another empty string.
        // mid(2) drops the first two, so campos[0] is the first field after REG, and the last
        // element has to be left out of the count, hence size() - 1.
        const QStringList campos = linhasDoRegistro(bytes, "E310").value(0).split('|').mid(2);
        ASSERT_EQ(campos.size() - 1, c.camposE310);
        EXPECT_EQ(campos[0], "1");
        // posicaoRecolher counts from 1 and the list from 0. In the longer form, position 9 is
        // campos[8], which must hold 88,00.
        EXPECT_EQ(campos[c.posicaoRecolher - 1], c.camposE310 == 13 ? "77,00" : "88,00");
        if (c.camposE310 == 13) { // the FCP totals in positions 6 and 8 of the line
            // A position in the line counts REG as 1, while campos starts after it, so the index
            // is the position minus 2: position 6 is campos[4].
            EXPECT_EQ(campos[4], "6,00");
            EXPECT_EQ(campos[6], "8,00");
        }
        EXPECT_EQ(linhasDoRegistro(bytes, "E313").value(0), "|E313||||||K|||0,00|");
    }
}

// IPI: "none" is an empty assessment kind; the CFOP is written as given and a CFOP of other
// than four digits is reported, never padded or cut.
TEST(SpedBlocoE, IpiAssessmentKindAndCfop)
{
    // The rows cover a valid CFOP, one too short, one too long, and 51A2, which has the right
    // length but a letter. The last one keeps the check from being reduced to a test of length.
    struct Case {
        TDAZuApuracaoIPI apuracao;
        const char *cfop;
        const char *e500;
        const char *e510;
        bool aviso;
    } cases[] = {
        {iaMensal, "5102", "|E500|0|01012024|31012024|", "|E510|5102|50|100,00|100,00|10,00|", false},
        {iaDecendial, "510", "|E500|1|01012024|31012024|", "|E510|510|50|100,00|100,00|10,00|", true},
        {iaNenhum, "51020", "|E500||01012024|31012024|", "|E510|51020|50|100,00|100,00|10,00|", true},
        {iaMensal, "51A2", "|E500|0|01012024|31012024|", "|E510|51A2|50|100,00|100,00|10,00|", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cfop);
        Gerador g(QDate(2024, 1, 1), atIndustrial);
        g.sped.Bloco_0().Registro0002().CLAS_ESTAB_IND = "00";
        TBloco_E &e = g.sped.Bloco_E();
        e.RegistroE001New()->IND_MOV = imComDados;
        TRegistroE500 *ipi = e.RegistroE500New();
        ipi->IND_APUR = c.apuracao;
        ipi->DT_INI = QDate(2024, 1, 1);
        ipi->DT_FIN = QDate(2024, 1, 31);
        TRegistroE510 *cf = e.RegistroE510New();
        cf->CFOP = c.cfop;
        cf->CST_IPI = "50";
        cf->VL_CONT_IPI = 100;
        cf->VL_BC_IPI = 100;
        cf->VL_IPI = 10;
        const QByteArray bytes = g.salva();
        EXPECT_EQ(linhasDoRegistro(bytes, "E500"), QStringList{c.e500});
        EXPECT_EQ(linhasDoRegistro(bytes, "E510"), QStringList{c.e510});
        const QStringList esperado = c.aviso
            ? QStringList{QString("(E-E510) CFOP \"%1\" inválido: deve ter 4 dígitos").arg(c.cfop)}
            : QStringList{};
        // Compares the whole list of messages, so the warning must come exactly once and any other
        // complaint about the file fails the case too. A new check in the generator may therefore
        // call for more data in this setup.
        EXPECT_EQ(g.erros, esperado);
    }
}

TEST(SpedBlocoE, IpiAdjustmentsAndTheirDocuments)
{
    Gerador g(QDate(2024, 1, 1), atIndustrial);
    g.sped.Bloco_0().Registro0002().CLAS_ESTAB_IND = "00";
    TBloco_E &e = g.sped.Bloco_E();
    e.RegistroE001New()->IND_MOV = imComDados;
    e.RegistroE500New();
    e.RegistroE520New()->VL_SD_IPI = 3;
    // The adjustment hangs from E520, not directly from E500, so the E520 above has to exist
    // first, and E531 in turn needs this E530.
    TRegistroE530 *aj = e.RegistroE530New();
    aj->IND_AJ = ajCredito;
    aj->VL_AJ = 2;
    aj->IND_DOC = odOutros;
    e.RegistroE531New()->CHV_NFE = "CHAVE";
    g.sped.IniciaGeracao();
    g.sped.WriteBloco_E();
    EXPECT_EQ(e.RegistroE531Count(), 1);
    const QByteArray bytes = g.salva();
    EXPECT_EQ(linhasDoRegistro(bytes, "E520"), QStringList{"|E520|0,00|0,00|0,00|0,00|0,00|0,00|3,00|"});
    EXPECT_EQ(linhasDoRegistro(bytes, "E530"), QStringList{"|E530|1|2,00||9|||"});
    EXPECT_EQ(linhasDoRegistro(bytes, "E531"), QStringList{"|E531||||||||0,00|CHAVE|"});
}

// Without data nothing below E001 is written, whatever the lists hold.
TEST(SpedBlocoE, WithoutDataTheTreeIsNotWritten)
{
    Gerador g;
    TBloco_E &e = g.sped.Bloco_E();
    apuracaoIcms(e, QDate(2024, 1, 1));
    // The helper has just set imComDados, so the flag is turned back once the tree is full. E990
    // must then total 2 instead of 9, which shows that the flag decides and not the content of the
    // lists.
    e.RegistroE001().IND_MOV = imSemDados;
    const QByteArray bytes = g.salva();
    EXPECT_EQ(linhasDoRegistro(bytes, "E100"), QStringList());
    EXPECT_EQ(linhasDoRegistro(bytes, "E990"), QStringList{"|E990|2|"});
}

// Every register created without a level of its chain raises the message naming the parent it
// needs, grandparents included, and appends nothing.
TEST(SpedBlocoE, EveryRegisterWithoutItsChainNamesItsParent)
{
    struct Case {
        const char *filho;
        const char *pai;
        // Creates the upper part of the chain, to show that the message names the first level
        // missing above the child: with E100 and E110 present, E113 still asks for E111. Rows with
        // {} hold an empty function, which must not be called, hence the test before the call.
        std::function<void(TBloco_E &)> prepara;
        std::function<void(TBloco_E &)> cria;
    } cases[] = {
        {"E110", "E100", {}, [](TBloco_E &e) { e.RegistroE110New(); }},
        {"E111", "E110", {}, [](TBloco_E &e) { e.RegistroE111New(); }},
        {"E115", "E110", {}, [](TBloco_E &e) { e.RegistroE115New(); }},
        {"E116", "E110", {}, [](TBloco_E &e) { e.RegistroE116New(); }},
        {"E112", "E111", {}, [](TBloco_E &e) { e.RegistroE112New(); }},
        {"E113", "E111", [](TBloco_E &e) { e.RegistroE100New(); e.RegistroE110New(); },
         [](TBloco_E &e) { e.RegistroE113New(); }},
        {"E210", "E200", {}, [](TBloco_E &e) { e.RegistroE210New(); }},
        {"E220", "E210", {}, [](TBloco_E &e) { e.RegistroE220New(); }},
        {"E250", "E210", [](TBloco_E &e) { e.RegistroE200New(); }, [](TBloco_E &e) { e.RegistroE250New(); }},
        {"E230", "E220", {}, [](TBloco_E &e) { e.RegistroE230New(); }},
        {"E240", "E220", [](TBloco_E &e) { e.RegistroE200New(); }, [](TBloco_E &e) { e.RegistroE240New(); }},
        {"E310", "E300", {}, [](TBloco_E &e) { e.RegistroE310New(); }},
        {"E311", "E310", {}, [](TBloco_E &e) { e.RegistroE311New(); }},
        {"E316", "E310", [](TBloco_E &e) { e.RegistroE300New(); }, [](TBloco_E &e) { e.RegistroE316New(); }},
        {"E312", "E311", {}, [](TBloco_E &e) { e.RegistroE312New(); }},
        {"E313", "E311", [](TBloco_E &e) { e.RegistroE300New(); e.RegistroE310New(); },
         [](TBloco_E &e) { e.RegistroE313New(); }},
        {"E510", "E500", {}, [](TBloco_E &e) { e.RegistroE510New(); }},
        {"E520", "E500", {}, [](TBloco_E &e) { e.RegistroE520New(); }},
        {"E530", "E520", {}, [](TBloco_E &e) { e.RegistroE530New(); }},
        {"E531", "E530", {}, [](TBloco_E &e) { e.RegistroE531New(); }},
        {"E531", "E530", [](TBloco_E &e) { e.RegistroE500New(); e.RegistroE520New(); },
         [](TBloco_E &e) { e.RegistroE531New(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.filho);
        // A new block for each row, so that parents created by one case cannot satisfy the next.
        TBloco_E e;
        if (c.prepara)
            c.prepara(e);
        try {
            c.cria(e);
            ADD_FAILURE() << "no exception";
        } catch (const EDAZuSPEDFiscalException &) {
            ADD_FAILURE() << "the file's own exception";
        } catch (const base::Error &erro) {
            // The two-argument arg() fills both occurrences of %2, so the parent's code appears
            // twice in the expected message, as in "filho do registro E100, e não existe nenhum
            // E100 pai".
            EXPECT_EQ(erro.message(), QString("O registro %1 deve ser filho do registro %2, e não existe nenhum %2 pai!")
                                          .arg(c.filho, c.pai));
        }
    }
}

// The E990 callbacks: a changed closing line is written with its delimiter and still counted
// once under E990; the lines of Before and After are counted under their own codes.
TEST(SpedBlocoE, ClosingCallbacksKeepTheCounts)
{
    Gerador g;
    g.sped.EventsBloco_E().OnWriteRegistroE990 = [](QString &l) { l.replace("|E990|", "|E990|00"); };
    // No E115 register exists in this block; the code comes from the text of the line alone. The
    // added line also enters the block total, so E990 closes at 3 (E001, this line and E990), and
    // the two zeros put in by the other callback make it 003.
    g.sped.EventsBloco_E().OnBeforeWriteRegistroE990 = [](QString &l) { l = "|E115|X|0,00|"; };
    const QByteArray bytes = g.salva();
    EXPECT_EQ(linhasDoRegistro(bytes, "E990"), QStringList{"|E990|003|"});
    EXPECT_EQ(linhasDoRegistro(bytes, "9900").filter("|E990|"), QStringList{"|9900|E990|1|"});
    EXPECT_EQ(linhasDoRegistro(bytes, "9900").filter("|E115|"), QStringList{"|9900|E115|1|"});
}

// A finished file leaves the block as new for the next one; the callbacks stay.
TEST(SpedBlocoE, NextFileStartsFromAnEmptyBlock)
{
    Gerador g;
    int chamadas = 0;
    g.sped.EventsBloco_E().OnAfterWriteRegistroE990 = [&](QString &) { ++chamadas; };
    apuracaoIcms(g.sped.Bloco_E(), QDate(2024, 1, 1));
    EXPECT_EQ(linhasDoRegistro(g.salva(), "E990"), QStringList{"|E990|9|"});
    // Read after salva(), so this is the state left by the finished file: the flag is back to no
    // data and the E100 list is empty, without the test clearing anything.
    EXPECT_EQ(g.sped.Bloco_E().RegistroE001().IND_MOV, imSemDados);
    EXPECT_TRUE(g.sped.Bloco_E().RegistroE001().RegistroE100.IsEmpty());
    g.periodo(QDate(2024, 2, 1));
    EXPECT_EQ(linhasDoRegistro(g.salva(), "E990"), QStringList{"|E990|2|"});
    // One call per file. The second proves that emptying the block did not remove the callback,
    // which was set only once.
    EXPECT_EQ(chamadas, 2);
}
