// The NF-e recipient picker on embedded Firebird: who is listed, how each kind of search
// matches (CNPJ by its digits, whatever the stored mask), the keys each kind accepts, and the
// answer of a confirmation or of leaving; its window offscreen.
#include "support/config/ConfigFixture.h"

#include "fiscal/ConsCliForNFe.h"
#include "fiscal/ui/ConsCliForNFeForm.h"
#include "platform/ui/Edits.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using fiscal::TfrmConsCliForNFe;

namespace {

// Every test starts from the same five people. Three can be listed (10, 11 and 12); 13 is inactive
// and 14 is neither customer nor supplier, and both carry "12" in the name, so a search that lost
// either filter would list one of them.
class ConsCliForNFe : public configtest::ConfigTest {
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        pessoa(10, u"JOAO 12 LTDA"_s, u"12.345.678/0001-95"_s, "S", "N", "S");
        pessoa(11, u"ALFA 123 COMERCIO"_s, u"98765432000110"_s, "N", "S", "S");
        pessoa(12, u"MARIA DAS DORES"_s, u"11.222.333/0001-81"_s, "S", "N", "S");
        pessoa(13, u"FORNECEDOR 12 INATIVO"_s, u"12.345.678/0002-76"_s, "N", "S", "N");
        pessoa(14, u"FUNCIONARIO 12"_s, u"529.982.247-25"_s, "N", "N", "S");
    }

    // Varies only the flags the picker filters on. The one name fills both RAZAO and FANTASIA, so
    // the two kinds of search find the same person, and FUN is 'S' for everybody, so being an
    // employee cannot explain why someone is listed.
    void pessoa(int codigo, const QString &razao, const QString &cnpj, const char *cli, const char *forn, const char *ativo)
    {
        executa(u"insert into PESSOA (EMPRESA, CODIGO, TIPO, RAZAO, FANTASIA, CNPJ, CLI, FUN, FORN, ADM, FAB, TRAN, ATIVO, "
                "DT_CADASTRO) values (1, :C, 'JURÍDICA', :R, :R, :J, :CLI, 'S', :FORN, 'N', 'N', 'N', :A, '2026-01-02')"_s,
                {{u"C"_s, codigo}, {u"R"_s, razao}, {u"J"_s, cnpj}, {u"CLI"_s, QString::fromLatin1(cli)},
                 {u"FORN"_s, QString::fromLatin1(forn)}, {u"A"_s, QString::fromLatin1(ativo)}});
    }

    // Walks the query itself, so it leaves the cursor past the last row: a test that needs a
    // current person must position it again afterwards. The codes come in the query's order, and
    // the comparisons depend on that order.
    static QList<int> codigos(TfrmConsCliForNFe &t)
    {
        QList<int> r;
        // A query that is closed counts as an empty list, so the tests do not care whether the
        // picker closes it or opens it with no rows.
        if (!t.qryPessoas.active())
            return r;
        for (t.qryPessoas.first(); !t.qryPessoas.eof(); t.qryPessoas.next())
            r << t.qryPessoas.fieldByName(u"CODIGO"_s).asInteger();
        return r;
    }
};

} // namespace

// Each case expects an exact list. Digits 2345678 sit inside 12.345.678/0001-95 once the mask is
// dropped, which gives 10; the CNPJ of 13 holds them too, but 13 is inactive.
TEST_F(ConsCliForNFe, EachKindOfSearchListsActiveCustomersAndSuppliersOnly)
{
    struct Caso {
        const char *nome;
        int tipo;
        QString texto;
        QList<int> esperado;
    } casos[] = {
        {"razao contem 12, nao so comeca", TfrmConsCliForNFe::Razao, u"12"_s, {10, 11}},
        {"fantasia", TfrmConsCliForNFe::Fantasia, u"dores"_s, {12}},
        {"codigo exato", TfrmConsCliForNFe::Codigo, u"12"_s, {12}},
        {"codigo de inativo", TfrmConsCliForNFe::Codigo, u"13"_s, {}},
        {"CNPJ pelos digitos de um CNPJ com mascara", TfrmConsCliForNFe::Cnpj, u"2345678"_s, {10}},
        {"CNPJ com mascara digitada", TfrmConsCliForNFe::Cnpj, u"11.222.333"_s, {12}},
        {"CNPJ guardado sem mascara", TfrmConsCliForNFe::Cnpj, u"98765432"_s, {11}},
        {"caixa vazia esvazia a lista", TfrmConsCliForNFe::Razao, u""_s, {}},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A new picker for each case, so no kind or text is carried over from the one before.
        TfrmConsCliForNFe t(*dados);
        // The kind goes first because changing it clears the search text and the list.
        t.cbTipoChange(caso.tipo);
        t.edtLocChange(caso.texto);
        EXPECT_EQ(codigos(t), caso.esperado);
    }
}

TEST_F(ConsCliForNFe, KeysOfTheSearchBoxFollowTheKind)
{
    TfrmConsCliForNFe t(*dados);
    // No kind has been chosen yet: the picker starts on the code search, which takes digits and
    // the control keys only.
    EXPECT_FALSE(t.edtLocKeyPress(u'A'));
    EXPECT_TRUE(t.edtLocKeyPress(u'1'));
    EXPECT_TRUE(t.edtLocKeyPress(u'\b'));
    EXPECT_TRUE(t.edtLocKeyPress(u'\r'));
    t.cbTipoChange(TfrmConsCliForNFe::Cnpj);
    // The mask's point is refused as a key, although edtLocChange copes with a text that already
    // contains it.
    EXPECT_FALSE(t.edtLocKeyPress(u'.'));
    EXPECT_TRUE(t.edtLocKeyPress(u'7'));
    t.cbTipoChange(TfrmConsCliForNFe::Razao);
    EXPECT_TRUE(t.edtLocKeyPress(u'A'));
    EXPECT_TRUE(t.edtLocKeyPress(u' '));
}

TEST_F(ConsCliForNFe, ChangingTheKindClearsTheSearchAndTheList)
{
    TfrmConsCliForNFe t(*dados);
    t.cbTipoChange(TfrmConsCliForNFe::Razao);
    t.edtLocChange(u"12"_s);
    ASSERT_EQ(codigos(t).size(), 2);
    t.cbTipoChange(TfrmConsCliForNFe::Fantasia);
    EXPECT_TRUE(t.edtLoc.isEmpty());
    EXPECT_TRUE(codigos(t).isEmpty());
}

TEST_F(ConsCliForNFe, ConfirmingAnEmptyListSaysSoAndLeavingAnswersZero)
{
    TfrmConsCliForNFe t(*dados);
    // The expected message is registered before the call that shows it.
    dialogos->expectInformation(u"Nenhum Cliente/Fornecedor Selecionado."_s);
    EXPECT_FALSE(t.Confirmar());
    t.cbTipoChange(TfrmConsCliForNFe::Razao);
    t.edtLocChange(u"12"_s);
    // Moves to the second of the two matches, 10 and 11, so the answer 11 shows that the current
    // row is taken and not the first.
    t.qryPessoas.last();
    EXPECT_TRUE(t.Confirmar());
    EXPECT_EQ(t.iCodigo, 11);
    // Leaving overwrites the code already confirmed, so a caller reads zero as no choice.
    t.Sair();
    EXPECT_EQ(t.iCodigo, 0);
}

TEST_F(ConsCliForNFe, WindowSearchesAsTypedAndEscapeAnswersZero)
{
    TfrmConsCliForNFe t(*dados);
    // The form works on the test's own picker, so t shows what the window's typing did.
    fiscalui::ConsCliForNFeForm f(t);
    f.show();
    QApplication::processEvents();
    EXPECT_EQ(f.windowTitle(), u"Consulta Cliente/Fornecedor NFe"_s);
    EXPECT_EQ(f.cbTipo->currentText(), u"Código"_s);
    QTest::keyClicks(f.edtLoc, u"A1"_s);
    EXPECT_EQ(f.edtLoc->text(), u"1"_s); // letters are not typed into a code search
    f.cbTipo->setCurrentIndex(TfrmConsCliForNFe::Razao);
    EXPECT_TRUE(f.edtLoc->text().isEmpty());
    QTest::keyClicks(f.edtLoc, u"12"_s);
    EXPECT_EQ(codigos(t), (QList<int>{10, 11}));
    testsupport::screenshot(&f, u"fiscal-ConsCliForNFe"_s);
    QTest::keyClick(f.edtLoc, Qt::Key_Escape);
    EXPECT_EQ(f.result(), int(QDialog::Rejected));
    EXPECT_EQ(t.iCodigo, 0);
}
