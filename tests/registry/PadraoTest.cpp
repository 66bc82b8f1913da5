// The registration-screen pattern, checked the same way over every list screen that follows it:
// first show, order by title clicks, searches, rights, the name check, saving and printing.
#include "RegistryFixture.h"

#include "registry/Contador.h"
#include "registry/Entregador.h"
#include "registry/Grupo.h"
#include "registry/LCP.h"
#include "registry/Marca.h"
#include "registry/TabelaPreco.h"
#include "registry/Unidade.h"
#include "registry/Vendedor.h"

#include "core/Dados.h"
#include "support/RecordingReport.h"

using namespace registry;

namespace registrytest {
namespace {

// Runs one set of checks over eight registration screens, calling their Cadastro logic directly
// without any window. kTelas holds what differs from screen to screen, and the tests ask
// definicao() for the rest, such as whether the code is typed or whether cancelling asks a
// question. SetUp replaces the contents of the screen's table with four known rows; abre then
// creates the screen the way the menu does. Rights must be stored before abre, and dialog answers
// before the call that raises the dialog.
struct Tela {
    const char *nome;
    FabricaTela cria;
    const char *menu;     // rights key; "" for a screen without rights
    // Joined into the SQL text as it stands, which a parameter could not do for a table name.
    const char *tabela;
    const char *insere;   // one row of the current company: :C code, :N name
    QStringList codigos;  // in ascending key order
    bool honraParte;      // PESQUISA_POR_PARTE 'S' searches anywhere in the name
    const char *tituloCodigo;
    const char *msgNome;
    // Compared with the end of the template path, so the folder does not matter.
    const char *relatorio;
    const char *dataset;
};

// Lets GoogleTest print the screen's name for a parameter instead of its bytes.
void PrintTo(const Tela &t, std::ostream *os) { *os << t.nome; }

// The 10 is there to tell a numeric order from a text order, which would put it between 1 and 2.
// It also makes the next free code 11. The list has to stand above kTelas, which copies it while
// being initialised.
const QStringList kNumeros{"1", "2", "3", "10"};
// In code order; by name they go ABACAXI, BANANA, CABANA, D'AGUA.
const QStringList kNomes{"BANANA", "ABACAXI", "CABANA", "D'AGUA"};

// Unidade and LCP have codes typed by the user, the other six have numbers. Each list of codes has
// four entries to pair with kNomes.
const Tela kTelas[] = {
    {"Grupo", cria<TfrmGrupo>(), "MnGrupo", "GRUPO", "insert into GRUPO (EMPRESA, CODIGO, DESCRICAO, ATIVO) values (1, :C, :N, 'S')",
     kNumeros, true, "Código", "Digite o Descrição!", "RelGrupo.fr3", "frxDBGrupo"},
    {"Marca", cria<TfrmMarca>(), "MnMarca", "MARCA", "insert into MARCA (CODIGO, DESCRICAO, ATIVO) values (:C, :N, 'S')",
     kNumeros, true, "Código", "Digite o Descrição!", "RelMarca.fr3", "frxDBMarca"},
    {"Unidade", cria<TfrmUnidade>(), "MnUnidades", "UNIDADE", "insert into UNIDADE (CODIGO, DESCRICAO) values (:C, :N)",
     {"CX", "KG", "LT", "UN"}, false, "Sigla", "Digite o Descrição!", "RelUnidade.fr3", "frxDBUnidade"},
    {"TabelaPreco", cria<TfrmTabelaPreco>(), "MnTabelaPreco", "TABELA_PRECO",
     "insert into TABELA_PRECO (CODIGO, DESCRICAO, FKEMPRESA, ATIVO, ACRESCIMO) values (:C, :N, 1, 'S', 0)", kNumeros, false,
     "Código", "Digite o Descrição!", "RelTabelaPreco.fr3", "frxDBTabela"},
    {"Vendedor", cria<TfrmVendedor>(), "MnVendedores", "VENDEDORES",
     "insert into VENDEDORES (CODIGO, NOME, CMA, CMP, ATIVO, EMPRESA) values (:C, :N, 0, 0, 'S', 1)", kNumeros, false, "Código",
     "Digite o Nome!", "RelVendedores.fr3", "frxDBVendedor"},
    {"Entregador", cria<TfrmEntregador>(), "MnEntregador", "ENTREGADOR", "insert into ENTREGADOR (CODIGO, NOME) values (:C, :N)",
     kNumeros, true, "Código", "Digite o Nome!", "RelEntregador.fr3", "frxDBEntregador"},
    {"Contador", cria<TfrmContador>(), "MnContador", "CONTADOR", "insert into CONTADOR (CODIGO, NOME, FK_EMPRESA) values (:C, :N, 1)",
     kNumeros, true, "Código", "Digite o Nome!", "RelContador.fr3", "frxDBContador"},
    {"LCP", cria<TfrmLCP>(), "", "NFSE_LCP", "insert into NFSE_LCP (CODIGO, DESCRICAO, ATIVO) values (:C, :N, 'S')",
     {"0101", "0102", "1401", "1402"}, false, "Código", "Digite o Descrição!", "RelLCP.fr3", "frxDBLCP"},
};

class Padrao : public RegistryTest, public ::testing::WithParamInterface<Tela> {
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        const Tela &t = GetParam();
        // Clears what the base fixture may have stored, so that counts and orders depend only on
        // the four rows below.
        executa(QStringLiteral("delete from ") + QLatin1String(t.tabela));
        // Codes and names are paired by position: the first code gets BANANA, the second ABACAXI.
        // Code order and name order therefore differ, and a wrong sort column shows.
        for (int i = 0; i < t.codigos.size(); ++i)
            executa(QString::fromLatin1(t.insere), {{"C", t.codigos.at(i)}, {"N", kNomes.at(i)}});
        if (*t.menu)
            direitoTela(QString::fromLatin1(t.menu), QStringLiteral("SSSS"));
    }

    // The screen as its menu item opens it, shown.
    Cadastro &abre()
    {
        // The rights key comes first because the screen reads it while it is set up; FormCreate
        // and FormShow then follow in the order of a real opening.
        dados->aMenu = QString::fromLatin1(GetParam().menu);
        tela = GetParam().cria(*dados);
        tela->FormCreate();
        tela->FormShow();
        return *tela;
    }
    // Reads the rows as the list holds them now, so the result reflects the current order and
    // search.
    QStringList codigos() { return coluna(tela->lista(), tela->definicao().campoChave); }
    QStringList nomes() { return coluna(tela->lista(), tela->definicao().campoNome); }
    QString codigoDoNome(const QString &nome) const { return GetParam().codigos.at(kNomes.indexOf(nome)); }

    // Owned by the fixture, so the reference given by abre stays valid to the end of the test.
    std::unique_ptr<Cadastro> tela;
};

TEST_P(Padrao, FirstShow_ListsEveryRowByCodeAscendingWithTheCodeTitleMarked)
{
    Cadastro &c = abre();
    const QString titulo = QString::fromUtf8(GetParam().tituloCodigo);
    // For the numbered screens this expects 1, 2, 3, 10, which fails if the codes are sorted as
    // text.
    EXPECT_EQ(codigos(), GetParam().codigos);
    EXPECT_EQ(c.idx, 0);
    EXPECT_EQ(c.vOrdem, " ASC");
    EXPECT_EQ(c.titulo(0), ">>" + titulo);
    EXPECT_FALSE(c.titulo(1).startsWith(">>"));
    EXPECT_EQ(c.captionLocalizar, "F6 | Localizar <<" + titulo + ">>");
    EXPECT_EQ(c.pagina, Cadastro::Lista);
    EXPECT_EQ(c.foco, "edtLoc");
}

TEST_P(Padrao, TitleClicks_ToggleTheOrderAndAnotherColumnStartsAscendingWithTheSearchCleared)
{
    Cadastro &c = abre();
    c.DBGrid1TitleClick(1);
    EXPECT_EQ(nomes(), (QStringList{"ABACAXI", "BANANA", "CABANA", "D'AGUA"}));
    EXPECT_EQ(c.titulo(1), ">>" + c.definicao().colunas.at(1).titulo);
    // A second click on the same title turns the order round; a click on another title starts
    // again in ascending order.
    c.DBGrid1TitleClick(1);
    EXPECT_EQ(nomes(), (QStringList{"D'AGUA", "CABANA", "BANANA", "ABACAXI"}));
    c.edtLocChange("B");
    // ABACAXI and CABANA hold a B too, so a single row means that the match is at the beginning of
    // the name.
    EXPECT_EQ(nomes(), QStringList{"BANANA"});
    c.DBGrid1TitleClick(0);
    // The "B" left in the box would be applied to the code column and hide the rows.
    EXPECT_EQ(c.edtLoc, "");
    EXPECT_EQ(codigos(), GetParam().codigos);
    c.DBGrid1TitleClick(0);
    // A copy, because the parameter is const and shared by the tests.
    QStringList inverso = GetParam().codigos;
    std::reverse(inverso.begin(), inverso.end());
    EXPECT_EQ(codigos(), inverso);
}

TEST_P(Padrao, CodeSearch_FindsTheRowAndTakesDigitsOnlyWhereTheCodeIsANumber)
{
    Cadastro &c = abre();
    // Letters are accepted in the code search only where the code is typed text and is matched
    // from its beginning. For numbered codes the box refuses them.
    const bool digitada = c.definicao().chave == Chave::Digitada && c.definicao().colunas.at(0).busca == Busca::Inicio;
    EXPECT_EQ(c.edtLocKeyPress('A'), digitada);
    EXPECT_TRUE(c.edtLocKeyPress('7'));
    EXPECT_TRUE(c.edtLocKeyPress(QChar(8))) << "Backspace passes";
    c.edtLocChange(GetParam().codigos.at(1));
    EXPECT_EQ(codigos(), QStringList{GetParam().codigos.at(1)});
    if (!digitada) {
        // Calls the change directly, as pasting does, and so goes past the key filter. The text
        // must give an empty list and not a conversion error.
        c.edtLocChange("1A");
        EXPECT_TRUE(codigos().isEmpty()) << "a pasted text that is no code finds nothing";
    }
    c.DBGrid1TitleClick(1);
    EXPECT_TRUE(c.edtLocKeyPress('A')) << "the name column takes letters";
}

TEST_P(Padrao, SearchAnywhere_FollowsTheCompanySettingWhereTheScreenHonoursIt)
{
    Cadastro &c = abre();
    c.DBGrid1TitleClick(1);
    // Changed after the screen was opened: the setting has to be read at each search, not once at
    // creation.
    pesquisaPorParte(true);
    c.edtLocChange("BAN");
    // "BAN" begins BANANA and stands inside CABANA, so the two ways of matching give different
    // lists. Screens with honraParte false keep to the beginning even with the setting on.
    EXPECT_EQ(nomes(), GetParam().honraParte ? (QStringList{"BANANA", "CABANA"}) : QStringList{"BANANA"});
    pesquisaPorParte(false);
    c.edtLocChange("BAN");
    EXPECT_EQ(nomes(), QStringList{"BANANA"}) << "'N' matches the beginning only";
}

TEST_P(Padrao, QuoteInTheSearch_FindsTheNameAndStaysOutOfTheStatement)
{
    Cadastro &c = abre();
    c.DBGrid1TitleClick(1);
    c.edtLocChange("D'AG");
    EXPECT_EQ(nomes(), QStringList{"D'AGUA"});
    // The typed text must not appear in the SQL, which shows that it travels as a parameter and
    // not as part of the statement.
    EXPECT_FALSE(c.lista().sql().contains("D'AG"));
    // If this text were pasted into the statement, the quote would end the string early. As a
    // parameter it is just a name that no row has.
    c.edtLocChange("'; delete from " + QString::fromLatin1(GetParam().tabela));
    EXPECT_TRUE(nomes().isEmpty());
    EXPECT_EQ(contaLinhas(QStringLiteral("select * from ") + GetParam().tabela), 4);
}

TEST_P(Padrao, NewAndEdit_DoNothingWithoutTheRight)
{
    if (!*GetParam().menu) {
        // The service list has no rights: New and Edit are always there.
        Cadastro &c = abre();
        EXPECT_TRUE(c.bbNovoVisivel);
        EXPECT_TRUE(c.bbAlterarVisivel);
        return;
    }
    // Replaces the "SSSS" of SetUp, and has to do so before abre.
    direitoTela(QString::fromLatin1(GetParam().menu), QStringLiteral("SNNN"));
    Cadastro &c = abre();
    EXPECT_FALSE(c.bbNovoVisivel);
    EXPECT_FALSE(c.bbAlterarVisivel);
    // The handlers are called although the buttons are hidden, because the shortcut keys reach
    // them too. They must check the right themselves and return false.
    EXPECT_FALSE(c.bbNovoClick());
    EXPECT_FALSE(c.bbAlterarClick());
    EXPECT_EQ(c.pagina, Cadastro::Lista);
    EXPECT_EQ(c.lista().state(), db::DatasetState::Browse);
}

TEST_P(Padrao, EditOnAnEmptyList_DoesNothing)
{
    Cadastro &c = abre();
    // Neither value matches a stored code. Numbered screens need digits here, typed ones can take
    // letters.
    c.edtLocChange(c.definicao().chave == Chave::Digitada ? "ZZ" : "999");
    // Stops the test if the list still has rows, since the edit would then be allowed for good
    // reason.
    ASSERT_TRUE(c.lista().isEmpty());
    EXPECT_FALSE(c.bbAlterarClick());
    EXPECT_EQ(c.pagina, Cadastro::Lista);
}

TEST_P(Padrao, BlankName_IsRefusedAndTheEditorStays)
{
    Cadastro &c = abre();
    ASSERT_TRUE(c.bbNovoClick());
    // A typed code is filled in so that the blank name is the only thing left to refuse.
    if (c.definicao().chave == Chave::Digitada)
        c.lista().fieldByName("CODIGO").setAsString("99");
    // Spaces only: the name has to be trimmed before it is tested for being empty.
    c.lista().fieldByName(c.definicao().campoNome).setAsString("   ");
    dialogos->expectInformation(QString::fromUtf8(GetParam().msgNome));
    EXPECT_FALSE(c.btnGravarClick());
    EXPECT_EQ(c.pagina, Cadastro::Editor);
    // The record stays open for correction, so nothing typed so far is lost, and the focus goes to
    // the name.
    EXPECT_EQ(c.lista().state(), db::DatasetState::Insert);
    EXPECT_EQ(c.foco, "Nome");
    EXPECT_EQ(contaLinhas(QStringLiteral("select * from ") + GetParam().tabela), 4);
    // Queued only for screens that define a question, because cancelling the others raises no
    // dialog.
    if (!c.definicao().perguntaAoCancelar.isEmpty())
        dialogos->expectQuestion(true, c.definicao().perguntaAoCancelar);
    EXPECT_TRUE(c.btnCancelarClick());
    EXPECT_EQ(c.lista().state(), db::DatasetState::Browse);
}

TEST_P(Padrao, NewRow_IsStoredWithTheNextCodeOrTheTypedOne)
{
    Cadastro &c = abre();
    ASSERT_TRUE(c.bbNovoClick());
    EXPECT_EQ(c.pagina, Cadastro::Editor);
    const bool digitada = c.definicao().chave == Chave::Digitada;
    // The typed code must not be among those already stored, and 99 is not. In the other branch
    // the largest code is 10, so 11 is expected; comparing as text would take 3 as the largest and
    // give 4.
    if (digitada)
        c.lista().fieldByName("CODIGO").setAsString("99");
    else
        EXPECT_EQ(c.lista().fieldByName("CODIGO").asInteger(), 11) << "the largest code plus one, shown at once";
    c.lista().fieldByName(c.definicao().campoNome).setAsString("NOVO ITEM");
    EXPECT_TRUE(c.btnGravarClick());
    EXPECT_EQ(c.pagina, Cadastro::Lista);
    EXPECT_EQ(c.foco, "edtLoc");
    const QString sql = QStringLiteral("select %1 from %2 where CODIGO=:C").arg(c.definicao().campoNome, GetParam().tabela);
    // Read from the table, not from the list. The key is passed as text or as a number to suit the
    // type of code.
    EXPECT_EQ(valor(sql, {{"C", digitada ? QVariant("99") : QVariant(11)}}).toString(), "NOVO ITEM");
}

TEST_P(Padrao, EditedRow_IsStoredAndCancelDropsTheChange)
{
    Cadastro &c = abre();
    // Puts the cursor on the first code, which belongs to BANANA, so that both checks below know
    // which row was edited.
    c.lista().first();
    ASSERT_TRUE(c.bbAlterarClick());
    c.lista().fieldByName(c.definicao().campoNome).setAsString("MUDADO");
    if (!c.definicao().perguntaAoCancelar.isEmpty())
        dialogos->expectQuestion(true, c.definicao().perguntaAoCancelar);
    EXPECT_TRUE(c.btnCancelarClick());
    const QString sql = QStringLiteral("select %1 from %2 where CODIGO=:C").arg(c.definicao().campoNome, GetParam().tabela);
    // The table still has the old name, so the cancelled edit was not stored.
    EXPECT_EQ(valor(sql, {{"C", GetParam().codigos.at(0)}}).toString(), "BANANA");
    // Edits again without moving the cursor, so it depends on Cancel staying on the same row.
    ASSERT_TRUE(c.bbAlterarClick());
    c.lista().fieldByName(c.definicao().campoNome).setAsString("MUDADO");
    EXPECT_TRUE(c.btnGravarClick());
    EXPECT_EQ(valor(sql, {{"C", GetParam().codigos.at(0)}}).toString(), "MUDADO");
}

TEST_P(Padrao, PrintOfAnEmptyList_SaysSoAndEnablesTheButtonAgain)
{
    // Created before the print so that it can record the reports. It stays empty here, because the
    // message must come instead of a report.
    testsupport::RecordingReports relatorios;
    Cadastro &c = abre();
    c.edtLocChange(c.definicao().chave == Chave::Digitada ? "ZZ" : "999");
    dialogos->expectInformation("Informações não encontradas!");
    c.btnImpClick();
    // The button has to come back on this early way out as well, or the user could not print again
    // after a new search.
    EXPECT_TRUE(c.btnImpHabilitado);
    EXPECT_TRUE(relatorios.records().empty());
}

TEST_P(Padrao, Print_HandsTheListAndTheCompanyToTheTemplate)
{
    testsupport::RecordingReports relatorios;
    Cadastro &c = abre();
    c.btnImpClick();
    EXPECT_TRUE(c.btnImpHabilitado);
    const testsupport::ReportRecord &r = relatorios.last();
    EXPECT_TRUE(r.templateName.endsWith(QString::fromLatin1(GetParam().relatorio))) << r.templateName.toStdString();
    EXPECT_TRUE(r.actions.contains("preview"));
    const auto &p = r.last();
    const report::Table *lista = p.dataset(QString::fromLatin1(GetParam().dataset));
    ASSERT_NE(lista, nullptr);
    // All four rows of the list as it is shown, with no search applied.
    EXPECT_EQ(lista->rowCount(), 4);
    const report::Table *empresa = p.dataset("frxDBEmpresa");
    ASSERT_NE(empresa, nullptr);
    // An assertion that stops the test, because the next line reads row 0.
    ASSERT_EQ(empresa->rowCount(), 1);
    EXPECT_EQ(empresa->value(0, "FANTASIA").toString(), "MERCADINHO BOA VISTA");
}

// The screen's name ends the test name, so one screen can be run alone with a filter; it has to be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Telas, Padrao, ::testing::ValuesIn(kTelas),
                         [](const ::testing::TestParamInfo<Tela> &i) { return std::string(i.param.nome); });

} // namespace
} // namespace registrytest
