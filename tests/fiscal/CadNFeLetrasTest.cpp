// Letters typed by mistake into the NF-e editor's number and amount fields, tab by tab: each
// refuses them as they are typed and no other field of the editor changes.
#include "CadNFeFixture.h"

#include "fiscal/CadNFe.h"
#include "fiscal/ui/CadNFeForm.h"
#include "support/LetrasNosNumeros.h"

#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using cadnfetest::CadNFe;

TEST_F(CadNFe, LettersInTheNumberFieldsAreRefusedAndNothingElseChanges)
{
    fiscal::TfrmCadNFe t = novaNota();
    fiscalui::CadNFeForm f(*dados, t);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    const QList<QLineEdit *> campos{f.edtProduto, f.edtQtd,   f.edtNumero, f.edtCliente, f.edtFrete, f.edtSeguro,
                                    f.edtOutras,  f.edtDesconto, f.edtQVol,  f.edtPesoL,   f.edtPesoB, f.edtTransportador};
    int total = 0;
    for (int aba = 0; aba < f.pgRodape->count(); ++aba) {
        SCOPED_TRACE(f.pgRodape->tabText(aba).toStdString());
        f.pgRodape->setCurrentIndex(aba);
        int n = 0;
        EXPECT_EQ(testsupport::digitaLetras(f, campos, &n).join(u'\n').toStdString(), std::string());
        total += n;
    }
    EXPECT_GE(total, 12) << "every field was typed into on its tab";
    EXPECT_TRUE(f.isVisible());
}
