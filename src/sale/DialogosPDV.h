// The small dialogs of the sale screen: the import menu (F5), removing an item by its barcode
// (F11), the price entry of the item price change (Ctrl+D) and the NFC-e reprint list (Ctrl+I).
// Each is created when needed, shown modally by its window and released.
#pragma once

#include "platform/base/Currency.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace core {
class TDados;
}

namespace sale {

class TFrmPDV;

// TfrmImportarPDV ("Escolha o que importar:"): each key opens the import screen on its page.
class TfrmImportarPDV {
public:
    // The import screen's page of a key of the menu (F2 0, F3 1, F4 2, F5 4); -1 for any other.
    static int paginaDaTecla(int tecla);
};

// TFrmRemoveProduto ("Remover item da venda"): the scanned barcode takes its item out of the
// sale through the sale screen's own item delete (stock back and totals).
class TFrmRemoveProduto {
public:
    explicit TFrmRemoveProduto(TFrmPDV &pdv) : m_pdv(pdv) {}

    QString edtCodBarra; // " Passe o Código de Barras ", upper case

    // Enter: the first item whose COD_BARRA is exactly the field's text is deleted; otherwise
    // " Produto não encontrado ". The field is cleared either way and the dialog stays open.
    void RemoveItem();

private:
    TFrmPDV &m_pdv;
};

// Tfrmdesconhecido ("Alterar Preço do Produto"): a product label and a price field; F10
// concludes with the typed price, Esc leaves without changing anything.
class Tfrmdesconhecido {
public:
    Tfrmdesconhecido(const QString &produto, const QString &preco) : lblProduto(produto), edtPreco(preco) {}

    QString lblProduto;
    QString edtPreco;

    void Concluir() { m_concluido = true; }
    void Sair() { m_concluido = false; }
    // The price to apply: the typed one after F10, none after Esc or when it is not a number.
    std::optional<base::Currency> resultado() const;

private:
    bool m_concluido = false;
};

// TfrmReimprimir ("Reimprimir NFCe"): the NFC-e of a period, transmitted or in contingency, and
// the chosen one printed again.
class TfrmReimprimir {
public:
    explicit TfrmReimprimir(core::TDados &dados);

    QString edtDataInicial, edtDataFinal; // dd/MM/yyyy
    db::Query qryNFCe;
    // TdmNFe.ImprimirNFe: XML, state, document kind, federal, municipal and state taxes (the
    // fiscal print service unless a test sets another).
    std::function<void(const QString &, const QString &, const QString &, base::Currency, base::Currency, base::Currency)> imprime;

    // Both dates today.
    void FormShow();
    // "F2 |  Pesquisar NFCe": the period's NFC-e, newest number first.
    void Pesquisar();
    // "F3 | Imprimir NFC-e": the selected row, read by its own key.
    void Imprimir();

private:
    core::TDados &m_dados;
};

} // namespace sale
