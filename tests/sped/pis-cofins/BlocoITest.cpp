// Block I of the SPED Contribuições file: the revenue trees in file order, writing in passes,
// revenue for an earlier establishment refused, widths, decimals and parent messages.
#include "GeradorPisCofins.h"

#include <QFile>

using namespace testpiscofins;

namespace {

TRegistroI010 *blocoI(Gerador &g, const char *cnpj = "11222333000181")
{
    g.sped.Bloco_I().RegistroI001New()->IND_MOV = imComDados;
    TRegistroI010 *e = g.sped.Bloco_I().RegistroI010New();
    e->CNPJ = cnpj;
    e->IND_ATIV = 1;
    return e;
}

// One revenue line with one register of every kind below it.
TRegistroI100 *receita(TBloco_I &i, const char *info)
{
    TRegistroI100 *r = i.RegistroI100New();
    r->VL_REC = 1000;
    r->VL_BC_PIS = 1000;
    r->ALIQ_PIS = 0.65;
    r->VL_PIS = 6.5;
    r->ALIQ_COFINS = 4;
    r->INFO_COMPL = info;
    i.RegistroI199New()->NUM_PROC = "199";
    TRegistroI200 *det = i.RegistroI200New();
    det->NUM_CAMPO = "7";
    det->COD_DET = "123";
    det->DET_VALOR = 12.5;
    i.RegistroI299New()->IND_PROC = opNenhum;
    i.RegistroI300New()->COD_COMP = "C1";
    i.RegistroI399New()->IND_PROC = opOutros;
    return r;
}

QStringList registrosI(const QStringList &linhas)
{
    QStringList out;
    for (const QString &l : linhas)
        if (l.startsWith("|I"))
            out << campo(l, 1) + (l.startsWith("|I100|") ? ":" + campo(l, 12) : QString());
    return out;
}

} // namespace

TEST(SpedPisCofinsBlocoI, OneCall_TwoEstablishmentsInFileOrderAndFreed)
{
    Gerador g(QDate(2024, 3, 1));
    TBloco_I &i = g.sped.Bloco_I();
    blocoI(g);
    receita(i, "R1");
    blocoI(g, "33000167000101");
    receita(i, "R2");
    const QStringList linhas = g.salvaLinhas();
    EXPECT_EQ(registrosI(linhas), (QStringList{"I001", "I010", "I100:R1", "I199", "I200", "I299", "I300", "I399",
                                               "I010", "I100:R2", "I199", "I200", "I299", "I300", "I399", "I990"}));
    EXPECT_EQ(doRegistro(linhas, "I010").value(0), "|I010|11222333000181|01||");
    // Rates keep their four decimals; "none" is an empty origin.
    EXPECT_EQ(doRegistro(linhas, "I100").value(0), "|I100|1000,00|01|0,00|0,00|1000,00|0,6500|6,50|0,00|4,0000|0,00|R1|");
    EXPECT_EQ(doRegistro(linhas, "I200").value(0), "|I200|07|00123|12,50|||");
    EXPECT_EQ(doRegistro(linhas, "I199").value(0), "|I199|199|1|");
    EXPECT_EQ(doRegistro(linhas, "I299").value(0), "|I299|||");
    EXPECT_EQ(doRegistro(linhas, "I300").value(0), "|I300|C1|0,00|||");
    EXPECT_EQ(doRegistro(linhas, "I399").value(0), "|I399||9|");
    for (const char *reg : {"I010", "I100", "I199", "I200", "I299", "I300", "I399"})
        EXPECT_TRUE(linhas.contains(QString("|9900|%1|2|").arg(reg))) << reg;
    EXPECT_TRUE(linhas.contains("|I990|16|"));
}

// Three passes, a new establishment before each and more revenue for the last one written: each
// register once, in file order, the opening line once, and what was written freed at once.
TEST(SpedPisCofinsBlocoI, ThreePasses_EachRegisterOnceInFileOrder)
{
    Gerador g(QDate(2024, 3, 1));
    TBloco_I &i = g.sped.Bloco_I();
    g.sped.IniciaGeracao();
    blocoI(g);
    receita(i, "E1-1");
    g.sped.WriteBloco_I(false);
    EXPECT_EQ(i.RegistroI001().RegistroI010.Items(0)->RegistroI100.Count(), 0);
    receita(i, "E1-2");
    blocoI(g, "33000167000101");
    receita(i, "E2-1");
    g.sped.WriteBloco_I(false);
    EXPECT_EQ(i.RegistroI010Count(), 2);
    EXPECT_EQ(i.RegistroI100Count(), 3);
    receita(i, "E2-2");
    blocoI(g, "11444777000161");
    receita(i, "E3-1");
    g.sped.WriteBloco_I(false);
    receita(i, "E3-2");

    const QStringList linhas = g.salvaLinhas();
    QStringList ordem;
    for (const QString &l : registrosI(linhas))
        if (l.startsWith("I0") || l.startsWith("I100"))
            ordem << l;
    EXPECT_EQ(ordem, (QStringList{"I001", "I010", "I100:E1-1", "I100:E1-2", "I010", "I100:E2-1", "I100:E2-2", "I010",
                                  "I100:E3-1", "I100:E3-2"}));
    EXPECT_TRUE(linhas.contains("|9900|I010|3|"));
    EXPECT_TRUE(linhas.contains("|9900|I100|6|"));
    EXPECT_TRUE(linhas.contains("|9900|I399|6|"));
    EXPECT_TRUE(linhas.contains("|I990|41|"));
}

// Revenue hung on an earlier establishment after a later one was written could only land under
// the wrong establishment: the pass refuses it with a clear message.
TEST(SpedPisCofinsBlocoI, RevenueForAnEarlierEstablishment_IsRefused)
{
    Gerador g(QDate(2024, 3, 1));
    g.sped.IniciaGeracao();
    TRegistroI010 *primeiro = blocoI(g);
    blocoI(g, "33000167000101");
    g.sped.WriteBloco_I(false);
    primeiro->RegistroI100.New();
    const QString mensagem = mensagemDe<EDAZuSPEDPisCofinsException>([&] { g.sped.WriteBloco_I(false); });
    EXPECT_TRUE(mensagem.startsWith("(I-010) ESTABELECIMENTO 11222333000181: há receitas (I100) acrescentadas"))
        << mensagem.toStdString();
    g.sped.LimpaRegistros();
    EXPECT_FALSE(QFile::exists(g.arquivo()));
}

// Revenue added after block I's closing line stops the file instead of being lost; before 2014
// the block is not part of the file, so nothing is refused.
TEST(SpedPisCofinsBlocoI, RevenueAfterTheBlockClosed_StopsTheFileFrom2014)
{
    struct Caso {
        QDate inicio;
        bool recusa;
    } casos[] = {{QDate(2014, 1, 1), true}, {QDate(2013, 12, 1), false}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.inicio.toString(Qt::ISODate).toStdString());
        Gerador g(c.inicio);
        g.sped.IniciaGeracao();
        blocoI(g);
        g.sped.WriteBloco_I(true);
        receita(g.sped.Bloco_I(), "tarde");
        if (c.recusa) {
            EXPECT_EQ(mensagemDe<EDAZuSPEDPisCofinsException>([&] { g.sped.WriteBloco_9(); }),
                      "O bloco I já foi encerrado no arquivo: os registros incluídos nele depois disso não seriam "
                      "gravados.");
            g.sped.LimpaRegistros();
        } else {
            EXPECT_TRUE(doRegistro(g.salvaLinhas(), "I001").isEmpty());
        }
    }
}

// The file carries block I only with data, even when the caller asks for it.
TEST(SpedPisCofinsBlocoI, WriteWithoutData_LeavesTheBlockOut)
{
    Gerador g(QDate(2024, 3, 1));
    g.sped.IniciaGeracao();
    g.sped.WriteBloco_I();
    const QStringList linhas = g.salvaLinhas();
    EXPECT_TRUE(doRegistro(linhas, "I001").isEmpty());
    EXPECT_TRUE(doRegistro(linhas, "I990").isEmpty());
}

TEST(SpedPisCofinsBlocoI, BlockWriter_FrameWithoutDataAndWithoutEstablishment)
{
    struct Caso {
        TDAZuIndMov movimento;
        QStringList linhas;
    } casos[] = {{imSemDados, {"|I001|1|", "|I990|2|"}}, {imComDados, {"|I001|0|", "|I990|2|"}}};
    for (const Caso &c : casos) {
        TBloco_I bloco;
        bloco.SetDelimitador("|");
        bloco.RegistroI001New()->IND_MOV = c.movimento;
        bloco.WriteRegistroI001();
        bloco.WriteRegistroI990();
        EXPECT_EQ(bloco.Conteudo(), c.linhas);
    }
}

// A detail code wider than its five positions is written whole and reported; "none" is an empty
// origin whether or not texts are trimmed.
TEST(SpedPisCofinsBlocoI, WideDetailCode_WrittenWholeAndReported)
{
    Gerador g(QDate(2024, 3, 1));
    g.sped.SetTrimString(false);
    TBloco_I &i = g.sped.Bloco_I();
    blocoI(g);
    i.RegistroI100New();
    i.RegistroI199New()->IND_PROC = opNenhum;
    i.RegistroI200New()->COD_DET = "9876543";
    const QStringList linhas = g.salvaLinhas();
    EXPECT_EQ(doRegistro(linhas, "I200"), QStringList{"|I200||9876543|0,00|||"});
    EXPECT_EQ(doRegistro(linhas, "I199"), QStringList{"|I199|||"});
    EXPECT_EQ(g.erros, QStringList{"(I200) O valor \"9876543\" excede o tamanho de 5 caracteres do campo e foi gravado "
                                   "sem corte."});
}

TEST(SpedPisCofinsBlocoI, ChildWithoutParent_RaisesTheParentMessage)
{
    struct Caso {
        const char *filho;
        std::function<void(TBloco_I &)> cria;
        const char *mensagem;
    } casos[] = {
        {"I100", [](TBloco_I &i) { i.RegistroI100New(); }, "O registro I100 deve ser filho do registro I010, e não existe nenhum I010 pai!"},
        {"I199", [](TBloco_I &i) { i.RegistroI010New(); i.RegistroI199New(); }, "O registro I199 deve ser filho do registro I100, e não existe nenhum I100 pai!"},
        {"I299", [](TBloco_I &i) { i.RegistroI010New(); i.RegistroI100New(); i.RegistroI299New(); }, "O registro I299 deve ser filho do registro I200, e não existe nenhum I200 pai!"},
        {"I399", [](TBloco_I &i) { i.RegistroI010New(); i.RegistroI100New(); i.RegistroI200New(); i.RegistroI399New(); }, "O registro I399 deve ser filho do registro I300, e não existe nenhum I300 pai!"},
        {"I300 sem I010", [](TBloco_I &i) { i.RegistroI300New(); }, "O registro I300 deve ser filho do registro I010, e não existe nenhum I010 pai!"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.filho);
        TBloco_I bloco;
        EXPECT_EQ(mensagemDe<EDAZuSPEDPisCofinsException>([&] { c.cria(bloco); }), c.mensagem);
    }
}

// Written revenue is freed, so a detail can no longer be hung on it.
TEST(SpedPisCofinsBlocoI, DetailAfterItsRevenueWasWritten_RaisesTheParentMessage)
{
    Gerador g(QDate(2024, 3, 1));
    g.sped.IniciaGeracao();
    blocoI(g);
    receita(g.sped.Bloco_I(), "R1");
    g.sped.WriteBloco_I(false);
    EXPECT_EQ(mensagemDe<EDAZuSPEDPisCofinsException>([&] { g.sped.Bloco_I().RegistroI200New(); }),
              "O registro I200 deve ser filho do registro I100, e não existe nenhum I100 pai!");
    g.sped.LimpaRegistros();
}
