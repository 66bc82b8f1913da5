// Builders of the sale closing's tests.
#include "CheckoutFixture.h"

#include "core/CamposDataset.h"

#include <QProcess>

namespace checkouttest {

// Prepares a signed-in company holding the rows a sale closing reads, plus builders that tests
// call to add payment kinds, payment rows and bank accounts. SetUp runs the base fixture first
// because dados and its connection come from there, then fixes the clock before writing its own
// rows. The sale kVenda refers to customer 5 and seller 2, so both are inserted ahead of it. The
// builders write through executa, which commits, so the rows are there for code working in another
// transaction. TearDown releases the clock before the base fixture goes.
void CheckoutTest::SetUp()
{
    SigninTest::SetUp();
    relogio = std::make_unique<base::ClockOverride>(QDateTime(kHoje, QTime(10, 0)));
    empresa(1, QStringLiteral("MERCADINHO BOA VISTA"));
    executa(QStringLiteral("update EMPRESA set RAZAO = 'MERCADINHO BOA VISTA LTDA', CNPJ = '11.222.333/0001-81', "
                           "ENDERECO = 'RUA DAS FLORES', NUMERO = '100', BAIRRO = 'CENTRO', CIDADE = 'TERESINA', UF = 'PI', "
                           "CEP = '64000000', EMAIL = 'CONTATO@BOAVISTA.COM.BR', ID_PLANO_VENDA = 10, "
                           "ID_PLANO_TAXA_CARTAO = 11, ID_CAIXA_GERAL = 1, LANCAR_CARTAO_CR = 'S' where CODIGO = 1"));
    usuario(1, QStringLiteral("ADMIN"), QStringLiteral("SEGREDO"), true, true);
    dados->idEmpresa = 1;
    dados->idUsuario = 1;
    dados->idCaixa = 3;
    dados->Lote = 42;
    // The company was filled in by direct SQL, so the dataset is reopened to pick up the new
    // values and then placed on company 1. A failed locate ends the set-up here, before the people
    // and the sale are inserted.
    core::reabre(dados->qryEmpresa);
    ASSERT_TRUE(dados->qryEmpresa.locate(QStringLiteral("CODIGO"), 1));
    executa(QStringLiteral("insert into PESSOA (EMPRESA, CODIGO, TIPO, RAZAO, FANTASIA, CNPJ, ENDERECO, NUMERO, BAIRRO, "
                           "MUNICIPIO, UF, CEP, EMAIL1, CLI, FUN, FORN, ADM, FAB, TRAN, ATIVO, DT_CADASTRO) values (1, 5, "
                           "'FÍSICA', 'JOSÉ DOS SANTOS', 'JOSÉ', '529.982.247-25', 'AV. FREI SERAFIM', '2000', 'CENTRO', "
                           "'TERESINA', 'PI', '64001000', 'Jose@Exemplo.com.br', 'S', 'N', 'N', 'N', 'N', 'N', 'S', "
                           "DATE '2026-01-02')"));
    executa(QStringLiteral("insert into PESSOA (EMPRESA, CODIGO, TIPO, RAZAO, FANTASIA, CNPJ, CLI, FUN, FORN, ADM, FAB, "
                           "TRAN, ATIVO, DT_CADASTRO) values (1, 9, 'JURÍDICA', 'REDE CARTÕES S.A.', 'REDE', "
                           "'01.425.787/0001-04', 'N', 'N', 'N', 'S', 'N', 'N', 'S', DATE '2026-01-02')"));
    executa(QStringLiteral("insert into VENDEDORES (CODIGO, NOME, ATIVO) values (2, 'ANA', 'S')"));
    executa(QStringLiteral("insert into VENDAS_MASTER (CODIGO, ID_CLIENTE, FK_VENDEDOR, TOTAL, SITUACAO, TIPO, FKEMPRESA) "
                           "values (:V, 5, 2, 100, 'X', 'V', 1)"),
            {{"V", kVenda}});
}

void CheckoutTest::TearDown()
{
    relogio.reset();
    SigninTest::TearDown();
}

void CheckoutTest::executa(const QString &sql, const QVariantMap &params)
{
    dados->Conexao.execSQL(sql, params);
    dados->Conexao.commit();
}

// ATIVO and USA_TEF are fixed at 'S'. A contaDestino or pessoa of 0, the default, is written as
// NULL, meaning no link; the other numbers are stored as given.
void CheckoutTest::forma(const Forma &f)
{
    executa(QStringLiteral("insert into FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, PARCELAS, INTERVALO, DIAS, TAXA, "
                           "FKCONTADESTINO, FK_PESSOA, ATIVO, USA_TEF) values (:C, :D, :T, :G, :P, :I, :DI, :TX, :CD, :FP, 'S', 'S')"),
            {{"C", f.codigo},
             {"D", f.descricao},
             {"T", f.tipo},
             {"G", f.geracr},
             {"P", f.parcelas},
             {"I", f.intervalo},
             {"DI", f.dias},
             {"TX", QVariant::fromValue(base::Currency::fromString(f.taxa))},
             {"CD", f.contaDestino > 0 ? QVariant(f.contaDestino) : QVariant()},
             {"FP", f.pessoa > 0 ? QVariant(f.pessoa) : QVariant()}});
}

// The type letter is stored as passed and not compared with that of the payment kind, so the
// caller keeps the two in step. The row starts with FEZ_TEF 'N'.
void CheckoutTest::pagamento(int codigo, int forma, const QString &tipo, const QString &valor, int venda)
{
    executa(QStringLiteral("insert into VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, TIPO, VALOR, FEZ_TEF) "
                           "values (:C, :V, :F, :T, :VL, 'N')"),
            {{"C", codigo}, {"V", venda}, {"F", forma}, {"T", tipo}, {"VL", QVariant::fromValue(base::Currency::fromString(valor))}});
}

void CheckoutTest::contaBanco(int codigo, const QString &descricao)
{
    executa(QStringLiteral("insert into CONTAS (CODIGO, DESCRICAO, TIPO, ATIVO, EMPRESA) values (:C, :D, 'B', 'S', 1)"),
            {{"C", codigo}, {"D", descricao}});
}

QString textoPdf(const QString &pdf)
{
    // The final "-" makes pdftotext write to standard output instead of a file. A program that
    // cannot start, or that runs past 60 seconds, gives an empty string.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace checkouttest
