// The product window offscreen: leaving the price fields and the barcode field, as a user tabs
// through them, shows the recomputed values in the other fields.
#include "ProdutoFixture.h"

#include "registry/CadProduto.h"
#include "registry/ui/CadProdutoForm.h"

#include "support/Screenshot.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace registry;
using namespace registryui;

namespace registrytest {
namespace {

class CadProdutoPrecosJanela : public ProdutoTest {
protected:
    // The cast is unchecked, so campo must name a control that really is a line edit.
    static QLineEdit *edit(CadProdutoForm &f, const char *campo) { return static_cast<QLineEdit *>(f.controle(QString::fromLatin1(campo))); }
    // Taking the focus makes the field left behind run its recomputation, so each call also
    // finishes the previous one. The selection lets the typed keys replace the old text; an empty
    // texto sends no keys and changes nothing.
    static void digita(CadProdutoForm &f, const char *campo, const QString &texto)
    {
        QLineEdit *e = edit(f, campo);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, texto);
    }
};

TEST_F(CadProdutoPrecosJanela, LeavingThePriceFieldsInTheirOrder)
{
    produto(123, QStringLiteral("SABAO EM PO 1KG"), {{"PR_VENDA", "12"}, {"PR_CUSTO", "0"}, {"MARGEM", "0"}, {"CODBARRA", ""}});
    TFrmCadProduto logica(*dados);
    logica.abre(123);
    CadProdutoForm f(logica);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    digita(f, "PR_CUSTO", QStringLiteral("10"));
    digita(f, "PERC_CUSTO", QStringLiteral("10"));
    edit(f, "PR_CUSTO2")->setFocus(); // tabbed through
    digita(f, "MARGEM", QStringLiteral("50"));
    // Leaving MARGEM works out the sale price: 11 plus 50 % is 16.5.
    edit(f, "PR_VENDA")->setFocus();
    EXPECT_EQ(edit(f, "PR_CUSTO2")->text().replace(u',', u'.').toDouble(), 11.0);
    EXPECT_EQ(edit(f, "PR_VENDA")->text().replace(u',', u'.').toDouble(), 16.5);
    digita(f, "PR_VENDA", QStringLiteral("22"));
    // Entering CODBARRA leaves PR_VENDA, which turns 22 over 11 into margin 100. The barcode stays
    // blank until the next focus change fills it.
    digita(f, "CODBARRA", QString());
    edit(f, "DESCRICAO")->setFocus();
    EXPECT_EQ(edit(f, "MARGEM")->text().replace(u',', u'.').toDouble(), 100.0);
    EXPECT_EQ(edit(f, "CODBARRA")->text(), QStringLiteral("7770000001231"));
    testsupport::screenshot(&f, QStringLiteral("registry-CadProduto-precos"));
    logica.FormClose();
}

} // namespace
} // namespace registrytest
