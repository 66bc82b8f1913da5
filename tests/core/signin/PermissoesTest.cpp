// Rights editor: tabs, cell toggles committed at once, header boxes over the shown rows only.
#include "support/dados/SigninFixture.h"

#include "core/Permissoes.h"

using namespace core;

namespace signintest {
namespace {

// Drives TfrmPermissoes through the datasets it shares with the data module: qryUsuarios holds the
// chosen user, qryPermissoes the rights on display. A case moves qryUsuarios, calls usuarioMudou,
// and then toggles one cell or a whole column. Results are read with comitado over a second
// connection, so a change that was not committed would still show its old letter.
class PermissoesTest : public SigninTest {
protected:
    // The last number of tela is the menu a screen belongs to, and the 0 before it marks the menu
    // itself: Grupos falls under Cadastros (0), PDV and Caixa under Movimentos (1). Both users
    // start with every right, so any "N" comes from the test.
    void SetUp() override
    {
        SigninTest::SetUp();
        tela(1, "MnCadastros", "Cadastros", 0, 0);
        tela(2, "MnMovimentos", "Movimentos", 0, 1);
        tela(3, "MnGrupo", "Grupos", 1, 0);
        tela(4, "MnPDV", "PDV", 1, 1);
        tela(5, "MnCaixa", "Caixa", 1, 1);
        usuario(1, "ANA", "A");
        usuario(2, "BIA", "B");
        for (int u : {1, 2})
            for (int t = 1; t <= 5; ++t)
                direito(u, t, "SSSS");
        terminal();
    }
    // The rights as another terminal sees them: only what was committed.
    QString comitado(int usuario, int tela)
    {
        auto outro = outroTerminal();
        db::Query q(outro->Conexao);
        // The four letters follow the grid's columns 1 to 4, so "SSNS" means that only Editar is
        // off.
        q.setSql("select VISUALIZAR || INCLUIR || EDITAR || EXCLUIR from PEMISSOES where FKUSUARIO=:U and FKTELA=:T");
        q.paramByName("U").setAsInteger(usuario);
        q.paramByName("T").setAsInteger(tela);
        q.open();
        return q.field(0).asString();
    }
    // Finds a row by its screen name, so the cases don't depend on the order of the grid. It reads
    // by row number instead of moving the cursor, and gives -1 when the current tab doesn't show
    // the screen.
    int linhaDe(const QString &nome)
    {
        db::Query &p = dados->qryPermissoes;
        for (int i = 0; i < p.recordCount(); ++i)
            if (p.value(i, p.fieldIndex("NOME")).toString() == nome)
                return i;
        return -1;
    }
};

TEST_F(PermissoesTest, TabsAreTodosThenTheTopLevelMenusWithoutTheirPrefix)
{
    TfrmPermissoes editor(*dados);
    editor.FormShow();
    EXPECT_EQ(editor.abas, (QStringList{"Todos", "Cadastros", "Movimentos"}));
    EXPECT_EQ(dados->qryPermissoes.recordCount(), 5);
}

TEST_F(PermissoesTest, ACellClickTogglesThatRightAndCommitsIt)
{
    TfrmPermissoes editor(*dados);
    editor.FormShow();
    ASSERT_TRUE(dados->qryUsuarios.locate("CODIGO", 2));
    // Moving the dataset is not enough here: without a window, the editor has to be told that the
    // user changed.
    editor.usuarioMudou();
    editor.cliqueNaCelula(linhaDe("PDV"), 3); // "Editar"
    EXPECT_EQ(comitado(2, 4), "SSNS");
    EXPECT_EQ(comitado(1, 4), "SSSS") << "only the chosen user";
    editor.cliqueNaCelula(linhaDe("PDV"), 3);
    EXPECT_EQ(comitado(2, 4), "SSSS");
    // Column 0 holds the screen's name, not a right, so a click there changes nothing.
    editor.cliqueNaCelula(linhaDe("PDV"), 0); // "Tela"
    EXPECT_EQ(comitado(2, 4), "SSSS");
}

TEST_F(PermissoesTest, TabKShowsTheScreensUnderMenuKAndHeaderBoxesChangeOnlyThose)
{
    TfrmPermissoes editor(*dados);
    editor.FormShow();
    ASSERT_TRUE(dados->qryUsuarios.locate("CODIGO", 1));
    editor.usuarioMudou();
    editor.abaMudou(2); // "Movimentos": PAI = 1
    QStringList nomes;
    for (int i = 0; i < dados->qryPermissoes.recordCount(); ++i)
        nomes << dados->qryPermissoes.value(i, dados->qryPermissoes.fieldIndex("NOME")).toString();
    nomes.sort();
    EXPECT_EQ(nomes, (QStringList{"Caixa", "Movimentos", "PDV"}));
    editor.marcaTodos(1, false); // "Ver"
    EXPECT_EQ(comitado(1, 4), "NSSS");
    EXPECT_EQ(comitado(1, 5), "NSSS");
    EXPECT_EQ(comitado(1, 3), "SSSS") << "a screen of another tab";
    editor.abaMudou(0);
    EXPECT_EQ(dados->qryPermissoes.recordCount(), 5);
    editor.marcaTodos(4, false);
    for (int t = 1; t <= 5; ++t)
        EXPECT_EQ(comitado(1, t).right(1), "N") << t;
    // Leaves a tab filter on before closing, to show that FormClose removes it from the shared
    // dataset.
    editor.abaMudou(1);
    editor.FormClose();
    EXPECT_FALSE(dados->qryPermissoes.filtered());
}

TEST_F(PermissoesTest, ApplyAndRestartEndsTheProgramOnlyAfterConfirmar)
{
    TfrmPermissoes editor(*dados);
    editor.FormShow();
    // The scripted answer is no, which must leave the program running; the second click is
    // answered yes.
    dialogos->expect(Kind::Confirmacao, false, "Reinciar o sistema é necessário para aplicar as novas permissões.");
    EXPECT_FALSE(editor.cxButton1Click());
    EXPECT_EQ(dialogos->shown().last().caption, "Deseja reiniciar o sistema?");
    EXPECT_FALSE(dados->vFechaPrograma);
    dialogos->expect(Kind::Confirmacao, true);
    EXPECT_TRUE(editor.cxButton1Click());
    EXPECT_TRUE(dados->vFechaPrograma);
}

} // namespace
} // namespace signintest
