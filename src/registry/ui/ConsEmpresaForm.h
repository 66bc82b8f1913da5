// The company list window (TfrmConsEmpresa, "Empresa"): embedded in the main window, the search
// box, the six-column list and the buttons that open the company form.
#pragma once

#include "platform/ui/ListaForm.h"
#include "platform/ui/Telas.h"

#include <QVector>

#include <memory>

namespace core {
class TDados;
}
namespace registry {
class TfrmConsEmpresa;
}
namespace ui {
struct GridColumn;
class DataSource;
class Edit;
class Grid;
} // namespace ui
class QGroupBox;
class QPushButton;

namespace registryui {

class ConsEmpresaForm : public ui::ListaForm {
    Q_OBJECT
public:
    explicit ConsEmpresaForm(core::TDados &dados, QWidget *parent = nullptr);
    ~ConsEmpresaForm() override;

    registry::TfrmConsEmpresa &logica() const { return *m_logica; }
    // The menu command: the one embedded instance, made the first time and shown again after.
    static void executa(core::TDados &dados, ui::Telas &telas = ui::telas());

    QGroupBox *GroupBox1;
    ui::Edit *edtLoc;
    ui::Grid *DBGrid1;
    QPushButton *cxNovo, *bbAlterar, *cxSair;

protected:
    bool formKeyDown(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    static QVector<ui::GridColumn> colunas(int largura);
    void mostraTitulos();
    void mostraEstado() override;

    std::unique_ptr<registry::TfrmConsEmpresa> m_logica;
};

} // namespace registryui
