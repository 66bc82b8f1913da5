// The Sintegra generation on fixture documents: which documents become which registers, the file
// recounted from its text, the date messages, and a generation refused whole.
#include "FixtureSintegra.h"

#include "bookkeeping/Sintegra.h"

#include "support/Artifacts.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace bookkeepingtest;
using namespace sintegratest;
using Kind = testsupport::ScriptedDialogs::Kind;

namespace {

// Shared steps of the cases below: mes() fills the tables with a month, gera() runs the form and
// returns the path, confereArquivo reads that file back, and doTipo picks the lines of one
// register out of what was read. The connection, the session and the folder pasta come from the
// base.
class Sintegra : public SintegraBase {
protected:
    // Generates March 2025 through "Gerar" and returns the file's path.
    QString gera(bookkeeping::TfrmSintegra &tela, bool inventario = false)
    {
        // FormShow fills the form with its own defaults, so it has to run before the fields are
        // set; run afterwards it would overwrite them. Its inventory date is 31/12/2024, for
        // example, where the cases here want 31/03/2025.
        tela.FormShow();
        tela.MaskEdit1 = QStringLiteral("01/03/2025");
        tela.MaskEdit2 = QStringLiteral("31/03/2025");
        tela.MaskEdit3 = QStringLiteral("31/03/2025");
        tela.CheckBox1 = inventario;
        // The expected message is registered before the click, since the form shows it while
        // Button1Click is still running.
        testsupport::ScriptedDialogs dialogos;
        dialogos.expect(Kind::Information, {}, QStringLiteral("Geração concluída"));
        EXPECT_TRUE(tela.Button1Click()) << dialogos.texts().join(u'\n').toStdString();
        // The name is month and year without a separator, so March 2025 gives 032025.txt, in a
        // Sintegra folder below the test's own.
        const QString caminho = QDir(pasta.path()).filePath(QStringLiteral("Sintegra/032025.txt"));
        EXPECT_EQ(tela.arquivo, caminho);
        testsupport::guardaArquivoArtefato(QStringLiteral("sintegra/%1.txt").arg(testsupport::nomeDoCaso()), caminho);
        return caminho;
    }

    // Lines of one register in file order, chosen by prefix. Lines of 61R begin with "61" too, so
    // asking for "61" drops them and asking for "61R" gives just them; without this the 61 counts
    // would include the monthly summary.
    QStringList doTipo(const ArquivoLido &lido, const QString &tipo)
    {
        QStringList saida;
        for (const QString &l : lido.linhas)
            if (l.startsWith(tipo) && (tipo == u"61R" || !l.startsWith(QStringLiteral("61R"))))
                saida << l;
        return saida;
    }

    // A month of documents: a taxed purchase, a purchase with ST, an exit NF-e with two CFOPs,
    // two NFC-e of one day and rate, and documents the file must leave out.
    void mes()
    {
        db::Connection &c = connection();
        // The second argument is the unit cost that the inventory test multiplies by: 2,50 for
        // product 1, 10,00 for product 2 and 4,00 for product 3.
        produtoFiscal(1, 2.5, "102", "000");
        produtoFiscal(2, 10, "500", "060");
        produtoFiscal(3, 4, "102", "000");
        // The number has seven digits while the field of register 50 holds six; the test expects
        // the last six, 234567.
        compra(c, {{"ID", 1}, {"FORNECEDOR", 10}, {"NR_NOTA", "1234567"}, {"DTENTRADA", QDate(2025, 3, 5)}, {"TOTAL", 118}});
        // The stock follows E_MEDIO, not QTD: the refusal case with QTD 1 and E_MEDIO 1e10 fails
        // on the quantity of register 74. Here both are 40.
        itemCompra(c, {{"ID", 1}, {"FK_COMPRA", 1}, {"ITEM", 1}, {"FK_PRODUTO", 1}, {"QTD", 40}, {"E_MEDIO", 40},
                       {"VL_ITEM", 100}, {"BASE_ICMS", 100}, {"ALIQ_ICMS", 18}, {"VL_ICMS", 18}});
        compra(c, {{"ID", 2}, {"FORNECEDOR", 10}, {"NR_NOTA", "88"}, {"DTENTRADA", QDate(2025, 3, 6)}, {"TOTAL_ST", 9},
                   {"TOTAL", 59}});
        // BASE_ST 60 and VL_ST 9 are what register 53 must show, as 6000 and 900 in cents.
        itemCompra(c, {{"ID", 2}, {"FK_COMPRA", 2}, {"ITEM", 1}, {"FK_PRODUTO", 2}, {"QTD", 5}, {"E_MEDIO", 5},
                       {"VL_ITEM", 50}, {"BASE_ST", 60}, {"VL_ST", 9}, {"CFOP", "1403"}, {"CST_ICM", "060"}});
        // Another company's purchase with ST, and a cancelled one: neither in the file.
        compra(c, {{"ID", 3}, {"EMPRESA", 2}, {"FORNECEDOR", 10}, {"NR_NOTA", "90"}, {"DTENTRADA", QDate(2025, 3, 6)},
                   {"TOTAL_ST", 9}});
        itemCompra(c, {{"ID", 3}, {"FK_COMPRA", 3}, {"EMPRESA", 2}, {"FK_PRODUTO", 2}, {"VL_ITEM", 50}, {"BASE_ST", 60},
                       {"VL_ST", 9}});
        compra(c, {{"ID", 4}, {"FORNECEDOR", 10}, {"NR_NOTA", "91"}, {"STATUS", "C"}, {"DTENTRADA", QDate(2025, 3, 6)}});
        itemCompra(c, {{"ID", 4}, {"FK_COMPRA", 4}, {"FK_PRODUTO", 1}, {"VL_ITEM", 50}});

        nfe(c, {{"CODIGO", 1}, {"NUMERO", 55}, {"ID_CLIENTE", 11}, {"DATA_EMISSAO", QDate(2025, 3, 15)}});
        // No CFOP is given, so the builder's default applies, which the test reads back as 5102.
        // The second item sets 5405, and this difference splits the one document into two lines of
        // register 50.
        itemNFe(c, {{"CODIGO", 1}, {"FKNFE", 1}, {"ITEM", 1}, {"ID_PRODUTO", 1}, {"QTD", 4}, {"TOTAL", 20},
                    {"FRETE", 2}, {"BASE_ICMS", 22}, {"ALIQ_ICMS", 18}, {"VALOR_ICMS", 3.96}});
        itemNFe(c, {{"CODIGO", 2}, {"FKNFE", 1}, {"ITEM", 2}, {"ID_PRODUTO", 2}, {"QTD", 1}, {"TOTAL", 15},
                    {"CFOP", "5405"}, {"CST", "060"}});
        // Series 920 goes to register 61, a cancelled NF-e nowhere.
        nfe(c, {{"CODIGO", 2}, {"NUMERO", 7}, {"SERIE", "920"}, {"ID_CLIENTE", 11}, {"DATA_EMISSAO", QDate(2025, 3, 20)}});
        // Product 3 appears in no other document of the month, so its lines in 61R and 75 can only
        // come from this series-920 note.
        itemNFe(c, {{"CODIGO", 3}, {"FKNFE", 2}, {"ITEM", 1}, {"ID_PRODUTO", 3}, {"QTD", 1}, {"TOTAL", 8}});
        nfe(c, {{"CODIGO", 3}, {"NUMERO", 56}, {"SITUACAO", "3"}, {"ID_CLIENTE", 11}, {"DATA_EMISSAO", QDate(2025, 3, 15)}});
        itemNFe(c, {{"CODIGO", 4}, {"FKNFE", 3}, {"ID_PRODUTO", 1}, {"QTD", 1}, {"TOTAL", 5}});

        // Number, key and item code share n, which gives the consecutive numbers 10 and 11. With
        // the same day and rate they must merge into one register 61 line of 20,00, and into 4
        // units of product 1 in 61R.
        for (int n : {10, 11}) {
            nfce(c, {{"CODIGO", n}, {"NUMERO", n}, {"DATA_EMISSAO", QDate(2025, 3, 20)}});
            itemNFCe(c, {{"CODIGO", n}, {"FKVENDA", n}, {"ID_PRODUTO", 1}, {"QTD", 2}, {"VALOR_ITEM", 10}, {"TOTAL", 10},
                         {"BASE_ICMS", 10}, {"ALIQ_ICMS", 18}, {"VALOR_ICMS", 1.8}});
        }
        nfce(c, {{"CODIGO", 12}, {"NUMERO", 12}, {"SITUACAO", "C"}, {"DATA_EMISSAO", QDate(2025, 3, 20)}});
        // The 9 units are there to be noticed: if the cancelled document counted, product 1 would
        // show 13 units in 61R instead of 4, and 23 in stock instead of 32.
        itemNFCe(c, {{"CODIGO", 12}, {"FKVENDA", 12}, {"ID_PRODUTO", 1}, {"QTD", 9}, {"TOTAL", 90}});
        c.commit();
    }
};

} // namespace

TEST_F(Sintegra, EmptyPeriodGivesThreeLines)
{
    bookkeeping::TfrmSintegra tela(connection(), sessao);
    const ArquivoLido lido = confereArquivo(gera(tela));
    // With no documents the file is the two header lines, 10 and 11, and a single totals line.
    ASSERT_EQ(lido.linhas.size(), 3);
    // Two characters of type, 14 of CNPJ and 14 of IE put the first total at position 30. Type 99
    // is the grand total, and its count of 3 includes the totals line itself.
    EXPECT_EQ(lido.linhas[2].mid(30, 10), QStringLiteral("9900000003"));
    // The last character is the number of type 90 lines.
    EXPECT_EQ(lido.linhas[2].right(1), QStringLiteral("1"));
    EXPECT_EQ(tela.Memo1, lido.linhas);
}

TEST_F(Sintegra, MonthOfDocuments_RegistersAndTotals)
{
    mes();
    bookkeeping::TfrmSintegra tela(connection(), sessao);
    const ArquivoLido lido = confereArquivo(gera(tela));
    EXPECT_EQ(tela.Memo1, lido.linhas);

    EXPECT_EQ(lido.linhas[0].mid(2, 14), QStringLiteral("12345678000195"));
    // Text fields are left-aligned and padded with blanks: nine digits of IE and five blanks make
    // 14.
    EXPECT_EQ(lido.linhas[0].mid(16, 14), QStringLiteral("123456789     "));
    EXPECT_EQ(lido.linhas[0].right(3), QStringLiteral("331"));
    // Two characters of type and a street field of 34, so the 18 letters of the address are
    // followed by 16 blanks.
    EXPECT_EQ(lido.linhas[1].left(36), QStringLiteral("11RUA XV DE NOVEMBRO                "));

    // Two purchases and the NF-e's two CFOP groups; the other company's and the cancelled
    // documents are not there.
    const QStringList r50 = doTipo(lido, QStringLiteral("50"));
    // One line for each document and CFOP: purchases 1234567 and 88, then NF-e 55 under 5102 and
    // under 5405. The series-920 note is left to register 61.
    ASSERT_EQ(r50.size(), 4);
    EXPECT_EQ(r50[0].mid(2, 14), QStringLiteral("98765432000110"));
    EXPECT_EQ(r50[0].mid(16, 14), QStringLiteral("987654321     "));
    EXPECT_EQ(r50[0].mid(45, 6), QStringLiteral("234567"));
    // T marks a document issued by a third party, as a purchase is; the company's own NF-e carry
    // P.
    EXPECT_EQ(r50[0].mid(55, 1), QStringLiteral("T"));
    // Positions 56 to 120 are five amounts of 13 digits with two implied decimals: total 100,00,
    // base 100,00, ICMS 18,00 and two zeros.
    EXPECT_EQ(r50[0].mid(56, 65), QStringLiteral("0000000010000" "0000000010000" "0000000001800" "0000000000000"
                                                 "0000000000000" "1800").left(65));
    // The NF-e to a customer without IE: "ISENTO"; its item value with its freight.
    const QStringList nfe = r50.filter(QStringLiteral("ISENTO"));
    ASSERT_EQ(nfe.size(), 2);
    // Eleven characters across three fields: number 000055, CFOP 5102 and issuer P.
    EXPECT_EQ(nfe[0].mid(45, 11), QStringLiteral("0000555102P"));
    // The item's 20,00 plus its freight of 2,00 gives 22,00, written as 2200.
    EXPECT_EQ(nfe[0].mid(56, 13), QStringLiteral("0000000002200"));
    EXPECT_EQ(nfe[1].mid(51, 4), QStringLiteral("5405"));
    // Position 108 is the fifth amount, 56 + 4 x 13. The 5405 item has no ICMS base, so its whole
    // 15,00 is expected there.
    EXPECT_EQ(nfe[1].mid(108, 13), QStringLiteral("0000000001500"));

    // Register 53: only this company's purchase with ST; the participant IE as it is.
    const QStringList r53 = doTipo(lido, QStringLiteral("53"));
    ASSERT_EQ(r53.size(), 1);
    EXPECT_EQ(r53[0].mid(45, 6), QStringLiteral("000088"));
    EXPECT_EQ(r53[0].mid(56, 26), QStringLiteral("0000000006000" "0000000000900"));

    // Register 54 has a line per item: one for each of the two purchases and two for NF-e 55.
    EXPECT_EQ(doTipo(lido, QStringLiteral("54")).size(), 4);
    // One 61 line for the day's two NFC-e and one for the series-920 NF-e.
    const QStringList r61 = doTipo(lido, QStringLiteral("61"));
    ASSERT_EQ(r61.size(), 2);
    // The first and last numbers stand side by side, 000010 and 000011, so this text picks the
    // line that joins the two NFC-e.
    const QStringList nfce = r61.filter(QStringLiteral("000010000011"));
    ASSERT_EQ(nfce.size(), 1);
    EXPECT_EQ(nfce[0].mid(57, 13), QStringLiteral("0000000002000"));
    // The month's summary: product 1 from both NFC-e in one line, product 3 from the NF-e.
    const QStringList r61R = doTipo(lido, QStringLiteral("61R"));
    ASSERT_EQ(r61R.size(), 2);
    // After the three characters "61R" come six of month and year, 14 of product code and 13 of
    // quantity with three decimals: 2 + 2 units read as 4000.
    EXPECT_EQ(r61R[0].mid(3, 6 + 14 + 13), QStringLiteral("0320251             0000000004000"));
    // Products of registers 54 and 61, once each; no inventory asked.
    EXPECT_EQ(doTipo(lido, QStringLiteral("75")).size(), 3);
    EXPECT_EQ(lido.porTipo.value(QStringLiteral("74")), 0);
    // This month's totals need two type 90 lines, where the empty period needed one.
    EXPECT_EQ(lido.porTipo.value(QStringLiteral("90")), 2);
}

TEST_F(Sintegra, InventoryOnlyWhenTicked_ValueIsQuantityTimesCost)
{
    mes();
    // An entry NF-e on the inventory date counts, as the other sources do.
    nfe(connection(), {{"CODIGO", 9}, {"NUMERO", 90}, {"CFOP", 1102}, {"MOVIMENTO", "E"}, {"ID_CLIENTE", 10},
                       {"DATA_EMISSAO", QDate(2025, 3, 31)}});
    // Product 3 would otherwise have only its exit of 1 unit. These 3 units, dated on the
    // inventory day itself, bring it to 2, so leaving that day out of the count would show at
    // once.
    itemNFe(connection(), {{"CODIGO", 9}, {"FKNFE", 9}, {"ID_PRODUTO", 3}, {"QTD", 3}, {"TOTAL", 12}, {"CFOP", "1102"}});
    connection().commit();
    bookkeeping::TfrmSintegra tela(connection(), sessao);
    const ArquivoLido lido = confereArquivo(gera(tela, true));
    const QStringList r74 = doTipo(lido, QStringLiteral("74"));
    // Product 1: 40 in, 4 by NF-e and 4 by NFC-e out = 32 at 2,50; product 2: 5 in, 1 out = 4 at
    // 10,00; product 3: 3 in on the date itself, 1 out by the series-920 NF-e = 2 at 4,00.
    ASSERT_EQ(r74.size(), 3);
    // Date as year, month, day, then 14 characters of code, the quantity with three decimals and
    // the value with two: 32 units are 32000, and 32 x 2,50 = 80,00 is 8000.
    EXPECT_EQ(r74[0].mid(2, 8 + 14 + 13 + 13), QStringLiteral("202503311             0000000032000" "0000000008000"));
    EXPECT_EQ(r74[1].mid(10, 14 + 13 + 13), QStringLiteral("2             0000000004000" "0000000004000"));
    EXPECT_EQ(r74[2].mid(10, 14 + 13 + 13), QStringLiteral("3             0000000002000" "0000000000800"));
    // The state follows the possession code, one character, and the holder's CNPJ and IE, 14 each:
    // 50 + 1 + 28 = 79.
    EXPECT_EQ(r74[0].mid(79, 2), QStringLiteral("PR"));
}

// The stock at a date inside the period: movements before the period count with the period's own
// up to the date; a purchase counts in the stock when it is fiscal, in registers 50 and 54 when
// it is of model 55, whichever the other.
TEST_F(Sintegra, InventoryInsideThePeriod_CountsEarlierMonthsAndOnlyFiscalPurchases)
{
    db::Connection &c = connection();
    produtoFiscal(1, 2.5, "102", "000");
    // The id doubles as the note number, so a line of register 50 tells which purchase it came
    // from. The item value stays at 10 whatever the quantity, which keeps it apart from the
    // inventory value, taken from the product's cost.
    const auto compraDe = [&](int id, const QDate &data, double qtd, const char *modelo, const char *fiscal) {
        compra(c, {{"ID", id}, {"FORNECEDOR", 10}, {"NR_NOTA", QString::number(id)}, {"DTENTRADA", data},
                   {"MODELO", modelo}, {"EHFISCAL", fiscal}});
        itemCompra(c, {{"ID", id}, {"FK_COMPRA", id}, {"FK_PRODUTO", 1}, {"QTD", qtd}, {"E_MEDIO", qtd}, {"VL_ITEM", 10}});
    };
    compraDe(1, QDate(2025, 2, 10), 10, "55", "S");   // before the period: stock
    // The quantities differ in size so that a purchase counted by mistake is recognisable in the
    // total: this one would turn the expected 14 into 114, and purchase 4 would turn it into 1014.
    compraDe(2, QDate(2025, 3, 10), 100, "55", "N");  // 50 and 54, no stock
    compraDe(3, QDate(2025, 3, 12), 7, "01", "S");    // stock only
    compraDe(4, QDate(2025, 3, 20), 1000, "55", "S"); // 50 and 54, after the inventory date
    compraDe(5, QDate(2025, 4, 1), 1000, "55", "S");  // after both
    nfce(c, {{"CODIGO", 1}, {"NUMERO", 1}, {"DATA_EMISSAO", QDate(2025, 2, 20)}});
    itemNFCe(c, {{"CODIGO", 1}, {"FKVENDA", 1}, {"ID_PRODUTO", 1}, {"QTD", 1}, {"VALOR_ITEM", 10}, {"TOTAL", 10}});
    nfe(c, {{"CODIGO", 1}, {"NUMERO", 5}, {"ID_CLIENTE", 11}, {"DATA_EMISSAO", QDate(2025, 2, 25)}});
    itemNFe(c, {{"CODIGO", 1}, {"FKNFE", 1}, {"ID_PRODUTO", 1}, {"QTD", 2}, {"TOTAL", 20}});
    c.commit();

    bookkeeping::TfrmSintegra tela(connection(), sessao);
    tela.FormShow();
    tela.CheckBox1 = true;
    tela.MaskEdit3 = QStringLiteral("15/03/2025");
    // The period goes in as arguments here, not through the button, so no closing message is
    // scripted; the inventory still takes its tick and its date from the form.
    tela.gera(QDate(2025, 3, 1), QDate(2025, 3, 31));
    testsupport::guardaArquivoArtefato(QStringLiteral("sintegra/%1.txt").arg(testsupport::nomeDoCaso()), tela.arquivo);
    const ArquivoLido lido = confereArquivo(tela.arquivo);
    const QStringList r50 = doTipo(lido, QStringLiteral("50"));
    // Purchases 2 and 4 remain: 1 and 5 lie outside March, and 3 is of model 01.
    ASSERT_EQ(r50.size(), 2);
    EXPECT_EQ(r50[0].mid(45, 6), QStringLiteral("000002"));
    EXPECT_EQ(r50[1].mid(45, 6), QStringLiteral("000004"));
    EXPECT_EQ(doTipo(lido, QStringLiteral("54")).size(), 2);
    // 10 in February, 1 and 2 out in February, 7 in on 12 March: 14 at 2,50.
    const QStringList r74 = doTipo(lido, QStringLiteral("74"));
    ASSERT_EQ(r74.size(), 1);
    // 10 - 1 - 2 + 7 = 14 units, and 14 x 2,50 = 35,00 is written as 3500.
    EXPECT_EQ(r74[0].mid(2, 8 + 14 + 13 + 13), QStringLiteral("202503151             0000000014000" "0000000003500"));
    EXPECT_EQ(doTipo(lido, QStringLiteral("75")).size(), 1);
}

TEST_F(Sintegra, SameMonthTwiceReplacesTheFile)
{
    bookkeeping::TfrmSintegra tela(connection(), sessao);
    // The first run has no documents and leaves three lines, so a longer file after the second run
    // must hold the new month.
    gera(tela);
    mes();
    const ArquivoLido lido = confereArquivo(gera(tela));
    EXPECT_GT(lido.linhas.size(), 3);
}

TEST_F(Sintegra, DateMessages)
{
    // The text of both date fields as typed, the message it must raise and the field that must get
    // the focus afterwards.
    struct Caso {
        const char *inicio, *fim, *mensagem;
        bookkeeping::TfrmSintegra::Foco foco;
    };
    using Foco = bookkeeping::TfrmSintegra::Foco;
    // In order: an end left blank in its mask, a start that is no calendar day, an end before the
    // start, and an end after the fixture's current date. The first two share a message and put
    // the focus on the start, even when the end is the bad one.
    const Caso casos[]{
        {"01/03/2025", "  /  /    ", "Intervalo de datas inválido.", Foco::Inicio},
        {"31/02/2025", "31/03/2025", "Intervalo de datas inválido.", Foco::Inicio},
        {"01/04/2025", "31/03/2025", "Data Final não pode ser menor que a inicial", Foco::Fim},
        {"01/04/2025", "11/04/2025", "Data Final não pode ser maior que a data atual", Foco::Fim},
    };
    bookkeeping::TfrmSintegra tela(connection(), sessao);
    tela.FormShow();
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.mensagem);
        tela.MaskEdit1 = QString::fromUtf8(k.inicio);
        tela.MaskEdit2 = QString::fromUtf8(k.fim);
        testsupport::ScriptedDialogs dialogos;
        dialogos.expect(Kind::Error, {}, QString::fromUtf8(k.mensagem));
        EXPECT_FALSE(tela.Button1Click());
        EXPECT_EQ(dialogos.shown().value(0).caption, QStringLiteral("Erro"));
        EXPECT_EQ(tela.foco, k.foco);
    }
    // Four refusals in a row must leave no trace on disk, not even the folder the file would go
    // into.
    EXPECT_FALSE(QDir(pasta.path()).exists(QStringLiteral("Sintegra")));
}

TEST_F(Sintegra, FormShowDefaults)
{
    // Two blanks, not an empty text: an IE made of blanks must count as missing and show as
    // ISENTO.
    executa(QStringLiteral("update empresa set ie = '  ' where codigo = 1"));
    bookkeeping::TfrmSintegra tela(connection(), sessao);
    tela.FormShow();
    connection().rollback();
    EXPECT_EQ(tela.Edit2, QStringLiteral("12.345.678/0001-95"));
    EXPECT_EQ(tela.Edit3, QStringLiteral("ISENTO"));
    EXPECT_EQ(tela.MaskEdit1, QStringLiteral("01/03/2025"));
    EXPECT_EQ(tela.MaskEdit2, QStringLiteral("31/03/2025"));
    // The inventory date has a default of its own, the last day of the year before the period, not
    // the end of the period.
    EXPECT_EQ(tela.MaskEdit3, QStringLiteral("31/12/2024"));
}

// A value the file cannot hold stops the generation: the message names the register, the
// document and the field, and the file of an earlier generation stays as it was.
TEST_F(Sintegra, RefusedValueWritesNoFile)
{
    bookkeeping::TfrmSintegra tela(connection(), sessao);
    const QString caminho = gera(tela);
    QFile arquivo(caminho);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    // The bytes of a good file are kept as the reference that each refused run is compared with.
    const QByteArray antes = arquivo.readAll();
    arquivo.close();

    // Each case fills the tables with prepara, then expects every fragment in trechos within one
    // message. The tick for the inventory is off unless a case asks for it.
    struct Caso {
        const char *nome;
        std::function<void()> prepara;
        QStringList trechos;
        bool inventario = false;
    };
    const QList<Caso> casos{
        {"negative item value",
         [] {
             produtoFiscal(1, 2.5, "102", "000");
             compra(connection(), {{"ID", 1}, {"FORNECEDOR", 10}, {"NR_NOTA", "321"}, {"DTENTRADA", QDate(2025, 3, 5)}});
             itemCompra(connection(), {{"ID", 1}, {"FK_COMPRA", 1}, {"FK_PRODUTO", 1}, {"VL_ITEM", -5}});
         },
         {"Registro 50 (nota 321, série 1, modelo 55, compra)", "Valor total", "negativo"}},
        {"item 991",
         [] {
             produtoFiscal(1, 2.5, "102", "000");
             nfe(connection(), {{"CODIGO", 1}, {"NUMERO", 77}, {"ID_CLIENTE", 11}, {"DATA_EMISSAO", QDate(2025, 3, 15)}});
             // 990 is the highest number an item may carry in register 54, so 991 is the first one
             // refused.
             itemNFe(connection(), {{"CODIGO", 1}, {"FKNFE", 1}, {"ITEM", 991}, {"ID_PRODUTO", 1}, {"TOTAL", 1}});
         },
         {"Registro 54 (nota 77, série 1, modelo 55, NF-e emitida)", "990"}},
        {"purchase without registered supplier",
         [] {
             produtoFiscal(1, 2.5, "102", "000");
             // Supplier 10 of the other cases is registered, 999 is not, so register 50 has no
             // participant to describe.
             compra(connection(), {{"ID", 1}, {"FORNECEDOR", 999}, {"NR_NOTA", "5"}, {"DTENTRADA", QDate(2025, 3, 5)}});
             itemCompra(connection(), {{"ID", 1}, {"FK_COMPRA", 1}, {"FK_PRODUTO", 1}, {"VL_ITEM", 5}});
         },
         {"Registro 50 (nota 5", "fornecedor"}},
        {"negative month of a product in consumer documents",
         [] {
             produtoFiscal(1, 2.5, "102", "000");
             nfce(connection(), {{"CODIGO", 1}, {"NUMERO", 1}, {"DATA_EMISSAO", QDate(2025, 3, 20)}});
             // The -5 stands beside 10 in OUTROS, which together make a positive 5; the refusal
             // must still come from the product's gross value in 61R.
             itemNFCe(connection(), {{"CODIGO", 1}, {"FKVENDA", 1}, {"ID_PRODUTO", 1}, {"QTD", 1}, {"VALOR_ITEM", -5},
                                     {"OUTROS", 10}});
         },
         {"Registro 61R (produto 1 em 03/2025)", "Valor bruto", "negativo"}},
        {"stock too large for its field",
         [] {
             produtoFiscal(1, 2.5, "102", "000");
             compra(connection(), {{"ID", 1}, {"FORNECEDOR", 10}, {"NR_NOTA", "6"}, {"DTENTRADA", QDate(2025, 3, 5)}});
             // 1e10 units have 11 digits, and three decimals make 14, one more than the field of
             // 13 takes.
             itemCompra(connection(), {{"ID", 1}, {"FK_COMPRA", 1}, {"FK_PRODUTO", 1}, {"QTD", 1}, {"E_MEDIO", 1e10},
                                       {"VL_ITEM", 5}});
         },
         {"Registro 74 (produto 1)", "Quantidade", "não cabe"},
         true},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        // Rows left from the case before would raise their own refusal first and hide the one
        // under test.
        limpaDocumentos();
        k.prepara();
        connection().commit();
        // One form serves all the cases, so the tick is set anew each time; the March dates are
        // still those that gera() entered.
        tela.CheckBox1 = k.inventario;
        testsupport::ScriptedDialogs dialogos;
        // The script is given the fixed start of the message; the part that changes is checked
        // below, fragment by fragment.
        dialogos.expect(Kind::Error, {}, QStringLiteral("Erro ao gerar arquivo do sintegra!\rErro: "));
        EXPECT_FALSE(tela.Button1Click());
        for (const QString &trecho : k.trechos)
            EXPECT_TRUE(dialogos.texts().value(0).contains(trecho)) << dialogos.texts().value(0).toStdString();
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
        // Byte for byte the same file shows that the refusal came before anything was written over
        // it.
        EXPECT_EQ(arquivo.readAll(), antes);
        arquivo.close();
    }
}
