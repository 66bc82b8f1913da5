// Letters typed by mistake into the order-entry screen's quantity, price, discount and surcharge
// fields: each refuses them and no other field of the screen changes.
#include "support/venda/VendaAbertaFixture.h"
#include "sale/Cadvenda.h"
#include "sale/ui/CadvendaForm.h"
#include "support/LetrasNosNumeros.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace sale;
using saleui::CadvendaForm;

namespace saletest {
namespace {

class LetrasNosNumeros : public VendaAbertaTest {};

TEST_F(LetrasNosNumeros, Pedido_EveryNumberFieldRefusesLetters)
{
    TfrmCadvenda logica(*dados, *estoque);
    logica.FormCreate();
    CadvendaForm form(logica);
    logica.FormShow();
    form.aplica();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QList<QLineEdit *> campos = testsupport::camposNumericos(
        form, {form.edtQtd, form.edtPreco, form.edtPercDesconto, form.edtDesconto, form.edtPercAcrescimo, form.edtAcrescimo});
    int n = 0;
    EXPECT_EQ(testsupport::digitaLetras(form, campos, &n).join(u'\n').toStdString(), std::string());
    EXPECT_GE(n, 2);
    EXPECT_TRUE(form.isVisible());
}

} // namespace
} // namespace saletest
