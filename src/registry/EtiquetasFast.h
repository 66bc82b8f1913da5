// Label printing through report templates (TfrmEtiquetasFast): products found by barcode, code or
// description are added to an in-memory label list, printed or previewed with one of the label
// models' templates in `Relatorio`. Nothing is written to the database; the screen's choices are
// kept in Position.ini.
#pragma once

#include "platform/db/MemTable.h"
#include "platform/db/Query.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace core {
class TDados;
}
namespace report {
class Report;
}

namespace registry {

class TfrmEtiquetasFast {
public:
    enum TipoBusca { CodigoBarras = 0, Codigo = 1, Descricao = 2 };
    // The model whose labels may carry a collection text.
    static constexpr int kModeloColecao = 13;

    explicit TfrmEtiquetasFast(core::TDados &dados);
    ~TfrmEtiquetasFast();

    db::Query qryProdutos;
    db::MemTable cdsProduto;

    // The controls' values.
    int cbModeloEtq = 0;
    int cbImpressoras = 0;
    QStringList impressoras;  // the machine's printers, filled by the form
    int rgTipoBusca = CodigoBarras;
    bool chkVisualizar = false;
    int edtQtdeEtq = 1;

    // The fifteen label models, in the order of the drop-down.
    static QStringList modelos();
    // The model's template file ("EtiquetaArgox20x40.fr3") and its preview template ("...P.fr3").
    static QString modeloArquivo(int indice);
    static QString modeloArquivoPrevia(int indice);

    // Showing: the five settings read back from Position.ini.
    void FormShow();
    // Closing: "Deseja Sair?"; the settings are written whatever the answer. True to close.
    bool FormCloseQuery();
    void gravaPosicao();
    static QString arquivoPosicao();

    // F2: the next search type; the search box is then cleared.
    void proximoTipoBusca();
    // The search at every change of the text.
    void BuscaProdutos(const QString &texto);
    // Only digits, Backspace, Tab and Enter while the search is by barcode or code.
    bool aceitaTecla(QChar c) const;
    // Double click or Enter on a result: asks the number (and the collection) and appends that many rows.
    void adicionaProduto();
    // Double click on a label-list row.
    void excluiEtiqueta();
    // "Limpar".
    void btnLimparClick();
    // "Imprimir" and Ctrl+P: the preview or the direct print of the label list.
    void btnImprimirClick();
    // The report over the label list with the model's template (the preview one when asked
    // and present), ready for output.
    std::unique_ptr<report::Report> preparaRelatorio(bool previa);

private:
    bool pedeColecao() const;
    void falha(const std::function<void()> &acao);

    core::TDados &m_dados;
};

} // namespace registry
