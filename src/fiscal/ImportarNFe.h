// TfrmImportarNFe's logic: fills the NF-e open in the entry screen from an earlier document of
// the system (quote, sale, purchase return, sale return, service order, web order or authorised
// NFC-e): the header fields the source decides, all items replaced by the source's, and for some
// sources the referenced key. Each import is one unit of work through the entry screen's rules.
#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <vector>

namespace core {
class TDados;
}

namespace fiscal {

class TfrmCadNFe;
class TfrmListaImport;
class TfrmListaPedidoImpNFe;

class TfrmImportarNFe {
public:
    TfrmImportarNFe(core::TDados &dados, TfrmCadNFe &nfe);

    static QString Caption() { return QStringLiteral("Importar"); }
    QString edtNumero; // "Número", digits only
    bool fechar = false; // the dialog closes: an import was made
    // The list dialogs, shown modally by the window; the sales picker returns bImporta.
    std::function<void(TfrmListaImport &)> mostraListaImport;
    std::function<bool(TfrmListaPedidoImpNFe &)> mostraListaPedidos;

    void Orcamento();  // F2
    void Venda();      // F3
    void DevCompra();  // F4
    void DevVenda();   // F5
    void OS();         // F6
    void PedidoWeb();  // F7
    void NFCe();       // F8

    // The quotes (kind 2) or service orders (kind 6) ticked in the list, in code order.
    void ImportaLista(int tipo, const std::vector<int> &codigos);
    // The sales ticked in the picker, in list order: the first one's seller and client, the sum
    // of their discounts, their items that are not cancelled.
    void ImportaVendas(const std::vector<int> &vendas);

private:
    struct Fonte;
    // One import as one unit: the header columns, the seller, the items replaced by `itens`.
    void importa(const QVariantMap &cabecalho, const QVariant &vendedor, const std::function<void()> &itens);
    void limpaItens();
    // Appends the rows of `sql` (FK_PRODUTO, QTD, PRECO) through the entry screen's item rules.
    void importaItens(const QString &sql, const QVariantMap &params);
    void marcaImportado(const char *tabela, int codigo);
    void devolucaoCompraItens(int fornecedor, int compra);
    void concluido();
    int numero(bool &ok) const;

    core::TDados &m_dados;
    TfrmCadNFe &m_nfe;
};

} // namespace fiscal
