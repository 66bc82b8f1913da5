// Builders of the sale screen tests.
#include "support/venda/VendaFixture.h"

#include "core/Dados.h"
#include "support/Cadastros.h"
#include "support/Consultas.h"

using namespace core;

namespace saletest {

// Builds the world a sale screen needs and drives the screen for the tests. SetUp signs in, writes
// the user, company, terminal, open register and parameters, then copies the session values into
// the data module by hand and creates the stock module. The builders write and commit further
// rows, tela() creates the screen over them, digita() types into it, and the read helpers query
// what the database holds afterwards. Rows a screen must see at opening have to be written before
// tela().
void VendaTest::SetUp()
{
    SigninTest::SetUp();
    usuario(1, QStringLiteral("CAIXA"), QStringLiteral("123"));
    empresa(1, QStringLiteral("LOJA TESTE"));
    terminal();
    terminalFlag(QStringLiteral("EH_CAIXA"), QStringLiteral("S"));
    conta(1, 1, QStringLiteral("A"));
    executa(QStringLiteral("update CONTAS set LOTE=7 where CODIGO=1"));
    executa(QStringLiteral("insert into VENDAS_PARAMETROS (EMPRESA, PREFIXO_BALANCA, MODELO_BALANCA) values (1, '2', 1)"));
    dados->idUsuario = 1;
    dados->vUsuario = QStringLiteral("CAIXA");
    dados->idEmpresa = 1;
    dados->vRidadaroda = true;
    dados->FTIpoPDV = QStringLiteral("PDV");
    // The company row was written after sign-in began, so the query is reopened to load it.
    dados->qryEmpresa.close();
    dados->qryEmpresa.open();
    estoque = std::make_unique<TDMEstoque>(*dados);
}

void VendaTest::TearDown()
{
    // The screen was built on references to the stock and data modules, so it goes first, then the
    // stock module, then what the base fixture owns.
    pdv.reset();
    estoque.reset();
    SigninTest::TearDown();
}

void VendaTest::executa(const QString &sql, const QVariantMap &params)
{
    dados->Conexao.execSQL(sql, params);
    dados->Conexao.commit();
}

void VendaTest::empresaFlag(const QString &coluna, const QVariant &valor)
{
    // The column names are the test's own constants, never input.
    executa(QStringLiteral("update EMPRESA set %1=:V where CODIGO=1").arg(coluna), {{QStringLiteral("V"), valor}});
    // The open query still holds the old row; reopening it makes the new flag visible to code that
    // reads the company from there.
    dados->qryEmpresa.close();
    dados->qryEmpresa.open();
}

void VendaTest::terminalFlag(const QString &coluna, const QVariant &valor)
{
    // A column name cannot be a bound parameter, so it is spliced into the text. The row is found
    // by this computer's name, and no dataset is reopened here.
    executa(QStringLiteral("update VENDAS_TERMINAIS set %1=:V where NOME=:N").arg(coluna),
            {{QStringLiteral("V"), valor}, {QStringLiteral("N"), TDados::Getcomputer()}});
}

void VendaTest::produto(int codigo, double qtd, const QString &preco, const QVariantMap &extras)
{
    testsupport::Produto p;
    p.codigo = codigo;
    p.qtd = qtd;
    p.venda = preco;
    if (extras.value(QStringLiteral("COMPOSICAO")).toString() == QLatin1String("S"))
        p.composicao = QStringLiteral("S");
    if (extras.value(QStringLiteral("SERVICO")).toString() == QLatin1String("S"))
        p.servico = QStringLiteral("S");
    testsupport::makeProduto(dados->Conexao, p);
    // Written after the builder and before the extras, so an extra wins: PR_CUSTO given as 3 ends
    // as 3, not 2.
    executa(QStringLiteral("update PRODUTO set ATIVO='S', E_MEDIO=1.5, PR_CUSTO=2 where CODIGO=:C"), {{QStringLiteral("C"), codigo}});
    // Each extra is an update with its own commit, in key order, so the row must satisfy the
    // schema after every single step.
    for (auto it = extras.begin(); it != extras.end(); ++it)
        executa(QStringLiteral("update PRODUTO set %1=:V where CODIGO=:C").arg(it.key()),
                {{QStringLiteral("V"), it.value()}, {QStringLiteral("C"), codigo}});
}

void VendaTest::componente(int kit, int comp, const QString &quantidade)
{
    executa(QStringLiteral("insert into PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE) values (:K, :P, :Q)"),
            {{QStringLiteral("K"), kit}, {QStringLiteral("P"), comp}, {QStringLiteral("Q"), quantidade}});
}

int VendaTest::venda(int codigo, const QVariantMap &extras)
{
    testsupport::Colunas outras{{QStringLiteral("FK_CAIXA"), 1}, {QStringLiteral("TELA"), QStringLiteral("PDV")}};
    // A column in extras replaces the default of the same name, for instance another TELA.
    outras.insert(extras);
    testsupport::makeVenda(dados->Conexao,
                           {.codigo = codigo, .emissao = QDate::currentDate(), .usuario = 1, .outras = outras});
    return codigo;
}

sale::TFrmPDV &VendaTest::tela(int vendaAberta)
{
    pdv = std::make_unique<sale::TFrmPDV>(*dados, *estoque);
    // Both hooks are set before FormCreate and FormShow, so that anything those two raise already
    // finds them. With vendaAberta at 0 no sale is resumed. The returned reference lasts until the
    // next tela() or TearDown.
    pdv->FormMensagem = [this](const QString &m) { mensagens << m; };
    if (vendaAberta > 0)
        pdv->retomaVenda = [this, vendaAberta] { pdv->abreVenda(vendaAberta); };
    pdv->FormCreate();
    pdv->FormShow();
    return *pdv;
}

void VendaTest::digita(const QString &textoDigitado)
{
    // Needs a screen from tela(); before that pdv is null.
    pdv->pagina().produto = textoDigitado;
    pdv->EdtProdutoPKeyPress(QLatin1Char('\r'));
}

double VendaTest::qtdAtual(int produto)
{
    const QVariant v = testsupport::escalar(dados->Conexao, QStringLiteral("select QTD_ATUAL from PRODUTO where CODIGO=:C"),
                                            {{QStringLiteral("C"), produto}});
    // Six decimals do not fit the four of Currency: the column comes back as a number.
    return v.userType() == qMetaTypeId<Currency>() ? v.value<Currency>().toDouble() : v.toDouble();
}

int VendaTest::linhas(const QString &sql, const QVariantMap &params)
{
    // A null or missing value reads as 0, so a count of 0 and an absent row look the same here.
    return testsupport::escalar(dados->Conexao, sql, params).toInt();
}

QString VendaTest::texto(const QString &sql, const QVariantMap &params)
{
    const QVariant v = testsupport::escalar(dados->Conexao, sql, params);
    if (v.userType() == qMetaTypeId<Currency>())
        return v.value<Currency>().toString();
    return v.toString();
}

} // namespace saletest
