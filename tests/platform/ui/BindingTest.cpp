// Data-aware controls bound to a real query: shown values, typed values written on focus
// loss and before posting, check boxes storing 'S'/'N', lookup combos storing the key.
#include "platform/ui/Edits.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/Form.h"
#include "platform/ui/LookupCombo.h"

#include "ProdutoDatabase.h"
#include "QtPrinters.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

class BindingTest : public ProdutoDatabaseTest {
protected:
    void SetUp() override
    {
        ProdutoDatabaseTest::SetUp();
        auto *layout = new QVBoxLayout(&form);
        for (QWidget *w : std::initializer_list<QWidget *>{descricao, ativo, preco, obs})
            layout->addWidget(w);
        descricao->setUpperCase(true);
        ui::bindField(source, "DESCRICAO", descricao);
        ui::bindField(source, "ATIVO", ativo);
        ui::bindField(source, "ACRESCIMO", preco);
        query.open();
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    ui::Form form;
    ui::Edit *descricao = new ui::Edit(&form);
    ui::CheckBox *ativo = new ui::CheckBox(QStringLiteral("Ativo"), &form);
    ui::Edit *preco = new ui::Edit(&form);
    ui::Memo *obs = new ui::Memo(&form);
};

TEST_F(BindingTest, Controls_ShowTheCurrentRowAndFollowTheCursor)
{
    EXPECT_EQ(descricao->text(), QStringLiteral("CANETA"));
    EXPECT_TRUE(ativo->isChecked());
    EXPECT_EQ(preco->text(), QStringLiteral("2,5"));
    query.next();
    EXPECT_EQ(descricao->text(), QStringLiteral("ABACAXI"));
    EXPECT_FALSE(ativo->isChecked());
    query.close();
    EXPECT_EQ(descricao->text(), QString());
}

TEST_F(BindingTest, Typing_EditsTheRowAndPostStoresIt)
{
    descricao->setFocus();
    descricao->selectAll();
    QTest::keyClicks(descricao, QStringLiteral("lapis"));
    EXPECT_EQ(query.state(), db::DatasetState::Edit);
    EXPECT_EQ(descricao->text(), QStringLiteral("LAPIS")) << "the first key must survive the edit state";
    ativo->setFocus();
    QTest::keyClick(ativo, Qt::Key_Space);
    query.post(); // the text still being typed reaches its field before the post
    query.close();
    query.open();
    EXPECT_EQ(query.fieldByName("DESCRICAO").asString(), QStringLiteral("LAPIS"));
    EXPECT_EQ(query.fieldByName("ATIVO").asString(), QStringLiteral("N"));
}

TEST_F(BindingTest, FocusLoss_WritesTheField)
{
    preco->setFocus();
    preco->selectAll();
    QTest::keyClicks(preco, QStringLiteral("3,75"));
    obs->setFocus();
    EXPECT_EQ(query.fieldByName("ACRESCIMO").asCurrency(), base::Currency::fromString(QStringLiteral("3,75")));
    query.cancel();
    source.notifyRecordChanged();
    EXPECT_EQ(preco->text(), QStringLiteral("2,5"));
}

// A window that gives back its data source before its controls (a member destroyed before the
// widgets): the focus moving away as the window closes writes nothing and touches nothing.
TEST_F(BindingTest, SourceGoneBeforeItsControls_FocusLossWritesNothing)
{
    auto fonte = std::make_unique<ui::DataSource>(query);
    auto *nome = new ui::Edit(&form);
    form.layout()->addWidget(nome);
    nome->show();
    ui::bindField(*fonte, "DESCRICAO", nome);
    nome->setFocus();
    ASSERT_TRUE(nome->hasFocus());
    nome->selectAll();
    QTest::keyClicks(nome, QStringLiteral("borracha"));
    ASSERT_EQ(query.state(), db::DatasetState::Edit);
    fonte.reset();
    obs->setFocus();
    nome->setText(QStringLiteral("outra"));
    EXPECT_EQ(query.fieldByName("DESCRICAO").asString(), QStringLiteral("CANETA"));
    query.cancel();
}

TEST_F(BindingTest, NewRecordDefaults_AreShown)
{
    // The screen's defaults are set before its data source chains onto them.
    CommittingQuery novo(connection());
    novo.setSql(QStringLiteral("select CODIGO, DESCRICAO, ATIVO from TABELA_PRECO where CODIGO = 1"));
    novo.onNewRecord = [](db::Dataset &ds) { ds.fieldByName("ATIVO").setAsString("S"); };
    ui::DataSource novoSource(novo);
    ui::Edit nome;
    ui::CheckBox ativoNovo;
    ui::bindField(novoSource, "DESCRICAO", &nome);
    ui::bindField(novoSource, "ATIVO", &ativoNovo);
    novo.open();
    EXPECT_EQ(nome.text(), QStringLiteral("CANETA"));
    novo.append();
    EXPECT_TRUE(ativoNovo.isChecked());
    EXPECT_EQ(nome.text(), QString());
    novo.cancel();
}

TEST_F(BindingTest, LookupCombo_ShowsListFieldAndStoresKey)
{
    CommittingQuery lista(connection());
    lista.setSql(QStringLiteral("select CODIGO, DESCRICAO from TABELA_PRECO order by DESCRICAO"));
    ui::DataSource listaSource(lista);
    ui::DatasetModel listaModel(listaSource);
    lista.open();

    ui::LookupCombo combo;
    combo.setListSource(&listaModel, QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"));
    EXPECT_EQ(combo.itemText(0), QStringLiteral("ABACAXI"));
    combo.setFieldValue(3);
    EXPECT_EQ(combo.currentText(), QStringLiteral("MOUSE"));
    EXPECT_EQ(combo.fieldValue().toInt(), 3);
    combo.setFieldValue(99);
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_TRUE(combo.fieldValue().isNull());

    // The chosen key survives the list being read again.
    combo.setFieldValue(4);
    lista.close();
    lista.open();
    EXPECT_EQ(combo.currentText(), QStringLiteral("BORRACHA"));
}

TEST(ComboBoxTest, StoresTextOrIndex)
{
    ui::ComboBox combo;
    combo.addItems({QStringLiteral("FÍSICA"), QStringLiteral("JURÍDICA")});
    combo.setFieldValue(QStringLiteral("JURÍDICA"));
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_EQ(combo.fieldValue().toString(), QStringLiteral("JURÍDICA"));
    combo.setStores(ui::ComboBox::Stores::Index);
    EXPECT_EQ(combo.fieldValue().toInt(), 1);
    combo.setFieldValue(0);
    EXPECT_EQ(combo.currentText(), QStringLiteral("FÍSICA"));
    combo.setFieldValue(7);
    EXPECT_EQ(combo.currentIndex(), -1);
}

TEST(CheckBoxTest, StoresSN)
{
    ui::CheckBox box;
    EXPECT_EQ(box.fieldValue().toString(), QStringLiteral("N"));
    box.setFieldValue(QStringLiteral("S"));
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(box.fieldValue().toString(), QStringLiteral("S"));
    box.setFieldValue(QVariant());
    EXPECT_FALSE(box.isChecked());
}

TEST(MemoTest, UpperCaseAndMaxLength)
{
    ui::Memo memo;
    memo.setUpperCase(true);
    memo.setMaxLength(5);
    memo.show();
    memo.setFocus();
    QTest::keyClicks(&memo, QStringLiteral("abcdefg"));
    EXPECT_EQ(memo.fieldValue().toString(), QStringLiteral("ABCDE"));
}

TEST(ImageBoxTest, KeepsPictureBytesAndRefusesOtherFiles)
{
    testsupport::TempDir dir;
    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString png = dir.file(QStringLiteral("logo.png"));
    ASSERT_TRUE(picture.save(png));
    QFile text(dir.file(QStringLiteral("nota.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("nao e imagem");
    text.close();

    ui::ImageBox box;
    box.resize(80, 80);
    EXPECT_FALSE(box.loadFile(text.fileName()));
    EXPECT_FALSE(box.hasPicture());
    EXPECT_TRUE(box.loadFile(png));
    EXPECT_TRUE(box.hasPicture());
    EXPECT_EQ(box.pixmap().width(), 80); // scaled in proportion to the box
    QFile file(png);
    file.open(QIODevice::ReadOnly);
    EXPECT_EQ(box.fieldValue().toByteArray(), file.readAll());
}

} // namespace
