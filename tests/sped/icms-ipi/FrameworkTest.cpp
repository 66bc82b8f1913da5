// Register tree and block framework: parent checks along the whole path, single registers,
// blocks without data, line callbacks and the counts handed to block 9.
#include "sped/icms-ipi/Bloco_0.h"
#include "sped/icms-ipi/Bloco_H.h"
#include "sped/icms-ipi/Bloco_K.h"
#include "platform/ui/QtPrinters.h"

#include <gtest/gtest.h>

using namespace spedfiscal;

namespace {

// A block set up as the component sets its blocks up.
template <class B>
void prepara(B &bloco, QDate inicio = QDate(2024, 1, 1))
{
    // Delimiter, trimming, value mask and period all belong to the block, so they are set before
    // the first line is written.
    bloco.SetDelimitador("|");
    bloco.SetTrimString(true);
    bloco.SetCurMascara("#0.00");
    bloco.SetDT_INI(inicio);
    // One month forward and one day back gives the month's last day: 2024-01-01 becomes
    // 2024-02-01, then 2024-01-31. This holds only when `inicio` is the first of a month.
    bloco.SetDT_FIN(inicio.addMonths(1).addDays(-1));
}

// Passes only when `f` raises a base::Error, or a type derived from it, with exactly this text.
// Any other exception type leaves the helper and fails the calling test.
template <class F>
void esperaMensagem(F &&f, const char *mensagem)
{
    try {
        f();
        // FAIL() returns from this helper alone, so the calling test goes on with its next checks.
        // It also obliges the helper to return void.
        FAIL() << "no exception";
    } catch (const base::Error &e) {
        // The expected texts hold accented letters, so the literal is decoded as UTF-8 before the
        // comparison.
        EXPECT_EQ(e.message(), QString::fromUtf8(mensagem));
    }
}

} // namespace

TEST(SpedFrame, ChildWithoutParentRaisesTheParentMessage)
{
    TBloco_0 b0;
    esperaMensagem([&] { b0.Registro0175New(); },
                   "O registro 0175 deve ser filho do registro 0150, e não existe nenhum 0150 pai!");
    // The helper catches the base type; this second call pins the concrete exception class.
    EXPECT_THROW(b0.Registro0175New(), EDAZuSPEDFiscalException);
    EXPECT_EQ(b0.Registro0001().Registro0150.Count(), 0); // tree unchanged
    esperaMensagem([&] { b0.Registro0220New(); },
                   "O registro 0220 deve ser filho do registro 0200, e não existe nenhum 0200 pai!");
    // The asset use had no parent test at all: now it has the same message.
    esperaMensagem([&] { b0.Registro0305New(); },
                   "O registro 0305 deve ser filho do registro 0300, e não existe nenhum 0300 pai!");
    // With a 0150 in place the same call that failed above succeeds, and the new 0175 lands under
    // that 0150.
    b0.Registro0150New();
    EXPECT_NE(b0.Registro0175New(), nullptr);
    EXPECT_EQ(b0.Registro0001().Registro0150.Items(0)->Registro0175.Count(), 1);
}

TEST(SpedFrame, MissingGrandparentGivesTheParentMessageToo)
{
    TBloco_H h;
    esperaMensagem([&] { h.RegistroH010New(); },
                   "O registro H010 deve ser filho do registro H005, e não existe nenhum H005 pai!");
    // No H005 at all: the path is checked from the top, with the parent message.
    esperaMensagem([&] { h.RegistroH011New(); },
                   "O registro H011 deve ser filho do registro H010, e não existe nenhum H010 pai!");
    // H005 alone is not enough for H020: the message names the direct parent, H010, which is still
    // absent.
    h.RegistroH005New();
    esperaMensagem([&] { h.RegistroH020New(); },
                   "O registro H020 deve ser filho do registro H010, e não existe nenhum H010 pai!");
    h.RegistroH010New();
    EXPECT_NE(h.RegistroH030New(), nullptr);
}

TEST(SpedFrame, SingleRegisterNewReturnsTheSameObject)
{
    TBloco_0 b0;
    EXPECT_EQ(b0.Registro0000New(), b0.Registro0000New());
    EXPECT_EQ(b0.Registro0005New(), b0.Registro0005New());
    TBloco_H h;
    EXPECT_EQ(h.RegistroH001New(), h.RegistroH001New());
    // H005 is a list register, so each call appends another one. The two calls in this check
    // account for the count of 2 below.
    EXPECT_NE(h.RegistroH005New(), h.RegistroH005New());
    EXPECT_EQ(h.RegistroH001().RegistroH005.Count(), 2);
}

TEST(SpedFrame, BlockWithoutDataWritesOpeningAndClosingOnly)
{
    TBloco_H h;
    prepara(h);
    // Registers are created but IND_MOV keeps its default, so neither H005 nor H010 may reach the
    // output. The closing total of 2 is H001 plus H990 itself.
    h.RegistroH005New();
    h.RegistroH010New();
    h.WriteAbertura();
    h.WriteFechamento();
    EXPECT_EQ(h.Conteudo(), QStringList({"|H001|1|", "|H990|2|"}));
    EXPECT_EQ(h.RegistroH990().QTD_LIN, 2);

    TBloco_K k;
    prepara(k);
    k.WriteAbertura();
    k.WriteFechamento();
    EXPECT_EQ(k.Conteudo(), QStringList({"|K001|1|", "|K990|2|"}));
    const auto totais = k.Totais();
    // A fatal check, because the next two lines index the vector and must not run on a shorter
    // one.
    ASSERT_EQ(totais.size(), 2u);
    EXPECT_EQ(totais[0], std::make_pair(QString("K001"), 1));
    EXPECT_EQ(totais[1], std::make_pair(QString("K990"), 1));
}

TEST(SpedFrame, CountsFollowTheLinesActuallyWritten)
{
    TBloco_0 b0;
    prepara(b0);
    b0.Registro0001().IND_MOV = imComDados;
    b0.Registro0000().IND_ATIV = atOutros;
    for (const char *cod : {"A", "B", "C"}) {
        auto *item = b0.Registro0200New();
        item->COD_ITEM = cod;
    }
    // Before adds a line of its own; On drops the line of item B.
    b0.OnBeforeWriteRegistro0200 = [](QString &linha) { linha = "|ABC"; };
    // This callback sees the finished line. Emptying it removes the line and its count, so three
    // items created leave a count of 2 for 0200.
    b0.OnWriteRegistro0200 = [](QString &linha) {
        if (linha.startsWith("|0200|B|"))
            linha.clear();
    };
    b0.WriteAbertura();
    b0.WriteFechamento();
    const QStringList linhas = b0.Conteudo();
    EXPECT_FALSE(linhas.join("\n").contains("|0200|B|"));
    EXPECT_TRUE(linhas.contains("|ABC|"));
    EXPECT_EQ(b0.Contagem("0200"), 2);
    // The callback text lacks its last delimiter, yet "|ABC|" is expected. The count is 1 although
    // three items exist, so the callback runs once for the register type and not for each item.
    EXPECT_EQ(b0.Contagem("ABC"), 1);
    // 0000, 0001, 0005, 0100, ABC, two 0200, 0990.
    EXPECT_EQ(linhas.size(), 8);
    // The closing total counts its own line, the extra ABC line and not the dropped item.
    EXPECT_EQ(linhas.last(), "|0990|8|");
    // Every code written is listed for block 9, in layout order, extra codes last.
    QStringList codigos;
    for (const auto &[codigo, n] : b0.Totais())
        codigos << codigo + "=" + QString::number(n);
    EXPECT_EQ(codigos, QStringList({"0000=1", "0001=1", "0005=1", "0100=1", "0200=2", "0990=1", "ABC=1"}));
}

TEST(SpedFrame, LimpaRegistrosEmptiesTreesAndCounts)
{
    TBloco_0 b0;
    prepara(b0);
    b0.Registro0001().IND_MOV = imComDados;
    b0.Registro0150New();
    b0.Registro0175New();
    b0.Registro0000New()->NOME = "EMPRESA";
    // Writing first gives the block lines and counts, so the checks after LimpaRegistros prove
    // that they were really cleared.
    b0.WriteAbertura();
    b0.LimpaRegistros();
    EXPECT_EQ(b0.Registro0001().Registro0150.Count(), 0);
    EXPECT_EQ(b0.Registro0001().IND_MOV, imSemDados);
    EXPECT_TRUE(b0.Registro0000().NOME.isEmpty());
    EXPECT_EQ(b0.LinhasGravadas(), 0);
    EXPECT_EQ(b0.Contagem("0150"), 0);
    EXPECT_TRUE(b0.Conteudo().isEmpty());
    // The period survives on the block and comes back on the fresh 0000.
    EXPECT_EQ(b0.Registro0000().DT_INI, QDate(2024, 1, 1));
}

TEST(SpedFrame, ListSearchesByKey)
{
    TBloco_0 b0;
    auto *p = b0.Registro0150New();
    p->COD_PART = "C1";
    p->CNPJ = "11222333000181";
    auto *q = b0.Registro0150New();
    // The second participant has neither code nor CNPJ, so finding it proves that the CPF is
    // searched as well.
    q->CPF = "52998224725";
    const auto &lista = b0.Registro0001().Registro0150;
    EXPECT_TRUE(lista.LocalizaRegistro("11222333000181"));
    EXPECT_TRUE(lista.LocalizaRegistro("52998224725"));
    EXPECT_TRUE(lista.LocalizaRegistro("C1"));
    EXPECT_FALSE(lista.LocalizaRegistro("C2"));
    b0.Registro0450New()->TXT = "texto";
    b0.Registro0450New()->COD_INF = "X";
    const auto &textos = b0.Registro0001().Registro0450;
    // The flag selects the field compared: true for TXT, false for COD_INF. The result is the
    // position as text, counted from one, and is empty when nothing matches.
    EXPECT_EQ(textos.LocalizaRegistro("texto", true), "1");
    EXPECT_EQ(textos.LocalizaRegistro("X", false), "2");
    EXPECT_EQ(textos.LocalizaRegistro("Y", false), "");
    EXPECT_TRUE(textos.LocalizaRegistro("X"));
    b0.Registro0190New()->UNID = "UN";
    EXPECT_TRUE(b0.Registro0001().Registro0190.LocalizaRegistro("UN"));
    EXPECT_FALSE(b0.Registro0001().Registro0190.LocalizaRegistro("KG"));
}
