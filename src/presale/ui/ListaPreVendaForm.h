// The ticket list window ("Lista de Pré-Vendas") over TFrmListaPreVenda: status tabs, the
// tickets grid with its column search or period, the lines tab, editing, printing, deleting.
#pragma once

#include "platform/ui/Form.h"

#include <memory>

namespace core {
class TDados;
}
namespace presale {
class TFrmListaPreVenda;
}
namespace ui {
class DataSource;
class Edit;
class Grid;
} // namespace ui
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTabWidget;

namespace presaleui {

class ListaPreVendaForm : public ui::Form {
    Q_OBJECT
public:
    explicit ListaPreVendaForm(presale::TFrmListaPreVenda &logica, QWidget *parent = nullptr);
    ~ListaPreVendaForm() override;

    static void executa(core::TDados &dados, QWidget *dono = nullptr);

    QTabWidget *paginas;
    QTabBar *abas;
    ui::Grid *DBGrid1, *DBGridItens;
    QGroupBox *frmLocalizar, *frmPeriodo;
    ui::Edit *edtLoc;
    QLineEdit *edtDtInicial, *edtDtFinal;
    QPushButton *btnFiltrar, *cxAlterar, *cxImprimir;

    // The titles, the frames and the focus after a column was chosen.
    void aplicaColuna();

protected:
    bool formKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *obj, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void larguras();
    presale::TFrmListaPreVenda &m_logica;
    std::unique_ptr<ui::DataSource> m_fonte, m_itens;
};

} // namespace presaleui
