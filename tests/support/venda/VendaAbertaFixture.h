// The open-sale tests' builders on top of the sale screen's fixture: the default customer and
// seller, customers with mobile numbers, tables, items written straight into a sale, postings of
// a sale, and the closing screen's double.
#pragma once

#include "support/venda/VendaFixture.h"

#include "core/Dados.h"
#include "support/Cadastros.h"

namespace saletest {

class VendaAbertaTest : public VendaTest {
protected:
    void SetUp() override
    {
        VendaTest::SetUp();
        testsupport::makeVendedor(dados->Conexao, {.codigo = 1, .nome = QStringLiteral("VENDEDOR PADRAO")});
        testsupport::makeVendedor(dados->Conexao, {.codigo = 2, .nome = QStringLiteral("ANA")});
        executa("update VENDAS_PARAMETROS set CLIENTE_PADRAO=1, VENDEDOR_PADRAO=1 where EMPRESA=1");
    }

    // A customer (CLI 'S', active) with this trade name and mobile number.
    void cliente(int codigo, const QString &fantasia, const QString &celular, const QVariantMap &extras = {})
    {
        testsupport::Colunas outras{{"CELULAR1", celular}, {"CCF", "N"}, {"ENDERECO", "RUA DAS FLORES"},
                                    {"NUMERO", "120"}, {"BAIRRO", "CENTRO"}, {"COMPLEMENTO", "APTO 12"}};
        outras.insert(extras);
        testsupport::makePessoa(dados->Conexao, {.codigo = codigo, .razao = fantasia, .fantasia = fantasia,
                                                 .tipo = QStringLiteral("FÍSICA"), .cadastro = QDate::currentDate(),
                                                 .outras = outras});
    }
    void mesa(int codigo, const QString &situacao = QStringLiteral("L"), int fkVenda = 0)
    {
        executa("insert into MESAS (CODIGO, DESCRICAO, SITUACAO, TOTAL, FK_EMPRESA, FK_VENDA) values (:C, :D, :S, 0, 1, :V)",
                {{"C", codigo}, {"D", QStringLiteral("MESA %1").arg(codigo)}, {"S", situacao}, {"V", fkVenda}});
    }
    // An open sale of company 1 with these columns over the fixture's (register 1, counter).
    int vendaCom(int codigo, const QVariantMap &colunas)
    {
        venda(codigo, colunas);
        return codigo;
    }
    // An item written straight into a sale (its stock is not moved).
    void item(int venda, int item, int produto, const QString &qtd, const QString &preco, const QVariantMap &extras = {})
    {
        executa("insert into VENDAS_DETALHE (FKVENDA, ID_PRODUTO, ITEM, QTD, PRECO, VALOR_ITEM, TOTAL, FK_GRADE, QTD_DEVOLVIDA) "
                "values (:V, :P, :I, :Q, :PR, :Q * :PR, :Q * :PR, 0, 0)",
                {{"V", venda}, {"P", produto}, {"I", item}, {"Q", qtd}, {"PR", preco}});
        for (auto it = extras.begin(); it != extras.end(); ++it)
            executa(QStringLiteral("update VENDAS_DETALHE set %1=:V where FKVENDA=:S and ITEM=:I").arg(it.key()),
                    {{"V", it.value()}, {"S", venda}, {"I", item}});
    }
    QString situacao(int venda) { return texto("select SITUACAO from VENDAS_MASTER where CODIGO=:C", {{"C", venda}}); }
    int vendas() { return linhas("select count(*) from VENDAS_MASTER"); }
    int ultimaVenda() { return linhas("select max(CODIGO) from VENDAS_MASTER"); }
};

} // namespace saletest
