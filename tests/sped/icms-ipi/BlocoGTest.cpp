// Block G: the CIAP lines in each layout version, the item check of G140 and the creation chain.
#include "DocumentosTeste.h"
#include "GeradorTeste.h"

#include <gtest/gtest.h>

using namespace testsped;

namespace {

// One period with one asset movement, one instalment and one document with one item.
void ciap(TBloco_G &g, const char *item = "P1")
{
    // The chain is G110, G125, then G126 and G130 side by side, then G140, and each call needs its
    // parent already created. The helper fills in fields that only some layouts write, such as
    // MODO_CIAP and NUM_DA, so one tree serves all the versions.
    g.RegistroG001New()->IND_MOV = imComDados;
    TRegistroG110 *p = g.RegistroG110New();
    p->DT_INI = QDate(2024, 1, 1);
    p->DT_FIN = QDate(2024, 1, 31);
    p->MODO_CIAP = "C";
    p->SALDO_IN_ICMS = valor("1000");
    // The amounts agree with one another but are entered by hand: 1000 over 48 instalments is
    // 20,83, the share of 500 in 1000 is 0,5, and 20,83 times 0,5 is 10,415, entered below as
    // 10,42. Changing one means revising the others and the expected lines.
    p->SOM_PARC = valor("20,83");
    p->VL_TRIB_EXP = valor("500");
    p->VL_TOTAL = valor("1000");
    p->IND_PER_SAI = 0.5;
    p->ICMS_APROP = valor("10,42");
    TRegistroG125 *m = g.RegistroG125New();
    m->COD_IND_BEM = "BEM1";
    m->DT_MOV = QDate(2024, 1, 10);
    m->TIPO_MOV = mbcIM;
    m->VL_IMOB_ICMS_OP = valor("1000");
    m->NUM_PARC = 7;
    m->VL_PARC_PASS = valor("20,83");
    TRegistroG126 *parcela = g.RegistroG126New();
    parcela->DT_INI = QDate(2024, 1, 1);
    parcela->DT_FIN = QDate(2024, 1, 31);
    parcela->NUM_PARC = 7;
    // Nine decimals on purpose: the field carries eight, so the line must show 0,12345679, rounded
    // and not cut to 0,12345678.
    parcela->IND_PER_SAI = 0.123456789;
    TRegistroG130 *d = g.RegistroG130New();
    d->IND_EMIT = edTerceiros;
    d->COD_PART = "C1";
    d->COD_MOD = "55";
    d->SERIE = "1";
    d->NUM_DOC = "123";
    d->CHV_NFE_CTE = "35240111222333000181550010000001231000001234";
    d->DT_DOC = QDate(2024, 1, 9);
    d->NUM_DA = "DA1";
    TRegistroG140 *i = g.RegistroG140New();
    i->NUM_ITEM = "1";
    i->COD_ITEM = item;
    i->QTDE = 1;
    i->UNID = "UN";
    i->VL_ICMS_OP_APLICADO = 180;
}

} // namespace

TEST(SpedBlocoG, LinesFollowTheLayoutVersion)
{
    struct Case {
        const char *nome;
        TDAZuVersaoLeiauteSPEDFiscal versao;
        QStringList codigos; // registers below G001, in file order
        // These counts include REG, unlike those of the block E tests. Zero means that the
        // register is not expected and its shape is not checked.
        int g110, g125, g130, g140; // fields with REG
    } cases[] = {
        // Layouts 001 and 002 carry no G110 nor G125: their documents stay out with them.
        {"001", vlVersao100, {}, 0, 0, 0, 0},
        {"002", vlVersao101, {}, 0, 0, 0, 0},
        {"003", vlVersao102, {"G110", "G125", "G130", "G140"}, 12, 11, 8, 3},
        {"004", vlVersao103, {"G110", "G125", "G126", "G130", "G140"}, 10, 10, 8, 3},
        {"013", vlVersao112, {"G110", "G125", "G126", "G130", "G140"}, 10, 10, 8, 3},
        {"014", vlVersao113, {"G110", "G125", "G126", "G130", "G140"}, 10, 10, 9, 9},
        {"019", vlVersao118, {"G110", "G125", "G126", "G130", "G140"}, 10, 10, 9, 9},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nome);
        Gerador g(QDate(2024, 1, 1));
        g.sped.Bloco_0().Registro0000().COD_VER = c.versao;
        // Supplies the item P1 that ciap uses. Without it, G140 would be reported as missing from
        // 0200 and the check for an empty error list at the end would fail.
        cadastrosDaEmpresa(g.sped.Bloco_0());
        ciap(g.sped.Bloco_G());
        const QByteArray bytes = g.salva();
        QStringList codigos;
        // Rebuilds the order of the registers from the file itself: mid(1, 4) takes G110 out of
        // "|G110|...". The opening and closing lines are skipped because they have their own
        // checks, and they return as the + 2 in the G990 total: five registers give 7.
        for (const QString &l : Gerador::linhas(bytes))
            if (l.startsWith("|G") && !l.startsWith("|G001") && !l.startsWith("|G990"))
                codigos << l.mid(1, 4);
        EXPECT_EQ(codigos, c.codigos);
        EXPECT_EQ(linhasDoRegistro(bytes, "G001"), QStringList{"|G001|0|"});
        EXPECT_EQ(linhasDoRegistro(bytes, "G990"), QStringList{QString("|G990|%1|").arg(c.codigos.size() + 2)});
        const struct {
            const char *reg;
            int campos;
        } formas[] = {{"G110", c.g110}, {"G125", c.g125}, {"G130", c.g130}, {"G140", c.g140}};
        for (const auto &f : formas)
            if (f.campos) {
                // camposApos leaves REG out, so 1 is added to compare with the table.
                EXPECT_EQ(camposApos(linhasDoRegistro(bytes, f.reg).value(0)) + 1, f.campos) << f.reg;
            }
        EXPECT_EQ(g.erros, QStringList());
    }
}

TEST(SpedBlocoG, ValuesOfTheCurrentLayout)
{
    Gerador g(QDate(2024, 1, 1));
    cadastrosDaEmpresa(g.sped.Bloco_0());
    ciap(g.sped.Bloco_G());
    const QByteArray bytes = g.salva();
    EXPECT_EQ(linhasDoRegistro(bytes, "G110").value(0), "|G110|01012024|31012024|1000,00|20,83|500,00|1000,00|0,50000000|10,42|0,00|");
    EXPECT_EQ(linhasDoRegistro(bytes, "G125").value(0), "|G125|BEM1|10012024|IM|1000,00|0,00|0,00|0,00|007|20,83|");
    EXPECT_EQ(linhasDoRegistro(bytes, "G126").value(0), "|G126|01012024|31012024|007|0,00|0,00|0,00|0,12345679|0,00|");
    EXPECT_EQ(linhasDoRegistro(bytes, "G130").value(0),
              "|G130|1|C1|55|1|123|35240111222333000181550010000001231000001234|09012024|DA1|");
    // The item number given as "1" is padded to 001, and the amounts that ciap leaves unset come
    // out as 0,00 rather than empty.
    EXPECT_EQ(linhasDoRegistro(bytes, "G140").value(0), "|G140|001|P1|1,00|UN|180,00|0,00|0,00|0,00|");

    Gerador v102(QDate(2024, 1, 1));
    v102.sped.Bloco_0().Registro0000().COD_VER = vlVersao102;
    ciap(v102.sped.Bloco_G());
    // Changes the period that ciap already created; calling RegistroG110New again would add a
    // second one. The value is 1000 less the 20,83 instalment, and only the longer G110 of layout
    // 003 shows it, together with the C of MODO_CIAP.
    v102.sped.Bloco_G().RegistroG001().RegistroG110.Items(0)->SALDO_FN_ICMS = valor("979,17");
    const QByteArray antigo = v102.salva();
    EXPECT_EQ(linhasDoRegistro(antigo, "G110").value(0),
              "|G110|01012024|31012024|C|1000,00|979,17|20,83|500,00|1000,00|0,50000000|10,42|0,00|");
    EXPECT_EQ(linhasDoRegistro(antigo, "G125").value(0), "|G125|BEM1|10012024|IM|1000,00|0,00|0,00|0,00|007|20,83|0,00|");
}

// Every G140 whose item is not in 0200 is reported once and written all the same.
TEST(SpedBlocoG, ItemMissingFromBlock0IsReportedPerLine)
{
    Gerador g(QDate(2024, 1, 1));
    cadastrosDaEmpresa(g.sped.Bloco_0());
    ciap(g.sped.Bloco_G(), "X9");
    // Joins the item that ciap left under the same document, giving two lines with the same
    // unknown code.
    TRegistroG140 *outro = g.sped.Bloco_G().RegistroG140New();
    outro->NUM_ITEM = "2";
    outro->COD_ITEM = "X9";
    const QByteArray bytes = g.salva();
    // QStringList(2, text) is a list with the text twice: the message is repeated for each line,
    // not merged by item code.
    EXPECT_EQ(g.erros, QStringList(2, "(G-G140) ITENS: O código do item \"X9\" não existe no registro 0200!"));
    EXPECT_EQ(linhasDoRegistro(bytes, "G140").size(), 2);
}

TEST(SpedBlocoG, ChildWithoutParentNamesTheParent)
{
    TBloco_G g;
    EXPECT_EQ(mensagemDe([&] { g.RegistroG125New(); }), "O registro G125 deve ser filho do registro G110, e não existe nenhum G110 pai!");
    EXPECT_EQ(mensagemDe([&] { g.RegistroG130New(); }), "O registro G130 deve ser filho do registro G125, e não existe nenhum G125 pai!");
    EXPECT_EQ(mensagemDe([&] { g.RegistroG140New(); }), "O registro G140 deve ser filho do registro G130, e não existe nenhum G130 pai!");
    // The chain grows one level at a time from here. With only a G110 present, G126 and G130 must
    // both ask for G125, while G140 still names its direct parent, G130, and not the highest level
    // missing.
    g.RegistroG110New();
    EXPECT_EQ(mensagemDe([&] { g.RegistroG126New(); }), "O registro G126 deve ser filho do registro G125, e não existe nenhum G125 pai!");
    EXPECT_EQ(mensagemDe([&] { g.RegistroG130New(); }), "O registro G130 deve ser filho do registro G125, e não existe nenhum G125 pai!");
    EXPECT_EQ(mensagemDe([&] { g.RegistroG140New(); }), "O registro G140 deve ser filho do registro G130, e não existe nenhum G130 pai!");
    g.RegistroG125New();
    EXPECT_EQ(mensagemDe([&] { g.RegistroG140New(); }), "O registro G140 deve ser filho do registro G130, e não existe nenhum G130 pai!");
    // The refused G140 must not leave behind a G130 made up to hold it, so the G125 still has no
    // documents.
    EXPECT_EQ(g.RegistroG001().RegistroG110.Items(0)->RegistroG125.Items(0)->RegistroG130.Count(), 0);
}
