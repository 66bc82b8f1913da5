// The NF-e editor's tests: company 1 in SP (normal regime, first number 100, stock moved by the
// notes), the recipient 7 in SP and the products 30, 31 and 32 at 20.00 with 10 in stock.
#pragma once

#include "support/config/ConfigFixture.h"

#include "fiscal/CadNFe.h"
#include "support/Produto.h"
#include "support/TestDatabase.h"

using namespace Qt::StringLiterals;

namespace cadnfetest {

// Builds on ConfigTest's database and hands each test a draft note to work on. SetUp stores the
// company, recipient and products; novaNota then fills a header that the test still has to save
// with GravaCabecalho before it adds items. estoquePorIsql reads the stock back outside the
// editor's own connection, so it shows what the editor has committed.
class CadNFe : public configtest::ConfigTest {
protected:
    void SetUp() override
    {
        // The base goes first: dados and the database used by the statements below come from it.
        ConfigTest::SetUp();
        executa(u"update EMPRESA set UF = 'SP', CRT = 3, N_INICIAL_NFE = 100, NFE_SERIE = 1, PUXA_CFOP_PRODUTO = 'N' "
                "where CODIGO = 1"_s);
        // Works whether or not company 1 already has a parameter row.
        executa(u"update or insert into VENDAS_PARAMETROS (EMPRESA, GERA_FI_ES, TRANSPORTADOR_PADRAO) values (1, 'S', 1) "
                "matching (EMPRESA)"_s);
        executa(u"insert into PESSOA (EMPRESA, CODIGO, TIPO, RAZAO, CNPJ, UF, ISENTO, CLI, FUN, FORN, ADM, FAB, TRAN, ATIVO, "
                "DT_CADASTRO) values (1, 7, 'JURÍDICA', 'CLIENTE DE SAO PAULO', '11.222.333/0001-81', 'SP', '0', 'S', 'N', 'N', "
                "'N', 'N', 'N', 'S', '2026-01-02')"_s);
        for (int codigo : {30, 31, 32}) {
            testsupport::makeProduto(dados->Conexao, {.codigo = codigo, .qtd = 10, .venda = u"20"_s});
            executa(u"update PRODUTO set CSTICMS = '000', ALIQ_ICM = 18, CSTS = '01', CSTIPI = '99', ALIQ_PIS = 1.65, ALIQ_COF = 7.6 "
                    "where CODIGO = :c"_s,
                    {{u"c"_s, codigo}});
        }
    }

    fiscal::TfrmCadNFe novaNota()
    {
        fiscal::TfrmCadNFe t(*dados);
        t.NovaNota();
        t.cabecalho[u"ID_CLIENTE"_s] = 7;
        t.cabecalho[u"CFOP"_s] = u"5102"_s;
        return t;
    }

    QString estoquePorIsql(int produto)
    {
        // The cast fixes three decimals, so five units read as "5.000".
        const QStringList l = testsupport::isql(database().path(),
                                                u"select cast(QTD_ATUAL as numeric(18,3)) from PRODUTO where CODIGO = %1;"_s.arg(produto));
        // The value is the last line printed, after the column heading.
        return l.isEmpty() ? QString() : l.last().trimmed();
    }
};

} // namespace cadnfetest
