// The fiscal tables as the engine holds them: the fiscal DDL applied by the engine's own tool on a
// new database, the NFC-e item's net total derived by the database, two terminals numbering NF-e
// headers at once, and the one table of statuses and authorisation answers.
#include "fiscal/Situacao.h"

#include "platform/db/Connection.h"
#include "platform/db/NextKey.h"
#include "support/TempDir.h"
#include "support/TestDatabase.h"

#include <QSet>

#include <gtest/gtest.h>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

// The fixture runs isql on the test's own database and joins the output lines with a newline, so a
// query for one value can be compared with a plain string and an extra line fails the comparison.
class TabelasFiscais : public testsupport::DatabaseTest {
protected:
    QString isql(const QString &sql) { return testsupport::isql(database().path(), sql).join(u'\n'); }
};

TEST_F(TabelasFiscais, FiscalDdlAppliesOnANewDatabaseThroughTheEnginesTool)
{
    testsupport::TempDir pasta;
    // This test builds its own database file in a temporary folder and does not use the fixture's.
    // The first argument of isql is therefore empty: the script's own create statement provides
    // the database that its later statements run on.
    const QString banco = pasta.file(u"fiscal.fdb"_s);
    const QStringList saida = testsupport::isql(
        {}, u"create database '%1' user 'SYSDBA';\ninput '%2';\ncommit;\n"
            "insert into NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, VALOR_ITEM, VDESCONTO, OUTROS) values (1, 1, 1, 10, 1, 0.5);\n"
            "select TOTAL from NFCE_DETALHE;\n"
            "select count(*) from RDB$RELATIONS where RDB$RELATION_NAME in ('NFE_MASTER', 'NFE_DETALHE', 'NFE_FATURA', "
            "'NFE_REFERENCIA', 'NFE_CARTA', 'NFCE_MASTER', 'NFCE_DETALHE', 'NFCE_CARTA', 'NFCE_DOCUMENTOS');\n"_s
                .arg(banco, QStringLiteral(RIDA_DB_DIR "/09-fiscal.sql")));
    // The output must be these two lines and no more: 10 - 1 + 0.5 gives 9.50, and the count finds
    // all nine table names listed in the query.
    EXPECT_EQ(saida, (QStringList{u"9.50"_s, u"9"_s}));
}

TEST_F(TabelasFiscais, NFCeItemTotalIsDerivedFromGrossDiscountAndOtherCharges)
{
    struct Caso {
        const char *valores; // VALOR_ITEM, VDESCONTO, OUTROS
        const char *total;
    };
    // A null amount counts as zero in gross - discount + others: 10 with two nulls gives 10.00,
    // and a null gross with 2 of other charges gives 2.00. The third row has a discount equal to
    // the gross and must give 0.00.
    const Caso casos[] = {{"10, 1, 0.5", "9.50"}, {"10, null, null", "10.00"}, {"7.35, 7.35, 0", "0.00"},
                          {"null, null, 2", "2.00"}};
    int codigo = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.valores);
        // Counting up before the insert gives the rows the keys 1 to 4. The first arg call fills
        // both %1 markers, so the select reads back the row just inserted.
        ++codigo;
        // TOTAL written by hand is not what stays: the database derives it.
        EXPECT_EQ(isql(u"insert into NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, VALOR_ITEM, VDESCONTO, OUTROS, TOTAL) "
                       "values (%1, 1, 1, %2, 99);\ncommit;\nselect TOTAL from NFCE_DETALHE where CODIGO = %1;"_s
                           .arg(codigo)
                           .arg(QLatin1String(c.valores))),
                  QLatin1String(c.total));
    }
    // An update must derive the total again, not only an insert. Row 1 still holds 10 and 0.5 from
    // the first case, so a discount of 2 gives 8.50; reordering the cases would change this
    // figure.
    EXPECT_EQ(isql(u"update NFCE_DETALHE set VDESCONTO = 2 where CODIGO = 1;\ncommit;\n"
                   "select TOTAL from NFCE_DETALHE where CODIGO = 1;"_s),
              u"8.50"_s);
}

// Two terminals save NF-e headers at the same moment, each on its own connection and committing
// each row: every row is kept, each under its own key.
TEST_F(TabelasFiscais, TwoConnectionsInsertingNFeHeadersGetTheirOwnKeysAndLoseNoRow)
{
    constexpr int kPorTerminal = 25;
    const db::NumberedKey chave{u"NFE_MASTER"_s, u"CODIGO"_s, {}, {}, {}};
    // Both connections are opened here, before a thread starts, and each thread then uses only the
    // one at its own index.
    std::vector<std::unique_ptr<db::Connection>> conexoes;
    for (int i = 0; i < 2; ++i) {
        conexoes.push_back(std::make_unique<db::Connection>());
        conexoes.back()->setParams(database().params());
        conexoes.back()->connect();
    }
    // Each thread writes only to its own element, and the vectors keep their size while the
    // threads run, so no lock is needed.
    std::vector<QList<int>> chaves(2);
    std::vector<QString> erros(2);
    std::vector<std::thread> terminais;
    for (int t = 0; t < 2; ++t) {
        // The index is captured by value because the loop changes t while the thread runs.
        // Everything else is captured by reference and must outlive the threads, which the joins
        // below ensure.
        terminais.emplace_back([&, t] {
            db::Connection &c = *conexoes[size_t(t)];
            try {
                for (int i = 0; i < kPorTerminal; ++i) {
                    // The callback inserts the row under the key it is handed, and the key
                    // returned is recorded. Both terminals write the same NUMERO values, 1 to 25,
                    // so CODIGO and FK_CAIXA tell their rows apart.
                    chaves[size_t(t)] << db::insertWithNextKey(c, chave, [&](int codigo) {
                        c.execSQL(u"insert into NFE_MASTER (CODIGO, NUMERO, SERIE, MODELO, SITUACAO, FKEMPRESA, FK_CAIXA) "
                                  "values (:C, :N, '1', '55', :S, 1, :T)"_s,
                                  {{u"C"_s, codigo}, {u"N"_s, i + 1}, {u"S"_s, fiscal::SituacaoNFe::Aberta}, {u"T"_s, t}});
                    });
                    c.commit();
                }
            } catch (const base::Error &e) {
                // An exception leaving a thread's function would end the whole test program, so
                // the message is kept and compared with an empty text after the join.
                erros[size_t(t)] = e.message();
                c.rollback();
            }
        });
    }
    // The lists and messages may only be read once both threads have ended.
    for (std::thread &t : terminais)
        t.join();
    QSet<int> todas;
    for (int t = 0; t < 2; ++t) {
        EXPECT_EQ(erros[size_t(t)], QString());
        // A set drops duplicates, so a key handed to both terminals would leave fewer than 50
        // entries.
        todas.unite(QSet<int>(chaves[size_t(t)].begin(), chaves[size_t(t)].end()));
    }
    EXPECT_EQ(todas.size(), 2 * kPorTerminal);
    // The rows are counted in the table too, through the separate isql tool: 50 in all, then 25
    // for each FK_CAIXA.
    EXPECT_EQ(isql(u"select count(*) from NFE_MASTER;"_s), QString::number(2 * kPorTerminal));
    for (int t = 0; t < 2; ++t)
        EXPECT_EQ(isql(u"select count(*) from NFE_MASTER where FK_CAIXA = %1;"_s.arg(t)), QString::number(kPorTerminal));
}

TEST(SituacaoFiscal, StatusTextsOfBothModels)
{
    // The last row gives a letter used by the other model, which must yield an empty text.
    // Expected texts are read as UTF-8 because of the accent in CONTINGÊNCIA.
    const std::pair<const char *, const char *> nfe[] = {{"1", "ABERTA"},      {"2", "TRANSMITIDA"}, {"3", "CANCELADA"},
                                                         {"4", "DUPLICIDADE"}, {"5", "INUTILIZADA"}, {"6", "DENEGADA"},
                                                         {"7", "CONTINGÊNCIA"}, {"T", ""}};
    for (const auto &[digito, texto] : nfe)
        EXPECT_EQ(fiscal::SituacaoNFe::Texto(QLatin1String(digito)), QString::fromUtf8(texto)) << digito;
    // O is the one status whose list and report texts differ, in the case of the second word. The
    // digit 2 belongs to the NF-e table and has no text here.
    const std::tuple<const char *, const char *, const char *> nfce[] = {
        {"T", "TRANSMITIDO", "TRANSMITIDO"}, {"D", "DUPLICIDADE", "DUPLICIDADE"}, {"C", "CANCELADO", "CANCELADO"},
        {"I", "INUTILIZADO", "INUTILIZADO"}, {"G", "GRAVADO", "GRAVADO"},         {"O", "OFF Line", "OFF LINE"},
        {"X", "DENEGADO", "DENEGADO"},       {"2", "", ""}};
    for (const auto &[letra, lista, relatorio] : nfce) {
        EXPECT_EQ(fiscal::SituacaoNFCe::TextoLista(QLatin1String(letra)), QLatin1String(lista)) << letra;
        EXPECT_EQ(fiscal::SituacaoNFCe::TextoRelatorio(QLatin1String(letra)), QLatin1String(relatorio)) << letra;
    }
}

// One mapping for both models: 150 is authorised like 100, 206 (the number was voided) stores the
// voided status, and 563 answers only a voiding request, so an authorisation stores nothing for it.
TEST(SituacaoFiscal, AuthorisationAnswersMapToTheSameStatusInBothModels)
{
    const std::tuple<int, const char *, const char *> casos[] = {
        {100, "2", "T"}, {150, "2", "T"}, {101, "3", "C"}, {135, "3", "C"}, {151, "3", "C"}, {155, "3", "C"},
        {218, "3", "C"}, {110, "6", "X"}, {301, "6", "X"}, {302, "6", "X"}, {303, "6", "X"}, {204, "4", "D"},
        {539, "4", "D"}, {206, "5", "I"}, {563, "", ""},   {225, "", ""},   {105, "", ""}};
    for (const auto &[cStat, nfe, nfce] : casos) {
        SCOPED_TRACE(cStat);
        // An absent status becomes an empty text, which matches the empty strings in the table for
        // 563, 225 and 105.
        EXPECT_EQ(fiscal::SituacaoNFeDaAutorizacao(cStat).value_or(QString()), QLatin1String(nfe));
        EXPECT_EQ(fiscal::SituacaoNFCeDaAutorizacao(cStat).value_or(QString()), QLatin1String(nfce));
    }
}

} // namespace
