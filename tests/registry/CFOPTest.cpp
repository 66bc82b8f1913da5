// The CFOP screen on a real database: edit only and only with the edit right, the status tabs,
// the blank-description refusal, the direction and scope stored as one-letter codes (read back
// with isql-fb); and the ICMS help's tables.
#include "ProdutoFixture.h"

#include "registry/CFOP.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"

using namespace registry;
using core::campo;

namespace registrytest {
namespace {

// Runs the CFOP screen over a table of five known codes, emptied and refilled for each test.
// `abre` stores the rights, then creates and shows the screen, and the tests go on through its
// fields and button handlers: filter by status and text, open the editor, change the row, save.
// What a save stored is read back outside the program's own connection, while the lists are read
// from the screen's query. The last test needs no screen and checks the lines of the ICMS help
// text.
class CFOP : public ProdutoTest {
protected:
    void SetUp() override
    {
        ProdutoTest::SetUp();
        // The codes already in the table would otherwise appear in the lists, which are compared
        // whole.
        executa(QStringLiteral("delete from CFOP"));
        // Code 0 is there to be left out of the list, and 5405 is the one inactive code. All five
        // rows share TIPO 'E', OPERACAO 'I' and MOV_ES 'S', the starting point of the save test.
        const std::tuple<int, const char *, const char *> linhas[] = {
            {0, "SEM OPERACAO", "S"}, {1102, "COMPRA PARA COMERCIALIZACAO", "S"}, {5102, "VENDA DE MERCADORIA", "S"},
            {5405, "VENDA COM ST", "N"}, {6102, "VENDA FORA DO ESTADO", "S"}};
        for (const auto &[codigo, nome, ativo] : linhas)
            executa(QStringLiteral("insert into CFOP (CODIGO, DESCRICAO, TIPO, OPERACAO, MOV_ES, ATIVO) values (:C, :D, 'E', 'I', 'S', :A)"),
                    {{"C", codigo}, {"D", QString::fromLatin1(nome)}, {"A", QString::fromLatin1(ativo)}});
        dados->Conexao.commit();
    }
    TfrmCFOP &abre(const QString &direitos)
    {
        // Rights and menu name come before FormCreate, as the screen is built for the user's
        // rights on that menu.
        direitoTela(QStringLiteral("MnCFOP"), direitos);
        dados->aMenu = QStringLiteral("MnCFOP");
        // A second call destroys the earlier screen, so a reference returned before it must not be
        // used any more.
        tela = std::make_unique<TfrmCFOP>(*dados);
        tela->FormCreate();
        tela->FormShow();
        return *tela;
    }
    QStringList codigos() { return coluna(tela->qryCFOP, QStringLiteral("CODIGO")); }

    std::unique_ptr<TfrmCFOP> tela;
};

TEST_F(CFOP, List_EveryCodeAboveZeroByCodeAndTheStatusTabs)
{
    TfrmCFOP &t = abre(QStringLiteral("SSSS"));
    EXPECT_EQ(codigos(), (QStringList{"1102", "5102", "5405", "6102"}));
    const std::pair<int, QStringList> casos[] = {{TfrmCFOP::Ativos, {"1102", "5102", "6102"}},
                                                 {TfrmCFOP::Inativos, {"5405"}},
                                                 {TfrmCFOP::Todos, {"1102", "5102", "5405", "6102"}}};
    for (const auto &[situacao, esperado] : casos) {
        SCOPED_TRACE(situacao);
        t.situacao = situacao;
        t.localiza();
        EXPECT_EQ(codigos(), esperado);
    }
    // "Inativos" and a description typed: only inactive codes that match.
    t.situacao = TfrmCFOP::Inativos;
    t.DBGrid1TitleClick(1);
    t.edtLoc = QStringLiteral("VENDA");
    t.localiza();
    // "VENDA" starts three descriptions, 5102, 5405 and 6102, but the status filter still applies
    // and leaves the inactive one.
    EXPECT_EQ(codigos(), (QStringList{"5405"}));
    t.situacao = TfrmCFOP::Todos;
    t.localiza();
    EXPECT_EQ(coluna(t.qryCFOP, QStringLiteral("DESCRICAO")),
              (QStringList{"VENDA COM ST", "VENDA DE MERCADORIA", "VENDA FORA DO ESTADO"}));
}

TEST_F(CFOP, Rights_OnlyEditAndOnlyWithTheEditRight)
{
    // Only the third letter differs from "SSSS", and it takes away the edit right.
    TfrmCFOP &sem = abre(QStringLiteral("SSNS"));
    EXPECT_FALSE(sem.bbNovoVisivel);
    EXPECT_FALSE(sem.bbAlterarVisivel);
    // The handler refuses by itself, whether or not its button can be seen.
    EXPECT_FALSE(sem.bbAlterarClick());
    EXPECT_FALSE(sem.bbNovoClick());
    EXPECT_EQ(sem.pagina, Cadastro::Lista);

    TfrmCFOP &com = abre(QStringLiteral("SSSS"));
    EXPECT_FALSE(com.bbNovoVisivel) << "a code is never added";
    EXPECT_TRUE(com.bbAlterarVisivel);
    // No row has this code, so the user holds the right but there is nothing to open.
    com.edtLoc = QStringLiteral("9999");
    com.localiza();
    EXPECT_FALSE(com.bbAlterarClick()) << "an empty list opens nothing";
}

TEST_F(CFOP, Save_StoresTheChoicesAsLettersAndRefusesABlankDescription)
{
    TfrmCFOP &t = abre(QStringLiteral("SSSS"));
    t.edtLoc = QStringLiteral("5102");
    t.localiza();
    ASSERT_TRUE(t.bbAlterarClick());
    EXPECT_EQ(t.tipoEscolhido(), QStringLiteral("ENTRADA"));
    EXPECT_EQ(t.operacaoEscolhida(), QStringLiteral("DENTRO DO ESTADO"));
    // Blanks alone count as an empty description.
    campo(t.qryCFOP, "DESCRICAO").setAsString(QStringLiteral("   "));
    dialogos->expectInformation(QStringLiteral("Digite o Descrição!"));
    EXPECT_FALSE(t.btnGravarClick());
    EXPECT_EQ(t.pagina, Cadastro::Editor);

    // The refused save left the editor open on the same row, so the changes go on without a new
    // bbAlterarClick.
    campo(t.qryCFOP, "DESCRICAO").setAsString(QStringLiteral("VENDA DE MERCADORIA ADQUIRIDA"));
    t.escolheTipo(QStringLiteral("SAÍDA"));
    t.escolheOperacao(QStringLiteral("FORA DO ESTADO"));
    campo(t.qryCFOP, "MOV_ES").setAsString(QStringLiteral("N"));
    ASSERT_TRUE(t.btnGravarClick());
    EXPECT_EQ(t.pagina, Cadastro::Lista);
    // Each letter depends on its column: S is SAÍDA in TIPO, while E is FORA DO ESTADO in
    // OPERACAO, although E meant ENTRADA in TIPO before. isql has a connection of its own and sees
    // committed rows only, so the save must have committed.
    EXPECT_EQ(isql(QStringLiteral("select TIPO, OPERACAO, MOV_ES, DESCRICAO from CFOP where CODIGO = 5102;")).last(),
              QStringLiteral("S E N VENDA DE MERCADORIA ADQUIRIDA"));
}

TEST_F(CFOP, IcmsHelp_TheCurrentOfficialTables)
{
    const QStringList linhas = textoInformacoesICMS().split(QLatin1Char('\n'));
    EXPECT_EQ(linhas.first(), QStringLiteral("TABELA A"));
    EXPECT_TRUE(linhas.contains(QStringLiteral("8 - Nacional, mercadoria ou bem com Conteúdo de Importação superior a 70% (setenta por "
                                               "cento).")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("3 - Nacional, mercadoria ou bem com Conteúdo de Importação superior a 40% e inferior "
                                               "ou igual a 70%;")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("61 - tributação monofásica sobre combustíveis cobrada anteriormente")));
    // Counted from 0 at "TABELA A", so a line added to or dropped from the first table shows up
    // here.
    EXPECT_EQ(linhas.indexOf(QStringLiteral("TABELA B")), 14);
    EXPECT_EQ(linhas.last(), QStringLiteral("90 - outras"));
    // Every situation the product screen accepts is explained.
    for (const char *cst : {"00", "10", "20", "30", "40", "41", "50", "51", "60", "61", "70", "90"})
        EXPECT_EQ(linhas.filter(QRegularExpression(QStringLiteral("^") + QLatin1String(cst) + QStringLiteral(" - "))).size(), 1) << cst;
}

} // namespace
} // namespace registrytest
