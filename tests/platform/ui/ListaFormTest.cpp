// The list-screen base driven as a user drives a list, on the price tables of a real database:
// the handler runner (controls read before, an error shown, the state shown again after), the
// search by the column whose title was clicked, the status tabs, Up and Down in the search box
// and the refresh that keeps the current row.
#include "ProdutoDatabase.h"

#include "platform/base/Error.h"
#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"
#include "platform/ui/ListaForm.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A small list screen of price tables: its logic's state is the search text, the search
// column, the status tab, and whether the next read fails.
class ListaPrecos : public ui::ListaForm {
public:
    explicit ListaPrecos(db::Query &lista) : m_lista(lista)
    {
        auto *grupo = new QGroupBox(this);
        busca = criaBusca(
            grupo, QStringLiteral("edtLoc"),
            [this](const QString &t) {
                executaHandler([this, t] {
                    texto = t;
                    localiza();
                });
            },
            &lista, [this](QChar c) { return coluna != 0 || c.isDigit(); });
        (new QVBoxLayout(grupo))->addWidget(busca);
        abas = criaAbas({QStringLiteral("Ativos"), QStringLiteral("Inativos")}, QStringLiteral("abas"), [this](int i) {
            executaHandler([this, i] {
                aba = i;
                localiza();
            });
        });
        grade = criaGrade(lista, QStringLiteral("grade"),
                          {{QStringLiteral("CODIGO"), QStringLiteral("Código"), 60},
                           {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 200}},
                          [this](int c, const QString &) {
                              executaHandler([this, c] {
                                  coluna = c;
                                  texto.clear();
                                  localiza();
                              });
                          });
        auto *barra = new QHBoxLayout;
        atualizar = criaBotao(barra, QStringLiteral("F5 | Atualizar"), QStringLiteral("btnAtualizar"),
                              [this] { atualizaMantendoLinha(m_lista, [this] { localiza(); }); });
        bindKey(Qt::Key_F5, [this] { atualizar->click(); });
        auto *raiz = new QVBoxLayout(this);
        raiz->addWidget(grupo);
        raiz->addWidget(grade, 1);
        raiz->addWidget(abas);
        raiz->addLayout(barra);
    }

    void localiza()
    {
        ++leituras;
        if (falha)
            throw base::Error(QStringLiteral("Não foi possível ler as tabelas de preço."));
        static const char *campos[] = {"CODIGO", "DESCRICAO"};
        QString sql = QStringLiteral("select CODIGO, DESCRICAO, ATIVO from TABELA_PRECO where ATIVO = :A");
        if (!texto.isEmpty())
            sql += coluna == 0 ? QStringLiteral(" and CODIGO = :T") : QStringLiteral(" and DESCRICAO starting with :T");
        sql += QStringLiteral(" order by ") + QLatin1String(campos[coluna]);
        m_lista.close();
        m_lista.setSql(sql);
        m_lista.paramByName(QStringLiteral("A")).setAsString(aba == 0 ? QStringLiteral("S") : QStringLiteral("N"));
        if (!texto.isEmpty())
            m_lista.paramByName(QStringLiteral("T")).setValue(coluna == 0 ? QVariant(texto.toInt()) : QVariant(texto));
        m_lista.open();
    }

    QStringList descricoes() const
    {
        QStringList out;
        for (int r = 0; r < grade->model()->rowCount(); ++r)
            out << grade->model()->index(r, 1).data().toString();
        return out;
    }

    QString texto;
    int coluna = 1;
    int aba = 0;
    bool falha = false;
    int leituras = 0;
    int mostrados = 0;
    QString lidoAntes;

    ui::Edit *busca;
    QTabBar *abas;
    ui::Grid *grade;
    QPushButton *atualizar;

protected:
    void readState() override { lidoAntes = busca->text(); }
    void mostraEstado() override
    {
        ++mostrados;
        mostraBusca(texto);
        abas->setCurrentIndex(aba);
        marcaColunaDeBusca(grade, coluna == 0 ? QStringLiteral("CODIGO") : QStringLiteral("DESCRICAO"));
    }

private:
    db::Query &m_lista;
};

class ListaFormTest : public ProdutoDatabaseTest {
protected:
    void SetUp() override
    {
        ProdutoDatabaseTest::SetUp();
        tela = std::make_unique<ListaPrecos>(query);
        tela->resize(600, 400);
        tela->show();
        QApplication::setActiveWindow(tela.get());
        tela->executaHandler([this] { tela->localiza(); });
        tela->busca->setFocus();
    }
    void TearDown() override
    {
        tela.reset();
        ProdutoDatabaseTest::TearDown();
    }
    QString titulo(int c) const { return tela->grade->model()->headerData(c, Qt::Horizontal).toString(); }

    std::unique_ptr<ListaPrecos> tela;
};

TEST_F(ListaFormTest, SearchByTheClickedColumn_FiltersByItAndMarksIt)
{
    EXPECT_EQ(tela->descricoes(), (QStringList{"BORRACHA", "CANETA", "MOUSE"})) << "active tables by description";
    QTest::keyClicks(tela->busca, QStringLiteral("CA"));
    EXPECT_EQ(tela->descricoes(), (QStringList{"CANETA"}));
    EXPECT_TRUE(titulo(1).startsWith(QStringLiteral(">>"))) << titulo(1).toStdString();

    // The code column: a click on its title chooses it, the search box starts again and takes
    // digits only.
    tela->grade->sortByTitle(0);
    EXPECT_EQ(tela->coluna, 0);
    EXPECT_TRUE(tela->busca->text().isEmpty()) << "the logic's text shown back";
    EXPECT_TRUE(titulo(0).startsWith(QStringLiteral(">>")));
    EXPECT_FALSE(titulo(1).startsWith(QStringLiteral(">>")));
    const int antes = tela->leituras;
    QTest::keyClicks(tela->busca, QStringLiteral("X"));
    EXPECT_TRUE(tela->busca->text().isEmpty()) << "a letter is not typed into a code search";
    EXPECT_EQ(tela->leituras, antes);
    QTest::keyClicks(tela->busca, QStringLiteral("3"));
    EXPECT_EQ(tela->descricoes(), (QStringList{"MOUSE"}));

    // The status tab the user picks shows its tables; showing it back asks for no second read.
    tela->busca->clear();
    const int leiturasAntesDaAba = tela->leituras;
    tela->abas->setCurrentIndex(1);
    EXPECT_EQ(tela->leituras, leiturasAntesDaAba + 1);
    EXPECT_EQ(tela->descricoes(), (QStringList{"ABACAXI"}));
}

TEST_F(ListaFormTest, UpAndDownInTheSearchBox_MoveTheListsCurrentRow)
{
    ASSERT_EQ(query.fieldByName(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("BORRACHA"));
    QTest::keyClick(tela->busca, Qt::Key_Down);
    QTest::keyClick(tela->busca, Qt::Key_Down);
    EXPECT_EQ(query.fieldByName(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("MOUSE"));
    QTest::keyClick(tela->busca, Qt::Key_Up);
    EXPECT_EQ(query.fieldByName(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("CANETA"));
    EXPECT_TRUE(tela->busca->text().isEmpty()) << "the keys move the list, they type nothing";
}

TEST_F(ListaFormTest, Refresh_KeepsTheCurrentRowWhereverItNowIs)
{
    ASSERT_TRUE(query.locate(QStringLiteral("CODIGO"), 3)); // MOUSE, third of three
    // Another terminal adds two tables that sort before it.
    connection().execSQL(QStringLiteral("insert into TABELA_PRECO (CODIGO, DESCRICAO, FKEMPRESA, ATIVO, ACRESCIMO) "
                                        "values (5, 'AGULHA', 1, 'S', 0.10)"));
    connection().execSQL(QStringLiteral("insert into TABELA_PRECO (CODIGO, DESCRICAO, FKEMPRESA, ATIVO, ACRESCIMO) "
                                        "values (6, 'BALDE', 1, 'S', 9.00)"));
    connection().commit();
    QTest::keyClick(tela->busca, Qt::Key_F5);
    EXPECT_EQ(tela->descricoes(), (QStringList{"AGULHA", "BALDE", "BORRACHA", "CANETA", "MOUSE"}));
    EXPECT_EQ(query.fieldByName(QStringLiteral("CODIGO")).asInteger(), 3);
    EXPECT_EQ(tela->grade->currentIndex().row(), 4) << "the grid shows the row kept";

    // A row that is gone leaves the list where the new read put it, without an error.
    testsupport::ScriptedDialogs dialogos;
    connection().execSQL(QStringLiteral("delete from TABELA_PRECO where CODIGO = 3"));
    connection().commit();
    QTest::keyClick(tela->busca, Qt::Key_F5);
    EXPECT_EQ(tela->descricoes(), (QStringList{"AGULHA", "BALDE", "BORRACHA", "CANETA"}));
    EXPECT_NE(query.fieldByName(QStringLiteral("CODIGO")).asInteger(), 3);
    EXPECT_TRUE(dialogos.shown().isEmpty());
}

TEST_F(ListaFormTest, HandlerRunner_ReadsTheControlsShowsTheErrorAndShowsTheStateAgain)
{
    testsupport::ScriptedDialogs dialogos;
    tela->busca->setText(QStringLiteral("CA")); // typed: the list shows CANETA
    ASSERT_EQ(tela->descricoes(), (QStringList{"CANETA"}));
    const int mostradosAntes = tela->mostrados;
    const int leiturasAntes = tela->leituras;
    tela->falha = true;
    dialogos.expectError(QStringLiteral("Não foi possível ler as tabelas de preço."));
    tela->executaHandler([this] {
        tela->texto = QStringLiteral("MO"); // the handler changes the state, then fails
        tela->localiza();
    });
    EXPECT_EQ(dialogos.pending(), 0) << "the error reached the user";
    EXPECT_EQ(tela->lidoAntes, QStringLiteral("CA")) << "the controls were read before the handler";
    EXPECT_EQ(tela->mostrados, mostradosAntes + 1) << "the state is shown again after an error too";
    EXPECT_EQ(tela->busca->text(), QStringLiteral("MO"));
    EXPECT_EQ(tela->leituras, leiturasAntes + 1) << "showing the text back is not the user typing";

    // Once the read works again the same runner shows the list, and no message.
    tela->falha = false;
    tela->executaHandler([this] { tela->localiza(); });
    EXPECT_EQ(tela->descricoes(), (QStringList{"MOUSE"}));
    EXPECT_EQ(dialogos.shown().size(), 1);
}

} // namespace
