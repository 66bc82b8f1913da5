// Label printing on label printers (TfrmEtiquetas): products are marked, queued in
// ETIQUETA_IMPRESSAO with a number of labels each, and the queue is printed one, two or three
// labels across with a stored layout. Marks and queue belong to the current company.
#pragma once

#include "platform/db/Query.h"
#include "platform/db/SqlTemplate.h"

#include <QString>

#include <memory>

namespace core {
class TDados;
}
namespace devices {
class LabelPrinter;
}

namespace registry {

class TfrmEtiquetas {
public:
    enum Pagina { ListaImpressao = 0, ListaProdutos = 1 };
    // The list whose title was clicked last (one idx/vOrdem pair serves both).
    enum Lista { Impressao, Produtos };

    explicit TfrmEtiquetas(core::TDados &dados);
    ~TfrmEtiquetas();

    core::TDados &dados() const { return m_dados; }
    db::Query qryProdutos, qrySelecionados, qryImpressao;

    int pagina = ListaImpressao;
    int idx = 0;
    QString vOrdem = QStringLiteral("asc");
    QString edtLoc, edtLocProduto, edtQuantidade;
    bool pnImpressaoVisivel = false;
    int etiquetaEscolhida = 0; // CODIGO of the layout chosen in the panel

    void FormShow();
    // Title clicks: the column becomes the search and order column of its list.
    void tituloClicado(Lista lista, int coluna);
    void LocalizaImpressao();
    void LocalizaProdutos();
    void edtLocChange(const QString &texto);
    void edtLocProdutoChange(const QString &texto);
    // Only digits may be typed into the search and quantity boxes while "Código" is chosen.
    bool aceitaTecla(QChar c) const;

    // A click on a product row toggles its mark; ChckSeleciona marks or unmarks the whole list.
    void marcaProduto();
    void ChckSelecionaClick(bool marcado);
    // "F2 | Pesquisar": the product page.
    void btnPesquisarClick();
    // "F6 | Adicionar": queues the marked products, clears the marks, shows the print list.
    void btnAdicionarClick();
    // "F3 | Limpar": empties the company's queue after a question.
    void btnLimparClick();
    // "F4 | Imprimir": the layout panel; "Confirmar" prints with the chosen layout, "Sair" hides it.
    void btnImprimirClick();
    void btnConfirmarClick();
    void btnSairClick() { pnImpressaoVisivel = false; }

    // The label printer the jobs go through (tests read what it sends).
    devices::LabelPrinter &impressora() { return *m_impressora; }
    // A print-list value as printed: money columns "R$ 1.234,50", the rest as plain text.
    static QString FormataCampo(const db::Field &campo);

private:
    void ConfiguraETQ();
    void ImprimeEtiquetas();
    void MontaColuna(double x);
    void LimpaSelecao();
    int empresa() const;
    db::Clause filtro(Lista lista, const QString &texto) const;

    core::TDados &m_dados;
    Lista m_listaOrdem = Impressao;
    std::unique_ptr<devices::LabelPrinter> m_impressora;
};

} // namespace registry
