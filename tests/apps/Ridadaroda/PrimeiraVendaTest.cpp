// A new shop's first day on a fresh database: the company form and the first user at the first
// start, the login at the next one, the general cash, the register account, the cash payment kind
// and the counter seller on their registers, then the register opened, an item sold and the sale
// finished for cash, with nothing but the screens' own logic (no statement typed by anyone).
#include "support/principal/PrincipalFixture.h"

#include "checkout/FechaVenda.h"
#include "checkout/ui/AbreCaixaForm.h"
#include "checkout/ui/ComandosCheckout.h"
#include "core/DMEstoque.h"
#include "core/Usuarios.h"
#include "finance/Contas.h"
#include "finance/FPG.h"
#include "registry/Empresa.h"
#include "registry/Vendedor.h"
#include "sale/PDV.h"

#include "platform/ui/LookupCombo.h"
#include "platform/ui/TabelaComandos.h"
#include "support/Modal.h"
#include "support/Produto.h"

#include <QTest>

using namespace backoffice;

namespace principaltest {
namespace {

class PrimeiraVenda : public PrincipalTest {
protected:
    void TearDown() override
    {
        sale::janelasDaVenda().abreCaixa = nullptr;
        PrincipalTest::TearDown();
    }
    // The company form's logic as a newcomer fills it.
    void cadastraEmpresa(int codigo)
    {
        registry::TfrmEmpresa e(*dados);
        e.FormCreate();
        e.novo(codigo);
        e.FormShow();
        const std::pair<const char *, QVariant> campos[] = {
            {"RAZAO", "MERCADINHO PRIMEIRO DIA LTDA"}, {"FANTASIA", "MERCADINHO"}, {"TIPO", "JURÍDICA"},
            {"CNPJ", "34.128.745/0001-52"},           {"IE", "110.042.490.114"},  {"ENDERECO", "RUA DAS FLORES"},
            {"NUMERO", "10"},                         {"BAIRRO", "CENTRO"},      {"CIDADE", "SAO PAULO"},
            {"ID_CIDADE", 3550308},                   {"UF", "SP"},               {"ID_UF", 35},
            {"CEP", "01001000"},                      {"FONE", "1133334444"},     {"CNAE", "4712100"},
        };
        for (const auto &[coluna, v] : campos)
            e.qryEmpresa.fieldByName(QString::fromLatin1(coluna)).setValue(v);
        ASSERT_TRUE(e.cxGravarClick()) << "the company form refused the company";
    }
    // The first user's screen as the first start shows it.
    void primeiroUsuario()
    {
        core::TFrmUsuarios u(*dados);
        u.FormCreate();
        u.FormShow();
        dados->qryUsuarios.fieldByName(QStringLiteral("LOGIN")).setAsString(QStringLiteral("DONO"));
        u.edtSenha = QStringLiteral("123");
        u.edtConfirma = QStringLiteral("123");
        dialogos->expectInformation("Feche o sistema, abra novamente e faça login com o novo usuário!");
        ASSERT_TRUE(u.cxSalvarClick());
    }
    // One row entered on a register of the pattern as the newcomer does: "F2 | Novo", the fields,
    // "F5 | Gravar". Its code.
    template <typename Tela>
    int cadastra(const std::vector<std::pair<const char *, QVariant>> &campos)
    {
        Tela tela(*dados);
        tela.FormCreate();
        tela.FormShow();
        EXPECT_TRUE(tela.bbNovoClick()) << "the first user may add rows";
        for (const auto &[coluna, v] : campos)
            tela.lista().fieldByName(QString::fromLatin1(coluna)).setValue(v);
        EXPECT_TRUE(tela.btnGravarClick());
        return valor(QStringLiteral("select max(CODIGO) from %1").arg(tela.definicao().tabela)).toInt();
    }
};

TEST_F(PrimeiraVenda, FreshDatabase_CompanyAndFirstUserReachAFinishedCashSale)
{
    // First start: the company, then the first user; the program ends.
    TfrmPrincipal &primeira = principal();
    primeira.janelas.cadastraEmpresa = [this](int codigo) { cadastraEmpresa(codigo); };
    primeira.janelas.primeiroUsuario = [this] { primeiroUsuario(); };
    assina();
    ASSERT_EQ(contaLinhas("select 1 from EMPRESA"), 1);
    ASSERT_EQ(contaLinhas("select 1 from USUARIOS"), 1);
    EXPECT_TRUE(dados->vFechaPrograma);

    // Next start: the login.
    logica.reset();
    dados = outroTerminal();
    entraComo("DONO", "123");
    assina();
    ASSERT_TRUE(logica->assinado);
    ASSERT_EQ(dados->idEmpresa, 1);

    // What the first sale stands on, on its registers: Financeiro › Contas (the general cash and
    // the register account), Forma de Pagamentos (cash) and Cadastros › Vendedores.
    EXPECT_EQ(contaLinhas("select 1 from CONTAS"), 0) << "a new database holds no account of its own";
    const int geral = cadastra<finance::TfrmContas>({{"DESCRICAO", "CAIXA GERAL"}, {"TIPO", "X"}, {"ATIVO", "S"}});
    cadastra<finance::TfrmContas>({{"DESCRICAO", "CAIXA 01"}, {"TIPO", "S"}, {"ATIVO", "S"}});
    const int dinheiro = cadastra<finance::TfrmFPG>({{"DESCRICAO", "DINHEIRO"}, {"TIPO", "D"}});
    const int balcao = cadastra<registry::TfrmVendedor>({{"NOME", "BALCAO"}});
    // What the settings screens show for them: the company's general cash ("Código do Caixa Geral")
    // and cash kind, the default seller (Config. Fiscais) and this terminal's closing kind.
    EXPECT_EQ(valor("select ID_CAIXA_GERAL from EMPRESA where CODIGO = 1").toInt(), geral);
    EXPECT_EQ(valor("select COD_FPG_DINHEIRO from EMPRESA where CODIGO = 1").toInt(), dinheiro);
    EXPECT_EQ(valor("select VENDEDOR_PADRAO from VENDAS_PARAMETROS where EMPRESA = 1").toInt(), balcao);
    EXPECT_EQ(valor("select TIPOFECHAMENTO from VENDAS_TERMINAIS where NOME = :N", {{"N", core::TDados::Getcomputer()}}).toString(), "3");
    // Checked before the windows below, which would wait for a register that is not there.
    ASSERT_EQ(contaLinhas("select 1 from CONTAS where TIPO = 'S' and ATIVO = 'S' and SITUACAO is null"), 1);

    // The sale screen of this computer's terminal: the register opened in its dialog.
    ui::TabelaComandos comandos;
    checkoutui::registraComandos(comandos, *dados);
    dados->ChecaPDV();
    testsupport::makeProduto(dados->Conexao, {.codigo = 1, .qtd = 100, .venda = QStringLiteral("24.90"),
                                              .descricao = QStringLiteral("ARROZ TIPO 1 5KG"), .ncm = QStringLiteral("10063021")});
    // What the product screen gives it besides (the builder leaves these to the callers).
    dados->Conexao.execSQL("update PRODUTO set ATIVO = 'S', CODBARRA = '7891234567895' where CODIGO = 1");
    dados->Conexao.commit();
    core::TDMEstoque estoque(*dados);
    sale::TFrmPDV pdv(*dados, estoque);
    QStringList mensagens;
    pdv.FormMensagem = [&](const QString &m) { mensagens << m; };
    pdv.FormCreate();
    pdv.FormShow();
    ASSERT_TRUE(dados->TerminalCaixa) << "the first start registers this computer as a cashier terminal";
    EXPECT_EQ(pdv.lbl_StatusCaixa, QStringLiteral("CAIXA FECHADO"));
    bool abertura = false;
    testsupport::quandoModal<checkoutui::AbreCaixaForm>([&](checkoutui::AbreCaixaForm *j) {
        abertura = true;
        EXPECT_EQ(j->cbCaixa->count(), 1) << "the register account entered on its screen";
        // The window as the cashier has it, active with its first field focused, and F10 where a
        // real key goes: to that field. (Sent to the window itself, the key is not the window's
        // once it has given the focus away, and the test waited on the open window for good.)
        j->activateWindow();
        QApplication::processEvents();
        testsupport::tecla(*j, Qt::Key_F10);
        if (j->isVisible()) {
            ADD_FAILURE() << "F10 left the opening window open";
            j->reject();
        }
    });
    ASSERT_TRUE(pdv.FormKeyDown(Qt::Key_F2, Qt::NoModifier, QStringLiteral("EdtProdutoP")));
    ASSERT_TRUE(abertura);
    ASSERT_TRUE(pdv.CaixaAberto);
    EXPECT_EQ(dados->vConta, QStringLiteral("CAIXA 01"));

    // One item, then the closing for cash.
    ASSERT_GT(pdv.vendaAtual(), 0);
    const int venda = pdv.vendaAtual();
    pdv.pagina().produto = QStringLiteral("7891234567895");
    pdv.EdtProdutoPKeyPress(QLatin1Char('\r'));
    pdv.edtPrecoPExit();
    ASSERT_EQ(contaLinhas("select 1 from VENDAS_DETALHE where FKVENDA=:V", {{"V", venda}}), 1) << mensagens.join(u'|').toStdString();
    EXPECT_EQ(pdv.paineis[3], QStringLiteral("Vendedor:BALCAO"));

    checkout::TfrmFechaVenda fecha(*dados);
    fecha.abreVenda(venda);
    fecha.FormCreate();
    fecha.FormShow();
    ASSERT_FALSE(fecha.pagamentos.isEmpty()) << "the cash payment kind entered on its screen";
    EXPECT_EQ(fecha.pagamentos[0].forma, QStringLiteral("DINHEIRO"));
    fecha.gravaValor(0, base::Currency::fromString(QStringLiteral("24.90")));
    // F10, and the new terminal's action after it: the order print declined, the sale finished.
    dialogos->expectQuestion(false, "Deseja Imprimir Pedido?");
    dialogos->expectQuestion(true, "Deseja Finalizar Venda?");
    fecha.btnConcluirClick();
    EXPECT_TRUE(fecha.vFinalizou) << dialogos->texts().join(u'|').toStdString();
    EXPECT_EQ(valor("select SITUACAO from VENDAS_MASTER where CODIGO=:V", {{"V", venda}}).toString(), "F");
    EXPECT_EQ(valor("select FK_VENDEDOR from VENDAS_MASTER where CODIGO=:V", {{"V", venda}}).toInt(), 1);
    EXPECT_EQ(contaLinhas("select 1 from CONTAS_MOVIMENTO where FKVENDA=:V", {{"V", venda}}), 1)
        << "the cash went to the register's batch";
}

// What the new database's first company gets: no account, payment kind or seller of its own (the
// newcomer enters them on their screens, under the numbers the new company's defaults name), and
// the defaults of a database that has its own rows moved onto them.
TEST_F(PrimeiraVenda, FirstCompany_GetsNoMoneyRowsAndItsDefaultsFollowTheRowsADatabaseHas)
{
    const struct {
        const char *nome;
        std::function<void()> antes;
        const char *contas, *formas, *vendedores;
        int vendedorPadrao, caixaGeral;
    } casos[] = {
        {"new database", [] {}, "", "", "", 1, 1},
        {"database with its own rows",
         [this] {
             // A vault (C) is no cash book: the general cash is the first cash account (X).
             dados->Conexao.execSQL("insert into CONTAS (CODIGO, DESCRICAO, TIPO, ATIVO, EMPRESA, SITUACAO) "
                                    "values (6, 'COFRE', 'C', 'S', 1, 'F')");
             dados->Conexao.execSQL("insert into CONTAS (CODIGO, DESCRICAO, TIPO, ATIVO, EMPRESA, SITUACAO) "
                                    "values (7, 'CAIXA LOJA', 'X', 'S', 1, 'F')");
             dados->Conexao.execSQL("insert into FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, ATIVO) values (4, 'PIX', 'P', 'S')");
             dados->Conexao.execSQL("insert into VENDEDORES (CODIGO, NOME, ATIVO, EMPRESA) values (9, 'ANA', 'S', 1)");
             dados->Conexao.commit();
         },
         "6 COFRE C|7 CAIXA LOJA X", "4 PIX P", "9 ANA", 9, 7},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.nome);
        k.antes();
        logica.reset();
        TfrmPrincipal &p = principal();
        p.janelas.cadastraEmpresa = [this](int codigo) { cadastraEmpresa(codigo); };
        assina();
        const auto lista = [this](const char *sql) {
            QStringList l;
            db::Query q(dados->Conexao);
            q.setSql(QString::fromLatin1(sql));
            q.open();
            for (; !q.eof(); q.next())
                l << q.field(0).asString().trimmed();
            return l.join(u'|');
        };
        EXPECT_EQ(lista("select CODIGO || ' ' || DESCRICAO || ' ' || TIPO from CONTAS order by CODIGO"), k.contas);
        EXPECT_EQ(lista("select CODIGO || ' ' || DESCRICAO || ' ' || TIPO from FORMA_PAGAMENTO order by CODIGO"), k.formas);
        EXPECT_EQ(lista("select CODIGO || ' ' || NOME from VENDEDORES order by CODIGO"), k.vendedores);
        EXPECT_EQ(valor("select VENDEDOR_PADRAO from VENDAS_PARAMETROS where EMPRESA = 1").toInt(), k.vendedorPadrao);
        EXPECT_EQ(valor("select ID_CAIXA_GERAL from EMPRESA where CODIGO = 1").toInt(), k.caixaGeral);
        EXPECT_EQ(valor("select TIPOFECHAMENTO from VENDAS_TERMINAIS where NOME = :N", {{"N", core::TDados::Getcomputer()}}).toString(),
                  "3");
        // The next case starts again on an empty shop.
        for (const char *tabela : {"VENDAS_TERMINAIS", "VENDAS_PARAMETROS", "EMPRESA", "CONTAS", "FORMA_PAGAMENTO", "VENDEDORES"})
            dados->Conexao.execSQL(QStringLiteral("delete from %1").arg(QLatin1String(tabela)));
        dados->Conexao.commit();
    }
}

} // namespace
} // namespace principaltest
