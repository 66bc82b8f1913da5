// The sale-closing screen on the sale screen's fixture: a cashier terminal with its register,
// the payment kinds (cash D, credit card C, debit card E, instalments F, customer account A),
// customer 5 with a CPF, and a sale of 93.50 (code 10, seller ANA) ready to close.
#pragma once

#include "support/venda/VendaAbertaFixture.h"

#include "checkout/FechaVenda.h"

#include "platform/base/Clock.h"

#include <memory>

namespace checkouttest {

class FechaVendaTest : public saletest::VendaAbertaTest {
protected:
    static constexpr int kVenda = 10;
    enum Forma { Dinheiro = 1, Credito = 2, Debito = 3, Crediario = 4, Ficha = 5 };

    void SetUp() override
    {
        VendaAbertaTest::SetUp();
        dados->TerminalCaixa = true;
        dados->idCaixa = 1;
        dados->Lote = 7;
        empresaFlag("ID_CAIXA_GERAL", 1);
        empresaFlag("LANCAR_CARTAO_CR", "S");
        forma(Dinheiro, "DINHEIRO", "D", "X", "D");
        forma(Credito, "CARTÃO DE CRÉDITO", "C", "R", "C");
        forma(Debito, "CARTÃO DE DÉBITO", "E", "R", "B");
        forma(Crediario, "CREDIÁRIO", "F", "R", "F");
        forma(Ficha, "FICHA DO CLIENTE", "A", "C", "H");
        cliente(5, "JOSÉ DOS SANTOS", "86999990000", {{"CNPJ", "529.982.247-25"}, {"LIMITE", "500"}, {"FONE1", "(86) 3222-1000"}});
        produto(21, 50, "45.00", {{"DESCRICAO", "CAMISA POLO AZUL"}, {"UNIDADE", "UN"}});
        produto(22, 50, "3.50", {{"DESCRICAO", "CAFE TORRADO 250G"}, {"UNIDADE", "PC"}});
        vendaCom(kVenda, {{"ID_CLIENTE", 5}, {"NOME", "JOSÉ DOS SANTOS"}, {"FK_VENDEDOR", 2}, {"SUBTOTAL", "93.50"}, {"TOTAL", "93.50"},
                          {"DATA_EMISSAO", QDate(2026, 12, 18)}});
        item(kVenda, 1, 21, "2", "45.00");
        item(kVenda, 2, 22, "1", "3.50");
    }
    void TearDown() override
    {
        fv.reset();
        VendaAbertaTest::TearDown();
    }

    // A payment kind, active unless told otherwise.
    void forma(int codigo, const QString &descricao, const QString &tipo, const QString &geracr, const QString &atalho,
               const QString &ativo = QStringLiteral("S"))
    {
        executa("insert into FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, PARCELAS, INTERVALO, DIAS, TAXA, ATIVO, USA_TEF, ATALHO) "
                "values (:C, :D, :T, :G, 1, 30, 0, 0, :A, 'N', :AT)",
                {{"C", codigo}, {"D", descricao}, {"T", tipo}, {"G", geracr}, {"A", ativo}, {"AT", atalho}});
    }
    // The closing screen opened on `venda` as the sale screen hands it over.
    checkout::TfrmFechaVenda &fecha(int venda = kVenda)
    {
        fv = std::make_unique<checkout::TfrmFechaVenda>(*dados);
        fv->vPessoa = texto("select NOME from VENDAS_MASTER where CODIGO=:V", {{"V", venda}});
        fv->pedeSupervisor = [this](const QString &acao) {
            pedidosSupervisor << acao;
            return aprovaSupervisor;
        };
        fv->abreVenda(venda);
        fv->FormCreate();
        fv->FormShow();
        return *fv;
    }
    // The value typed in the grid row of payment kind `forma`.
    void paga(int forma, const char *valor)
    {
        for (int i = 0; i < fv->pagamentos.size(); ++i)
            if (fv->pagamentos[i].idForma == forma)
                fv->gravaValor(i, base::Currency::fromString(QString::fromLatin1(valor)));
    }
    QString valorDe(const QString &sql, const QVariantMap &p = {}) { return texto(sql, p); }

    base::ClockOverride relogio{QDateTime(QDate(2026, 12, 18), QTime(10, 30))};
    std::unique_ptr<checkout::TfrmFechaVenda> fv;
    QStringList pedidosSupervisor;
    bool aprovaSupervisor = false;
};

} // namespace checkouttest
