// The people list (background search, tabs, final consumer, deletion, print), the customer,
// seller and delivery-person pickers, the quick customer dialog and the birthday list, on a real
// database.
#include "RegistryFixture.h"

#include "registry/Aniversariante.h"
#include "registry/CadPessoaRapido.h"
#include "registry/ConsCliente.h"
#include "registry/ConsNome.h"
#include "registry/Pessoas.h"

#include "core/Dados.h"
#include "platform/base/Clock.h"
#include "support/RecordingReport.h"

using namespace registry;

namespace registrytest {
namespace {

// Base for the tests of this file: it empties PESSOA so that each test inserts exactly the people
// it names, and offers `pessoa` to insert one and `abre` to open the list with its first search
// delivered. The birthday fixture further down builds on it.
class Pessoas : public RegistryTest {
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        direitoTela(QStringLiteral("MnPessoas"), QStringLiteral("SSSS"));
        executa("delete from PESSOA");
        // State and city are fixed here because new records take them from the company: the final
        // consumer, the New button and the quick customer are all checked against SC or 4205407.
        executa("update EMPRESA set UF='SC', ID_CIDADE=4205407, CIDADE='FLORIANOPOLIS'");
    }

    // One person; `papeis` among C (customer), F (supplier), U (employee).
    void pessoa(int codigo, const QString &razao, int empresa = 1, const QString &papeis = "C", bool ativo = true,
                const QDate &nascimento = {})
    {
        // Each role letter is looked up on its own, so "CF" makes a person both customer and
        // supplier. An invalid date, the default, is stored as null; the birthday tests use that
        // for a person without a birth date.
        executa("insert into PESSOA (CODIGO, EMPRESA, TIPO, CNPJ, RAZAO, FANTASIA, CLI, FUN, FORN, ADM, FAB, TRAN, ATIVO, DT_CADASTRO, DT_NASC) "
                "values (:C, :E, 'FÍSICA', '000.000.000-00', :R, :R, :CLI, :FUN, :FORN, 'N', 'N', 'N', :A, current_date, :N)",
                {{"C", codigo}, {"E", empresa}, {"R", razao}, {"CLI", papeis.contains('C') ? "S" : "N"},
                 {"FUN", papeis.contains('U') ? "S" : "N"}, {"FORN", papeis.contains('F') ? "S" : "N"}, {"A", ativo ? "S" : "N"},
                 {"N", nascimento.isValid() ? QVariant(nascimento) : QVariant()}});
    }

    // Opens the list in the order the screen needs: menu key, FormCreate, FormShow, then the wait
    // for the background search, so a caller can read qryPessoas at once. On an empty PESSOA the
    // opening itself inserts the final consumer, which is why the tests usually insert code 1
    // beforehand.
    std::unique_ptr<TfrmPessoas> abre()
    {
        dados->aMenu = "MnPessoas";
        auto tela = std::make_unique<TfrmPessoas>(*dados);
        tela->FormCreate();
        tela->FormShow();
        tela->aguardaBusca();
        return tela;
    }
};

TEST_F(Pessoas, FirstOpening_ActiveCustomersOfEveryCompanyByCode)
{
    // The codes go in out of order, so the ascending result comes from the query and not from the
    // insertion. CARLOS is left out as a supplier and DANIELA as inactive, while BEATRIZ of
    // company 2 stays.
    pessoa(5, "EDUARDO");
    pessoa(2, "BEATRIZ", 2);
    pessoa(3, "CARLOS", 1, "F");
    pessoa(4, "DANIELA", 1, "C", false);
    pessoa(1, "CONSUMIDOR FINAL");
    auto tela = abre();
    EXPECT_EQ(coluna(dados->qryPessoas, "CODIGO"), (QStringList{"1", "2", "5"}));
    EXPECT_EQ(tela->titulo(0), QStringLiteral(">>Código"));
    EXPECT_EQ(tela->captionLocalizar, QStringLiteral("F6 | Localizar <<Código>>"));
}

TEST_F(Pessoas, TabsAndSearches)
{
    pessoa(1, "CONSUMIDOR FINAL");
    pessoa(2, "ANA MARIA");
    pessoa(3, "MARIANA", 1, "CF");
    pessoa(4, "ANA INATIVA", 1, "C", false);
    pessoa(5, "FORNECEDORA ANA", 2, "F");
    pessoa(12, "JOSE");
    auto tela = abre();
    // `papel` and `situacao` are tab positions. In the cases below role 0 gives customers, 2
    // suppliers and 5 every role; situation 0 gives active people, 1 inactive and 2 both.
    // `porParte` switches from names that begin with the text to names that contain it.
    struct Caso {
        int coluna, papel, situacao;
        bool porParte;
        const char *texto;
        QStringList codigos;
    };
    // The third case adds MARIANA (3) because "ANA" is now sought inside the name; FORNECEDORA ANA
    // (5) contains it too but is no customer. The fourth, with every role and situation, puts ANA
    // INATIVA (4) before ANA MARIA (2) since the order is by name. The sixth lists everybody: ANA
    // INATIVA, ANA MARIA, CONSUMIDOR, FORNECEDORA, JOSE, MARIANA.
    const Caso casos[] = {
        {0, 0, 0, false, "12", {"12"}},
        {1, 0, 0, false, "ana", {"2"}},
        {1, 0, 0, true, "ANA", {"2", "3"}},
        {1, 5, 2, false, "ANA", {"4", "2"}},
        {1, 2, 0, false, "", {"5", "3"}},
        {1, 5, 2, false, "", {"4", "2", "1", "5", "12", "3"}},
        {1, 0, 1, false, "", {"4"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.texto) + " coluna " + std::to_string(c.coluna));
        pesquisaPorParte(c.porParte);
        // The tests open on the code column, so the title is clicked just when a case asks for a
        // different column.
        if (tela->idx != c.coluna)
            tela->DBGrid1TitleClick(c.coluna);
        tela->TabSet1Change(c.papel);
        tela->TabSet2Click(c.situacao);
        tela->edtLocChange(c.texto);
        // Tabs and text are changed without waiting in between; one wait at the end is enough
        // because the last search prevails.
        tela->aguardaBusca();
        EXPECT_EQ(coluna(dados->qryPessoas, "CODIGO"), c.codigos);
    }
}

TEST_F(Pessoas, RapidTyping_TheLatestSearchWins)
{
    pessoa(1, "CONSUMIDOR FINAL");
    pessoa(2, "ANA");
    pessoa(3, "ANTONIO");
    pessoa(4, "ANDRE");
    auto tela = abre();
    tela->DBGrid1TitleClick(1);
    tela->aguardaBusca();
    // Every keystroke starts a search before the earlier ones delivered.
    for (const char *t : {"A", "AN", "ANT", "AN", "AND"})
        tela->edtLocChange(t);
    EXPECT_TRUE(tela->buscaPendente());
    tela->aguardaBusca();
    // "AN" alone would give ANA, ANDRE and ANTONIO. Just code 4, ANDRE, shows that no result of an
    // earlier keystroke replaced the one for "AND".
    EXPECT_EQ(coluna(dados->qryPessoas, "CODIGO"), QStringList{"4"});
    EXPECT_FALSE(tela->buscaPendente());
}

TEST_F(Pessoas, EmptyFirstSearch_CreatesTheFinalConsumerWithCodeOne)
{
    executa("delete from PESSOA");
    auto tela = abre();
    // The row was not there before abre, so its presence in the dataset shows that the opening
    // both inserted the final consumer and loaded it.
    ASSERT_EQ(dados->qryPessoas.recordCount(), 1);
    EXPECT_EQ(valor("select RAZAO from PESSOA where CODIGO=1").toString(), "CONSUMIDOR FINAL");
    // In SQL, joining a null with || makes the whole text null, so this one comparison also proves
    // that none of the seven columns is null. CNPJ and IE hold a single space.
    EXPECT_EQ(valor("select FANTASIA||'|'||CNPJ||'|'||IE||'|'||TIPO||'|'||UF||'|'||CODMUN||'|'||REFERENCIA from PESSOA where CODIGO=1").toString(),
              "CONSUMIDOR FINAL| | |FÍSICA|SC|4205407|1");
}

TEST_F(Pessoas, FinalConsumerAndPersonsWithSales_AreNotDeletedEvenAfterApproval)
{
    pessoa(1, "CONSUMIDOR FINAL");
    pessoa(2, "CLIENTE COM VENDA");
    pessoa(3, "CLIENTE SEM VENDA");
    executa("insert into VENDAS_MASTER (CODIGO, EMPRESA, ID_CLIENTE, DATA_EMISSAO) values (1, 1, 2, current_date)");
    auto tela = abre();
    int aprovacoes = 0;
    // Counts the requests and approves each one, because the counter is raised before the
    // comparison. The refusals below therefore come from the deletion rules and not from a denied
    // approval.
    tela->aprovaSupervisor = [&aprovacoes] { return ++aprovacoes > 0; };
    struct Caso {
        int codigo;
        const char *aviso;
        bool excluida;
    };
    // Code 1 is refused as the final consumer and code 2 because of the sale inserted above; code
    // 3 has neither obstacle. A null `aviso` means that no warning is expected after the
    // confirmation.
    const Caso casos[] = {{1, "o cliente \"Consumidor Final\" não pode ser excluído!", false},
                          {2, "Esse cliente possui movimentações e não pode ser excluído!", false},
                          {3, nullptr, true}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.codigo);
        ASSERT_TRUE(dados->qryPessoas.locate("CODIGO", c.codigo));
        dialogos->expect(Kind::Confirmacao, true, "Tem certeza que deseja excluir esse registro?");
        if (c.aviso)
            dialogos->expectWarning(QString::fromUtf8(c.aviso));
        EXPECT_EQ(tela->excluiPessoa(), c.excluida);
        EXPECT_EQ(contaLinhas("select * from PESSOA where CODIGO=:C", {{"C", c.codigo}}), c.excluida ? 0 : 1);
    }
    EXPECT_EQ(aprovacoes, 3) << "the supervisor is asked every time";
}

TEST_F(Pessoas, Print_ParameterLineForAnaByName)
{
    pessoa(1, "CONSUMIDOR FINAL");
    pessoa(2, "ANA");
    auto tela = abre();
    tela->DBGrid1TitleClick(1);
    tela->edtLocChange("ANA");
    tela->aguardaBusca();
    EXPECT_EQ(tela->frxReportGetValue(), QStringLiteral("TIPO:Clientes | SITUAÇÃO:Ativos | FILTRO:ANA | ORDENADO: Nome/Razão"));
    // The recorder has to exist before the print click for the report to be captured and examined.
    testsupport::RecordingReports relatorios;
    tela->cxImprimirClick();
    const auto &preparo = relatorios.last().last();
    EXPECT_EQ(preparo.variable("PARAMETRO").toString(), QStringLiteral("TIPO:Clientes | SITUAÇÃO:Ativos | FILTRO:ANA | ORDENADO: Nome/Razão"));
    EXPECT_EQ(relatorios.last().templateName, "RelPessoas.fr3");
    ASSERT_NE(preparo.dataset("frxDBClientes"), nullptr);
    // With an empty search text the FILTRO part drops out of the line entirely, separator
    // included.
    tela->edtLocChange("");
    tela->aguardaBusca();
    EXPECT_EQ(tela->frxReportGetValue(), QStringLiteral("TIPO:Clientes | SITUAÇÃO:Ativos | ORDENADO: Nome/Razão"));
}

TEST_F(Pessoas, Refresh_KeepsTheCurrentPerson)
{
    pessoa(1, "CONSUMIDOR FINAL");
    pessoa(2, "ANA");
    pessoa(3, "BRUNO");
    auto tela = abre();
    // The last row is chosen on purpose: a reload that simply stayed on the first row would show
    // code 1.
    ASSERT_TRUE(dados->qryPessoas.locate("CODIGO", 3));
    tela->cxAtualizarClick();
    tela->aguardaBusca();
    EXPECT_EQ(dados->qryPessoas.fieldByName("CODIGO").asInteger(), 3);
    EXPECT_TRUE(tela->btnAtualizarHabilitado);
}

TEST_F(Pessoas, New_StartsWithTheListsDefaults)
{
    pessoa(1, "CONSUMIDOR FINAL");
    auto tela = abre();
    ASSERT_TRUE(tela->cxNovoClick());
    db::Query &p = dados->qryPessoas;
    EXPECT_EQ(p.state(), db::DatasetState::Insert);
    EXPECT_EQ(p.fieldByName("TIPO").asString(), QStringLiteral("FÍSICA"));
    EXPECT_EQ(p.fieldByName("REGIME_TRIBUTARIO").asString(), "SIMPLES");
    EXPECT_EQ(p.fieldByName("TECNICO").asString(), "N");
    EXPECT_EQ(p.fieldByName("UF").asString(), "SC");
    // With code 1 as the sole person, the next free code is 2.
    EXPECT_EQ(p.fieldByName("CODIGO").asInteger(), 2);
    // aposEditor is the step that follows the editor: it drops the insert that was never saved and
    // shows the New button again.
    tela->aposEditor();
    EXPECT_EQ(p.state(), db::DatasetState::Browse);
    EXPECT_TRUE(tela->bbNovoVisivel);
}

// --- pickers ---

TEST_F(Pessoas, CustomerPicker_OnlyActiveCustomersOfTheCompany_SearchAnywhere_EscIsNoChoice)
{
    pessoa(1, "CONSUMIDOR FINAL");
    pessoa(2, "MARIA SILVA");
    pessoa(3, "JOAO SILVA", 2);
    pessoa(4, "PEDRO SILVA", 1, "F");
    pessoa(5, "ANA SILVA", 1, "C", false);
    TfrmConsCliente tela(*dados);
    tela.FormShow();
    // Unlike the main list, the picker keeps to the current company: JOAO, of company 2, is
    // missing, as are the supplier PEDRO and the inactive ANA.
    EXPECT_EQ(coluna(tela.qryClientes, "CODIGO"), (QStringList{"1", "2"}));
    EXPECT_EQ(tela.razaoEmpresa, "MERCADINHO BOA VISTA LTDA");
    tela.DBGrid1TitleClick(1);
    tela.edtLocChange("SILVA");
    // The option for searching inside names is not switched on here, yet SILVA is found as the
    // second word of MARIA SILVA.
    EXPECT_EQ(coluna(tela.qryClientes, "CODIGO"), QStringList{"2"}) << "anywhere in the name";
    tela.DBGrid1TitleClick(0);
    tela.edtLocChange("AB");
    // Either outcome is accepted, a closed query or an open one without rows. What must not happen
    // is a row on the grid or an exception from comparing letters with a numeric code.
    EXPECT_FALSE(tela.qryClientes.active() && !tela.qryClientes.isEmpty()) << "letters under the code: empty grid, no message";
    // Esc: no choice.
    tela.edtLocChange("2");
    // Finding the customer does not choose it: the code stays 0 until the double click copies the
    // current row.
    EXPECT_EQ(tela.iCodCliente, 0);
    ASSERT_TRUE(tela.DBGrid1DblClick());
    EXPECT_EQ(tela.iCodCliente, 2);
    EXPECT_EQ(tela.sRazao, "MARIA SILVA");
}

TEST_F(Pessoas, SellerPicker_HighlightsTheCallersSeller_EscKeepsIt)
{
    // Just the first element spells out std::pair, which fixes the type the remaining braces
    // convert to. DIEGO goes to company 2 so that the list can show it is not limited to one
    // company.
    for (const auto &[c, n] : {std::pair{1, "ALINE"}, {2, "BRUNO"}, {3, "CARLA"}, {4, "DIEGO"}})
        executa("insert into VENDEDORES (CODIGO, NOME, CMA, CMP, ATIVO, EMPRESA) values (:C, :N, 0, 0, 'S', :E)",
                {{"C", c}, {"N", n}, {"E", c == 4 ? 2 : 1}});
    TFrmConsVendedor tela(*dados);
    // The caller's seller is set before FormShow, which uses it to place the cursor on code 3
    // instead of the first row.
    tela.idVendedor = 3;
    tela.vNome = "CARLA";
    tela.FormShow();
    EXPECT_EQ(coluna(tela.qry, "NOME"), (QStringList{"ALINE", "BRUNO", "CARLA", "DIEGO"})) << "every seller of every company";
    EXPECT_EQ(tela.qry.fieldByName("CODIGO").asInteger(), 3);
    // Esc after moving down: nothing is chosen, the caller's seller stays.
    tela.qry.next();
    // The cursor is now on DIEGO, but idVendedor changes when escolhe copies the current row, not
    // when the cursor moves.
    EXPECT_EQ(tela.idVendedor, 3);
    // Enter chooses the highlighted one.
    EXPECT_TRUE(tela.escolhe());
    EXPECT_EQ(tela.idVendedor, 4);
    EXPECT_EQ(tela.vNome, "DIEGO");
    tela.edtLocChange("B");
    EXPECT_EQ(coluna(tela.qry, "NOME"), QStringList{"BRUNO"}) << "names that begin with the text";
}

TEST_F(Pessoas, DeliveryPicker_EscKeepsTheCallersValues)
{
    executa("insert into ENTREGADOR (CODIGO, NOME) values (1, 'RAFAEL')");
    executa("insert into ENTREGADOR (CODIGO, NOME) values (2, 'RENATO')");
    TFrmConsEntregador tela(*dados);
    tela.idEntregador = 2;
    tela.vNome = "RENATO";
    tela.FormShow();
    // This picker does not place the cursor on the caller's value as the seller picker does: 2 was
    // passed in, yet row 1 is current. Choosing at once therefore replaces 2 by 1.
    EXPECT_EQ(tela.qry.fieldByName("CODIGO").asInteger(), 1) << "the first row is current";
    EXPECT_EQ(tela.idEntregador, 2);
    EXPECT_TRUE(tela.escolhe());
    EXPECT_EQ(tela.idEntregador, 1);
}

// --- quick customer ---

TEST_F(Pessoas, QuickCustomer_RequiredFieldsInOrder_ThenSavedWithTheNameAsNickname)
{
    TfrmCadPessoaRapido tela(*dados);
    // PESSOA holds no code 777, so the dialog starts a new record instead of editing.
    tela.abre(777);
    db::Query &p = tela.qryPessoas;
    EXPECT_EQ(p.state(), db::DatasetState::Insert);
    EXPECT_EQ(p.fieldByName("CNPJ").asString(), "000.000.000-00");
    EXPECT_EQ(p.fieldByName("TIPO").asString(), QStringLiteral("FÍSICA"));
    const struct {
        const char *campo, *valor, *mensagem, *foco;
    } passos[] = {{"RAZAO", "LUCIA ENTREGAS", "Digite o NOME!", "Nome"},
                  {"ENDERECO", "RUA DO PORTO", "Digite o ENDEREÇO!", "Endereço"},
                  {"NUMERO", "12", "Digite o NÚMERO!", "Número"},
                  {"BAIRRO", "CENTRO", "Digite o BAIRRO!", "Bairro"},
                  {"CEP", "88010400", "Digite o CEP!", "F2 | CEP"}};
    // Each turn tries to save, checks which field is refused and where the focus goes, and then
    // fills that field, so the next turn stops at the following one. The order of `passos` is thus
    // the order of the checks: after five refusals the sixth attempt saves.
    for (const auto &s : passos) {
        SCOPED_TRACE(s.campo);
        dialogos->expectInformation(QString::fromUtf8(s.mensagem));
        EXPECT_FALSE(tela.cxGravarClick());
        EXPECT_EQ(tela.foco, QString::fromUtf8(s.foco));
        p.fieldByName(QString::fromLatin1(s.campo)).setAsString(QString::fromUtf8(s.valor));
    }
    // The nickname was never entered: it takes the name instead of a refusal by the dataset.
    EXPECT_TRUE(tela.cxGravarClick());
    EXPECT_EQ(valor("select FANTASIA from PESSOA where RAZAO='LUCIA ENTREGAS'").toString(), "LUCIA ENTREGAS");
    // Nobody entered a city; its code comes from the company row prepared in SetUp.
    EXPECT_EQ(valor("select CODMUN from PESSOA where RAZAO='LUCIA ENTREGAS'").toInt(), 4205407);
}

TEST_F(Pessoas, QuickCustomer_ExistingNameAsks_YesSavesASecondPerson)
{
    pessoa(9, "LUCIA ENTREGAS");
    executa("update PESSOA set ENDERECO='R', NUMERO='1', BAIRRO='B', MUNICIPIO='FLORIANOPOLIS', CODMUN=4205407, CEP='88010400', UF='SC', IE='' where CODIGO=9");
    TfrmCadPessoaRapido tela(*dados);
    tela.abre(0);
    for (const auto &[c, v] : {std::pair{"RAZAO", "LUCIA ENTREGAS"}, {"ENDERECO", "RUA"}, {"NUMERO", "2"}, {"BAIRRO", "B"}, {"CEP", "88010400"}})
        tela.qryPessoas.fieldByName(QString::fromLatin1(c)).setAsString(QString::fromLatin1(v));
    // The "yes" lets the save go on, leaving two people of the same name: code 9 and the new one.
    dialogos->expectQuestion(true, "Já existe pessoa cadastrada com este NOME!\r\nDeseja Continuar?");
    EXPECT_TRUE(tela.cxGravarClick());
    EXPECT_EQ(contaLinhas("select * from PESSOA where RAZAO='LUCIA ENTREGAS'"), 2);
    // The existing customer opens for correction.
    tela.abre(9);
    // The same call that inserts for an unknown code opens code 9 in Edit, because that person
    // exists.
    EXPECT_EQ(tela.qryPessoas.state(), db::DatasetState::Edit);
    tela.cxSairClick();
}

// --- birthdays ---

class Aniversarios : public Pessoas {
protected:
    void SetUp() override
    {
        Pessoas::SetUp();
        const struct {
            int codigo;
            const char *nome;
            QDate nascimento;
        } pessoas[] = {{1, "MAIO INICIO", {1980, 5, 1}},   {2, "MAIO FIM", {1999, 5, 31}},   {3, "MARCO 25", {1975, 3, 25}},
                       {4, "ABRIL 05", {1990, 4, 5}},      {5, "MARCO 10", {2001, 3, 10}},   {6, "ABRIL 21", {1985, 4, 21}},
                       {7, "DEZEMBRO 25", {1970, 12, 25}}, {8, "JANEIRO 05", {2003, 1, 5}},  {9, "JUNHO 01", {1988, 6, 1}}};
        // Company, role and situation vary on purpose: odd codes go to company 2 and even ones to
        // company 1, code 9 is a supplier and code 2 is inactive. The birthday list is expected to
        // include them all the same.
        for (const auto &p : pessoas)
            pessoa(p.codigo, p.nome, p.codigo % 2 + 1, p.codigo == 9 ? "F" : "C", p.codigo != 2, p.nascimento);
        // With a null birth date this person must not appear in any window, not even in the one of
        // 180 days.
        pessoa(10, "SEM NASCIMENTO");
    }
};

TEST_F(Aniversarios, WindowsOfDayAndMonth)
{
    struct Caso {
        const char *de, *ate;
        QStringList codigos; // by code
    };
    // Day and month are compared together and both ends count. From 10/03 to 20/04, 05/04 belongs
    // although its day is below 10, while 21/04 (code 6) is one day late. The third window crosses
    // the new year, so it must take 25/12 as well as 05/01.
    const Caso casos[] = {
        {"01/05/2026", "31/05/2026", {"1", "2"}},
        {"10/03/2026", "20/04/2026", {"3", "4", "5"}},
        {"20/12/2026", "10/01/2027", {"7", "8"}},
        {"01/06/2026", "01/06/2026", {"9"}},
    };
    TFrmAniversariante tela(*dados);
    tela.informarPeriodo = true;
    tela.ordem = TFrmAniversariante::Codigo;
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.de) + "-" + c.ate);
        tela.dataInicial = c.de;
        tela.dataFinal = c.ate;
        tela.btnFiltrarClick();
        EXPECT_EQ(coluna(tela.QryCons, "CODIGO"), c.codigos);
    }
}

TEST_F(Aniversarios, OrderByBirthDate_OlderFirst_AndFilteringTwiceGivesTheSame)
{
    TFrmAniversariante tela(*dados);
    tela.informarPeriodo = true;
    tela.dataInicial = "01/03/2026";
    tela.dataFinal = "31/05/2026";
    tela.ordem = TFrmAniversariante::Nascimento;
    tela.btnFiltrarClick();
    const QStringList primeira = coluna(tela.QryCons, "CODIGO");
    // The order uses the full date, year first: 1975, 1980, 1985, 1990, 1999, 2001. By day and
    // month alone code 5, born on 10/03, would lead.
    EXPECT_EQ(primeira, (QStringList{"3", "1", "6", "4", "2", "5"}));
    tela.btnFiltrarClick();
    EXPECT_EQ(coluna(tela.QryCons, "CODIGO"), primeira);
}

TEST_F(Aniversarios, EmptyWindowAndUnreadableDates_AreErrors)
{
    TFrmAniversariante tela(*dados);
    tela.informarPeriodo = true;
    tela.dataInicial = "02/02/2026";
    tela.dataFinal = "03/02/2026";
    try {
        tela.btnFiltrarClick();
        FAIL() << "no birthday in the window";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Nenhum aniversariante neste período !"));
    }
    // This is what an unfilled date mask leaves behind. Filtering must fail and leave the query
    // closed, so that no older result remains on display.
    tela.dataInicial = "  /  /    ";
    EXPECT_THROW(tela.btnFiltrarClick(), base::Error);
    EXPECT_FALSE(tela.QryCons.active());
}

TEST_F(Aniversarios, WithoutAPeriod_TheLast180DaysUpToToday)
{
    // The clock is fixed so that the window can be computed: 180 days before 10/06/2026 is
    // 12/12/2025.
    base::ClockOverride relogio(QDateTime(QDate(2026, 6, 10), QTime(9, 0)));
    TFrmAniversariante tela(*dados);
    tela.btnFiltrarClick();
    EXPECT_EQ(tela.dataInicial, "12/12/2025");
    EXPECT_EQ(tela.dataFinal, "10/06/2026");
    // The first filter filled in the dates; the second keeps the same window and just changes the
    // order. The window crosses the new year, so it holds 25/12 (code 7) and 05/01 (code 8) as
    // well as 01/06 (code 9).
    tela.ordem = TFrmAniversariante::Codigo;
    tela.btnFiltrarClick();
    EXPECT_EQ(coluna(tela.QryCons, "CODIGO"), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
}

TEST_F(Aniversarios, Print_MissingTemplateIsSaid_ListGoesToTheTemplate)
{
    TFrmAniversariante tela(*dados);
    tela.informarPeriodo = true;
    tela.dataInicial = "01/05/2026";
    tela.dataFinal = "31/05/2026";
    tela.btnFiltrarClick();
    // The template has not been copied yet, so printing must stop with a message. The recorder is
    // created after this attempt, once the file is in place.
    try {
        tela.btnImpClick();
        FAIL();
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Arquivo Relatório não encontrado!"));
    }
    QDir(pasta.path()).mkpath("Relatorio");
    ASSERT_TRUE(QFile::copy(QDir(RIDA_RELATORIO_DIR).filePath("RelAniversariante.fr3"), QDir(pasta.path()).filePath("Relatorio/RelAniversariante.fr3")));
    testsupport::RecordingReports relatorios;
    tela.btnImpClick();
    const auto &preparo = relatorios.last().last();
    ASSERT_NE(preparo.dataset("frxDbAniversariante"), nullptr);
    EXPECT_NE(preparo.dataset("frxDbEmpresa"), nullptr);
}

} // namespace
} // namespace registrytest
