// Builders of the pre-sale tests.
#include "PreVendaFixture.h"

#include "presale/ConfigPreVenda.h"
#include "presale/PrincipalPreVenda.h"

#include "core/Dados.h"
#include "support/Produto.h"

#include <QDir>
#include <QFile>

namespace presaletest {

// Prepares the database and folder that the pre-sale tests start from, and gives them short
// helpers to write rows, drive the ticket entry and read single values back. SetUp replaces the
// base fixture's companies, sellers, people and products with a known set, then creates the main
// window once for its effect on the current company. The row builders go through executa, which
// commits, so what they write is visible to other connections. The reading helpers share one query
// routine and convert its text.
void PreVendaTest::SetUp()
{
    // Provides dados and pasta, which everything below uses.
    coretest::DadosTest::SetUp();
    dialogos = std::make_unique<testsupport::ScriptedDialogs>();
    // Rows that point at others go first: ticket lines before tickets, and tickets before
    // products, sellers and companies.
    for (const char *tabela : {"PRE_VENDA_DETALHE", "PRE_VENDA_MASTER", "PRODUTO_GRADE", "PRODUTO", "VENDEDORES", "VENDAS_PARAMETROS",
                               "EMPRESA", "USUARIOS"})
        executa(QStringLiteral("delete from %1").arg(QString::fromLatin1(tabela)));
    // Person 1 stays, being the default client in both companies' parameters below.
    executa(QStringLiteral("delete from PESSOA where CODIGO > 1"));
    executa(QStringLiteral("insert into EMPRESA (CODIGO, RAZAO, FANTASIA, CNPJ, ENDERECO, NUMERO, BAIRRO, UF, FONE) values "
                           "(1, 'LOJA PRÉ-VENDA LTDA', 'LOJA PRÉ-VENDA', '11222333000181', 'RUA DAS FLORES', '100', 'CENTRO', 'SP', '1133334444')"));
    executa(QStringLiteral("insert into EMPRESA (CODIGO, RAZAO, FANTASIA) values (2, 'OUTRA LOJA LTDA', 'OUTRA LOJA')"));
    executa(QStringLiteral("insert into VENDAS_PARAMETROS (EMPRESA, CLIENTE_PADRAO, VENDEDOR_PADRAO) values (1, 1, 2)"));
    executa(QStringLiteral("insert into VENDAS_PARAMETROS (EMPRESA, CLIENTE_PADRAO, VENDEDOR_PADRAO) values (2, 1, 3)"));
    executa(QStringLiteral("insert into VENDEDORES (CODIGO, NOME, EMPRESA, ATIVO) values (1, 'ANA', 1, 'S')"));
    executa(QStringLiteral("insert into VENDEDORES (CODIGO, NOME, EMPRESA, ATIVO) values (2, 'BRUNO', 1, 'S')"));
    executa(QStringLiteral("insert into VENDEDORES (CODIGO, NOME, EMPRESA, ATIVO) values (3, 'CARLOS DA OUTRA', 2, 'S')"));
    // Two names begin with MA and one does not, which the list's search by client name depends on.
    pessoa(5, QStringLiteral("MARIA APARECIDA"));
    pessoa(6, QStringLiteral("MARCOS SILVA"));
    pessoa(7, QStringLiteral("JOSÉ PEREIRA"));
    // The dataset has to be reopened to read the companies just inserted.
    dados->qryEmpresa.close();
    dados->qryEmpresa.open();
    // The main window's creation: the company parameters on the current company.
    presale::TFrmPrincipalPreVenda principal(*dados);
    // QFile::copy creates no folders, so the target must exist before the loop.
    QDir(pasta.path()).mkpath(QStringLiteral("Relatorio"));
    for (const char *modelo : {"RelPreVendaCupom2.fr3", "RelPreVendaA4.fr3"})
        QFile::copy(QStringLiteral(RIDA_RELATORIO_DIR "/") + QString::fromLatin1(modelo),
                    QDir(pasta.path()).filePath(QStringLiteral("Relatorio/") + QString::fromLatin1(modelo)));
    presale::LerIni(); // no ConfigPreVenda.ini: the defaults
}

void PreVendaTest::TearDown()
{
    dialogos.reset();
    coretest::DadosTest::TearDown();
}

// Committing at once means a later rollback in the code under test cannot undo the test's data.
void PreVendaTest::executa(const QString &sql, const QVariantMap &params)
{
    dados->Conexao.execSQL(sql, params);
    dados->Conexao.commit();
}

// Works in two steps: makeProduto inserts the row with a stock of 5, then an update sets the
// columns that the tests vary.
void PreVendaTest::produto(int codigo, const QString &descricao, const QString &preco, const QString &barra, int empresa,
                           const QString &ativo, const QString &grade)
{
    testsupport::Produto p;
    p.codigo = codigo;
    p.qtd = 5;
    p.descricao = descricao;
    p.venda = preco;
    testsupport::makeProduto(dados->Conexao, p);
    executa(QStringLiteral("update PRODUTO set CODBARRA=:B, EMPRESA=:E, ATIVO=:A, GRADE=:G, PR_VENDA=:P where CODIGO=:C"),
            {{"C", codigo}, {"B", barra}, {"E", empresa}, {"A", ativo}, {"G", grade},
             {"P", QVariant::fromValue(Currency::fromString(preco))}});
}

void PreVendaTest::pessoa(int codigo, const QString &razao)
{
    executa(QStringLiteral("insert into PESSOA (EMPRESA, CODIGO, TIPO, RAZAO, FANTASIA, CNPJ, CLI, FUN, FORN, ADM, FAB, TRAN, ATIVO, "
                           "DT_CADASTRO, MUNICIPIO, UF) values (1, :C, 'FÍSICA', :R, :R, '123.456.789-09', 'S', 'N', 'N', 'N', 'N', "
                           "'N', 'S', DATE '2026-01-02', 'SÃO PAULO', 'SP')"),
            {{"C", codigo}, {"R", razao}});
}

// The total goes into both SUBTOTAL and TOTAL with a discount of 0, so a ticket of 25.50 is found
// by either column.
void PreVendaTest::ticket(int codigo, const QString &situacao, int cliente, int vendedor, const QString &total, const QDate &emissao,
                          int empresa)
{
    const QVariant valor = QVariant::fromValue(Currency::fromString(total));
    executa(QStringLiteral("insert into PRE_VENDA_MASTER (CODIGO, DATA_EMISSAO, ID_CLIENTE, FK_USUARIO, FK_VENDEDOR, FKEMPRESA, "
                           "SUBTOTAL, DESCONTO, TOTAL, PERCENTUAL, SITUACAO) values (:C, :D, :CL, 0, :V, :E, :T, 0, :T, 0, :S)"),
            {{"C", codigo}, {"D", emissao}, {"CL", cliente}, {"V", vendedor}, {"E", empresa}, {"T", valor}, {"S", situacao}});
}

// The quantity is 1, so price, item value and total are the same amount. The ticket's own total is
// not touched; the caller keeps the two in step.
void PreVendaTest::linhaTicket(int ticket, int item, int produto, const QString &total)
{
    const QVariant valor = QVariant::fromValue(Currency::fromString(total));
    executa(QStringLiteral("insert into PRE_VENDA_DETALHE (FK_PREVENDA, ITEM, ID_PRODUTO, PRODUTO, UNIDADE, QTD, PRECO, VALOR_ITEM, "
                           "VDESCONTO, PVDESCONTO, TOTAL, SITUACAO, SUBTOTAL) values (:F, :I, :P, 'X', 'UN', 1, :T, :T, 0, 0, :T, 'X', 0)"),
            {{"F", ticket}, {"I", item}, {"P", produto}, {"T", valor}});
}

std::unique_ptr<presale::TFrmCadPreVenda> PreVendaTest::novaPreVenda()
{
    auto t = std::make_unique<presale::TFrmCadPreVenda>(*dados);
    // Set before FormShow, which creates a new ticket for tag 0 and none for tag 1.
    t->Tag = 0;
    t->FormShow();
    return t;
}

// An ASSERT that fails here returns from this helper only; the calling test goes on.
void PreVendaTest::lanca(presale::TFrmCadPreVenda &t, const QString &busca)
{
    t.LocalizarProd(busca);
    ASSERT_TRUE(t.edtBuscaEnter()) << busca.toStdString();
    ASSERT_TRUE(t.linha.has_value());
    ASSERT_TRUE(t.btn_GravarClick());
}

QString PreVendaTest::texto(const QString &sql, const QVariantMap &params)
{
    db::Query q(dados->Conexao);
    q.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.paramByName(it.key()).setValue(it.value());
    q.open();
    // Reads the first column of the first row; no row gives an empty string.
    return q.isEmpty() ? QString() : q.field(0).asString();
}

// An empty or non-numeric text becomes 0, so 0 can also mean that no row was found.
int PreVendaTest::inteiro(const QString &sql, const QVariantMap &params) { return texto(sql, params).toInt(); }

Currency PreVendaTest::dinheiro(const QString &sql, const QVariantMap &params)
{
    return Currency::fromString(texto(sql, params));
}

} // namespace presaletest
