// CT-e numbers: the first road CT-e takes CTE_NUMERO, the first CT-e OS 1, both count in one
// sequence per company and series, and two terminals numbering at once get two numbers.
#include "CTeFixture.h"

#include "core/Dados.h"
#include "platform/db/UnitOfWork.h"
#include "transport/NumeracaoCTe.h"

#include <thread>

namespace transporttest {
namespace {

using namespace Qt::StringLiterals;
using transport::NumeracaoCTe;
using transport::NumeroCTe;

class NumeracaoCTeTest : public CTeTest {
protected:
    // A new CT-e row of the company and series as the lists create it, in one unit of work.
    NumeroCTe novo(core::TDados &d, int empresa, int serie, int modelo)
    {
        NumeroCTe n;
        db::unitOfWork(d.Conexao, [&] {
            const int primeiro = modelo == 57 ? NumeracaoCTe::PrimeiroRodoviario(150) : 1;
            n = NumeracaoCTe(d.Conexao).Insere(empresa, serie, primeiro, [&](const NumeroCTe &k) { insere(d, k, empresa, serie, modelo); });
        });
        return n;
    }
    static void insere(core::TDados &d, const NumeroCTe &k, int empresa, int serie, int modelo)
    {
        d.Conexao.execSQL(u"insert into CTE_MASTER (CODIGO, FKEMPRESA, NUMERO, SERIE, MODELO, SITUACAO) "
                          "values (:C, :E, :N, :S, :M, 'A')"_s,
                          {{u"C"_s, k.codigo}, {u"E"_s, empresa}, {u"N"_s, k.numero}, {u"S"_s, serie}, {u"M"_s, modelo}});
    }
};

TEST_F(NumeracaoCTeTest, FirstRoadTakesTheParameterFirstServiceOrderTakesOne_BothShareOneSequence)
{
    EXPECT_EQ(novo(*dados, 1, 1, 67).numero, 1);
    // Series 1 has a number now: the road CT-e follows it instead of starting at CTE_NUMERO.
    EXPECT_EQ(novo(*dados, 1, 1, 57).numero, 2);
    // A series of its own, and another company, start afresh.
    EXPECT_EQ(novo(*dados, 1, 2, 57).numero, 150);
    EXPECT_EQ(novo(*dados, 1, 2, 67).numero, 151);
    EXPECT_EQ(novo(*dados, 2, 1, 57).numero, 150);
    EXPECT_EQ(novo(*dados, 1, 1, 67).numero, 3);
}

TEST_F(NumeracaoCTeTest, FirstNumberAndSeriesFromTheParameters)
{
    EXPECT_EQ(NumeracaoCTe::PrimeiroRodoviario(QVariant()), 1);
    EXPECT_EQ(NumeracaoCTe::PrimeiroRodoviario(u"abc"_s), 1);
    EXPECT_EQ(NumeracaoCTe::PrimeiroRodoviario(0), 1);
    EXPECT_EQ(NumeracaoCTe::PrimeiroRodoviario(42), 42);
    EXPECT_EQ(NumeracaoCTe::Serie(u" 3"_s), 3);
    EXPECT_THROW(NumeracaoCTe::Serie(u"A"_s), std::exception);
}

TEST_F(NumeracaoCTeTest, TheDatabaseRefusesARepeatedNumber)
{
    novo(*dados, 1, 1, 57);
    EXPECT_ANY_THROW(dados->Conexao.execSQL(
        u"insert into CTE_MASTER (CODIGO, FKEMPRESA, NUMERO, SERIE, MODELO) values (99, 1, 150, 1, 67)"_s));
    dados->Conexao.rollback();
}

TEST_F(NumeracaoCTeTest, TwoTerminalsNumberingAtOnce_GetTwoNumbers)
{
    auto outro = outroTerminal();
    // The other terminal has taken number 150 and not committed yet: this one reads the same
    // largest number, tries 150, waits on its lock and takes 151 once the other commits.
    NumeroCTe doOutro;
    NumeracaoCTe numeracaoOutro(outro->Conexao);
    doOutro = numeracaoOutro.Insere(1, 1, 150, [&](const NumeroCTe &k) { insere(*outro, k, 1, 1, 57); });
    ASSERT_EQ(doOutro.numero, 150);

    coretest::Monitor monitor(database().params());
    const qint64 anexo = coretest::Monitor::anexo(dados->Conexao);
    NumeroCTe deste;
    std::thread terminal([&] { deste = novo(*dados, 1, 1, 67); });
    EXPECT_TRUE(monitor.aguardaInstrucao(u"insert into CTE_MASTER"_s, anexo));
    outro->Conexao.commit();
    terminal.join();
    EXPECT_EQ(deste.numero, 151);
    EXPECT_NE(deste.codigo, doOutro.codigo);
    EXPECT_EQ(valor(u"select count(distinct NUMERO) from CTE_MASTER where FKEMPRESA=1 and SERIE=1"_s).toInt(), 2);
}

} // namespace
} // namespace transporttest
