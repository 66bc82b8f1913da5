// The NFC-e screen's logic on a signed-in back office against the local tax authority: the
// company as the authority knows it, the final consumer as default customer, products with their
// tax rates and IBPT rows, payment forms of every kind, and receipts stored as the sale closing
// stores them, with their sale and its payments.
#pragma once

#include "NFeFiscalFixture.h"

#include "core/DMEstoque.h"
#include "fiscal/NFCe.h"

#include <QList>
#include <QPair>

namespace fiscaltest {

class NFCeTeste : public NFeFiscal {
protected:
    void SetUp() override;
    void TearDown() override;

    struct Item {
        int produto;
        QString qtd;
        QString preco;
        QString desconto = QStringLiteral("0");
    };
    // A resale product taxed at 18% ICMS, 1.65% PIS and 7.6% COFINS, NCM with an IBPT row.
    void produto(int codigo, const QString &atribuicoes = {}, const QVariantMap &valores = {});
    // A finished sale of these items and payments (kind letter, value) with the cash handed over.
    int venda(const QList<Item> &itens, const QList<QPair<QString, QString>> &pagamentos, const QString &dinheiro);
    // A receipt row and its items as the sale closing writes them; its CODIGO.
    int recibo(int numero, const QString &situacao, const QList<Item> &itens, int fkVenda = 0,
               const QString &dinheiro = QStringLiteral("0"), const QString &xml = {});
    // The receipt sent through the screen (F5, this row only) and authorised.
    void autoriza(int codigo);
    // The list on the tab of `situacao`, positioned on the receipt.
    void posiciona(int codigo, const QString &situacao);
    QString coluna(const QString &tabela, const QString &campo, int codigo);
    // The document of the receipt as the screen fills it (re-taxed first), saved to a file.
    QString preenche(int codigo, const QString &situacao);

    // Every request and answer of the traffic with the authority that the component saved, against
    // its schema; run after each test. The number of files checked.
    int confereTrafego();

    std::unique_ptr<core::TDMEstoque> estoque;
    std::unique_ptr<fiscal::TfrmNFCe> tela;
};

} // namespace fiscaltest
