// Block P of the SPED Contribuições file: the contribution on gross revenue, its lines and
// order, the rate with four decimals, none of it from 2025, and parent messages.
#include "GeradorPisCofins.h"

using namespace testpiscofins;

namespace {

// Block P with data, after the establishment under the revenue contribution that block 0 needs.
TRegistroP010 *blocoP(Gerador &g, const char *cnpj = "11222333000181")
{
    // Block 0 is filled before block P. The returned P010 is the latest one, so the P100 registers
    // added by preenche() hang on it.
    g.estabelecimento();
    g.sped.Bloco_0().Registro0145New()->COD_INC_TRIB = "1";
    g.sped.Bloco_P().RegistroP001New()->IND_MOV = imComDados;
    TRegistroP010 *e = g.sped.Bloco_P().RegistroP010New();
    e->CNPJ = cnpj;
    return e;
}

// Needs a P010 in the block, otherwise the first P100 raises the parent message. The order of
// calls matters too: P110 and P199 must be added before the second P100 to land under the first.
void preenche(TBloco_P &p)
{
    TRegistroP100 *r = p.RegistroP100New();
    r->DT_INI = QDate(2024, 12, 1);
    r->DT_FIM = QDate(2024, 12, 31);
    r->VL_REC_TOT_EST = valor("10000");
    r->COD_ATIV_ECON = "47512011";
    r->VL_REC_ATIV_ESTAB = valor("8000");
    r->VL_BC_CONT = valor("8000");
    r->ALIQ_CONT = valor("1,5025");
    // 120,2 is 8000 at 1,5025%. With the rate cut to two decimals, 1,50, the base would give
    // 120,00, so the line would contradict itself.
    r->VL_CONT_APU = valor("120,2");
    TRegistroP110 *ajuste = p.RegistroP110New();
    // REG does not reach the file: the expected line still starts with P110 and has no XXXX in it.
    ajuste->REG = "XXXX";
    ajuste->NUM_CAMPO = "08";
    ajuste->COD_DET = "1";
    ajuste->DET_VALOR = valor("5");
    TRegistroP199 *processo = p.RegistroP199New();
    processo->NUM_PROC = "88";
    processo->IND_PROC = "9";
    // Just the rate is assigned, which shows the defaults of a P100: empty dates and codes,
    // amounts of 0,00, and 1,5 filled up to 1,5000.
    p.RegistroP100New()->ALIQ_CONT = valor("1,5");
    TRegistroP200 *total = p.RegistroP200New();
    total->PER_REF = "122024";
    total->VL_TOT_CONT_APU = valor("120,2");
    total->VL_TOT_CONT_DEV = valor("120,2");
    total->COD_REC = "298501";
    TRegistroP210 *aj = p.RegistroP210New();
    aj->IND_AJ = "0";
    aj->VL_AJ = valor("1");
    aj->COD_AJ = "01";
    aj->DT_REF = QDate(2024, 12, 31);
}

} // namespace

TEST(SpedPisCofinsBlocoP, EveryRegister_InOrderWithTheRateInFourDecimals)
{
    Gerador g(QDate(2024, 12, 1));
    blocoP(g);
    preenche(g.sped.Bloco_P());
    const QStringList linhas = g.salvaLinhas();
    const qsizetype inicio = linhas.indexOf("|P001|0|");
    EXPECT_EQ(linhas.mid(inicio, 8),
              (QStringList{"|P001|0|", "|P010|11222333000181|",
                           "|P100|01122024|31122024|10000,00|47512011|8000,00|0,00|8000,00|1,5025|120,20|||",
                           "|P110|08|1|5,00||", "|P199|88|9|", "|P100|||0,00||0,00|0,00|0,00|1,5000|0,00|||",
                           "|P200|122024|120,20|0,00|0,00|120,20|298501|", "|P210|0|1,00|01|||31122024|"}));
    // The eight lines above plus P990 itself make 9.
    EXPECT_EQ(linhas.value(inicio + 8), "|P990|9|");
    EXPECT_TRUE(linhas.contains("|9900|P100|2|"));
    EXPECT_EQ(g.erros, QStringList());
}

// From 2025 the contribution is no longer in the file: no line of block P, no 9900 entry, and
// 9999 still counts the lines of the file.
TEST(SpedPisCofinsBlocoP, From2025_NoLineOfTheBlockAndTheCountStillRight)
{
    struct Caso {
        QDate inicio;
        bool presente;
    } casos[] = {{QDate(2024, 12, 1), true}, {QDate(2025, 1, 1), false}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.inicio.toString(Qt::ISODate).toStdString());
        Gerador g(c.inicio);
        blocoP(g);
        // The tree is filled in both cases. For 2025 the data is dropped without an error, and the
        // file is still generated.
        preenche(g.sped.Bloco_P());
        const QStringList linhas = g.salvaLinhas();
        int doBloco = 0;
        // Counts the block's own lines and its entries in the 9900 totals together, so a leftover
        // of either kind fails the 2025 case.
        for (const QString &l : linhas)
            if (l.startsWith("|P") || l.startsWith("|9900|P"))
                ++doBloco;
        EXPECT_EQ(doBloco > 0, c.presente);
        // 9999 is the last line and counts itself, so its number equals the size of the whole
        // list.
        EXPECT_EQ(linhas.last(), QString("|9999|%1|").arg(linhas.size()));
    }
}

TEST(SpedPisCofinsBlocoP, BlockWriter_WritesNothingFrom2025)
{
    // The block is driven directly, without the generator, so the delimiter and the start date
    // have to be set by hand.
    TBloco_P bloco;
    bloco.SetDelimitador("|");
    bloco.RegistroP001New()->IND_MOV = imComDados;
    bloco.RegistroP010New();
    bloco.SetDT_INI(QDate(2025, 1, 1));
    bloco.WriteRegistroP001();
    bloco.WriteRegistroP990();
    EXPECT_EQ(bloco.Conteudo(), QStringList());
    // The same block is written again with an earlier date. The two calls for 2025 must have
    // neither consumed the tree nor advanced the line counter, or P010 would be missing or P990
    // would not say 3. An unset CNPJ is padded to fourteen zeros.
    bloco.SetDT_INI(QDate(2024, 12, 1));
    bloco.WriteRegistroP001();
    bloco.WriteRegistroP990();
    EXPECT_EQ(bloco.Conteudo(), (QStringList{"|P001|0|", "|P010|00000000000000|", "|P990|3|"}));
}

TEST(SpedPisCofinsBlocoP, EstablishmentCnpj_PaddedCheckedAndWrittenWhole)
{
    Gerador g(QDate(2024, 12, 1));
    blocoP(g, "1222333000181");
    // Fifteen digits, one too many. The number is not cut but reported twice, once as an invalid
    // CNPJ and once for its width, whereas the thirteen digits above just gain a leading zero.
    g.sped.Bloco_P().RegistroP010New()->CNPJ = "112223330001810";
    const QStringList linhas = g.salvaLinhas();
    EXPECT_EQ(doRegistro(linhas, "P010"), (QStringList{"|P010|01222333000181|", "|P010|112223330001810|"}));
    EXPECT_TRUE(g.erros.contains("(P-010) ESTABELECIMENTO: O CNPJ \"112223330001810\" digitado é inválido!"))
        << g.erros.join("; ").toStdString();
    EXPECT_TRUE(g.erros.contains("(P010) O valor \"112223330001810\" excede o tamanho de 14 caracteres do campo e foi "
                                 "gravado sem corte."))
        << g.erros.join("; ").toStdString();
}

TEST(SpedPisCofinsBlocoP, ChildWithoutParent_RaisesTheParentMessage)
{
    // The last call of each lambda is the one that must fail. In an empty block P199 names P010,
    // the missing top of its chain, although a filled block writes it after a P100.
    struct Caso {
        const char *filho;
        std::function<void(TBloco_P &)> cria;
        const char *mensagem;
    } casos[] = {
        {"P100", [](TBloco_P &p) { p.RegistroP100New(); }, "O registro P100 deve ser filho do registro P010, e não existe nenhum P010 pai!"},
        {"P110", [](TBloco_P &p) { p.RegistroP010New(); p.RegistroP110New(); }, "O registro P110 deve ser filho do registro P100, e não existe nenhum P100 pai!"},
        {"P199", [](TBloco_P &p) { p.RegistroP199New(); }, "O registro P199 deve ser filho do registro P010, e não existe nenhum P010 pai!"},
        {"P210", [](TBloco_P &p) { p.RegistroP210New(); }, "O registro P210 deve ser filho do registro P200, e não existe nenhum P200 pai!"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.filho);
        TBloco_P bloco;
        EXPECT_EQ(mensagemDe<EDAZuSPEDPisCofinsException>([&] { c.cria(bloco); }), c.mensagem);
    }
}
