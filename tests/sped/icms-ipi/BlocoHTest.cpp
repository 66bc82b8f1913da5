// Block H: the inventory lines by layout version, profile and period.
#include "GeradorTeste.h"
#include "platform/ui/QtPrinters.h"

#include <gtest/gtest.h>

using namespace testsped;

namespace {

// Builds one inventory with a single item and one H011, one H020 and one H030, adding parents
// before children. Both this and the expected strings below depend on these figures, so a change
// here must be carried into every test of the file.
void inventario(TBloco_H &h)
{
    h.RegistroH001New()->IND_MOV = imComDados;
    TRegistroH005 *inv = h.RegistroH005New();
    inv->DT_INV = QDate(2011, 12, 31);
    inv->VL_INV = 10;
    inv->MOT_INV = miBaixaCadastral;
    TRegistroH010 *item = h.RegistroH010New();
    item->COD_ITEM = "P1";
    item->UNID = "UN";
    item->QTD = 2.5;
    item->VL_UNIT = 1.234567;
    // The item value agrees with quantity times unit price: 2.5 x 1.234567 = 3.0864175, which
    // rounds to 3,09.
    item->VL_ITEM = base::Currency::fromString("3,09");
    h.RegistroH011New()->CNPJ = "11222333000181";
    h.RegistroH020New()->CST_ICMS = "060";
    h.RegistroH030New()->VL_FCP = 0.5;
}

} // namespace

TEST(SpedBlocoH, InventoryLinesFollowVersionProfileAndPeriod)
{
    struct Case {
        const char *nome;
        TDAZuVersaoLeiauteSPEDFiscal versao;
        TDAZuIndPerfil perfil;
        QDate inicio;
        // The whole expected line, so a motive field too many or too few fails as well. Version
        // 103 writes the motive for profile D but not for profile A, and there gives 05, although
        // inventario sets the motive that the last two rows expect as 03.
        const char *h005;
        // The helper adds one of each, so 3 means that all were written and 0 that the period
        // leaves them all out.
        int filhos; // H011, H020 and H030 lines
        int camposH010; // fields after REG: VL_ITEM_IR joins in 2015
    } cases[] = {
        {"103 profile D", vlVersao103, pfPerfilD, QDate(2012, 7, 1), "|H005|31122011|10,00|05|", 1, 9},
        {"103 profile A", vlVersao103, pfPerfilA, QDate(2012, 7, 1), "|H005|31122011|10,00|", 1, 9},
        {"118 June 2012", vlVersao118, pfPerfilA, QDate(2012, 6, 1), "|H005|31122011|10,00|", 0, 9},
        {"118 July 2012", vlVersao118, pfPerfilA, QDate(2012, 7, 1), "|H005|31122011|10,00|03|", 3, 9},
        {"118 2015", vlVersao118, pfPerfilA, QDate(2015, 1, 1), "|H005|31122011|10,00|03|", 3, 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nome);
        Gerador g(c.inicio);
        // Version and profile are set apart from the start date, so version 118 can be run over
        // three periods to show that the date decides too.
        g.sped.Bloco_0().Registro0000().COD_VER = c.versao;
        g.sped.Bloco_0().Registro0000().IND_PERFIL = c.perfil;
        inventario(g.sped.Bloco_H());
        const QByteArray bytes = g.salva();
        EXPECT_EQ(linhasDoRegistro(bytes, "H005").value(0), c.h005);
        EXPECT_EQ(linhasDoRegistro(bytes, "H011").size() + linhasDoRegistro(bytes, "H020").size()
                      + linhasDoRegistro(bytes, "H030").size(),
                  c.filhos);
        EXPECT_EQ(camposApos(linhasDoRegistro(bytes, "H010").value(0)), c.camposH010);
        // Recounts the totals, so a child left out of the block but still counted in block 9 would
        // show up here.
        EXPECT_EQ(confereArquivo(bytes), QStringList());
    }
}

TEST(SpedBlocoH, QuantitiesAlwaysWithCommaAndMoneyWithTheWritersSeparator)
{
    Gerador g(QDate(2024, 1, 1));
    inventario(g.sped.Bloco_H());
    const QString h010 = linhasDoRegistro(g.salva(), "H010").value(0);
    // Only the start of the line is compared; the fields after the ownership digit are left free.
    EXPECT_TRUE(h010.startsWith("|H010|P1|UN|2,500|1,234567|3,09|0|")) << h010.toStdString();
    Gerador ponto(QDate(2024, 1, 1));
    // The point reaches only the money field: 3,09 becomes 3.09, while 2,500 and 1,234567 keep
    // their comma.
    ponto.sped.SetDecimalSeparator(u'.');
    inventario(ponto.sped.Bloco_H());
    const QByteArray bytes = ponto.salva();
    EXPECT_TRUE(linhasDoRegistro(bytes, "H010").value(0).startsWith("|H010|P1|UN|2,500|1,234567|3.09|0|"));
    EXPECT_EQ(linhasDoRegistro(bytes, "H030").value(0), "|H030|0,000000|0,000000|0,000000|0,500000|");
}

// An inventory motive cast from outside its enumeration stops the file with a message naming the
// inventory, and leaves no file behind; where the layout has no motive field it is never read.
TEST(SpedBlocoH, MotiveOutsideItsTableStopsTheFile)
{
    Gerador g(QDate(2024, 1, 1));
    inventario(g.sped.Bloco_H());
    // The last motive that ConversoresTest pins is 5, so 6 is the first value past it, and the
    // message must quote that number.
    g.sped.Bloco_H().RegistroH001().RegistroH005.Items(0)->MOT_INV = static_cast<TDAZuMotInv>(6);
    try {
        g.sped.SaveFileTXT();
        ADD_FAILURE() << "no exception";
    } catch (const EDAZuSPEDFiscalException &e) {
        EXPECT_EQ(e.message(), "(H-005) O motivo do inventário \"6\" é inválido! Inventário de 31/12/2011");
    }
    EXPECT_FALSE(QFile::exists(g.dir.file("sped.txt")));
    EXPECT_FALSE(QFile::exists(g.dir.file("sped.txt.tmp")));

    // In June 2012 the line ends after the value, so even a stray 7 must pass without an
    // exception.
    Gerador antigo(QDate(2012, 6, 1));
    inventario(antigo.sped.Bloco_H());
    antigo.sped.Bloco_H().RegistroH001().RegistroH005.Items(0)->MOT_INV = static_cast<TDAZuMotInv>(7);
    EXPECT_EQ(linhasDoRegistro(antigo.salva(), "H005").value(0), "|H005|31122011|10,00|");
}
