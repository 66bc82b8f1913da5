// The purchases list's window ("Compras") over TfrmCompra, embedded in the main window, with the
// month-close panel "Gerar PDF / XML".
#pragma once

#include "platform/ui/ListaForm.h"

#include <memory>

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace core {
class TDados;
class TDMEstoque;
} // namespace core
namespace purchase {
class TfrmCompra;
}
namespace ui {
class Telas;
}

namespace purchaseui {

class CompraForm : public ui::ListaForm {
    Q_OBJECT
public:
    CompraForm(core::TDados &dados, core::TDMEstoque &estoque, ui::Telas &telas, QWidget *parent = nullptr);
    ~CompraForm() override;
    static CompraForm *executa(core::TDados &dados, core::TDMEstoque &estoque, ui::Telas &telas);

    purchase::TfrmCompra &logica() { return *m_logica; }
    QTabBar *abas;
    QGroupBox *grpPeriodo, *pnlFechaMes;
    QDateEdit *dtInicio, *dtFim;
    QLabel *lblLocalizar, *lblTotal, *lblEmpresa;
    ui::Grid *DBGrid1;
    QLineEdit *edtEmailContador, *edtArquivo;
    QProgressBar *progresso;
    QPushButton *cxNovo, *cxAlterar, *cxCancelar, *cxAtualizar, *cxLerXML, *cxVisualizar, *cxFechaMes, *btnFechar, *BitBtn1, *Button1, *btnSairPainel;

    // "F9 | Fechar Mês": the panel shown with the accountant's address and the zip's name.
    void mostraFechaMes();

protected:
    bool formKeyDown(QKeyEvent *event) override;
    void readState() override;
    void mostraEstado() override;

private:
    std::unique_ptr<purchase::TfrmCompra> m_logica;
    bool m_mostrado = false;
};

} // namespace purchaseui
