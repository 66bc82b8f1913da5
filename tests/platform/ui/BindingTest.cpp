// Data-aware controls bound to a real query: shown values, typed values written on focus
// loss and before posting, number fields taking only numbers, check boxes storing 'S'/'N',
// lookup combos storing the key; the application object that keeps errors in the event loop.
#include "platform/ui/Edits.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/Form.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/ValidadorNumero.h"
#include "platform/base/Error.h"

#include "ProdutoDatabase.h"
#include "QtPrinters.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QLineEdit>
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

// A number field takes only what its column holds: the letters of a slip are refused as they
// are typed, the rest of what was typed stays.
TEST_F(BindingTest, NumberField_RefusesLettersAsTheyAreTyped)
{
    preco->setFocus();
    preco->selectAll();
    QTest::keyClicks(preco, QStringLiteral("1x2,3a4"));
    EXPECT_EQ(preco->text(), QStringLiteral("12,34"));
    obs->setFocus();
    EXPECT_EQ(query.fieldByName("ACRESCIMO").asCurrency(), base::Currency::fromString(QStringLiteral("12,34")));
    query.cancel();
}

// What a field refuses (here past the edit's check) is told when the field is left, stays on the
// screen as typed, and the row is never posted with the old value as if it were the new one.
TEST_F(BindingTest, RefusedValue_StaysOnTheScreenAndStopsThePost)
{
    testsupport::ScriptedDialogs dialogos;
    preco->setFocus();
    preco->setValidator(nullptr);
    preco->selectAll();
    QTest::keyClicks(preco, QStringLiteral("abc"));
    dialogos.expectError(QStringLiteral("'abc' não é um valor válido para o campo ACRESCIMO."));
    obs->setFocus();
    EXPECT_EQ(preco->text(), QStringLiteral("abc"));
    EXPECT_EQ(query.state(), db::DatasetState::Edit);
    EXPECT_THROW(query.post(), base::Error);
    EXPECT_EQ(query.state(), db::DatasetState::Edit);
    query.cancel();
    query.close();
    query.open();
    EXPECT_EQ(query.fieldByName("ACRESCIMO").asCurrency(), base::Currency::fromString(QStringLiteral("2,5")));
}

struct CasoNumero {
    db::FieldType tipo;
    int escala;
    const char *texto;
    QValidator::State esperado;
};

TEST(ValidadorNumeroTest, TakesWhatTheColumnHolds)
{
    using S = QValidator::State;
    using T = db::FieldType;
    const CasoNumero casos[] = {
        {T::Integer, 0, "123", S::Acceptable},        {T::Integer, 0, "-12", S::Acceptable},
        {T::Integer, 0, "-", S::Intermediate},        {T::Integer, 0, "", S::Intermediate},
        {T::Integer, 0, "12a", S::Invalid},           {T::Integer, 0, "1,5", S::Invalid},
        {T::Integer, 0, "2147483648", S::Invalid},    {T::SmallInt, 0, "32767", S::Acceptable},
        {T::SmallInt, 0, "40000", S::Invalid},        {T::Numeric, 2, "1.234,56", S::Acceptable},
        {T::Numeric, 2, "12,5", S::Acceptable},       {T::Numeric, 2, "0012,5", S::Acceptable},
        {T::Numeric, 2, "1,2,3", S::Invalid},         {T::Numeric, 2, "R$ 1", S::Invalid},
        {T::Numeric, 2, "abc", S::Invalid},           {T::Numeric, 2, "1.2.3", S::Intermediate},
        {T::Numeric, 2, "99999999999999", S::Acceptable}, {T::Numeric, 2, "999999999999999", S::Invalid},
        {T::Numeric, 6, "0,123456", S::Acceptable},   {T::Double, 0, "3,25", S::Acceptable},
    };
    for (const CasoNumero &c : casos) {
        SCOPED_TRACE(c.texto);
        db::FieldDef def;
        def.name = QStringLiteral("VALOR");
        def.type = c.tipo;
        def.scale = c.escala;
        ui::ValidadorNumero v(def, nullptr);
        QString texto = QString::fromUtf8(c.texto);
        int pos = int(texto.size());
        EXPECT_EQ(v.validate(texto, pos), c.esperado);
    }
}

// The floor under every handler: an error that leaves an event filter reaches the user as a
// message and the program goes on with the next event.
TEST(AplicacaoTest, AnErrorLeavingAnEventHandlerIsShownAndTheProgramGoesOn)
{
    struct Falha : QObject {
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::User)
                throw base::Error(QStringLiteral("O filtro falhou."));
            return false;
        }
    } falha;
    testsupport::ScriptedDialogs dialogos;
    QWidget alvo;
    alvo.installEventFilter(&falha);
    dialogos.expectError(QStringLiteral("O filtro falhou."));
    QEvent evento(QEvent::User);
    EXPECT_NO_THROW(QCoreApplication::sendEvent(&alvo, &evento));
    EXPECT_EQ(dialogos.pending(), 0);
    QEvent outro(QEvent::User);
    dialogos.expectError(QStringLiteral("O filtro falhou."));
    EXPECT_NO_THROW(QCoreApplication::sendEvent(&alvo, &outro));
}

// The city picker over the shipped IBGE list (its names kept without accents, as the database's
// trigger stores them): each name with its state, found by a part of it typed with or without
// accents, or chosen at once by its IBGE code; what matches nothing is dropped.
TEST_F(BindingTest, SearchableLookup_CitiesByNameWithoutAccentsOrByIbgeCode)
{
    CommittingQuery cidades(connection());
    cidades.setSql(QStringLiteral("select CODIGO, DESCRICAO, UF from CIDADE order by DESCRICAO"));
    ui::DataSource fonte(cidades);
    ui::DatasetModel modelo(fonte);
    cidades.open();
    ASSERT_EQ(modelo.rowCount(), 5570);

    auto *combo = new ui::LookupCombo(&form);
    form.layout()->addWidget(combo);
    combo->setListSource(&modelo, QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"));
    combo->setListFields({QStringLiteral("DESCRICAO"), QStringLiteral("UF")}, QStringLiteral(" - "));
    combo->setSearchable(true);
    combo->show();
    int escolhas = 0;
    QObject::connect(combo, &ui::LookupCombo::edited, [&escolhas] { ++escolhas; });

    combo->setFieldValue(3550308);
    EXPECT_EQ(combo->currentText(), QStringLiteral("SAO PAULO - SP"));

    combo->setFocus();
    combo->lineEdit()->clear();
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("florian"));
    QTest::sendKeyEvent(QTest::Click, combo->lineEdit(), Qt::Key_Oacute, QStringLiteral("ó"), Qt::NoModifier);
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("polis"));
    QAbstractItemModel *achados = combo->completer()->completionModel();
    ASSERT_EQ(achados->rowCount(), 1);
    EXPECT_EQ(achados->index(0, combo->completer()->completionColumn()).data().toString(), QStringLiteral("FLORIANOPOLIS - SC"));
    EXPECT_EQ(combo->fieldValue().toInt(), 3550308) << "typing alone chooses nothing";

    combo->lineEdit()->clear();
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("4205407"));
    EXPECT_EQ(combo->fieldValue().toInt(), 4205407) << "the IBGE code chooses its city";
    EXPECT_EQ(combo->currentText(), QStringLiteral("FLORIANOPOLIS - SC"));
    EXPECT_EQ(escolhas, 1);

    combo->lineEdit()->clear();
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("xyzw"));
    obs->setFocus();
    EXPECT_EQ(combo->currentText(), QStringLiteral("FLORIANOPOLIS - SC")) << "leaving drops what matches nothing";
    EXPECT_EQ(combo->fieldValue().toInt(), 4205407);
}
