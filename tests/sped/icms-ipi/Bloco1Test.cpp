// Block 1: the presence flags by layout and against the registers written, the mill's day by
// layout, the Pernambuco gate, the device number checks and the parent chain of every register.
#include "GeradorTeste.h"

#include <gtest/gtest.h>

using namespace testsped;

namespace {

// Exercises block 1 mostly through whole saved files, whose lines are picked out by register and
// compared with literal text, while g.erros holds the messages raised on the way. This helper sets
// the thirteen presence flags to N, the answer that fits a block with no further registers, and
// returns the register so that a test can turn single flags to S. Two tests use a TBloco_1 alone,
// to see it work without an error callback and refuse a child without its parent. Line counters
// are read before the file is finished, because finishing it empties the block.
TRegistro1010 *flagsTodasN(TBloco_1 &b)
{
    TRegistro1010 *f = b.Registro1010New();
    for (QString *v : {&f->IND_EXP, &f->IND_CCRF, &f->IND_COMB, &f->IND_USINA, &f->IND_VA, &f->IND_EE, &f->IND_CART,
                       &f->IND_FORM, &f->IND_AER, &f->IND_GIAF1, &f->IND_GIAF3, &f->IND_GIAF4,
                       &f->IND_REST_RESSARC_COMPL_ICMS})
        *v = "N";
    return f;
}

} // namespace

TEST(SpedBloco1, EmptyBlockWritesOpeningAndClosing)
{
    Gerador g;
    const QByteArray bytes = g.salva();
    EXPECT_EQ(linhasDoRegistro(bytes, "1001"), QStringList{"|1001|1|"});
    // The closing line counts itself, so an empty block has two lines.
    EXPECT_EQ(linhasDoRegistro(bytes, "1990"), QStringList{"|1990|2|"});
}

TEST(SpedBloco1, FlagsByLayout)
{
    // The row grows from nine flags to twelve in layout 013 and to thirteen in 014. The
    // enumeration names run one behind the layout codes, so vlVersao111 goes with 012.
    struct Case {
        const char *nome;
        TDAZuVersaoLeiauteSPEDFiscal versao;
        QDate inicio;
        const char *linha;
    } cases[] = {
        {"012", vlVersao111, QDate(2018, 1, 1), "|1010|N|N|N|N|N|N|N|N|N|"},
        {"013", vlVersao112, QDate(2019, 1, 1), "|1010|N|N|N|N|N|N|N|N|N|N|N|N|"},
        {"014", vlVersao113, QDate(2020, 1, 1), "|1010|N|N|N|N|N|N|N|N|N|N|N|N|N|"},
        {"019", vlVersao118, QDate(2024, 1, 1), "|1010|N|N|N|N|N|N|N|N|N|N|N|N|N|"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nome);
        Gerador g(c.inicio);
        // Set along with the matching period, so that version and date do not contradict each
        // other.
        g.sped.Bloco_0().Registro0000().COD_VER = c.versao;
        g.sped.Bloco_1().Registro1001New()->IND_MOV = imComDados;
        // Fills all thirteen flags under old layouts too; those the layout lacks must be left out
        // of the line.
        flagsTodasN(g.sped.Bloco_1());
        const QByteArray bytes = g.salva();
        EXPECT_EQ(linhasDoRegistro(bytes, "1010"), QStringList{c.linha});
        // 1001, 1010 and 1990 itself.
        EXPECT_EQ(linhasDoRegistro(bytes, "1990"), QStringList{"|1990|3|"});
        EXPECT_EQ(g.erros, QStringList());
    }
}

// The flags are written as set; one that disagrees with the registers written is reported.
TEST(SpedBloco1, FlagThatDisagreesWithTheRegistersIsReported)
{
    // prepara changes an otherwise consistent block, and erros is the full list expected from it,
    // empty where flag and registers agree.
    struct Case {
        const char *nome;
        std::function<void(TBloco_1 &, TRegistro1010 &)> prepara;
        QStringList erros;
    } cases[] = {
        {"card totals under N", [](TBloco_1 &b, TRegistro1010 &) { b.Registro1601New()->COD_PART_IP = "IP1"; },
         {"(1-1010) IND_CART \"N\", mas o bloco 1 tem registro 1600/1601"}},
        {"card flag S without totals", [](TBloco_1 &, TRegistro1010 &f) { f.IND_CART = "S"; },
         {"(1-1010) IND_CART \"S\", mas o bloco 1 não tem registro 1600/1601"}},
        {"card flag S with totals",
         [](TBloco_1 &b, TRegistro1010 &f) {
             // The agreeing case: the flag says S and a 1601 follows, so nothing may be reported.
             f.IND_CART = "S";
             b.Registro1601New();
         },
         {}},
        {"export and devices under N",
         [](TBloco_1 &b, TRegistro1010 &) {
             b.Registro1100New();
             // The number is valid because 1700 has number checks of its own, whose messages would
             // mix with those of the flags.
             b.Registro1700New()->NUM_DOC_INI = "1";
         },
         {"(1-1010) IND_EXP \"N\", mas o bloco 1 tem registro 1100",
          "(1-1010) IND_FORM \"N\", mas o bloco 1 tem registro 1700"}},
        {"Pernambuco flag S outside Pernambuco",
         [](TBloco_1 &b, TRegistro1010 &f) {
             f.IND_GIAF1 = "S";
             // The company is from São Paulo, so this register is created but not written; the
             // message shows that flags are held against written lines, not created ones.
             b.Registro1960New();
         },
         {"(1-1010) IND_GIAF1 \"S\", mas o bloco 1 não tem registro 1960"}},
        {"restitution under N", [](TBloco_1 &b, TRegistro1010 &) { b.Registro1250New(); },
         {"(1-1010) IND_REST_RESSARC_COMPL_ICMS \"N\", mas o bloco 1 tem registro 1250"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nome);
        Gerador g;
        TBloco_1 &b = g.sped.Bloco_1();
        b.Registro1001New()->IND_MOV = imComDados;
        TRegistro1010 *f = flagsTodasN(b);
        // Runs after the flags are set to N, since the other order would wipe out the S a case
        // sets.
        c.prepara(b, *f);
        // Null unless the case created a device; then the two remaining numbers are filled so that
        // only the flag message is left.
        TRegistro1700 *dispositivo = b.Registro1001().Registro1700.Last();
        if (dispositivo) {
            dispositivo->NUM_DOC_FIN = "2";
            dispositivo->NUM_AUT = "3";
        }
        const QByteArray bytes = g.salva();
        EXPECT_EQ(g.erros, c.erros);
        // Two delimiters around the register code and one after each of the thirteen flags make
        // 15, so a disagreeing flag does not shorten the line.
        EXPECT_EQ(linhasDoRegistro(bytes, "1010").value(0).count('|'), 15); // written as set
    }
}

TEST(SpedBloco1, MillDayByLayout)
{
    // The line grows by three fields at 014 and by three more at 018; the 017 row pins the second
    // step to 018 and not earlier.
    struct Case {
        const char *nome;
        TDAZuVersaoLeiauteSPEDFiscal versao;
        QDate inicio;
        int campos; // after REG
    } cases[] = {
        {"013", vlVersao112, QDate(2019, 1, 1), 16},
        {"014", vlVersao113, QDate(2020, 1, 1), 19},
        {"017", vlVersao116, QDate(2023, 1, 1), 19},
        {"018", vlVersao117, QDate(2024, 1, 1), 22},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nome);
        Gerador g(c.inicio);
        g.sped.Bloco_0().Registro0000().COD_VER = c.versao;
        TBloco_1 &b = g.sped.Bloco_1();
        b.Registro1001New()->IND_MOV = imComDados;
        // The day is a child of 1390 and cannot be created before it.
        b.Registro1390New()->COD_PROD = "01";
        TRegistro1391 *d = b.Registro1391New();
        d->DT_REGISTRO = c.inicio;
        d->QTD_MOID = base::Currency::fromString("1,5");
        d->OBS = "OBS";
        d->TP_RESIDUO = 2;
        const QStringList l = linhasDoRegistro(g.salva(), "1391");
        // Stops on a missing line, as l[0] below needs one.
        ASSERT_EQ(l.size(), 1);
        EXPECT_EQ(camposApos(l[0]), c.campos);
        // The quantity 1.5 is written with two decimals, and the amount after it, never set, as
        // 0,00 and not as an empty field.
        EXPECT_TRUE(l[0].startsWith("|1391|" + c.inicio.toString("ddMMyyyy") + "|1,50|0,00|"));
        // OBS is field 16, the last one of layout 013; from 014 it is followed by an empty field,
        // the residue type 2 and a zero quantity.
        if (c.campos > 16) {
            EXPECT_TRUE(l[0].contains("|OBS||2|0,00|")) << l[0].toStdString();
        }
    }
}

// The Pernambuco registers: only from layout 013 and only for that state.
TEST(SpedBloco1, PernambucoRegistersOnlyForThatStateFrom013)
{
    // The first row has a recent layout but the wrong state, the second the right state one layout
    // too early; the third is the first combination that writes.
    struct Case {
        const char *nome;
        const char *uf;
        TDAZuVersaoLeiauteSPEDFiscal versao;
        QDate inicio;
        bool escreve;
    } cases[] = {
        {"SP 019", "SP", vlVersao118, QDate(2024, 1, 1), false},
        {"PE 012", "PE", vlVersao111, QDate(2018, 1, 1), false},
        {"PE 013", "PE", vlVersao112, QDate(2019, 1, 1), true},
        {"PE 019", "PE", vlVersao118, QDate(2024, 1, 1), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nome);
        Gerador g(c.inicio);
        g.sped.Bloco_0().Registro0000().COD_VER = c.versao;
        // Has to be in place before writing, since block 1 decides by the state held in register
        // 0000.
        g.sped.Bloco_0().Registro0000().UF = c.uf;
        TBloco_1 &b = g.sped.Bloco_1();
        b.Registro1001New()->IND_MOV = imComDados;
        // All four registers are created in every case, so a missing line comes from the gate and
        // not from missing data. The 1975 follows its parent 1970.
        TRegistro1960 *g1 = b.Registro1960New();
        g1->IND_AP = "01";
        g1->G1_11 = 11;
        b.Registro1970New()->G3_T = 3;
        b.Registro1975New()->G3_12 = 12;
        b.Registro1980New()->G4_12 = 4;
        const int n = c.escreve ? 1 : 0;
        // Writes the block by hand so that its counters can be read; salva then finishes the file,
        // after which the block is as new.
        g.sped.IniciaGeracao();
        g.sped.WriteBloco_1();
        EXPECT_EQ(b.Registro1960Count() + b.Registro1970Count() + b.Registro1975Count() + b.Registro1980Count(), 4 * n);
        const QByteArray bytes = g.salva();
        // 2 + 4 = 6 lines when the gate is open, 2 when it is closed. A block written a second
        // time by salva would show here as a larger total.
        EXPECT_EQ(linhasDoRegistro(bytes, "1990"), QStringList{QString("|1990|%1|").arg(2 + 4 * n)});
        if (!c.escreve)
            continue;
        // G1_11 is the last of eleven amounts, so ten zeros stand before 11,00; a shifted field
        // would move it.
        EXPECT_EQ(linhasDoRegistro(bytes, "1960"),
                  QStringList{"|1960|01|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|11,00|"});
        // IND_AP was not set and stays empty, and G3_T is the eighth amount, with two more after
        // it.
        EXPECT_EQ(linhasDoRegistro(bytes, "1970"),
                  QStringList{"|1970||0,00|0,00|0,00|0,00|0,00|0,00|0,00|3,00|0,00|0,00|"});
        EXPECT_EQ(linhasDoRegistro(bytes, "1975"), QStringList{"|1975|0,00|0,00|0,00|12,00|"});
        EXPECT_EQ(camposApos(linhasDoRegistro(bytes, "1980").value(0)), 13);
    }
}

// The number checks of an issuing device and of its cancelled documents: reported, the line
// written in any case with the value as given.
TEST(SpedBloco1, DeviceNumberChecks)
{
    Gerador g;
    TBloco_1 &b = g.sped.Bloco_1();
    b.Registro1001New()->IND_MOV = imComDados;
    TRegistro1700 *d = b.Registro1700New();
    d->COD_DISP = cdaBlocos;
    d->COD_MOD = "1";
    d->SER = "1";
    // The letter makes it invalid.
    d->NUM_DOC_INI = "12A4";
    // Accepted: the blanks around the digits do not count, and the expected list has no message
    // for it.
    d->NUM_DOC_FIN = " 99 ";
    // Blanks alone are refused like an empty number, and the message quotes them as given.
    d->NUM_AUT = "   ";
    TRegistro1710 *c = b.Registro1710New();
    c->NUM_DOC_INI = "";
    c->NUM_DOC_FIN = "5-6";
    // A valid device after the faulty one, which must add no message.
    TRegistro1700 *bom = b.Registro1700New();
    bom->NUM_DOC_INI = "1";
    bom->NUM_DOC_FIN = "50";
    bom->NUM_AUT = "123456";
    const QByteArray bytes = g.salva();
    EXPECT_EQ(g.erros, (QStringList{
                           "(1-1700) Documento Fiscal: Numeração incorreta \"12A4\" para Documento Inicial",
                           "(1-1700) Documento Fiscal: Numeração incorreta \"   \" para Número Autorização",
                           "(1-1710) Documento Fiscal Cancelado: Numeração incorreta \"\" para Documento Inicial",
                           "(1-1710) Documento Fiscal Cancelado: Numeração incorreta \"5-6\" para Documento Final",
                       }));
    const QStringList l = linhasDoRegistro(bytes, "1700");
    ASSERT_EQ(l.size(), 2);
    // Padding applies to the invalid number as well: 12A4 gets eight zeros to reach twelve
    // characters, as model 1 becomes 01 and series 1 becomes 0001.
    EXPECT_TRUE(l[0].startsWith("|1700|04|01|0001||0000000012A4|")) << l[0].toStdString();
    // The authorisation is padded to 60 characters, 54 zeros before the six digits. The device
    // code was not set and is written as 00.
    EXPECT_EQ(l[1], "|1700|00||||000000000001|000000000050|" + QString(54, '0') + "123456|");
    // An empty number stays empty and is not padded with zeros, while 5-6 is filled up to twelve
    // characters.
    EXPECT_EQ(linhasDoRegistro(bytes, "1710"), QStringList{"|1710||0000000005-6|"});
}

TEST(SpedBloco1, DeviceChecksWithoutCallbackAreSilent)
{
    // Stands alone, without the generator that collects messages, so it gets its delimiter by
    // hand.
    TBloco_1 b;
    b.SetDelimitador("|");
    b.Registro1001New()->IND_MOV = imComDados;
    // Fails the number check, which then has nobody to report to and must still let the line be
    // written.
    b.Registro1700New()->NUM_DOC_INI = "X";
    b.WriteRegistro1001();
    b.WriteRegistro1990();
    EXPECT_EQ(b.Registro1700Count(), 1);
    // 1001, 1700 and 1990; the closing register has to be written first for its own line to be
    // counted.
    EXPECT_EQ(b.Registro1990().QTD_LIN, 3);
}

// Utility bills: "no connection type" and "no voltage group" are empty fields, never a code.
TEST(SpedBloco1, UtilityBillCodes)
{
    // fim is the end of the line, with its first delimiter included.
    struct Case {
        TDAZuTpLigacao ligacao;
        TDAZuGrupoTensao tensao;
        const char *fim;
    } cases[] = {
        {tlNenhum, gtNenhum, "|||"},
        {tlMonofasico, gtA4, "|1|05|"},
        {tlBifasico, gtB4b, "|2|14|"},
        {tlTrifasico, gtA1, "|3|01|"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.ligacao));
        Gerador g;
        TBloco_1 &b = g.sped.Bloco_1();
        b.Registro1001New()->IND_MOV = imComDados;
        TRegistro1500 *conta = b.Registro1500New();
        conta->VL_DOC = 10;
        conta->VL_DESC = 2;
        conta->COD_CONS = ccResidencial;
        conta->TP_LIGACAO = c.ligacao;
        conta->COD_GRUPO_TENSAO = c.tensao;
        TRegistro1510 *item = b.Registro1510New();
        item->QTD = 2.5;
        item->CST_ICMS = "000";
        item->CFOP = "5258";
        const QByteArray bytes = g.salva();
        const QString l = linhasDoRegistro(bytes, "1500").value(0);
        // mid(1) drops the delimiter that the text before it already ends with, so the first case
        // expects two empty fields after the zeros: |0,00|0,00|||.
        EXPECT_TRUE(l.endsWith(QString("|0,00|0,00|") + QString(c.fim).mid(1))) << l.toStdString();
        // ccResidencial is written as 06, then come three empty fields and the two amounts.
        EXPECT_TRUE(l.contains("|06||||10,00|2,00|")) << l.toStdString();
        EXPECT_TRUE(linhasDoRegistro(bytes, "1510").value(0).startsWith("|1510||||2,500||0,00|0,00|000|5258|"));
    }
}

TEST(SpedBloco1, OtherRegistersAsTheLayoutGivesThem)
{
    Gerador g;
    TBloco_1 &b = g.sped.Bloco_1();
    b.Registro1001New()->IND_MOV = imComDados;
    TRegistro1100 *exp = b.Registro1100New();
    exp->TP_CHC = ceComatBL;
    exp->NAT_EXP = exIndireta;
    b.Registro1105New();
    b.Registro1110New()->QTD = 2.5;
    TRegistro1400 *ipm = b.Registro1400New();
    // Only blanks, so the line falls back to COD_ITEM, which is written trimmed: " P1 " gives P1.
    // The municipality is trimmed too.
    ipm->COD_ITEM_IPM = "   ";
    ipm->COD_ITEM = " P1 ";
    ipm->MUN = " 3550308 ";
    ipm->VALOR = 9;
    b.Registro1800New();
    // The chain is built from the top: 1910 under 1900, 1920 under 1910, and so on. 1922 and 1923
    // go under 1921, while 1925 and 1926 hang from 1920.
    b.Registro1900New();
    b.Registro1910New();
    b.Registro1920New();
    b.Registro1921New();
    b.Registro1922New()->IND_PROC = "1";
    b.Registro1923New();
    b.Registro1925New();
    b.Registro1926New();
    // Written with three decimals and rounded, not cut: 1.2346 gives 1,235.
    b.Registro1300New()->ESTQ_ABERT = 1.2346;
    b.Registro1310New();
    b.Registro1320New();
    g.sped.IniciaGeracao();
    g.sped.WriteBloco_1();
    // One of each, read before salva empties the block.
    EXPECT_EQ(b.Registro1920Count() + b.Registro1921Count() + b.Registro1923Count() + b.Registro1925Count()
                  + b.Registro1926Count() + b.Registro1320Count(),
              6);
    const QByteArray bytes = g.salva();
    EXPECT_EQ(linhasDoRegistro(bytes, "1100"), QStringList{"|1100|0|||1||||||16||"});
    EXPECT_EQ(linhasDoRegistro(bytes, "1110"), QStringList{"|1110||||||||2,500||"});
    EXPECT_EQ(linhasDoRegistro(bytes, "1400"), QStringList{"|1400|P1|3550308|9,00|"});
    // A register nobody filled gives empty fields here, unlike the 0,000 of an unset quantity in
    // 1300.
    EXPECT_EQ(linhasDoRegistro(bytes, "1800"), QStringList{"|1800||||||||||"});
    EXPECT_EQ(linhasDoRegistro(bytes, "1900"), QStringList{"|1900|||"});
    EXPECT_EQ(linhasDoRegistro(bytes, "1922"), QStringList{"|1922|||1|||"});
    EXPECT_TRUE(linhasDoRegistro(bytes, "1300").value(0).startsWith("|1300|||1,235|0,000|"));
}

// Every register created without a level of its chain raises the message naming the parent it
// needs, grandparents included, and appends nothing.
TEST(SpedBloco1, EveryRegisterWithoutItsChainNamesItsParent)
{
    // prepara builds the upper part of a chain where a case needs it. The second 1110 row has its
    // 1100 but no 1105, and the message must still name 1105, the direct parent.
    struct Case {
        const char *filho;
        const char *pai;
        std::function<void(TBloco_1 &)> prepara;
        std::function<void(TBloco_1 &)> cria;
    } cases[] = {
        {"1105", "1100", {}, [](TBloco_1 &b) { b.Registro1105New(); }},
        {"1110", "1105", {}, [](TBloco_1 &b) { b.Registro1110New(); }},
        {"1110", "1105", [](TBloco_1 &b) { b.Registro1100New(); }, [](TBloco_1 &b) { b.Registro1110New(); }},
        {"1210", "1200", {}, [](TBloco_1 &b) { b.Registro1210New(); }},
        {"1255", "1250", {}, [](TBloco_1 &b) { b.Registro1255New(); }},
        {"1310", "1300", {}, [](TBloco_1 &b) { b.Registro1310New(); }},
        {"1320", "1310", {}, [](TBloco_1 &b) { b.Registro1320New(); }},
        {"1360", "1350", {}, [](TBloco_1 &b) { b.Registro1360New(); }},
        {"1370", "1350", {}, [](TBloco_1 &b) { b.Registro1370New(); }},
        {"1391", "1390", {}, [](TBloco_1 &b) { b.Registro1391New(); }},
        {"1510", "1500", {}, [](TBloco_1 &b) { b.Registro1510New(); }},
        {"1710", "1700", {}, [](TBloco_1 &b) { b.Registro1710New(); }},
        {"1910", "1900", {}, [](TBloco_1 &b) { b.Registro1910New(); }},
        {"1920", "1910", {}, [](TBloco_1 &b) { b.Registro1920New(); }},
        {"1921", "1920", {}, [](TBloco_1 &b) { b.Registro1921New(); }},
        {"1921", "1920", [](TBloco_1 &b) { b.Registro1900New(); b.Registro1910New(); },
         [](TBloco_1 &b) { b.Registro1921New(); }},
        {"1925", "1920", {}, [](TBloco_1 &b) { b.Registro1925New(); }},
        {"1926", "1920", {}, [](TBloco_1 &b) { b.Registro1926New(); }},
        {"1922", "1921", {}, [](TBloco_1 &b) { b.Registro1922New(); }},
        {"1923", "1921", [](TBloco_1 &b) { b.Registro1900New(); b.Registro1910New(); b.Registro1920New(); },
         [](TBloco_1 &b) { b.Registro1923New(); }},
        {"1975", "1970", {}, [](TBloco_1 &b) { b.Registro1975New(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.filho);
        // A new block for each case, so that no parent created by an earlier one can satisfy the
        // chain.
        TBloco_1 b;
        // Calling an empty std::function throws std::bad_function_call, so cases without
        // preparation skip it.
        if (c.prepara)
            c.prepara(b);
        try {
            c.cria(b);
            ADD_FAILURE() << "no exception";
        } catch (const base::Error &erro) {
            // %2 occurs twice in the text, and arg fills both places with the parent.
            EXPECT_EQ(erro.message(), QString("O registro %1 deve ser filho do registro %2, e não existe nenhum %2 pai!")
                                          .arg(c.filho, c.pai));
        }
    }
}

// A finished file leaves the block as new for the next one.
TEST(SpedBloco1, NextFileStartsFromAnEmptyBlock)
{
    Gerador g;
    TBloco_1 &b = g.sped.Bloco_1();
    b.Registro1001New()->IND_MOV = imComDados;
    // S agrees with the 1601 created next; leaving N would put a message in g.erros and fail the
    // last check.
    flagsTodasN(b)->IND_CART = "S";
    b.Registro1601New()->TOT_VS = 1;
    // 1001, 1010, 1601 and 1990.
    EXPECT_EQ(linhasDoRegistro(g.salva(), "1990"), QStringList{"|1990|4|"});
    // Read after salva: the opening register is back to its value without data, and the card
    // totals are gone.
    EXPECT_EQ(b.Registro1001().IND_MOV, imSemDados);
    EXPECT_TRUE(b.Registro1001().Registro1601.IsEmpty());
    // The same generator goes on to February with nothing filled in block 1, so a leftover
    // register would raise the total above 2.
    g.periodo(QDate(2024, 2, 1));
    EXPECT_EQ(linhasDoRegistro(g.salva(), "1990"), QStringList{"|1990|2|"});
    // Covers both files, as the list was not cleared in between by this test.
    EXPECT_EQ(g.erros, QStringList());
}
