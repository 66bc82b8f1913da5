// A company with Banco do Brasil collection settings (CNAB 240, wallet 17), remittance and return
// folders of its own and a customer with a document and an address; the bank-slip data module.
#pragma once

#include "FinanceFixture.h"

#include "finance/DtmCBR.h"
#include "finance/Remessa.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "platform/base/Error.h"
#include "support/Cadastros.h"
#include "support/TempDir.h"

#include <QDir>

#include <functional>
#include <memory>

namespace financetest {

// Builds the collection settings and the paying customer in the test database, then opens the data
// module over them. Tests add slips with boleto, and remessaComTitulos ties them through the real
// remittance editor instead of writing the link by hand.
class CobrancaTest : public FinanceTest {
protected:
    void SetUp() override
    {
        FinanceTest::SetUp();
        // The tables of titles are emptied before the ones they belong to, so that no title is
        // left pointing at a deleted remittance or return.
        for (const char *t : {"CBR_RETORNO_TITULOS", "CBR_RETORNO", "CBR_REMESSA_TITULOS", "CBR_REMESSA"})
            executa(QStringLiteral("delete from ") + QLatin1String(t));
        QDir().mkpath(pastas.file(QStringLiteral("remessa")));
        QDir().mkpath(pastas.file(QStringLiteral("retorno")));
        executa(QStringLiteral("update EMPRESA set CNPJ = '11222333000181', CEP = '64000000' where CODIGO = 1"));
        // The update went straight to the table, so the open company dataset still holds the old
        // values until it is read again. The locate then makes company 1 current.
        core::reabre(dados->qryEmpresa);
        dados->qryEmpresa.locate(QStringLiteral("CODIGO"), 1);
        // The two folders are bound as parameters because the temporary path differs from one test
        // to the next.
        executa(QStringLiteral("insert into CBR_CONFIG (ID_EMPRESA, TIPOCOBRANCA, CODBANCO, AGENCIA, AGENCIAD, CONTA, CONTADIG, CONVENIO, "
                               "CARTEIRA, MODALIDADE, ESPECIEDOC, LOCALPAGTO, INSTRUCAO1, INSTRUCAO2, CNAB, DIRENVIA, DIRRECEBE) values "
                               "(1, 'cobBancoDoBrasil', 1, '0001', '9', '123456', '7', '1234567', '17', '019', 'DM', "
                               "'PAGAVEL EM QUALQUER BANCO', ' 5 ', '', 'CNAB 240', :E, :R)"),
                {{"E", pastas.file(QStringLiteral("remessa"))}, {"R", pastas.file(QStringLiteral("retorno"))}});
        testsupport::makePessoa(dados->Conexao, {.codigo = 20, .razao = QStringLiteral("ANA PAGADORA DA SILVA"),
                                                 .cnpj = QStringLiteral("11.222.333/0001-81"),
                                                 .outras = {{"ENDERECO", "RUA A"}, {"NUMERO", "10"}, {"BAIRRO", "CENTRO"},
                                                            {"MUNICIPIO", "TERESINA"}, {"UF", "PI"}, {"CEP", "64000100"}}});
        // Once committed, these rows survive a rollback made by the code under test.
        dados->Conexao.commit();
        dtm = std::make_unique<finance::TdtmCBR>(*dados);
    }
    void TearDown() override
    {
        // The data module was built over dados, so it goes before the base class takes its own
        // part down.
        dtm.reset();
        FinanceTest::TearDown();
    }
    // A bank-slip receivable of customer 20 (or `cliente`).
    void boleto(int codigo, int nboleto, const QVariantMap &outras = {}, int cliente = 20)
    {
        QVariantMap v{{"C", codigo}, {"N", nboleto}, {"F", cliente}};
        // The slip already has its number but was not yet sent in a remittance. VL_RESTANTE is not
        // filled, so a test that needs a balance passes it in outras.
        executa(QStringLiteral("insert into CRECEBER (CODIGO, FKEMPRESA, FKCLIENTE, TIPO, SITUACAO, VALOR, DATA, DTVENCIMENTO, NBOLETO, "
                               "REMESSA, REMESSA_REENVIAR) values (:C, 1, :F, 'B', 'A', 150.25, '2026-03-01', '2026-04-01', :N, 'N', 'S')"),
                v);
        // Applied after the insert, so an entry overrides a default: VALOR given as 100.00
        // replaces 150.25. The key is put into the SQL text, since a column name cannot be a
        // parameter, and must name a column of CRECEBER.
        for (auto it = outras.begin(); it != outras.end(); ++it)
            executa(QStringLiteral("update CRECEBER set %1 = :V where CODIGO = :C").arg(it.key()), {{"V", it.value()}, {"C", codigo}});
    }
    QStringList ligados(const QString &uuid)
    {
        QStringList r;
        db::Query q(dados->Conexao);
        q.setSql(QStringLiteral("select CODIGO from CRECEBER where ID_CBR_REMESSA_UUID = :U order by CODIGO"));
        q.paramByName(QStringLiteral("U")).setAsString(uuid);
        q.open();
        for (; !q.eof(); q.next())
            r << q.field(0).asString();
        return r;
    }
    // A stored remittance with every tiable slip tied; its key.
    qint64 remessaComTitulos()
    {
        finance::TfrmREMESSAcadastro editor(*dados, *dtm);
        editor.Novo();
        // EXPECT and not ASSERT: GoogleTest's fatal assertions return without a value, which does
        // not compile in a function that returns one.
        EXPECT_TRUE(editor.IncluirTitulos());
        editor.Confirmar();
        editor.Fecha();
        // The key is read from the editor after Fecha, so the editor must still be alive here.
        // Text that is no number would give 0.
        return editor.FRetornoCadastro.Identificador.toLongLong();
    }
    QString erro(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const base::Error &e) {
            return e.message();
        }
        // An empty result means that no base::Error was thrown. Exceptions of other types pass
        // through to the test.
        return {};
    }

    // Declared before dtm, so the folders are removed only after the data module is destroyed.
    testsupport::TempDir pastas;
    std::unique_ptr<finance::TdtmCBR> dtm;
};

} // namespace financetest
