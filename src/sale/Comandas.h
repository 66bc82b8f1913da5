// The restaurant's and delivery's slips as lines of the receipt printer's tag markup: the kitchen
// item, the table conference, the bar and kitchen orders and the delivery order. What a slip
// shows is read by the sale screen; here it is only laid out, so a slip is the same text for the
// same sale wherever it is built.
#pragma once

#include "platform/base/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace core {
class TDMImpressao;
}

namespace sale {

struct ItemComanda {
    int produto = 0;            // ID_PRODUTO
    QString descricao;          // DESCRICAO_SL
    base::Currency qtd, preco, valor;
    QString observacao;
    QString tipoAlimento;       // 'B' bar, anything else kitchen
};

struct Comanda {
    // The company (EMPRESA).
    QString fantasia, endereco, numero, bairro, cidade, uf, fone;
    // The sale (VENDAS_MASTER and its customer's display fields).
    int codigo = 0;
    QString mesa; // FK_MESA as text: blank for a sale without a table
    QDate emissao;
    base::Currency subtotal, desconto, total;
    QString observacoes;
    QString cliente, clienteEndereco, clienteNumero, clienteComplemento, clienteBairro, clienteCelular;
    std::vector<ItemComanda> itens;
    // The terminal: receipt columns and whether it is a cashier (subtotal lines).
    int colunas = 42;
    bool caixa = true;
    // When the slip is printed.
    QDateTime agora;
};

// The pack's column functions: left- or right-aligned in n characters, a longer text cut to n.
QString padRight(const QString &texto, int n);
QString padLeft(const QString &texto, int n);
// (n - length) div 2 fill characters in front, filled to n behind.
QString padCenter(const QString &texto, int n, QChar fill);

// Configures the printer on `porta` (empty: the terminal's), writes the slip's file next to the
// executable whatever happens, then prints the logo and the text. False when the printer is
// not active.
bool imprimeComanda(core::TDMImpressao *impressao, const QString &porta, const QString &arquivo, const QStringList &linhas);

QStringList linhasItemCozinha(const Comanda &c, const ItemComanda &item);
QStringList linhasConferenciaMesa(const Comanda &c);
// The bar's order (`bar` true: items of food kind 'B') or the kitchen's (every other item);
// empty when no item goes there.
QStringList linhasPedido(const Comanda &c, bool bar);
QStringList linhasDelivery(const Comanda &c);

} // namespace sale
