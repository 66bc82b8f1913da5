// The stock-correction window over TfrmAcerta: the list page and the entry page.
#pragma once

#include "platform/ui/Form.h"

#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QGroupBox;

namespace core {
class TDados;
class TDMEstoque;
} // namespace core
namespace purchase {
class TfrmAcerta;
}
namespace ui {
class DataSource;
class Grid;
} // namespace ui

namespace purchaseui {

class AcertaForm : public ui::Form {
    Q_OBJECT
public:
    AcertaForm(purchase::TfrmAcerta &logica, QWidget *parent = nullptr);
    ~AcertaForm() override;
    purchase::TfrmAcerta &logica() const { return m_logica; }

    // Opens the window modally in `modo` (1 real, 2 fiscal); with `produto`, on a new correction
    // of it, as the group picker does.
    static void executa(core::TDados &dados, core::TDMEstoque &estoque, int modo, QWidget *pai, int produto = 0);

    QStackedWidget *paginas;
    QLineEdit *edtLoc, *edtQuantidade, *edtReferencia, *edtBarra, *edtCodigo;
    QDateEdit *dtInicio, *dtFim;
    QComboBox *cbTipo, *cbProduto;
    QLabel *lblCodigo, *lblData, *lblEstoque, *lblTotalGrade;
    QGroupBox *grpLocalizar, *pnlGrade;
    ui::Grid *grdLista, *grdGrade;
    QPushButton *btnNovo, *btnImprimir, *btnAtualizar, *btnGravar, *btnCancelar;

protected:
    void readState() override;
    void applyState() override;

private:
    void montaLista();
    void montaEntrada();
    void sair();
    purchase::TfrmAcerta &m_logica;
    std::unique_ptr<ui::DataSource> m_fonteLista;
    bool m_mostrando = false;
    bool m_mostrado = false; // the controls hold nothing of the logic before its state is first shown
};

} // namespace purchaseui
