// Letters typed by mistake into the number fields of the product, person and company screens:
// each field refuses them as they are typed, leaving it writes nothing wrong, nothing ends the
// program and no other field of the window changes. And the product screen's Enter order from
// the description: the product's own barcode before the box's.
#include "ProdutoFixture.h"

#include "core/Dados.h"
#include "registry/CadPessoa.h"
#include "registry/CadProduto.h"
#include "registry/Empresa.h"
#include "registry/ui/CadPessoaForm.h"
#include "registry/ui/CadProdutoForm.h"
#include "registry/ui/EmpresaForm.h"
#include "support/LetrasNosNumeros.h"
#include "support/Modal.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace registry;
using namespace registryui;

namespace registrytest {
namespace {

class LetrasNosNumeros : public ProdutoTest {
protected:
    // The slip on every number field of `janela`, which must have at least `minimo` of them.
    void confere(QWidget &janela, int minimo)
    {
        janela.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
        const QList<QLineEdit *> campos = testsupport::camposNumericos(janela);
        int digitados = 0;
        const QStringList mudou = testsupport::digitaLetras(janela, campos, &digitados);
        EXPECT_GE(digitados, minimo);
        EXPECT_EQ(mudou.join(u'\n').toStdString(), std::string());
        EXPECT_TRUE(janela.isVisible()) << "the window is still there";
    }
};

TEST_F(LetrasNosNumeros, Produto_EveryNumberFieldRefusesLetters_AndTheSaveKeepsThePrice)
{
    produto(17, QStringLiteral("ESPONJA DUPLA FACE"), {{"PR_VENDA", "3.5"}, {"PR_CUSTO", "1.2"}, {"PRECO_ATACADO", "3"}});
    dados->vCodProduto = 0;
    TFrmCadProduto logica(*dados);
    logica.abre(17);
    CadProdutoForm f(logica);
    confere(f, 10);
    // Pr.Atacado, then Enter, as the slip was met: the program goes on and the row is intact.
    auto *atacado = static_cast<QLineEdit *>(f.controle(QStringLiteral("PRECO_ATACADO")));
    atacado->setFocus();
    QTest::keyClicks(atacado, QStringLiteral("x"));
    testsupport::tecla(f, Qt::Key_Return);
    EXPECT_EQ(atacado->text(), "3");
    testsupport::tecla(f, Qt::Key_F5);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(dinheiro(valor(QStringLiteral("select PRECO_ATACADO from PRODUTO where CODIGO = 17"))), base::Currency(3));
}

TEST_F(LetrasNosNumeros, Pessoa_EveryNumberFieldRefusesLetters)
{
    dados->qryPessoas.open();
    dados->qryPessoas.append();
    dados->qryPessoas.fieldByName("TIPO").setAsString("JURÍDICA");
    dados->qryPessoas.fieldByName("RAZAO").setAsString("MERCADO SOUZA LTDA");
    TfrmCadPessoa logica(*dados);
    CadPessoaForm f(logica);
    confere(f, 1);
}

TEST_F(LetrasNosNumeros, Empresa_EveryNumberFieldRefusesLetters)
{
    executa("insert into VENDAS_PARAMETROS (EMPRESA, GERA_FI_ES) select 1, 'N' from RDB$DATABASE "
            "where not exists (select 1 from VENDAS_PARAMETROS where EMPRESA = 1)");
    TfrmEmpresa logica(*dados);
    logica.FormCreate();
    logica.edita(1);
    logica.FormShow();
    EmpresaForm f(logica);
    confere(f, 1);
}

TEST_F(LetrasNosNumeros, Produto_EnterFromTheDescriptionReachesTheProductsBarcodeFirst)
{
    produto(17, QStringLiteral("ESPONJA DUPLA FACE"));
    TFrmCadProduto logica(*dados);
    logica.abre(17);
    CadProdutoForm f(logica);
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.controle(QStringLiteral("DESCRICAO"))->setFocus();
    QStringList caminho;
    for (int i = 0; i < 4; ++i) {
        testsupport::tecla(f, Qt::Key_Return);
        caminho << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(caminho.join(u','), "TIPO,CODBARRA,COD_BARRA_ATACADO,REFERENCIA");
}

} // namespace
} // namespace registrytest
