// Builders and reads of the order tests.
#include "OrdensFixture.h"

#include "core/Dados.h"
#include "support/Cadastros.h"
#include "support/Consultas.h"
#include "support/TestDatabase.h"

#include <QProcess>

namespace orderstest {

// Sets up the records the order tests start from, and reads results back from outside the data
// module. SetUp fixes the clock, empties the order tables and recreates a known set of products,
// variants and people, after which os and linhaOS add orders by plain SQL. The stock and count
// helpers go through isqlValor, which commits the module's work so that a separate program can see
// it. PDFs are checked by running command-line tools and parsing what they print.
void OrdensTest::SetUp()
{
    VendaTest::SetUp();
    relogio = std::make_unique<base::ClockOverride>(QDateTime(kHoje, QTime(10, 30, 15)));
    // One database serves the suite: every test starts from no orders.
    for (const char *t : {"OS_IMAGEM", "OS_DETALHE", "OS_MASTER", "PRODUTO_GRADE", "PEMISSOES"})
        executa(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    // The flags are kept in the database between tests, so they are put back here: the list search
    // test, for one, leaves PESQUISA_POR_PARTE at S.
    empresaFlag(QStringLiteral("BLOQUEAR_ESTOQUE_NEGATIVO"), QStringLiteral("N"));
    empresaFlag(QStringLiteral("PESQUISA_POR_PARTE"), QStringLiteral("N"));
    empresaFlag(QStringLiteral("LOJA_ROUPA"), QStringLiteral("N"));
    produto(1, 10, QStringLiteral("100"), {{"DESCRICAO", "FILTRO DE OLEO"}, {"CODBARRA", "7891000000011"}});
    produto(2, 5, QStringLiteral("50"), {{"DESCRICAO", "CORREIA"}});
    produto(3, 0, QStringLiteral("80"), {{"DESCRICAO", "MAO DE OBRA"}, {"SERVICO", "S"}});
    produto(4, 0, QStringLiteral("30"), {{"DESCRICAO", "PNEU"}});
    produto(7, 20, QStringLiteral("10"), {{"DESCRICAO", "CAMISA"}, {"GRADE", "S"}});
    produto(8, 30, QStringLiteral("45"), {{"DESCRICAO", "CAMISA TIME"}});
    executa(QStringLiteral("insert into PRODUTO_GRADE (CODIGO, FK_PRODUTO, DESCRICAO, QTD, PRECO) values (71, 7, 'P AZUL', 10, 12)"));
    executa(QStringLiteral("insert into PRODUTO_GRADE (CODIGO, FK_PRODUTO, DESCRICAO, QTD, PRECO) values (72, 7, 'M AZUL', 4, 15)"));
    // The three people are deleted first, so that they can be created again under the same codes.
    executa(QStringLiteral("delete from PESSOA where CODIGO in (5, 6, 7)"));
    using testsupport::Pessoa;
    testsupport::makePessoa(dados->Conexao, Pessoa{.codigo = 5, .razao = QStringLiteral("MARIA DA SILVA"), .fantasia = QStringLiteral("MARIA"),
                                                   .tipo = QStringLiteral("FISICA"), .cnpj = QStringLiteral("529.982.247-25"),
                                                   .outras = {{"IE", "ISENTO"}, {"CELULAR1", "86999990000"}}});
    testsupport::makePessoa(dados->Conexao, Pessoa{.codigo = 6, .razao = QStringLiteral("JOAO ATENDENTE"), .fantasia = QStringLiteral("JOAO"),
                                                   .cli = QStringLiteral("N"), .fun = QStringLiteral("S"), .outras = {{"ATENDENTE", "S"}}});
    testsupport::makePessoa(dados->Conexao, Pessoa{.codigo = 7, .razao = QStringLiteral("PEDRO TECNICO"), .fantasia = QStringLiteral("PEDRO"),
                                                   .cli = QStringLiteral("N"), .fun = QStringLiteral("S"), .outras = {{"TECNICO", "S"}}});
    // Tests start as supervisor; one that needs an approval to be asked for switches this off
    // itself.
    dados->eSupervisor = true;
}

void OrdensTest::TearDown()
{
    // The clock is released before the base goes down, the reverse of SetUp.
    relogio.reset();
    VendaTest::TearDown();
}

void OrdensTest::os(int codigo, const QString &situacao, const QDate &emissao, const QVariantMap &extras)
{
    // Both totals are stored as 0 and linhaOS does not raise them. A test that needs totals passes
    // them in extras.
    executa(QStringLiteral("insert into OS_MASTER (CODIGO, DATA_EMISSAO, DATA_INICIO, HORA_INICIO, FK_EMPRESA, FK_USUARIO, SITUACAO, "
                           "FK_CLIENTE, NOME, DESCRICAO, SUBTOTAL, TOTAL_GERAL) values (:C, :D, :D, '08:00:00', 1, 1, :S, 5, "
                           "'MARIA DA SILVA', :DESC, 0, 0)"),
            {{"C", codigo}, {"D", emissao}, {"S", situacao}, {"DESC", QStringLiteral("NOTEBOOK %1").arg(codigo)}});
    // Keys are pasted in as column names and only values are bound, so a key must be a column of
    // OS_MASTER.
    for (auto it = extras.begin(); it != extras.end(); ++it)
        executa(QStringLiteral("update OS_MASTER set %1 = :V where CODIGO = :C").arg(it.key()), {{"V", it.value()}, {"C", codigo}});
}

void OrdensTest::linhaOS(int codigo, int o, int produto, const QString &qtd, const QString &tipo, int grade)
{
    // The price is fixed at 10, so a quantity of 3 gives a total of 30 whatever the product costs.
    // A grade of 0 is stored as null.
    executa(QStringLiteral("insert into OS_DETALHE (CODIGO, FK_OS_MASTER, TIPO, FK_PRODUTO, FK_GRADE, DISCRIMINACAO, QTD, PRECO, TOTAL, "
                           "FK_EMPRESA) values (:C, :O, :T, :P, :G, 'LINHA', :Q, 10, 10 * :Q, 1)"),
            {{"C", codigo}, {"O", o}, {"T", tipo}, {"P", produto}, {"G", grade > 0 ? QVariant(grade) : QVariant()}, {"Q", qtd}});
}

QString OrdensTest::isqlValor(const QString &sql)
{
    // isql connects on its own and sees only committed data. The commit also makes the test's
    // pending work permanent, so a later rollback cannot undo it.
    dados->Conexao.commit();
    const QStringList saida = testsupport::isql(database().path(), sql + QStringLiteral(";"));
    // The last line holds the value under its column title and the rule below it.
    return saida.isEmpty() ? QString() : saida.last();
}

Currency OrdensTest::saldo(int produto)
{
    // The cast fixes the text at three decimals, so fractional stock can be read back.
    return Currency::fromString(isqlValor(QStringLiteral("select cast(QTD_ATUAL as numeric(18,3)) from PRODUTO where CODIGO = %1").arg(produto)));
}

Currency OrdensTest::estoqueGrade(int grade)
{
    return Currency::fromString(isqlValor(QStringLiteral("select cast(QTD as numeric(18,3)) from PRODUTO_GRADE where CODIGO = %1").arg(grade)));
}

int OrdensTest::contaOS(const QString &where)
{
    // The condition is pasted in as it stands and must be complete SQL; the default 1 = 1 counts
    // every order.
    return isqlValor(QStringLiteral("select count(*) from OS_MASTER where ") + where).toInt();
}

QString OrdensTest::textoPdf(const QString &pdf)
{
    return textoDoPdf(pdf);
}

QString textoDoPdf(const QString &pdf)
{
    QProcess p;
    // The last argument, a dash, makes pdftotext write to standard output instead of a file.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Also false when the program could not be started, so a missing tool gives an empty text as
    // well.
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

int OrdensTest::imagensPdf(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    // -1 keeps a failed run apart from a PDF without pictures, which gives 0.
    if (!p.waitForFinished(60000))
        return -1;
    int n = 0;
    // The third column of the listing is the type. Counting only image skips the title row, the
    // rule below it and masks, and value(2) gives an empty text on shorter lines.
    for (const QString &l : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        n += l.simplified().split(QLatin1Char(' ')).value(2) == QLatin1String("image");
    return n;
}

} // namespace orderstest
