// Builders of the sales that the return, sales-list and exchange tests work on.
#include "VendasFixture.h"

#include "checkout/CRParcela.h"
#include "checkout/FechaVenda.h"
#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "support/Consultas.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace orderstest {

// Sets up a known shop for the tests and produces finished sales by working the sale and closing
// screens themselves, so the stored rows are those the program writes. SetUp empties the tables
// and adds payment forms, customers and products; vendaFinalizada rings up items, picks customer 5
// and closes the sale, with parcelasDe supplying the answers for an instalment window. isqlValor
// commits and reads through a separate isql run, and saldo and moeda turn its text into amounts.
void VendasTest::SetUp()
{
    // The base goes first because the statements below need its open database and its dados.
    VendaAbertaTest::SetUp();
    // Pins the time before any sale is made, so stored dates and hours are the same in every run.
    relogio = std::make_unique<base::ClockOverride>(QDateTime(kDia, QTime(10, 30, 15)));
    // Detail tables come before their masters, so no row is left pointing at a deleted one.
    for (const char *t : {"DEVOLUCAO_DETALHE", "DEVOLUCAO_MASTER", "RECIBO", "VENDAS_FPG", "VENDAS_COMPOSICAO", "VENDAS_DETALHE",
                          "VENDAS_MASTER", "CRRECEBIMENTO", "CRECEBER", "CAIXA", "CONTAS_MOVIMENTO", "NFCE_MASTER", "FORMA_PAGAMENTO",
                          "PRODUTO_COMPOSICAO", "CBR_REMESSA"})
        executa(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    dados->TerminalCaixa = true;
    dados->idCaixa = 1;
    dados->Lote = 7;
    dados->eSupervisor = true;
    empresaFlag(QStringLiteral("ID_CAIXA_GERAL"), 1);
    empresaFlag(QStringLiteral("COD_FPG_DINHEIRO"), 1);
    empresaFlag(QStringLiteral("ID_PLANO_CONTA_DEVOLUCAO"), 9);
    // Sales may take the stock below zero here, so a test's quantities are not limited by what is
    // on hand.
    empresaFlag(QStringLiteral("BLOQUEAR_ESTOQUE_NEGATIVO"), QStringLiteral("N"));
    empresaFlag(QStringLiteral("PESQUISA_POR_PARTE"), QStringLiteral("N"));
    const struct {
        int codigo;
        const char *descricao, *tipo, *geracr, *atalho;
    } formas[] = {{Dinheiro, "DINHEIRO", "D", "X", "D"}, {Debito, "CARTÃO DE DÉBITO", "E", "R", "B"}, {Crediario, "CREDIÁRIO", "F", "R", "F"}};
    // All three forms get one instalment, a 30-day interval, no fee and no TEF. They differ in
    // TIPO, in the shortcut and in GERACR, which is X for cash and R for the other two.
    for (const auto &f : formas)
        executa(QStringLiteral("insert into FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, PARCELAS, INTERVALO, DIAS, TAXA, ATIVO, "
                               "USA_TEF, ATALHO) values (:C, :D, :T, :G, 1, 30, 0, 0, 'S', 'N', :A)"),
                {{"C", f.codigo}, {"D", QString::fromUtf8(f.descricao)}, {"T", f.tipo}, {"G", f.geracr}, {"A", f.atalho}});
    // Customers 1 and 5 may already exist from the base setup, so they are removed before being
    // added with the data these tests expect.
    executa(QStringLiteral("delete from PESSOA where CODIGO in (1, 5)"));
    cliente(1, QStringLiteral("CONSUMIDOR FINAL"), QString());
    cliente(5, QStringLiteral("MARIA DA SILVA"), QStringLiteral("86999990000"), {{"CNPJ", "529.982.247-25"}, {"FONE1", "(86) 3222-1000"}});
    produto(11, 20, QStringLiteral("10.00"), {{"DESCRICAO", "CAMISETA"}, {"UNIDADE", "UN"}});
    produto(12, 20, QStringLiteral("15.00"), {{"DESCRICAO", "BERMUDA"}, {"UNIDADE", "UN"}});
    // The kit has no stock of its own. It is made of one CAMISETA and one BERMUDA, and its price
    // is their sum, 10.00 + 15.00 = 25.00.
    produto(13, 0, QStringLiteral("25.00"), {{"DESCRICAO", "KIT PRAIA"}, {"COMPOSICAO", "S"}, {"UNIDADE", "KT"}});
    componente(13, 11, QStringLiteral("1"));
    componente(13, 12, QStringLiteral("1"));
    produto(14, 10, QStringLiteral("50.00"),
            {{"DESCRICAO", "TOALHA"}, {"UNIDADE", "UN"}, {"CODBARRA", "7891234500014"}, {"REFERENCIA", "REF-TOA"}});
}

void VendasTest::TearDown()
{
    // Undone in the reverse of SetUp: the real clock returns before the base takes its part down.
    relogio.reset();
    VendaAbertaTest::TearDown();
}

// Returns the number of a sale that is already closed. An item is a product code and a quantity; a
// payment is a form code and an amount. The amounts must cover the total, for example two units at
// 10.00 with 20 in cash.
int VendasTest::vendaFinalizada(std::initializer_list<Item> itens, std::initializer_list<Pagamento> pagamentos,
                                const std::function<void(checkout::TfrmCRParcela &)> &parcelas)
{
    sale::TFrmPDV &t = tela(0);
    const int venda = t.vendaAtual();
    EXPECT_GT(venda, 0);
    for (const Item &i : itens) {
        digita(QString::number(i.produto));
        t.pagina().qtd = QString::fromLatin1(i.qtd);
        // Leaving the price field is what enters the line, so the quantity has to be set before
        // it.
        t.edtPrecoPExit();
    }
    checkout::TfrmFechaVenda fv(*dados);
    fv.estoque = estoque.get();
    fv.vPessoa = QStringLiteral("CONSUMIDOR FINAL");
    // Approves whatever the closing screen asks of a supervisor, so no approval window interrupts
    // the sale.
    fv.pedeSupervisor = [](const QString &) { return true; };
    // Must be in place before the sale is concluded, since an instalment payment opens its window
    // from there.
    fv.janelasFinanceiro.parcelas = parcelas;
    fv.abreVenda(venda);
    fv.FormCreate();
    fv.FormShow();
    // The customer picked on the closing screen, as the cashier does for an instalment sale.
    fv.edtNomeChange(QStringLiteral("MARIA"));
    // Finds customer 5 by code in the search result, so another name starting with MARIA cannot be
    // picked by its position.
    for (int i = 0; i < fv.clientes.size(); ++i)
        if (fv.clientes[i].codigo == 5)
            fv.clienteAtual = i;
    fv.escolheDaLista();
    fv.saiPainelCliente();
    // Payments are matched to the screen's rows by form code, because the row order is not the
    // order of the arguments.
    for (const Pagamento &p : pagamentos)
        for (int i = 0; i < fv.pagamentos.size(); ++i)
            if (fv.pagamentos[i].idForma == p.forma)
                fv.gravaValor(i, Currency::fromString(QString::fromLatin1(p.valor)));
    fv.btnConcluirClick();
    fv.cxFinalizarClick();
    EXPECT_EQ(situacao(venda), QStringLiteral("F"));
    // Drops the sale screen, so nothing of this sale carries over into the next one.
    pdv.reset();
    return venda;
}

// The returned function keeps its own copy of the amounts, since it runs later, inside the closing
// screen. Two amounts give two instalments 30 days apart, whose generated values are then
// replaced.
std::function<void(checkout::TfrmCRParcela &)> VendasTest::parcelasDe(const QStringList &valores)
{
    return [valores](checkout::TfrmCRParcela &p) {
        p.edtParcela = QString::number(valores.size());
        p.edtIntervalo = QStringLiteral("30");
        testsupport::ScriptedDialogs *d = dynamic_cast<testsupport::ScriptedDialogs *>(&ui::dialogs());
        // Generating the instalments asks first, so the yes is queued before FormShow().
        if (d)
            d->expectQuestion(true, QStringLiteral("Deseja Gerar Parcelas?"));
        p.FormShow();
        int i = 0;
        // Amounts are assigned in row order, and the loop stops at whichever runs out first, rows
        // or amounts.
        for (p.qryCR.first(); !p.qryCR.eof() && i < valores.size(); p.qryCR.next(), ++i) {
            p.qryCR.edit();
            core::campo(p.qryCR, "VALOR").setAsCurrency(Currency::fromString(valores[i]));
            p.qryCR.post();
        }
        p.btnConcluirClick();
    };
}

QString VendasTest::isqlValor(const QString &sql)
{
    // isql reads over its own connection and would not see uncommitted rows. The commit also makes
    // the test's pending work permanent.
    dados->Conexao.commit();
    const QStringList saida = testsupport::isql(database().path(), sql + QStringLiteral(";"));
    // The value is the last line printed, after the column heading, so a query should return one
    // row. No output gives an empty string.
    return saida.isEmpty() ? QString() : saida.last().trimmed();
}

Currency VendasTest::saldo(int produto)
{
    return Currency::fromString(isqlValor(QStringLiteral("select cast(QTD_ATUAL as numeric(18,3)) from PRODUTO where CODIGO = %1").arg(produto)));
}

Currency VendasTest::moeda(const QString &sql)
{
    // isql prints a null as <null>, for example for a sum over no rows; that and an empty answer
    // both count as zero.
    const QString v = isqlValor(sql);
    return v.isEmpty() || v == QLatin1String("<null>") ? Currency() : Currency::fromString(v);
}

} // namespace orderstest
