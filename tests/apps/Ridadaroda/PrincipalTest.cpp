// The main window's sign-in sequence on a fresh database: company and user checks, the screen
// registry, the rights on menus and shortcut buttons, title, status bar and shutdown.
#include "support/principal/PrincipalFixture.h"

#include "core/Dados.h"
#include "core/Execute.h"

#include "platform/base/Format.h"
#include "platform/os/SystemInfo.h"

#include <QCoreApplication>
#include <QRegularExpression>

using namespace backoffice;

using namespace core;

namespace principaltest {
namespace {

// These tests drive TfrmPrincipal through complete sign-in runs and check what each leaves on the
// window (menu, buttons, title, panels, timers) and in the database. Most store a company and a
// user, script the login with entraComo, call assina, and then use MnTrocaClick to run the
// sequence again over the data left behind. Expected dialogs are queued on dialogos before the
// step that shows them, and the fixture's counters and lists tell which windows were asked for.
// Direct SQL changes are committed before the window works on them. Direitos extends the fixture
// with a second user for the rights tests.
const QString kSemEmpresa = QStringLiteral("Não existe empresa cadastrada, sistema será finalizado!");

// Gives the number of TELAS rows a full registration must leave: separators are skipped because
// they get no row. Counting from the live menu keeps the expected figure right when entries are
// added or removed.
int itensComNome(const MenuPrincipal &menu)
{
    int n = 0;
    for (const ItemMenu &it : menu.itens())
        n += it.separador() ? 0 : 1;
    return n;
}

TEST_F(PrincipalTest, StartUpUpgrade_ShowsItsProgressThroughTheWindowHook)
{
    // The null date is the starting state, so the last check of this test, that the column is no
    // longer null, can only pass if FormCreate filled it.
    config(QStringLiteral("DATA_ATUALIZACAO"), QVariant());
    // The window is built here by hand so that the progress hook is in place before FormCreate,
    // because the lines are reported during that call.
    TfrmPrincipal logica(*dados);
    QStringList linhas;
    logica.janelas.progressoAtualizacao = [&linhas](const QString &linha) { linhas << linha; };
    dialogos->expectInformation(core::TfrmExecute::mensagemSucesso());
    logica.FormCreate();
    // An empty list would let the loop below pass without checking a single line, so the test
    // stops here instead.
    ASSERT_FALSE(linhas.isEmpty());
    for (const QString &linha : linhas)
        EXPECT_TRUE(linha.startsWith(QStringLiteral("Atualizando o banco de dados: "))) << linha.toStdString();
    EXPECT_FALSE(valor(QStringLiteral("select DATA_ATUALIZACAO from CONFIG")).isNull());
}

TEST_F(PrincipalTest, FreshDatabaseWithoutCompany_ClearsTerminalsOffersCodeOneAndEnds)
{
    TfrmPrincipal &p = principal();
    ASSERT_EQ(contaLinhas("select NOME from VENDAS_TERMINAIS where NOME=:N", {{"N", TDados::Getcomputer()}}), 1)
        << "the creation registers this computer";
    // With a second terminal in the table, the count of 0 after assina proves that every row is
    // cleared and not just the one of this computer.
    dados->Conexao.execSQL("insert into VENDAS_TERMINAIS (NOME) values ('OUTRO')");
    dados->Conexao.commit();
    dialogos->expectInformation(kSemEmpresa);

    assina();

    // Comparing the whole list checks two things at once: the code offered is 1, and the offer is
    // made only once.
    EXPECT_EQ(empresasOferecidas, QList<int>{1});
    EXPECT_EQ(contaLinhas("select NOME from VENDAS_TERMINAIS"), 0);
    EXPECT_TRUE(dados->vFechaPrograma);
    EXPECT_EQ(encerramentos, 1);
    EXPECT_EQ(logins, 0);
    EXPECT_EQ(primeirosUsuarios, 0);
    EXPECT_FALSE(p.assinado);
    EXPECT_FALSE(p.timers.inicio.ativo()) << "an ending program starts no timer";
}

TEST_F(PrincipalTest, CompanyRegisteredAtTheCheck_BringsThisTerminalBackAndAsksTheFirstUser)
{
    TfrmPrincipal &p = principal();
    // This hook stores a company under the offered code while the check is still running, so the
    // check finds one afterwards and no closing message is scripted. It also has to fill
    // empresasOferecidas itself, or the list checked below would stay empty.
    p.janelas.cadastraEmpresa = [this](int codigo) {
        empresasOferecidas << codigo;
        empresa(codigo, "LOJA NOVA LTDA", "LOJA NOVA");
    };

    assina();

    EXPECT_EQ(empresasOferecidas, QList<int>{1});
    // The test before this one shows that a missing company empties the table, so one row here
    // means the terminal was put back after the company was stored.
    EXPECT_EQ(contaLinhas("select NOME from VENDAS_TERMINAIS where NOME=:N", {{"N", TDados::Getcomputer()}}), 1);
    EXPECT_EQ(primeirosUsuarios, 1);
    EXPECT_FALSE(dados->vFechaPrograma);
}

TEST_F(PrincipalTest, EmptyUserTable_ShowsTheFirstUserScreenWithoutLoginOrMenus)
{
    empresa(1, "EMPRESA DEMONSTRAÇÃO LTDA", "EMPRESA DEMONSTRAÇÃO");
    TfrmPrincipal &p = principal();

    assina();

    EXPECT_EQ(primeirosUsuarios, 1);
    EXPECT_EQ(dados->aUsuario, "Novo");
    EXPECT_EQ(logins, 0);
    EXPECT_FALSE(p.assinado);
    EXPECT_EQ(contaLinhas("select CODIGO from TELAS"), 0) << "the menus are not set up";
}

TEST_F(PrincipalTest, CancelledLogin_StopsBeforeTheRights)
{
    empresa(1, "LOJA LTDA", "LOJA");
    usuario(1, "ADMIN", "123");
    TfrmPrincipal &p = principal();
    // An empty login and password stand for a cancelled login. The window was still shown, which
    // is why logins is 1 below although nobody got in.
    entraComo({}, {});

    assina();

    EXPECT_EQ(logins, 1);
    EXPECT_TRUE(dados->vFechaPrograma);
    EXPECT_FALSE(p.assinado);
    EXPECT_EQ(contaLinhas("select CODIGO from TELAS"), 0);
}

TEST_F(PrincipalTest, SignIn_RegistersEveryMenuItemWithAccentFreeNames)
{
    empresa(1, "LOJA LTDA", "LOJA");
    usuario(1, "ADMIN", "123");
    entraComo("ADMIN", "123");

    assina();

    TfrmPrincipal &p = principal();
    ASSERT_TRUE(p.assinado);
    EXPECT_EQ(contaLinhas("select CODIGO from TELAS"), itensComNome(p.menu));
    EXPECT_EQ(contaLinhas("select CODIGO from TELAS where FLAG<>'S'"), 0);
    // Both cases are listed because the match is case-sensitive by default. Only NOME is tested
    // against it: TELA keeps its accents, as in MnConfigurações.
    const QRegularExpression acentos(QStringLiteral("[àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ]"));
    db::Query telas(dados->Conexao);
    telas.setSql("select TELA, NOME from TELAS");
    telas.open();
    for (telas.first(); !telas.eof(); telas.next())
        EXPECT_FALSE(telas.field(1).asString().contains(acentos)) << telas.field(0).asString().toStdString();
    struct Caso {
        const char *tela, *nome;
        int nivel, pai;
    };
    // Top-level rows (NIVEL 0) each have their own PAI, such as 10 for MnConfigurações. Deeper
    // rows share a top-level number whatever their depth: MnSoftHouse at level 1 and MnAjustaMenu
    // at level 2 both hold 10. The double space in the MnEstoqueNegativo name is part of the
    // comparison, so the name conversion must keep spacing as it is.
    const Caso casos[] = {{"MnAcesso", "Acesso", 0, 0},
                          {"MnConfigurações", "Configuracoes", 0, 10},
                          {"MnAjuda", "Ajuda", 0, 11},
                          {"MnContasReceber", "Contas a Receber", 1, 5},
                          {"MnBoletoConfig", "Configuracao", 2, 5},
                          {"MnSoftHouse", "SoftHouse", 1, 10},
                          {"MnEstoqueNegativo", "Relatorio de Estoque  - Negativo", 2, 9},
                          {"MnAjustaMenu", "Ajusta Menu", 2, 10}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tela);
        const QVariantMap t{{"T", QString::fromUtf8(c.tela)}};
        EXPECT_EQ(valor("select NOME from TELAS where TELA=:T", t).toString(), QString::fromUtf8(c.nome));
        EXPECT_EQ(valor("select NIVEL from TELAS where TELA=:T", t).toInt(), c.nivel);
        EXPECT_EQ(valor("select PAI from TELAS where TELA=:T", t).toInt(), c.pai);
    }
    EXPECT_EQ(contaLinhas("select FKTELA from PEMISSOES where FKUSUARIO=1 and VISUALIZAR='S'"), itensComNome(p.menu))
        << "every screen new to everybody is granted";
    EXPECT_FALSE(p.menu.item("MnSoftHouse")->visivel) << "registered and granted, but never shown";
    EXPECT_TRUE(p.timers.inicio.ativo());
}

TEST_F(PrincipalTest, SecondSignIn_KeepsCodesAndFlagsAndRewritesRenamedCaptions)
{
    empresa(1, "LOJA LTDA", "LOJA");
    usuario(1, "ADMIN", "123");
    entraComo("ADMIN", "123");
    assina();
    const int codigo = valor("select CODIGO from TELAS where TELA='MnGrupo'").toInt();
    // Three columns are spoiled at once to tell them apart after the next sign-in: NOME and PAI
    // must come back as Grupo and 2, while FLAG must still be N.
    dados->Conexao.execSQL("update TELAS set NOME='Grupos Antigos', FLAG='N', PAI=3 where TELA='MnGrupo'");
    dados->Conexao.commit();
    const int antes = contaLinhas("select CODIGO from TELAS");

    // The login scripted by entraComo still answers here, so this click signs ADMIN in a second
    // time without scripting it again.
    principal().MnTrocaClick();

    EXPECT_EQ(contaLinhas("select CODIGO from TELAS"), antes);
    EXPECT_EQ(valor("select CODIGO from TELAS where TELA='MnGrupo'").toInt(), codigo);
    EXPECT_EQ(valor("select NOME from TELAS where TELA='MnGrupo'").toString(), "Grupo");
    EXPECT_EQ(valor("select PAI from TELAS where TELA='MnGrupo'").toInt(), 2);
    EXPECT_EQ(valor("select FLAG from TELAS where TELA='MnGrupo'").toString(), "N") << "FLAG stays as stored";
}

TEST_F(PrincipalTest, NextSignIn_GrantsOnlyScreensNewInThisReleaseNeverOnesEmptiedOnPurpose)
{
    empresa(1, "LOJA LTDA", "LOJA");
    usuario(1, "ADMIN", "123");
    usuario(2, "VENDEDOR", "456");
    entraComo("ADMIN", "123");
    assina();
    ASSERT_TRUE(principal().assinado);
    // Every row of one screen removed in the rights editor; another screen as an older release
    // had it: not registered at all.
    semDireito(1, "MnGrupo");
    semDireito(2, "MnGrupo");
    // The rights go first because the subselect needs the TELAS row to find the code. With the two
    // deletes swapped it would match nothing and the old rights would stay.
    dados->Conexao.execSQL("delete from PEMISSOES where FKTELA=(select CODIGO from TELAS where TELA='MnContas')");
    dados->Conexao.execSQL("delete from TELAS where TELA='MnContas'");
    dados->Conexao.commit();
    // Counted after the deletions, so the expected linhas + 2 is exactly one new MnContas row for
    // each of the two users. A grant for the emptied MnGrupo would push the total higher.
    const int linhas = contaLinhas("select FKTELA from PEMISSOES");

    principal().MnTrocaClick();

    ASSERT_TRUE(principal().assinado);
    EXPECT_EQ(contaLinhas("select FKTELA from PEMISSOES where FKTELA=(select CODIGO from TELAS where TELA='MnGrupo')"), 0);
    EXPECT_FALSE(principal().menu.item("MnGrupo")->habilitado);
    // A query without a result converts to 0, which the assertion below rejects. The code is read
    // afresh because the screen was deleted and registered again.
    const int contas = valor("select CODIGO from TELAS where TELA='MnContas'").toInt();
    ASSERT_NE(contas, 0) << "registered again";
    // Both users receive the new screen although only ADMIN signs in, so the grant does not depend
    // on who is entering.
    EXPECT_EQ(direitos(1, contas), "SSSS");
    EXPECT_EQ(direitos(2, contas), "SSSS");
    EXPECT_EQ(contaLinhas("select FKTELA from PEMISSOES"), linhas + 2) << "nothing else granted";
}

TEST_F(PrincipalTest, AjustaMenuTwice_ChangesNothingButFlag)
{
    empresa(1, "LOJA LTDA", "LOJA");
    usuario(1, "ADMIN", "123");
    entraComo("ADMIN", "123");
    assina();
    // This row belongs to no menu entry and must be deleted, while the FLAG set to N on the next
    // line must return to S. Each is a separate duty of MnAjustaMenuClick.
    dados->Conexao.execSQL("insert into TELAS (CODIGO, TELA, NOME, NIVEL, PAI, FLAG) values (900, 'MnVelho', 'Velho', 1, 2, 'S')");
    dados->Conexao.execSQL("update TELAS set FLAG='N' where TELA='MnContas'");
    dados->Conexao.commit();
    // Turns the table into one string, a line per row with its fields joined by colons, so two
    // states compare in a single check. FLAG is left out because the test changes it between the
    // runs, and the ordering by CODIGO keeps the result independent of storage order.
    const auto linhas = [this] {
        db::Query q(dados->Conexao);
        q.setSql("select CODIGO, TELA, NOME, NIVEL, PAI, GRUPO from TELAS order by CODIGO");
        q.open();
        QStringList todas;
        for (q.first(); !q.eof(); q.next()) {
            QStringList uma;
            for (int i = 0; i < q.fieldCount(); ++i)
                uma << q.field(i).asString();
            todas << uma.join(u':');
        }
        return todas.join(u'\n').toStdString();
    };

    dialogos->expectInformation("Menu Ajusta com sucesso!");
    principal().MnAjustaMenuClick();
    EXPECT_EQ(contaLinhas("select CODIGO from TELAS where TELA='MnVelho'"), 0) << "items the menu no longer has go";
    const std::string depoisDoPrimeiro = linhas();

    // FLAG is spoiled again so that the second run has something to restore while all the other
    // columns must stay identical.
    dados->Conexao.execSQL("update TELAS set FLAG='N' where TELA='MnContas'");
    dados->Conexao.commit();
    dialogos->expectInformation("Menu Ajusta com sucesso!");
    principal().MnAjustaMenuClick();

    EXPECT_EQ(linhas(), depoisDoPrimeiro);
    // The comparison with "is distinct from" also counts rows whose FLAG is null, which a plain <>
    // would pass over.
    EXPECT_EQ(contaLinhas("select CODIGO from TELAS where FLAG is distinct from 'S'"), 0);
}

// A second user with fewer rights, signed in by "Trocar de Usuário" after the first.
class Direitos : public PrincipalTest {
protected:
    // The base SetUp must run first, since the helpers below use what it prepares. ADMIN signs in
    // here so that the screens are registered and both users hold their rights before a test takes
    // some away. USA_PDV is S so that the company option does not hide MnPDV. If the assertion
    // fails, the test body is not run.
    void SetUp() override
    {
        PrincipalTest::SetUp();
        empresa(1, "LOJA LTDA", "LOJA", {{"USA_PDV", "S"}});
        usuario(1, "ADMIN", "123");
        usuario(2, "VENDEDOR", "456");
        entraComo("ADMIN", "123");
        assina();
        ASSERT_TRUE(principal().assinado);
    }
    // The login has to be scripted before the click, because MnTrocaClick goes through the whole
    // sign-in before it returns.
    void trocaPara(const QString &login, const QString &senha)
    {
        entraComo(login, senha);
        principal().MnTrocaClick();
    }
    // The result of botao is used directly, so the text must be that of an existing button,
    // accents included, as in "Á Receber".
    bool habilitado(const char *botao) { return principal().menu.botao(QString::fromUtf8(botao))->habilitado; }
};

TEST_F(Direitos, FinanceiroRowWithoutView_HidesTheMenuAndButtonsFollowTheirEntries)
{
    // The rows stay and only their view right is refused, unlike semDireito in the next test,
    // which leaves no row to read. MnFiscal, MnContasPagar and Produtos are not touched and serve
    // as the counterpart that must stay available.
    visualizar(2, "MnFinanceiro", "N");
    visualizar(2, "MnContasReceber", "N");
    trocaPara("VENDEDOR", "456");

    MenuPrincipal &m = principal().menu;
    EXPECT_EQ(dados->vUsuario, "VENDEDOR");
    EXPECT_FALSE(m.item("MnFinanceiro")->visivel);
    EXPECT_TRUE(m.item("MnFiscal")->visivel);
    EXPECT_FALSE(m.item("MnContasReceber")->habilitado);
    EXPECT_TRUE(m.item("MnContasPagar")->habilitado);
    EXPECT_FALSE(habilitado("Á Receber"));
    EXPECT_TRUE(habilitado("Á Pagar")) << "a button follows its entry's own row, not its menu's";
    EXPECT_TRUE(habilitado("Produtos"));
}

TEST_F(Direitos, MissingAndRefusedRows_HideTopLevelDisableEntriesAndClearTheFlags)
{
    semDireito(2, "MnPessoas");
    semDireito(2, "MnPDV");
    visualizar(2, "MnProdutos", "N");
    trocaPara("VENDEDOR", "456");

    MenuPrincipal &m = principal().menu;
    EXPECT_FALSE(m.item("MnPessoas")->visivel) << "a top-level item without a row is hidden";
    EXPECT_FALSE(m.item("MnPDV")->habilitado) << "a deeper one without a row is disabled";
    EXPECT_FALSE(m.item("MnProdutos")->habilitado);
    EXPECT_FALSE(m.item("N1")->habilitado) << "separators have no row";
    EXPECT_FALSE(habilitado("PDV"));
    EXPECT_FALSE(habilitado("Produtos"));
    EXPECT_TRUE(habilitado("Sair"));
    // The two flags cover both ways of losing a right: MnPessoas has no row at all, while
    // MnProdutos has a row that refuses the view.
    EXPECT_FALSE(dados->vLiberaPessoa);
    EXPECT_FALSE(dados->vLiberaProduto);
}

TEST_F(Direitos, SwitchingBack_ReappliesTheFirstUsersRights)
{
    visualizar(2, "MnFinanceiro", "N");
    visualizar(2, "MnContasReceber", "N");
    trocaPara("VENDEDOR", "456");
    // Confirms that the menu really was hidden first; otherwise the checks after the switch back
    // would pass without anything being restored.
    ASSERT_FALSE(principal().menu.item("MnFinanceiro")->visivel);

    trocaPara("ADMIN", "123");

    EXPECT_TRUE(principal().menu.item("MnFinanceiro")->visivel);
    EXPECT_TRUE(principal().menu.item("MnContasReceber")->habilitado);
    EXPECT_TRUE(habilitado("Á Receber"));
    EXPECT_TRUE(dados->vLiberaPessoa);
    EXPECT_TRUE(dados->vLiberaProduto);
    EXPECT_EQ(principal().paineis[2], "Usuário: ADMIN");
    EXPECT_TRUE(principal().timers.Timer1.ativo()) << "the switch leads to the outside programs again";
}

TEST_F(PrincipalTest, Title_IsRebuiltAtEverySignInAndNeverGrows)
{
    empresa(1, "LOJA LTDA", "LOJA CENTRO");
    usuario(1, "ADMIN", "123");
    entraComo("ADMIN", "123");
    assina();
    // Repeated sign-ins expose a title built on top of the previous one: it would gain a part each
    // time and fail the exact comparison.
    for (int i = 0; i < 3; ++i)
        principal().MnTrocaClick();
    EXPECT_EQ(principal().Caption, "Velantra | LOJA CENTRO");

    // The settings are changed while a user is signed in and take effect at the next sign-in. The
    // title then reads title, subtitle and company, joined by " | ".
    config("TITULO_SISTEMA", "MINHA LOJA");
    config("SUB_TITULO_SISTEMA", "Gestão");
    for (int i = 0; i < 3; ++i)
        principal().MnTrocaClick();
    EXPECT_EQ(principal().Caption, "MINHA LOJA | Gestão | LOJA CENTRO");

    // A title of blanks counts as no title, so the default name returns. The subtitle Gestão is
    // still stored but disappears too, which shows that it is used only together with a title of
    // its own.
    config("TITULO_SISTEMA", "   ");
    principal().MnTrocaClick();
    EXPECT_EQ(principal().Caption, "Velantra | LOJA CENTRO");
}

TEST_F(PrincipalTest, StatusBar_ShowsCompanyUserAddressDateAndVersion)
{
    empresa(1, "COMERCIO DE TESTE LTDA", "TESTE");
    usuario(1, "ADMIN", "123");
    entraComo("ADMIN", "123");
    assina();

    const TfrmPrincipal &p = principal();
    // The address, date and version expected below are read from the running machine and
    // executable through helpers, so the test holds on any computer and build.
    const QString exe = QCoreApplication::applicationFilePath();
    EXPECT_EQ(p.paineis[0], "");
    EXPECT_EQ(p.paineis[1], "Empresa: COMERCIO DE TESTE LTDA");
    EXPECT_EQ(p.paineis[2], "Usuário: ADMIN");
    EXPECT_EQ(p.paineis[3], "IP: " + TDados::GetLocalIP());
    EXPECT_EQ(p.paineis[4], "Atualizado Em: " + base::formatDateTime("dd/mm/yyyy", os::fileModified(exe)));
    EXPECT_EQ(p.paineis[5], "Versão: " + os::fileVersion(exe));
    EXPECT_EQ(p.lbl_usuario, "ADMIN");
    EXPECT_EQ(TfrmPrincipal::textoTela("Pessoas"), "Você está na tela de Pessoas");
}

TEST_F(PrincipalTest, CompanyOptions_HideThePdvEntryAndNameTheFiscalEntry)
{
    // The companies differ in two settings. Company 1 refuses the PDV and has no VENDAS_PARAMETROS
    // row, which gives the caption NFC-e; company 2 uses the PDV and has TIPO_APLICATIVO S, which
    // gives SAT. The third argument of entraComo picks the company.
    empresa(1, "SEM PDV LTDA", "SEM PDV", {{"USA_PDV", "N"}});
    empresa(2, "COM PDV LTDA", "COM PDV", {{"USA_PDV", "S"}});
    dados->Conexao.execSQL("insert into VENDAS_PARAMETROS (EMPRESA, TIPO_APLICATIVO) values (2, 'S')");
    dados->Conexao.commit();
    usuario(1, "ADMIN", "123");
    entraComo("ADMIN", "123", 1);
    assina();
    EXPECT_FALSE(principal().menu.item("MnPDV")->visivel);
    EXPECT_TRUE(principal().menu.botao("PDV")->habilitado) << "the button follows the right, not the company";
    EXPECT_EQ(principal().menu.item("MnNFCe")->caption, "NFC-e");

    entraComo("ADMIN", "123", 2);
    principal().MnTrocaClick();
    EXPECT_TRUE(principal().menu.item("MnPDV")->visivel);
    EXPECT_EQ(principal().menu.item("MnNFCe")->caption, "SAT");
    // The company chosen at the login is also kept on this terminal's row.
    EXPECT_EQ(valor("select EMPRESA_ATIVA from VENDAS_TERMINAIS where NOME=:N", {{"N", TDados::Getcomputer()}}).toInt(), 2);
}

TEST_F(PrincipalTest, CloseCommand_EndsOnlyAfterConfirmation)
{
    empresa(1, "LOJA LTDA", "LOJA");
    usuario(1, "ADMIN", "123");
    entraComo("ADMIN", "123");
    assina();
    int fundosEscondidos = 0;
    // Checked only at the end, where a total of 1 also proves that the refused close did not hide
    // the backgrounds.
    principal().janelas.escondeFundo = [&] { ++fundosEscondidos; };

    // The scripted answer is no, so the click must return false and leave both the closing flag
    // and the count of endings untouched.
    dialogos->expect(testsupport::ScriptedDialogs::Kind::Confirmacao, false, "O sistema será fechado");
    EXPECT_FALSE(principal().cxButton_fecharClick());
    EXPECT_FALSE(dados->vFechaPrograma);
    EXPECT_EQ(encerramentos, 0);

    dialogos->expect(testsupport::ScriptedDialogs::Kind::Confirmacao, true, "certifique de salvar suas alterações");
    EXPECT_TRUE(principal().cxButton_fecharClick());
    EXPECT_TRUE(dados->vFechaPrograma);
    EXPECT_EQ(encerramentos, 1);
    EXPECT_EQ(fundosEscondidos, 1);
}

} // namespace
} // namespace principaltest

namespace principaltest {
namespace {

TEST_F(PrincipalTest, DatabaseErrorInTheRegistry_IsShownAndKeepsWhatWasSetBefore)
{
    empresa(1, "LOJA LTDA", "LOJA");
    usuario(1, "ADMIN", "123");
    entraComo("ADMIN", "123");
    // Only four screens may be registered: the fifth insert is refused by the database.
    dados->Conexao.execSQL("alter table TELAS add constraint CK_TELAS_TESTE check (CODIGO < 5)");
    dados->Conexao.commit();
    TfrmPrincipal &p = principal();
    // The constraint has a name of its own so that the message can be recognised as this refusal
    // and not some other database error.
    dialogos->expectError("CK_TELAS_TESTE");

    assina();

    EXPECT_FALSE(dados->Conexao.inTransaction()) << "the refused write is not left pending";
    // The login itself succeeded, as the title and user panel below show, yet assinado stays false
    // because the sequence did not get through the registry.
    EXPECT_FALSE(p.assinado);
    EXPECT_EQ(p.Caption, "Velantra | LOJA") << "the title came before the failing step";
    EXPECT_EQ(p.paineis[2], "Usuário: ADMIN");
    // Codes 1 to 4 satisfy the constraint, so a count of 0 shows that the rows accepted before the
    // fifth were rolled back with it.
    EXPECT_EQ(contaLinhas("select CODIGO from TELAS"), 0) << "the menu's screens are stored in one unit: all of them or none";
    EXPECT_TRUE(p.menu.item("MnFinanceiro")->visivel) << "the menus keep their state from before";
    EXPECT_TRUE(p.menu.item("MnContasReceber")->habilitado);
}

} // namespace
} // namespace principaltest
