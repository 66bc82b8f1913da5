// TfrmImportar ("Menu Importação"): brings an earlier document into the sale screen's current
// sale: reopens a sale or saved order (page 0), or copies a closed quote (1), a closed service
// order (2), an open web order (3) or a finished pre-sale (4) with its customer, seller, notes and
// discount, each row through the sale screen's own item post (row total, stock out, totals).
// A copy claims its source with a conditional state change and is one unit of work.
#pragma once

#include "platform/db/Query.h"

#include <QString>
#include <QStringList>

#include <array>

namespace core {
class TDados;
}

namespace sale {

class TFrmPDV;

class TfrmImportar {
public:
    explicit TfrmImportar(TFrmPDV &pdv);

    enum Pagina { Pedido = 0, Orcamento = 1, OS = 2, PedidoWeb = 3, PreVenda = 4 };
    static QString tituloPagina(int pagina);
    static QString botaoPagina(int pagina);
    static QString avisoPagina(int pagina);

    int pagina = Pedido;       // set by the caller before showing
    QString edtNumero;         // filter on the number (prefix)
    QString edtDataInicial, edtDataFinal; // dd/MM/yyyy
    // The list of each page (only the shown page's is open).
    std::array<db::Query, 5> listas;
    bool fechar = false;       // the form is to close

    db::Query &lista() { return listas[size_t(pagina)]; }

    // Both periods today and the page's list loaded.
    void FormShow();
    // "F9 |  Pesquisar" and every change of page.
    void Pesquisar();
    // F2 to F6: the import of page `p` on its list's current row; nothing when that page's list
    // is not open. Errors are shown; the form closes after a finished import.
    void Importa(int p);

    void ReabrePedido();
    void ImportaOrcamento();
    void ImportaOS();
    void ImportaPedidoWeb();
    void ImportaPreVenda();

    // How one kind of document is copied (a table of them in the source).
    struct Fonte;

private:
    void copia(const Fonte &f);
    void preencheVenda(const Fonte &f, db::Query &cabecalho, db::Dataset &venda);
    int parametro(const char *coluna);

    TFrmPDV &m_pdv;
    core::TDados &m_dados;
};

} // namespace sale
