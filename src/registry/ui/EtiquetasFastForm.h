// The template label window (TfrmEtiquetasFast, "Etiquetas"): model, printer, search and the
// list of labels to print.
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/Telas.h"

#include <memory>

namespace core {
class TDados;
}
namespace registry {
class TfrmEtiquetasFast;
}
namespace ui {
class TelasMantidas;
class DataSource;
class Grid;
}
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace registryui {

class EtiquetasFastForm : public ui::Form {
    Q_OBJECT
public:
    explicit EtiquetasFastForm(registry::TfrmEtiquetasFast &logica, QWidget *parent = nullptr);
    ~EtiquetasFastForm() override;

    QComboBox *cbModeloEtq, *cbImpressoras;
    QSpinBox *edtQtdeEtq;
    QButtonGroup *rgTipoBusca;
    QCheckBox *chkVisualizar;
    QPushButton *btnLimpar, *btnImprimir;
    QLineEdit *edtBusca;
    ui::Grid *gridBusca, *gridEtiquetas;

    static void executa(core::TDados &dados, ui::Telas &telas = ui::telas());
    // Made once for the program's whole run; executa shows that one then.
    static void mantem(core::TDados &dados, ui::TelasMantidas &mantidas);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void leControles();
    void mostraControles();
    void adiciona();

    registry::TfrmEtiquetasFast &m_logica;
    std::unique_ptr<ui::DataSource> m_busca, m_etiquetas;
    bool m_fechando = false;
};

} // namespace registryui
