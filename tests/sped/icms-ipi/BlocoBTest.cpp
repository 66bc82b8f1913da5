// Block B: the ISS registers, written only for a Federal District taxpayer, with their lists of
// documents freed once written.
#include "DocumentosTeste.h"
#include "GeradorTeste.h"

#include <gtest/gtest.h>

using namespace testsped;

namespace {

void distritoFederal(Gerador &g, const char *uf = "DF")
{
    TRegistro0000 &r = g.sped.Bloco_0().Registro0000();
    r.UF = uf;
    r.IE = "0730000100109";
    r.COD_MUN = 5300108;
}

// Two documents with two rates each, one summary of single-copy invoices and one of each of
// the other registers.
void servicos(TBloco_B &b)
{
    b.RegistroB001New()->IND_MOV = imComDados;
    for (const char *numero : {"10", "11"}) {
        TRegistroB020 *d = b.RegistroB020New();
        d->IND_OPER = tpSaidaPrestacao;
        d->COD_MOD = "01";
        d->NUM_DOC = numero;
        d->DT_DOC = QDate(2024, 1, 5);
        d->COD_MUN_SERV = "5300108";
        d->VL_CONT = valor("300");
        d->VL_BC_ISS = valor("300");
        d->VL_ISS = valor("15");
        for (const char *servico : {"0701", "1401"}) {
            TRegistroB025 *r = b.RegistroB025New();
            r->VL_CONT_P = r->VL_BC_ISS_P = valor("150");
            r->ALIQ_ISS = valor("5");
            r->VL_ISS_P = valor("7,5");
            r->COD_SERV = servico;
        }
    }
    TRegistroB030 *s = b.RegistroB030New();
    s->COD_MOD = "03";
    s->NUM_DOC_INI = "1";
    s->NUM_DOC_FIN = "9";
    s->DT_DOC = QDate(2024, 1, 6);
    TRegistroB035 *r = b.RegistroB035New();
    r->COD_SERV = "0701";
    TRegistroB350 *f = b.RegistroB350New();
    f->COD_CTD = "1";
    f->CTA_ISS = "7.1";
    f->CTA_COSIF = "1234";
    f->COD_SERV = "701";
    TRegistroB460 *ded = b.RegistroB460New();
    ded->IND_DED = tidOutros;
    ded->IND_PROC = tipOutros;
    ded->IND_OBR = tioISSUniprofissionais;
    b.RegistroB470New()->VL_ISS = valor("30");
    b.RegistroB500New()->VL_REC = valor("1000");
    b.RegistroB510New()->NOME = "PROFISSIONAL";
}

} // namespace

// Only a UF of exactly "DF" opens the block with its registers; elsewhere the opening says
// "no data", the caller hears it once, and the caller's own indicator is left as set.
TEST(SpedBlocoB, RegistersOnlyForTheFederalDistrict)
{
    const QString aviso = "(B-B001) O bloco B é exclusivo de contribuintes do Distrito Federal (UF \"%1\"): seus "
                          "registros não foram gravados!";
    struct Case {
        const char *uf;
        TDAZuIndMov mov;
        int linhas; // block B lines, B001 and B990 included
        const char *b001;
        bool avisa;
    } cases[] = {
        {"DF", imComDados, 15, "|B001|0|", false},
        {"DF", imSemDados, 2, "|B001|1|", false},
        {"SP", imComDados, 2, "|B001|1|", true},
        {"df", imComDados, 2, "|B001|1|", true},
        {"SP", imSemDados, 2, "|B001|1|", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.uf) + (c.mov == imComDados ? " with data" : " without data"));
        Gerador g(QDate(2024, 1, 1));
        distritoFederal(g, c.uf);
        TBloco_B &b = g.sped.Bloco_B();
        servicos(b);
        b.RegistroB001().IND_MOV = c.mov;
        g.sped.IniciaGeracao();
        g.sped.WriteBloco_B();
        EXPECT_EQ(b.RegistroB001().IND_MOV, c.mov);
        EXPECT_EQ(b.RegistroB990().QTD_LIN, c.linhas);
        EXPECT_EQ(b.RegistroB020Count(), c.linhas > 2 ? 2 : 0);
        EXPECT_EQ(b.RegistroB510Count(), c.linhas > 2 ? 1 : 0);
        EXPECT_EQ(g.erros.filter("(B-B001)"), c.avisa ? QStringList{aviso.arg(c.uf)} : QStringList());
        g.sped.CancelaGeracao();

        Gerador arquivo(QDate(2024, 1, 1));
        distritoFederal(arquivo, c.uf);
        servicos(arquivo.sped.Bloco_B());
        arquivo.sped.Bloco_B().RegistroB001().IND_MOV = c.mov;
        const QByteArray bytes = arquivo.salva();
        EXPECT_EQ(linhasDoRegistro(bytes, "B001").value(0), c.b001);
        EXPECT_EQ(linhasDoRegistro(bytes, "B990").value(0), QString("|B990|%1|").arg(c.linhas));
    }
}

// The documents and summaries are freed once written while their counts stay for block 9.
TEST(SpedBlocoB, DocumentListsEmptiedAfterWritingWithCountsKept)
{
    Gerador g(QDate(2024, 1, 1));
    distritoFederal(g);
    TBloco_B &b = g.sped.Bloco_B();
    servicos(b);
    g.sped.IniciaGeracao();
    g.sped.WriteBloco_B();
    EXPECT_EQ(b.RegistroB001().RegistroB020.Count(), 0);
    EXPECT_EQ(b.RegistroB001().RegistroB030.Count(), 0);
    EXPECT_EQ(b.RegistroB020Count(), 2);
    EXPECT_EQ(b.RegistroB025Count(), 4);
    EXPECT_EQ(b.RegistroB030Count(), 1);
    EXPECT_EQ(b.RegistroB035Count(), 1);
    EXPECT_EQ(b.RegistroB350Count(), 1);
    EXPECT_EQ(b.RegistroB001().RegistroB350.Count(), 1);
    g.sped.CancelaGeracao();
}

TEST(SpedBlocoB, FieldForms)
{
    Gerador g(QDate(2024, 1, 1));
    distritoFederal(g);
    TBloco_B &b = g.sped.Bloco_B();
    servicos(b);
    TRegistroB350 *longo = b.RegistroB350New();
    longo->CTA_COSIF = "1234567890";
    longo->COD_SERV = "0701";
    const QByteArray bytes = g.salva();
    EXPECT_EQ(linhasDoRegistro(bytes, "B020").value(0),
              "|B020|1|0||01|00||10||05012024|5300108|300,00|0,00|0,00|0,00|0,00|300,00|0,00|0,00|15,00||");
    EXPECT_EQ(linhasDoRegistro(bytes, "B025").value(1), "|B025|150,00|150,00|5,00|7,50|0,00|1401|");
    // A summary's zero amounts stay empty; its count of cancelled notes goes through the mask.
    EXPECT_EQ(linhasDoRegistro(bytes, "B030").value(0), "|B030|03||1|9|06012024|0,00||||||");
    EXPECT_EQ(linhasDoRegistro(bytes, "B350"),
              QStringList({"|B350|1|7.1|00001234|0,00|0701|0,00|0,00|0,00|0,00||",
                           "|B350|||1234567890|0,00|0701|0,00|0,00|0,00|0,00||"}));
    EXPECT_EQ(linhasDoRegistro(bytes, "B460").value(0), "|B460|9|0,00||9|||2|");
    EXPECT_EQ(linhasDoRegistro(bytes, "B510").value(0), "|B510|||||PROFISSIONAL|");
    // An account longer than its eight characters is written whole and reported.
    EXPECT_EQ(g.erros, QStringList{"(B350) O valor \"1234567890\" excede o tamanho de 8 caracteres do campo e foi "
                                   "gravado sem corte."});
}

TEST(SpedBlocoB, ChildWithoutParentNamesTheParent)
{
    TBloco_B b;
    EXPECT_EQ(mensagemDe([&] { b.RegistroB025New(); }), "O registro B025 deve ser filho do registro B020, e não existe nenhum B020 pai!");
    EXPECT_EQ(mensagemDe([&] { b.RegistroB035New(); }), "O registro B035 deve ser filho do registro B030, e não existe nenhum B030 pai!");
    EXPECT_EQ(mensagemDe([&] { b.RegistroB510New(); }), "O registro B510 deve ser filho do registro B500, e não existe nenhum B500 pai!");
}

// A large Federal District month writes block B in passes: each pass writes the documents added
// since the last one and frees them, the summaries are written once, and the file is the one a
// single pass gives.
TEST(SpedBlocoB, PassesGiveTheFileOfOnePass)
{
    const auto documento = [](TBloco_B &b, const char *numero) {
        TRegistroB020 *d = b.RegistroB020New();
        d->IND_OPER = tpSaidaPrestacao;
        d->COD_MOD = "01";
        d->NUM_DOC = numero;
        d->DT_DOC = QDate(2024, 1, 5);
        d->VL_CONT = d->VL_BC_ISS = valor("100");
        TRegistroB025 *r = b.RegistroB025New();
        r->VL_CONT_P = r->VL_BC_ISS_P = valor("100");
        r->COD_SERV = "0701";
    };
    const auto resumos = [](TBloco_B &b) {
        b.RegistroB470New()->VL_ISS = valor("30");
        b.RegistroB500New()->VL_REC = valor("1000");
        b.RegistroB510New()->NOME = "PROFISSIONAL";
    };
    QByteArray umaPassada;
    {
        Gerador g;
        distritoFederal(g);
        TBloco_B &b = g.sped.Bloco_B();
        b.RegistroB001New()->IND_MOV = imComDados;
        for (const char *numero : {"1", "2", "3"})
            documento(b, numero);
        resumos(b);
        umaPassada = g.salva();
    }
    Gerador g;
    distritoFederal(g);
    g.sped.IniciaGeracao();
    TBloco_B &b = g.sped.Bloco_B();
    b.RegistroB001New()->IND_MOV = imComDados;
    documento(b, "1");
    documento(b, "2");
    g.sped.WriteBloco_B(false);
    EXPECT_EQ(b.RegistroB001().RegistroB020.Count(), 0);
    documento(b, "3");
    resumos(b);
    g.sped.WriteBloco_B(false);
    g.sped.WriteBloco_B(true);
    EXPECT_EQ(b.RegistroB020Count(), 3);
    EXPECT_EQ(b.RegistroB470Count(), 1);
    EXPECT_EQ(g.salva(), umaPassada);
}

TEST(SpedBlocoB, DocumentAddedAfterTheBlockClosedStopsTheFile)
{
    Gerador g;
    distritoFederal(g);
    TBloco_B &b = g.sped.Bloco_B();
    servicos(b);
    g.sped.IniciaGeracao();
    g.sped.WriteBloco_B(true);
    b.RegistroB020New()->NUM_DOC = "99";
    try {
        g.sped.WriteBloco_C(true);
        ADD_FAILURE() << "sem exceção";
    } catch (const EDAZuSPEDFiscalException &e) {
        EXPECT_EQ(e.message(), "O bloco B já foi encerrado no arquivo: os registros incluídos nele depois disso não "
                               "seriam gravados.");
    }
    g.sped.CancelaGeracao();
}

// The professionals of the fixed-rate summary are written with their B500: one added after the B500
// went out in an earlier pass would be lost, so the pass refuses it.
TEST(SpedBlocoB, ProfessionalAddedAfterItsSummaryWasWrittenStopsTheFile)
{
    Gerador g;
    distritoFederal(g);
    TBloco_B &b = g.sped.Bloco_B();
    b.RegistroB001New()->IND_MOV = imComDados;
    b.RegistroB500New()->VL_REC = valor("1000");
    b.RegistroB510New()->NOME = "PRIMEIRO";
    g.sped.IniciaGeracao();
    g.sped.WriteBloco_B(false);
    b.RegistroB510New()->NOME = "SEGUNDO";
    try {
        g.sped.WriteBloco_B(true);
        ADD_FAILURE() << "sem exceção";
    } catch (const EDAZuSPEDFiscalException &e) {
        EXPECT_EQ(e.message(), "(B-B510) Há profissionais incluídos em um B500 já gravado no arquivo: eles não seriam "
                               "gravados. Inclua os B510 antes de gravar o seu B500!");
    }
    g.sped.CancelaGeracao();
}
