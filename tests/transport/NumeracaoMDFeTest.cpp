// Manifest numbers per company and series: the first of a series, two series side by side, the
// duplicate check within the series, and the database refusing a repeat by itself.
#include "MDFeFixture.h"

#include "platform/base/Error.h"
#include "platform/db/UnitOfWork.h"
#include "transport/NumeracaoMDFe.h"

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace transporttest {
namespace {

class NumeracaoMDFe : public MDFeTest {
protected:
    int numero(int codigo) { return coluna(codigo, u"NUMERO_MDFE"_s).toInt(); }
};

TEST_F(NumeracaoMDFe, EachCompanyAndSeriesCountsOnItsOwn)
{
    const int a = manifesto();
    const int b = manifesto();
    const int c = manifesto({{u"SERIE"_s, 2}});
    const int d = manifesto({{u"SERIE"_s, 2}});
    const int e = manifesto({{u"FK_EMPRESA"_s, 2}});
    EXPECT_EQ(numero(a), 1);
    EXPECT_EQ(numero(b), 2);
    EXPECT_EQ(numero(c), 1) << "the second series starts on its own";
    EXPECT_EQ(numero(d), 2);
    EXPECT_EQ(numero(e), 1) << "so does another company";
    // The first of a series keeps a valid number keyed for it.
    EXPECT_EQ(numero(manifesto({{u"SERIE"_s, 3}, {u"NUMERO_MDFE"_s, 500}})), 500);
    EXPECT_EQ(numero(manifesto({{u"SERIE"_s, 3}})), 501);
}

TEST_F(NumeracaoMDFe, TheDuplicateCheckLooksOnlyWithinTheCompanyAndSeries)
{
    manifesto();
    manifesto();
    manifesto({{u"SERIE"_s, 2}});
    // Number 2 exists in series 1 only: series 2 takes it as keyed and renumbers after its own.
    const int outraSerie = manifesto({{u"SERIE"_s, 2}, {u"NUMERO_MDFE"_s, 2}});
    EXPECT_EQ(numero(outraSerie), 2);
    transport::NumeracaoMDFe n(dados->Conexao);
    EXPECT_TRUE(n.Duplicado(1, 1, 2));
    EXPECT_FALSE(n.Duplicado(1, 3, 2));
    EXPECT_FALSE(n.Duplicado(2, 1, 2));
    const int antes = valor(u"select count(*) from MDFE_MASTER"_s).toInt();
    try {
        manifesto({{u"NUMERO_MDFE"_s, 2}});
        ADD_FAILURE() << "accepted";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), u"Já existe MDFe com esta numeração!"_s);
    }
    EXPECT_EQ(valor(u"select count(*) from MDFE_MASTER"_s).toInt(), antes) << "nothing half written";
}

TEST_F(NumeracaoMDFe, TheDatabaseRefusesANumberTwiceInOneSeries)
{
    const int a = manifesto();
    EXPECT_ANY_THROW(executa(u"insert into MDFE_MASTER (CODIGO, FK_EMPRESA, SERIE, NUMERO_MDFE, FK_TRANSPORTADOR, UF_FIM,"
                             " ID_MUNICIPIO, QTD_CTE, VALOR_CARGA, UNIDADE_CARGA) values (999, 1, 1, :N, 1, 'RJ', '0', 1, 0, '1')"_s,
                             {{u"N"_s, numero(a)}}));
    dados->Conexao.rollback();
    // Another terminal's committed number is not taken again: the next insert goes past it.
    auto outro = outroTerminal();
    outro->Conexao.execSQL(u"insert into MDFE_MASTER (CODIGO, FK_EMPRESA, SERIE, NUMERO_MDFE, FK_TRANSPORTADOR, UF_FIM,"
                           " ID_MUNICIPIO, QTD_CTE, VALOR_CARGA, UNIDADE_CARGA) values (998, 1, 1, 2, 1, 'RJ', '0', 1, 0, '1')"_s);
    outro->Conexao.commit();
    EXPECT_EQ(numero(manifesto()), 3);
}

// Sixteen terminals saving manifests of one series at once: no save lost, no number given twice,
// the numbers one run from 1.
TEST_F(NumeracaoMDFe, SixteenTerminalsSavingAtOnceShareNoNumberAndLoseNoManifest)
{
    constexpr int kTerminais = 16, kPorTerminal = 8;
    std::vector<std::unique_ptr<core::TDados>> terminais;
    for (int t = 0; t < kTerminais; ++t)
        terminais.push_back(outroTerminal());
    std::atomic<int> falhas{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kTerminais; ++t)
        threads.emplace_back([&, t] {
            transport::NumeracaoMDFe n(terminais[t]->Conexao);
            for (int i = 0; i < kPorTerminal; ++i) {
                try {
                    db::unitOfWork(terminais[t]->Conexao, [&] {
                        n.InsereMDFe({{u"FK_EMPRESA"_s, 1}, {u"SERIE"_s, 1}, {u"SITUACAO"_s, u"A"_s},
                                      {u"FK_TRANSPORTADOR"_s, 1}, {u"UF_FIM"_s, u"RJ"_s}, {u"ID_MUNICIPIO"_s, u"0"_s},
                                      {u"QTD_CTE"_s, 1}, {u"VALOR_CARGA"_s, 0}, {u"UNIDADE_CARGA"_s, u"1"_s}});
                    });
                } catch (const std::exception &) {
                    ++falhas;
                }
            }
        });
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(falhas.load(), 0);
    constexpr int kTotal = kTerminais * kPorTerminal;
    EXPECT_EQ(valor(u"select count(*) from MDFE_MASTER"_s).toInt(), kTotal);
    EXPECT_EQ(valor(u"select count(distinct NUMERO_MDFE) from MDFE_MASTER"_s).toInt(), kTotal);
    EXPECT_EQ(valor(u"select max(NUMERO_MDFE) from MDFE_MASTER"_s).toInt(), kTotal);
}

} // namespace
} // namespace transporttest
