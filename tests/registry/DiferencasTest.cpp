// What each screen does differently from the pattern: numbering against another terminal, the
// unit's typed key and its guard, sellers and accountants of the company only, the seller's
// guarded delete, the surcharge search, the service list's code and question, the ICMS grid.
#include "RegistryFixture.h"

#include "registry/Contador.h"
#include "registry/Entregador.h"
#include "registry/Grupo.h"
#include "registry/ICMS.h"
#include "registry/LCP.h"
#include "registry/Marca.h"
#include "registry/TabelaPreco.h"
#include "registry/Unidade.h"
#include "registry/Vendedor.h"

#include "core/Dados.h"
#include "platform/base/Currency.h"
#include "support/Produto.h"

#include <atomic>
#include <thread>

using namespace registry;

namespace registrytest {
namespace {

// Numbered screens: the number shown at "Novo" is taken again when the row is stored.
struct Numerada {
    // Becomes the suffix of the generated test name, so it must be unique in the list and hold
    // only letters, digits or underscores.
    const char *nome;
    // Builds the screen on a given TDados; the test then works through the common Cadastro base
    // and needs no knowledge of the concrete screen.
    FabricaTela cria;
    // Emptied at the start of the test and read back at its end.
    const char *tabela;
    const char *insere; // :C code, :N name, company 1
};

// GoogleTest finds this function by the type of its argument and prints the screen's name for a
// parameter instead of its raw bytes.
void PrintTo(const Numerada &n, std::ostream *os) { *os << n.nome; }

// The test binds :C and :N and nothing else, so an insert for a new screen must write any other
// required column as a constant.
const Numerada kNumeradas[] = {
    {"Grupo", cria<TfrmGrupo>(), "GRUPO", "insert into GRUPO (EMPRESA, CODIGO, DESCRICAO, ATIVO) values (1, :C, :N, 'S')"},
    {"Marca", cria<TfrmMarca>(), "MARCA", "insert into MARCA (CODIGO, DESCRICAO, ATIVO) values (:C, :N, 'S')"},
    {"TabelaPreco", cria<TfrmTabelaPreco>(), "TABELA_PRECO",
     "insert into TABELA_PRECO (CODIGO, DESCRICAO, FKEMPRESA, ATIVO, ACRESCIMO) values (:C, :N, 1, 'S', 0)"},
    {"Vendedor", cria<TfrmVendedor>(), "VENDEDORES", "insert into VENDEDORES (CODIGO, NOME, EMPRESA, ATIVO) values (:C, :N, 1, 'S')"},
    {"Entregador", cria<TfrmEntregador>(), "ENTREGADOR", "insert into ENTREGADOR (CODIGO, NOME) values (:C, :N)"},
    {"Contador", cria<TfrmContador>(), "CONTADOR", "insert into CONTADOR (CODIGO, NOME, FK_EMPRESA) values (:C, :N, 1)"},
};

// Runs the numbering test once for each entry of kNumeradas.
class Numeracao : public RegistryTest, public ::testing::WithParamInterface<Numerada> {};

// Codes 1 to 6 exist, so "Novo" shows 7. Another terminal then commits its own row 7 before this
// one is saved, and the save has to move on to 8 without an error and without touching the other
// row.
TEST_P(Numeracao, NumberTakenByAnotherTerminalMeanwhile_RowIsStoredUnderTheNextOne)
{
    const Numerada &n = GetParam();
    // The table starts empty so that the six rows below make 7 the next number.
    executa(QStringLiteral("delete from ") + QLatin1String(n.tabela));
    for (int c = 1; c <= 6; ++c)
        executa(QString::fromLatin1(n.insere), {{"C", c}, {"N", QStringLiteral("ITEM %1").arg(c)}});
    std::unique_ptr<Cadastro> tela = n.cria(*dados);
    tela->FormCreate();
    tela->bbNovoVisivel = true; // rights are the pattern's own test
    tela->FormShow();
    ASSERT_TRUE(tela->bbNovoClick());
    EXPECT_EQ(tela->lista().fieldByName("CODIGO").asInteger(), 7) << "shown while typing";

    std::unique_ptr<core::TDados> outro = outroTerminal();
    outro->Conexao.execSQL(QString::fromLatin1(n.insere), {{"C", 7}, {"N", QStringLiteral("DO OUTRO TERMINAL")}});
    // Committed before the save, so number 7 is really taken by the time btnGravarClick stores the
    // row.
    outro->Conexao.commit();

    // The name column differs by screen, DESCRICAO in some tables and NOME in others, so it is
    // taken from the screen's definition.
    tela->lista().fieldByName(tela->definicao().campoNome).setAsString("MEU NOVO");
    EXPECT_TRUE(tela->btnGravarClick());
    const QString sql = QStringLiteral("select %1 from %2 where CODIGO=:C").arg(tela->definicao().campoNome, n.tabela);
    EXPECT_EQ(valor(sql, {{"C", 7}}).toString(), "DO OUTRO TERMINAL");
    EXPECT_EQ(valor(sql, {{"C", 8}}).toString(), "MEU NOVO") << "stored under the next number, nothing lost";
    // The row on the screen must carry the number it was stored under, not the 7 shown while
    // typing.
    EXPECT_EQ(tela->lista().fieldByName("CODIGO").asInteger(), 8);
}

INSTANTIATE_TEST_SUITE_P(Telas, Numeracao, ::testing::ValuesIn(kNumeradas),
                         [](const ::testing::TestParamInfo<Numerada> &i) { return std::string(i.param.nome); });

// Sixteen terminals storing new groups at the same time through the screen: every group is kept,
// each under a number of its own.
class Concorrencia : public RegistryTest {};

// All connections and screens are made on the main thread, and each worker then uses just the
// screen at its own index. Refusals and exceptions are counted in the workers and checked after
// the join, together with the number of rows and of distinct codes.
TEST_F(Concorrencia, SixteenTerminalsStoringGroupsAtOnceLoseNone)
{
    constexpr int kTerminais = 16, kPorTerminal = 10;
    // Declared before telas because locals are destroyed in reverse order: the screens go first
    // and the connections they were built on afterwards.
    std::vector<std::unique_ptr<core::TDados>> terminais;
    std::vector<std::unique_ptr<TfrmGrupo>> telas;
    for (int t = 0; t < kTerminais; ++t) {
        terminais.push_back(outroTerminal());
        terminais.back()->idEmpresa = 1;
        telas.push_back(std::make_unique<TfrmGrupo>(*terminais.back()));
        telas.back()->bbNovoVisivel = true;
        telas.back()->FormShow();
    }
    // Atomic because several workers may add to it at the same moment.
    std::atomic<int> recusas{0};
    std::vector<std::thread> threads;
    // t is captured by value: the loop variable goes on changing while the threads that were
    // started with it run.
    for (int t = 0; t < kTerminais; ++t)
        threads.emplace_back([&, t] {
            TfrmGrupo &tela = *telas[size_t(t)];
            for (int i = 0; i < kPorTerminal; ++i) {
                if (!tela.bbNovoClick()) {
                    // With no new row there is nothing to fill in or save, so the round counts as
                    // refused and the next one begins.
                    ++recusas;
                    continue;
                }
                tela.lista().fieldByName("DESCRICAO").setAsString(QStringLiteral("GRUPO %1-%2").arg(t).arg(i));
                // An exception that left the thread's function would end the whole program through
                // std::terminate, so a failed save is caught and counted here.
                try {
                    if (!tela.btnGravarClick())
                        ++recusas;
                } catch (const std::exception &) {
                    ++recusas;
                }
            }
        });
    // Every worker must be finished before the counter and the table are read.
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(recusas.load(), 0);
    // Ends any transaction this connection already had open, so the counts below do not run on a
    // view of the table from before the threads stored their rows.
    dados->Conexao.commit();
    EXPECT_EQ(contaLinhas("select * from GRUPO where DESCRICAO starting with 'GRUPO '"), kTerminais * kPorTerminal);
    // 16 x 10 = 160 new groups plus the one that was there before gives 161 distinct codes; a
    // number used twice would make it fewer.
    EXPECT_EQ(valor("select count(distinct CODIGO) from GRUPO").toInt(), kTerminais * kPorTerminal + 1);
}

class Diferencas : public RegistryTest {};

// UN is used by product 1, while KG and UND are used by none. The test first tries to rename and
// delete UN, then does both with KG, so the same two actions are seen refused and accepted.
TEST_F(Diferencas, Unit_KeyIsTypedAndAUnitInUseIsNeitherRenamedNorDeleted)
{
    executa("insert into UNIDADE (CODIGO, DESCRICAO) values ('KG', 'QUILOGRAMA')");
    executa("insert into UNIDADE (CODIGO, DESCRICAO) values ('UND', 'UNIDADE AVULSA')");
    testsupport::makeProduto(dados->Conexao, {.codigo = 1}); // unit UN
    TfrmUnidade tela(*dados);
    tela.bbNovoVisivel = tela.bbAlterarVisivel = true;
    tela.FormShow();
    // UN and UND begin with U and stay; KG drops out.
    tela.edtLocChange("U");
    EXPECT_EQ(coluna(tela.lista(), "CODIGO"), (QStringList{"UN", "UND"})) << "a prefix of the abbreviation";

    // The empty search brings the whole list back before the row is looked up.
    tela.edtLocChange("");
    ASSERT_TRUE(tela.lista().locate("CODIGO", "UN"));
    ASSERT_TRUE(tela.bbAlterarClick());
    EXPECT_EQ(tela.foco, "Sigla");
    tela.lista().fieldByName("CODIGO").setAsString("PC");
    // A dialog is announced before the click that opens it, since the click gets its answer while
    // it runs. The message names UN, the stored code, and not the PC just typed.
    dialogos->expectInformation("A unidade UN é usada por produtos e sua sigla não pode ser alterada!");
    EXPECT_FALSE(tela.btnGravarClick());
    EXPECT_EQ(tela.lista().state(), db::DatasetState::Edit) << "the edit stays open";
    // This is still the same edit: with the old code put back, the save goes through and the new
    // description is stored.
    tela.lista().fieldByName("CODIGO").setAsString("UN");
    tela.lista().fieldByName("DESCRICAO").setAsString("UNIDADE DE VENDA");
    EXPECT_TRUE(tela.btnGravarClick()) << "its name may change";
    EXPECT_EQ(valor("select DESCRICAO from UNIDADE where CODIGO='UN'").toString(), "UNIDADE DE VENDA");

    // Two dialogs in this order: the question comes first, and the refusal appears only after a
    // yes.
    dialogos->expectQuestion(true, "Excluir registro?");
    dialogos->expectInformation("A unidade UN é usada por produtos e não pode ser excluída!");
    EXPECT_FALSE(tela.excluiPelaGrade());
    EXPECT_EQ(contaLinhas("select * from UNIDADE where CODIGO='UN'"), 1);

    // No product uses KG, so its code may change. The row stays current after the save, and the
    // deletes below act on it under its new code KGS.
    ASSERT_TRUE(tela.lista().locate("CODIGO", "KG"));
    ASSERT_TRUE(tela.bbAlterarClick());
    tela.lista().fieldByName("CODIGO").setAsString("KGS");
    EXPECT_TRUE(tela.btnGravarClick()) << "an unused unit can be renamed";
    EXPECT_EQ(contaLinhas("select * from UNIDADE where CODIGO='KGS'"), 1);
    // Answering no must leave the row in place, otherwise the second attempt would have nothing to
    // delete.
    dialogos->expectQuestion(false, "Excluir registro?");
    EXPECT_FALSE(tela.excluiPelaGrade());
    dialogos->expectQuestion(true, "Excluir registro?");
    EXPECT_TRUE(tela.excluiPelaGrade()) << "and deleted";
    EXPECT_EQ(contaLinhas("select * from UNIDADE where CODIGO='KGS'"), 0);
}

// Both fields are blank at the first save, and one message appears, the one for the abbreviation.
// Once CX is typed, the same click complains about the description instead.
TEST_F(Diferencas, Unit_BlankAbbreviationComesBeforeTheName)
{
    TfrmUnidade tela(*dados);
    tela.bbNovoVisivel = true;
    tela.FormShow();
    ASSERT_TRUE(tela.bbNovoClick());
    EXPECT_EQ(tela.foco, "Sigla");
    dialogos->expectInformation("Digite a Sigla !");
    EXPECT_FALSE(tela.btnGravarClick());
    tela.lista().fieldByName("CODIGO").setAsString("CX");
    dialogos->expectInformation("Digite o Descrição!");
    EXPECT_FALSE(tela.btnGravarClick());
}

// ANA belongs to company 1 and BRUNO to company 2, while the screen works for company 1. BRUNO
// must stay out of the list and of the search, but his code still counts when a new seller is
// numbered.
TEST_F(Diferencas, Sellers_OfTheCompanyOnlyAndANewOneStartsActiveWithoutCommission)
{
    executa("insert into VENDEDORES (CODIGO, NOME, EMPRESA, ATIVO) values (1, 'ANA', 1, 'S')");
    executa("insert into VENDEDORES (CODIGO, NOME, EMPRESA, ATIVO) values (2, 'BRUNO', 2, 'S')");
    TfrmVendedor tela(*dados);
    tela.bbNovoVisivel = true;
    tela.FormShow();
    EXPECT_EQ(coluna(tela.lista(), "NOME"), QStringList{"ANA"});
    tela.DBGrid1TitleClick(1);
    // BRU is the start of BRUNO, so an empty list shows that the search keeps the company
    // condition.
    tela.edtLocChange("BRU");
    EXPECT_TRUE(tela.lista().isEmpty()) << "another company's seller cannot be found";
    tela.DBGrid1TitleClick(3);
    EXPECT_EQ(tela.captionLocalizar, "F6 | Localizar <<Comisão AV>>");
    tela.edtLocChange("ANA");
    EXPECT_EQ(coluna(tela.lista(), "NOME"), QStringList{"ANA"}) << "a commission column neither filters nor orders";

    ASSERT_TRUE(tela.bbNovoClick());
    db::Query &v = tela.lista();
    EXPECT_EQ(v.fieldByName("ATIVO").asString(), "S");
    EXPECT_EQ(v.fieldByName("CMA").asCurrency(), base::Currency());
    EXPECT_EQ(v.fieldByName("CMP").asCurrency(), base::Currency());
    v.fieldByName("NOME").setAsString("CARLA");
    EXPECT_TRUE(tela.btnGravarClick());
    EXPECT_EQ(valor("select EMPRESA from VENDEDORES where NOME='CARLA'").toInt(), 1);
    // Code 2 is held by the seller of company 2, so the new one gets 3: numbers run across
    // companies.
    EXPECT_EQ(valor("select CODIGO from VENDEDORES where NOME='CARLA'").toInt(), 3);
}

// The delete passes two gates, the confirmation and then the supervisor's approval. The test
// closes the first, then the second, then opens both, and counts how often the approval was
// requested.
TEST_F(Diferencas, SellerDelete_AsksConfirmationThenASupervisorEveryTime)
{
    executa("insert into VENDEDORES (CODIGO, NOME, EMPRESA, ATIVO) values (1, 'ANA', 1, 'S')");
    executa("insert into VENDEDORES (CODIGO, NOME, EMPRESA, ATIVO) values (2, 'BRUNO', 1, 'S')");
    TfrmVendedor tela(*dados);
    tela.FormShow();
    int pedidos = 0;
    bool aprova = false;
    // Replaces the real approval. aprova is captured by reference, so changing the variable later
    // changes the answer without installing the function again.
    tela.aprovaSupervisor = [&] {
        ++pedidos;
        return aprova;
    };
    const QString pergunta = QStringLiteral("Tem certeza que deseja excluir esse registro?");
    dialogos->expect(Kind::Confirmacao, false, pergunta);
    EXPECT_FALSE(tela.excluiRegistro());
    EXPECT_EQ(pedidos, 0) << "declined: no supervisor is asked";

    dialogos->expect(Kind::Confirmacao, true, pergunta);
    EXPECT_FALSE(tela.excluiRegistro());
    EXPECT_EQ(pedidos, 1);
    EXPECT_EQ(contaLinhas("select * from VENDEDORES"), 2) << "not approved: kept";

    aprova = true;
    dados->eSupervisor = true; // a supervisor is asked too
    dialogos->expect(Kind::Confirmacao, true, pergunta);
    EXPECT_TRUE(tela.excluiRegistro());
    // The count rises from 1 to 2 although eSupervisor is set, so the logged-in user's own rank
    // does not skip the approval.
    EXPECT_EQ(pedidos, 2);
    EXPECT_EQ(contaLinhas("select * from VENDEDORES where CODIGO=1"), 0);
}

// The question and the approval both say yes here, so the refusal can come from the database
// alone. The screen has to turn it into an error message and a false result.
TEST_F(Diferencas, SellerDelete_RefusedByTheDatabaseSaysSoAndKeepsTheRow)
{
    executa("insert into VENDEDORES (CODIGO, NOME, EMPRESA, ATIVO) values (1, 'ANA', 1, 'S')");
    // The database refuses to delete a seller with sales, say; a trigger of the test stands for it.
    executa("create exception EX_VENDEDOR_EM_USO 'vendedor com vendas'");
    // Fires before the delete and raises the exception for code 1, the one seller this test
    // stores.
    executa("create trigger TR_VENDEDOR_EM_USO for VENDEDORES before delete as begin "
            "if (old.CODIGO = 1) then exception EX_VENDEDOR_EM_USO; end");
    TfrmVendedor tela(*dados);
    tela.FormShow();
    tela.aprovaSupervisor = [] { return true; };
    dialogos->expect(Kind::Confirmacao, true, "Tem certeza que deseja excluir esse registro?");
    dialogos->expectError("Não foi possível excluir o vendedor!\r\n");
    EXPECT_FALSE(tela.excluiRegistro());
    EXPECT_EQ(contaLinhas("select * from VENDEDORES"), 1);
    // The list must go on showing the seller too, since the row is still in the table.
    EXPECT_EQ(tela.lista().recordCount(), 1);
}

TEST_F(Diferencas, PriceTables_SurchargeSearchWithACommaListsThoseFromItUp)
{
    // 2.49 lies just below the limit searched for and 2.50 exactly on it, which shows that the
    // limit itself is included.
    const std::pair<int, const char *> tabelas[] = {{1, "1.00"}, {2, "2.49"}, {3, "2.50"}, {4, "5.00"}};
    for (const auto &[c, acrescimo] : tabelas)
        executa("insert into TABELA_PRECO (CODIGO, DESCRICAO, FKEMPRESA, ATIVO, ACRESCIMO) values (:C, :N, 1, 'S', :A)",
                {{"C", c}, {"N", QStringLiteral("TABELA %1").arg(c)}, {"A", QString::fromLatin1(acrescimo)}});
    // This table has a surcharge of 9, so it would turn up in the search from 2,5 up if the
    // company condition were lost. Its code 5 also pushes the next new number to 6.
    executa("insert into TABELA_PRECO (CODIGO, DESCRICAO, FKEMPRESA, ATIVO, ACRESCIMO) values (5, 'ATACADO', 2, 'S', 9)");
    TfrmTabelaPreco tela(*dados);
    tela.bbNovoVisivel = true;
    tela.FormShow();
    EXPECT_EQ(coluna(tela.lista(), "CODIGO"), (QStringList{"1", "2", "3", "4"})) << "another company's table never shows";
    tela.DBGrid1TitleClick(2);
    // The text is read as 2.50 with a decimal comma, so tables 3 (2.50) and 4 (5.00) remain.
    tela.edtLocChange("2,5");
    EXPECT_EQ(coluna(tela.lista(), "CODIGO"), (QStringList{"3", "4"}));
    ASSERT_TRUE(tela.bbNovoClick());
    EXPECT_EQ(tela.lista().fieldByName("CODIGO").asInteger(), 6);
    EXPECT_EQ(tela.lista().fieldByName("ATIVO").asString(), "S");
    EXPECT_EQ(tela.lista().fieldByName("ACRESCIMO").asCurrency(), base::Currency());
    EXPECT_EQ(tela.lista().fieldByName("FKEMPRESA").asInteger(), 1);
}

TEST_F(Diferencas, Accountants_OfTheCompanyOnlyAndAnEditRecordsTheUser)
{
    executa("insert into CONTADOR (CODIGO, NOME, FK_EMPRESA, FK_USUARIO) values (1, 'JOANA CONTADORA', 1, 1)");
    executa("insert into CONTADOR (CODIGO, NOME, FK_EMPRESA, FK_USUARIO) values (2, 'OUTRO ESCRITORIO', 2, 1)");
    // Both rows were written with user 1, so a 2 found after the save must come from this one.
    dados->idUsuario = 2;
    TfrmContador tela(*dados);
    tela.bbAlterarVisivel = true;
    tela.FormShow();
    EXPECT_EQ(coluna(tela.lista(), "NOME"), QStringList{"JOANA CONTADORA"});
    ASSERT_TRUE(tela.bbAlterarClick());
    // No field is touched between the edit and the save, yet the save must still write the user.
    EXPECT_TRUE(tela.btnGravarClick()) << "nothing else changed";
    EXPECT_EQ(valor("select FK_USUARIO from CONTADOR where CODIGO=1").toInt(), 2);

    dialogos->expectQuestion(true, "Excluir registro?");
    EXPECT_TRUE(tela.excluiPelaGrade()) << "Ctrl+Del is left to the grid's own question";
    EXPECT_EQ(contaLinhas("select * from CONTADOR where CODIGO=1"), 0);
    EXPECT_FALSE(tela.excluiRegistro()) << "Del does nothing";
}

// The code of this list is typed by the user and not numbered. The same insert lives through a
// refused save and a declined cancel before it is stored, so what was typed must survive both.
TEST_F(Diferencas, ServiceList_CodeIsTypedOnANewRowAndEscAsksBeforeDiscarding)
{
    executa("delete from NFSE_LCP");
    TfrmLCP tela(*dados);
    tela.FormCreate();
    tela.FormShow();
    // No right was granted and the test did not set the flag, unlike in the other tests, so the
    // button is visible by the screen's own doing.
    EXPECT_TRUE(tela.bbNovoVisivel) << "no rights of its own";
    ASSERT_TRUE(tela.bbNovoClick());
    EXPECT_EQ(tela.foco, "Código");
    EXPECT_EQ(tela.lista().fieldByName("ATIVO").asString(), "S");
    tela.lista().fieldByName("DESCRICAO").setAsString("ANALISE DE SISTEMAS");
    dialogos->expectInformation("Digite o Código!");
    EXPECT_FALSE(tela.btnGravarClick());
    EXPECT_EQ(tela.lista().state(), db::DatasetState::Insert);

    const QString pergunta = QStringLiteral("Tem Certeza de que deseja sair de Lista de Serviços?");
    // The answer no makes btnCancelarClick return false, and the code typed below goes into the
    // same row.
    dialogos->expectQuestion(false, pergunta);
    EXPECT_FALSE(tela.btnCancelarClick());
    EXPECT_EQ(tela.lista().state(), db::DatasetState::Insert) << "No keeps the edit open";

    // The code is text: it must be stored with its leading zero to be found as '0101'.
    tela.lista().fieldByName("CODIGO").setAsString("0101");
    EXPECT_TRUE(tela.btnGravarClick());
    EXPECT_EQ(valor("select DESCRICAO from NFSE_LCP where CODIGO='0101'").toString(), "ANALISE DE SISTEMAS");

    ASSERT_TRUE(tela.bbAlterarClick());
    // On an existing row the focus starts at the name, while on a new one it starts at the code.
    EXPECT_EQ(tela.foco, "Nome");
    dialogos->expectQuestion(true, pergunta);
    EXPECT_TRUE(tela.btnCancelarClick());
    EXPECT_EQ(tela.lista().state(), db::DatasetState::Browse);
}

// Refills the rate table before each test with one row per state that destinos returns, 27 in all.
// Every row has 12 in column SP and 7 in P_I, so a rate that changes, or that wrongly does not, is
// easy to tell.
class Icms : public RegistryTest {
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        executa("delete from TABELA_ICMS");
        for (const QString &uf : TFrmICMS::destinos())
            executa("insert into TABELA_ICMS (ORIGEM, SP, P_I) values (:O, 12, 7)", {{"O", uf}});
        // The same key under which the tests grant rights with direitoTela.
        dados->aMenu = QStringLiteral("MnTabelaICMS");
    }
};

// The text is matched against the start of the origin, so S gives SC, SE and SP. Clearing it must
// bring back all 27 rows.
TEST_F(Icms, SearchS_ListsSCSEAndSPAndClearingListsAll)
{
    direitoTela("MnTabelaICMS", "SSSS");
    TFrmICMS tela(*dados);
    tela.FormCreate();
    tela.localiza("S");
    EXPECT_EQ(coluna(tela.qryICMS, "ORIGEM"), (QStringList{"SC", "SE", "SP"}));
    tela.localiza("");
    EXPECT_EQ(tela.qryICMS.recordCount(), 27);
}

// The rate is changed in the row of origin SP and the column of destination PI, then read back
// through BuscaIcms, through a second connection and straight from the table.
TEST_F(Icms, RateTypedAtSPToPI_IsWhatTheLookupReturns)
{
    direitoTela("MnTabelaICMS", "SSSS");
    TFrmICMS tela(*dados);
    tela.FormCreate();
    EXPECT_FALSE(tela.somenteLeitura);
    tela.localiza("SP");
    tela.qryICMS.edit();
    // The text is refused as it is set, before any post. The edit stays usable, and the next line
    // sets a proper rate in it.
    EXPECT_ANY_THROW(tela.qryICMS.fieldByName(TFrmICMS::colunaDe("PI")).setAsString("DOZE")) << "a rate that is no number";
    tela.qryICMS.fieldByName(TFrmICMS::colunaDe("PI")).setAsString("12,34");
    tela.qryICMS.post();
    // The set-up stored 7 here, so 12.34 can only be the rate typed above, whose comma was read as
    // the decimal sign.
    EXPECT_EQ(dados->BuscaIcms("", "SP", "PI"), base::Currency::fromString("12.34"));
    // A second connection sees committed rows only, so finding the rate there shows that post also
    // committed it.
    std::unique_ptr<core::TDados> outro = outroTerminal();
    EXPECT_EQ(outro->BuscaIcms("", "SP", "PI"), base::Currency::fromString("12.34")) << "committed at once";
    EXPECT_EQ(valor("select cast(P_I as varchar(20)) from TABELA_ICMS where ORIGEM='SP'").toString(), "12.34");
}

// Even with full rights, adding and deleting rows are refused and the table stays at 27. The
// second half takes the right to change away and checks that the stored rate stays as it was.
TEST_F(Icms, NoRowIsAddedOrRemovedAndWithoutTheRightNothingChanges)
{
    direitoTela("MnTabelaICMS", "SSSS");
    {
        // The block ends the first screen before the rights change; a new one is then created and
        // runs its own FormCreate under the new rights.
        TFrmICMS tela(*dados);
        tela.FormCreate();
        tela.localiza();
        EXPECT_THROW(tela.qryICMS.append(), core::OperacaoCancelada);
        EXPECT_THROW(tela.qryICMS.deleteRecord(), core::OperacaoCancelada);
        EXPECT_EQ(contaLinhas("select * from TABELA_ICMS"), 27);
    }
    // Just the third letter goes from S to N, and that is enough to make the screen read-only.
    direitoTela("MnTabelaICMS", "SSNS");
    TFrmICMS tela(*dados);
    tela.FormCreate();
    EXPECT_TRUE(tela.somenteLeitura);
    tela.localiza("SP");
    // The three calls are checked together: the test asks that one of them throws, not which one.
    EXPECT_ANY_THROW({
        tela.qryICMS.edit();
        tela.qryICMS.fieldByName("SP").setAsString("99");
        tela.qryICMS.post();
    });
    // Still the 12 from the set-up, shown with the column's two decimals.
    EXPECT_EQ(valor("select cast(SP as varchar(20)) from TABELA_ICMS where ORIGEM='SP'").toString(), "12.00");
}

} // namespace
} // namespace registrytest
