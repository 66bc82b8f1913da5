// The label-printer window (TfrmEtiquetas, "Impressão de Etiquetas"): print list, product list
// with marks, and the layout panel.
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/Telas.h"

#include <memory>

namespace core {
// Declares a window that holds only a reference to its TfrmEtiquetas, so the logic has to outlive
// it. The page, the panel's visibility and the chosen layout are kept in the logic; acao runs a
// step there and mostra brings the widgets in line.
class TDados;
}
namespace registry {
class TfrmEtiquetas;
}
namespace ui {
class DataSource;
class Grid;
class LookupCombo;
}
class QCheckBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace registryui {

class EtiquetasForm : public ui::Form {
    Q_OBJECT
public:
    explicit EtiquetasForm(registry::TfrmEtiquetas &logica, QWidget *parent = nullptr);
    ~EtiquetasForm() override;

    QStackedWidget *paginas;
    QLineEdit *edtLoc, *edtLocProduto, *edtQuantidade;
    QGroupBox *grpLoc, *grpLocProduto;
    ui::Grid *gradeImpressao, *gradeProdutos;
    QCheckBox *ChckSeleciona;
    QPushButton *btnPesquisar, *btnLimpar, *btnImprimir, *btnAdicionar, *btnConfirmar, *btnSair;
    QFrame *pnImpressao;
    ui::LookupCombo *cbEtiqueta;

    static void executa(core::TDados &dados, ui::Telas &telas = ui::telas());

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void acao(const std::function<void()> &f);
    void mostra();
    // lista carries a TfrmEtiquetas::Lista value as an int, because that class is only
    // forward-declared here.
    void tituloClicado(int lista, int coluna);

    registry::TfrmEtiquetas &m_logica;
    // Pointers to an incomplete type, hence the destructor defined in the .cpp file.
    std::unique_ptr<ui::DataSource> m_impressao, m_produtos, m_etiquetas;
};

} // namespace registryui
