// A small complete EFD ICMS/IPI file (blocks 0 and H filled, the others framed) compared line by
// line with a hand-checked text, and recounted from its bytes.
#include "GeradorTeste.h"
#include "platform/ui/QtPrinters.h"

#include <gtest/gtest.h>

using namespace testsped;

namespace {

// Fills a generator with the company's registrations and a small inventory, saves it and checks
// the result in two ways. The saved text must equal the literal below line by line once that has
// gone through crlf, and confereArquivo must find nothing to list in the same bytes. The New calls
// of block H take no parent, so the inventory, its item and the item's tax are created in that
// order.
void preencheBlocoH(TBloco_H &h)
{
    h.RegistroH001New()->IND_MOV = imComDados;
    TRegistroH005 *inv = h.RegistroH005New();
    inv->DT_INV = QDate(2023, 12, 31);
    inv->VL_INV = base::Currency::fromString("1234,50");
    TRegistroH010 *item = h.RegistroH010New();
    item->COD_ITEM = "P1";
    item->UNID = "UN";
    item->QTD = 100;
    item->VL_UNIT = 12.345;
    // 100 units at 12.345 give 1234.50, the same total as the inventory's VL_INV.
    item->VL_ITEM = base::Currency::fromString("1234,50");
    TRegistroH020 *icms = h.RegistroH020New();
    icms->CST_ICMS = "000";
    icms->BC_ICMS = base::Currency::fromString("1234,50");
    // 18% of 1234.50 is 222.21.
    icms->VL_ICMS = base::Currency::fromString("222,21");
}

const char *const kCompleto = R"(|0000|019|0|01012024|31012024|EMPRESA TESTE LTDA|11222333000181||SP|110042490114|3550308|||A|1|
|0001|0|
|0005|LOJA TESTE|01310100|AV PAULISTA|1000||BELA VISTA|1133334444||loja@teste.com.br|
|0100|CONTADOR|52998224725|1SP123456||01310100|RUA A|10||CENTRO||||3550308|
|0150|C1|CLIENTE UM|01058|33000167000101||ISENTO|3304557||RUA B|20||CENTRO|
|0175|15012024|03|NOME ANTIGO|
|0190|UN|UNIDADE|
|0200|P1|PRODUTO UM|7891234567895||UN|00|22030000||||18,00|0300700|
|0220|CX|12,000000|17891234567892|
|0990|10|
|B001|1|
|B990|2|
|C001|1|
|C990|2|
|D001|1|
|D990|2|
|E001|1|
|E990|2|
|G001|1|
|G990|2|
|H001|0|
|H005|31122023|1234,50|01|
|H010|P1|UN|100,000|12,345000|1234,50|0||||0,00|
|H020|000|1234,50|222,21|
|H990|5|
|K001|1|
|K990|2|
|1001|1|
|1990|2|
|9001|0|
|9900|0000|1|
|9900|0001|1|
|9900|0005|1|
|9900|0100|1|
|9900|0150|1|
|9900|0175|1|
|9900|0190|1|
|9900|0200|1|
|9900|0220|1|
|9900|0990|1|
|9900|B001|1|
|9900|B990|1|
|9900|C001|1|
|9900|C990|1|
|9900|D001|1|
|9900|D990|1|
|9900|E001|1|
|9900|E990|1|
|9900|G001|1|
|9900|G990|1|
|9900|H001|1|
|9900|H005|1|
|9900|H010|1|
|9900|H020|1|
|9900|H990|1|
|9900|K001|1|
|9900|K990|1|
|9900|1001|1|
|9900|1990|1|
|9900|9001|1|
|9900|9900|33|
|9900|9990|1|
|9900|9999|1|
|9990|36|
|9999|65|
)";

} // namespace

TEST(SpedComp, SmallCompleteFileMatchesTheHandCheckedText)
{
    Gerador g;
    cadastrosDaEmpresa(g.sped.Bloco_0());
    preencheBlocoH(g.sped.Bloco_H());
    const QByteArray bytes = g.salva();
    const QStringList obtidas = QString::fromLatin1(bytes).split("\r\n");
    const QStringList esperadas = QString::fromLatin1(crlf(kCompleto)).split("\r\n");
    // Stops here on a different line count, because the loop indexes both lists by the size of the
    // first.
    ASSERT_EQ(obtidas.size(), esperadas.size());
    for (int i = 0; i < obtidas.size(); ++i)
        EXPECT_EQ(obtidas.at(i), esperadas.at(i)) << "linha " << i + 1;
    EXPECT_EQ(confereArquivo(bytes), QStringList());
    EXPECT_EQ(g.erros, QStringList());
}
