// Builders of the report forms' tests.
#include "RelatoriosFixture.h"

#include "core/CamposDataset.h"
#include "support/Produto.h"
#include "support/relatorio/ReportFixtures.h"

#include <QDir>
#include <QFile>

namespace relatoriostest {

// Prepares the state the report tests share and turns short argument lists into database rows.
// SetUp works in order: the base fixture opens the data module, the clock is fixed, companies and
// user are written and chosen, and the recorder is installed last. venda() and nfe() pass their
// header rows through insere(), which builds the statement from a column map, and the writes made
// here end in executa(), which commits. Amounts travel as text and become Currency, so no binary
// rounding enters the expected totals.
void RelatoriosTest::SetUp()
{
    SigninTest::SetUp();
    // Forms that take today's date see this moment, so the periods expected in the tests end on
    // 18/12/2026.
    relogio = std::make_unique<base::ClockOverride>(QDateTime(kHoje, QTime(10, 0)));
    empresa(1, QStringLiteral("LOJA CENTRO"));
    empresa(2, QStringLiteral("LOJA BAIRRO"));
    executa(QStringLiteral("update EMPRESA set RAZAO = 'LOJA CENTRO LTDA', CARENCIA_JUROS = 3, JUROS_DIA = 1 where CODIGO = 1"));
    usuario(1, QStringLiteral("ADMIN"), QStringLiteral("SEGREDO"), true, true);
    dados->idEmpresa = 1;
    dados->idUsuario = 1;
    // The dataset is reopened to read the companies just written, and its current record must then
    // be company 1.
    core::reabre(dados->qryEmpresa);
    // On failure SetUp returns here with no recorder installed. GoogleTest then skips the test
    // body but still runs TearDown, where resetting a null pointer is harmless.
    ASSERT_TRUE(dados->qryEmpresa.locate(QStringLiteral("CODIGO"), 1));
    // Matching on CODIGO makes this work whether or not group 1 is already there. The product
    // history test expects its name, GERAL, in the parameter line.
    executa(QStringLiteral("update or insert into GRUPO (EMPRESA, CODIGO, DESCRICAO, ATIVO) values (1, 1, 'GERAL', 'S') matching (CODIGO)"));
    relatorios = std::make_unique<testsupport::RecordingReports>();
}

// Undoes SetUp in reverse, so the recorder and the clock are gone before the base fixture closes
// down.
void RelatoriosTest::TearDown()
{
    relatorios.reset();
    relogio.reset();
    SigninTest::TearDown();
}

// Commits at once, so that other connections can see the row. It also ends whatever else was
// pending on this connection, so a test that needs an open transaction must call execSQL itself.
void RelatoriosTest::executa(const QString &sql, const QVariantMap &params)
{
    dados->Conexao.execSQL(sql, params);
    dados->Conexao.commit();
}

// Inserts the product through the shared builder, then updates it with the cost and the columns of
// outras. PR_CUSTO already heads the SET list, so it belongs in custo and not in outras.
void RelatoriosTest::produto(int codigo, const QString &descricao, const char *custo, const QVariantMap &outras)
{
    testsupport::Produto p;
    p.codigo = codigo;
    p.descricao = descricao;
    testsupport::makeProduto(dados->Conexao, p);
    QVariantMap params{{QStringLiteral("C"), codigo}, {QStringLiteral("PC"), QVariant::fromValue(base::Currency::fromString(QString::fromLatin1(custo)))}};
    QString sets = QStringLiteral("PR_CUSTO = :PC");
    for (auto it = outras.constBegin(); it != outras.constEnd(); ++it) {
        // arg() fills both places: GRUPO gives ", GRUPO = :V_GRUPO". The V_ prefix keeps these
        // parameters apart from :C and :PC. The key becomes part of the SQL text, so it must be a
        // real column name.
        sets += QStringLiteral(", %1 = :V_%1").arg(it.key());
        params.insert(QStringLiteral("V_") + it.key(), it.value());
    }
    executa(QStringLiteral("update PRODUTO set ") + sets + QStringLiteral(" where CODIGO = :C"), params);
}

// Takes colunas by value, so merging changes just the local copy. A key present in both maps ends
// with the value from outras: a default FKEMPRESA of 1 becomes 2 when a test asks for it. Keys
// must match in case to replace one another.
void RelatoriosTest::insere(const QString &tabela, QVariantMap colunas, const QVariantMap &outras)
{
    for (auto it = outras.constBegin(); it != outras.constEnd(); ++it)
        colunas.insert(it.key(), it.value());
    QStringList nomes, valores;
    QVariantMap params;
    // One pass fills names, placeholders and values, which keeps them aligned. CODIGO and TOTAL
    // give "(CODIGO, TOTAL) values (:V_CODIGO, :V_TOTAL)".
    for (auto it = colunas.constBegin(); it != colunas.constEnd(); ++it) {
        nomes << it.key();
        valores << QStringLiteral(":V_") + it.key();
        params.insert(QStringLiteral("V_") + it.key(), it.value());
    }
    executa(QStringLiteral("insert into %1 (%2) values (%3)").arg(tabela, nomes.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))),
            params);
}

// Adds up quantity times unit price for the header, then writes one detail row per tuple. outras
// reaches the header alone, so replacing TOTAL there leaves the items as they were.
void RelatoriosTest::venda(int codigo, const QDate &data, const QString &situacao, const QList<std::tuple<int, const char *, const char *>> &itens,
                           const QVariantMap &outras)
{
    base::Currency total;
    for (const auto &[p, q, preco] : itens)
        total += base::Currency::fromString(QString::fromLatin1(q)) * base::Currency::fromString(QString::fromLatin1(preco));
    QVariantMap colunas{{QStringLiteral("CODIGO"), codigo}, {QStringLiteral("DATA_EMISSAO"), data}, {QStringLiteral("SITUACAO"), situacao},
                        {QStringLiteral("TIPO"), QStringLiteral("V")}, {QStringLiteral("FKEMPRESA"), 1}, {QStringLiteral("EMPRESA"), 1},
                        {QStringLiteral("SUBTOTAL"), QVariant::fromValue(total)}, {QStringLiteral("DESCONTO"), 0},
                        {QStringLiteral("ACRESCIMO"), 0}, {QStringLiteral("TOTAL"), QVariant::fromValue(total)}};
    insere(QStringLiteral("VENDAS_MASTER"), colunas, outras);
    int item = 0;
    for (const auto &[p, q, preco] : itens) {
        const base::Currency qtd = base::Currency::fromString(QString::fromLatin1(q)), pr = base::Currency::fromString(QString::fromLatin1(preco));
        executa(QStringLiteral("insert into VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, VDESCONTO, TOTAL) "
                               "values (:C, :V, :I, :P, :Q, :PR, :T, 0, :T)"),
                {{QStringLiteral("C"), codigo * 100 + item}, {QStringLiteral("V"), codigo}, {QStringLiteral("I"), ++item},
                 {QStringLiteral("P"), p}, {QStringLiteral("Q"), QVariant::fromValue(qtd)}, {QStringLiteral("PR"), QVariant::fromValue(pr)},
                 {QStringLiteral("T"), QVariant::fromValue(qtd * pr)}});
    }
}

void RelatoriosTest::nfe(int codigo, int numero, const QDate &data, const QString &situacao,
                         const QList<std::tuple<int, const char *, const char *>> &itens, const QVariantMap &outras, const char *cfop)
{
    base::Currency total;
    // The third value is already the line's total, unlike the unit price in venda(), so it isn't
    // multiplied: quantity 4 with "8" adds 8.
    for (const auto &[p, q, t] : itens)
        total += base::Currency::fromString(QString::fromLatin1(t));
    QVariantMap colunas{{QStringLiteral("CODIGO"), codigo}, {QStringLiteral("NUMERO"), numero}, {QStringLiteral("DATA_EMISSAO"), data},
                        {QStringLiteral("SITUACAO"), situacao}, {QStringLiteral("FKEMPRESA"), 1}, {QStringLiteral("ID_EMITENTE"), 1},
                        {QStringLiteral("SUBTOTAL"), QVariant::fromValue(total)}, {QStringLiteral("DESCONTO"), 0},
                        {QStringLiteral("DESPESAS"), 0}, {QStringLiteral("FRETE"), 0}, {QStringLiteral("OUTROS"), 0},
                        {QStringLiteral("TOTAL_IPI"), 0}, {QStringLiteral("SEGURO"), 0}, {QStringLiteral("TOTAL"), QVariant::fromValue(total)}};
    insere(QStringLiteral("NFE_MASTER"), colunas, outras);
    int item = 0;
    for (const auto &[p, q, t] : itens) {
        const base::Currency qtd = base::Currency::fromString(QString::fromLatin1(q)), tot = base::Currency::fromString(QString::fromLatin1(t));
        executa(QStringLiteral("insert into NFE_DETALHE (CODIGO, FKNFE, ITEM, ID_PRODUTO, QTD, PRECO, TOTAL, DESCONTO, CFOP, CST, CSOSN) "
                               "values (:C, :F, :I, :P, :Q, :T, :T, 0, :CF, '00', '102')"),
                {{QStringLiteral("C"), codigo * 100 + item}, {QStringLiteral("F"), codigo}, {QStringLiteral("I"), ++item},
                 {QStringLiteral("P"), p}, {QStringLiteral("Q"), QVariant::fromValue(qtd)}, {QStringLiteral("T"), QVariant::fromValue(tot)},
                 {QStringLiteral("CF"), QString::fromLatin1(cfop)}});
    }
}

// The folder has to exist first, because QFile::copy creates no directories. It doesn't overwrite
// either, so a template already there stays as it is.
void RelatoriosTest::instalaModelos()
{
    QDir destino(pasta.path());
    destino.mkpath(QStringLiteral("Relatorio"));
    const QDir origem(QStringLiteral(RIDA_RELATORIO_DIR));
    for (const QString &arquivo : origem.entryList({QStringLiteral("*.fr3")}, QDir::Files))
        QFile::copy(origem.filePath(arquivo), destino.filePath(QStringLiteral("Relatorio/") + arquivo));
}

// Pages are joined by a line break, so a phrase split between two pages won't be found by
// contains().
QString textoPdf(const QString &pdf)
{
    return reporttest::pdfPages(pdf).join(QStringLiteral("\n"));
}

} // namespace relatoriostest
