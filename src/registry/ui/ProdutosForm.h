// The product list window (TfrmProdutos, "Produtos"): embedded in the main window, the search box
// and its field, the active/inactive tabs, the grid, and the buttons that open the product screen,
// the stock card and the duplicate.
#pragma once

#include "platform/ui/ListaForm.h"
#include "platform/ui/Telas.h"

#include <memory>

namespace core {
class TDados;
}
namespace registry {
class TfrmProdutos;
}
namespace ui {
class DataSource;
class DatasetModel;
class Edit;
class Grid;
} // namespace ui
class QComboBox;
class QGroupBox;
class QPushButton;
class QTabBar;
class QTabWidget;

namespace registryui {

class ProdutosForm : public ui::ListaForm {
    Q_OBJECT
public:
    explicit ProdutosForm(core::TDados &dados, QWidget *parent = nullptr);
    ~ProdutosForm() override;

    registry::TfrmProdutos &logica() const { return *m_logica; }

    // The menu command and the "Produtos" button: the one embedded instance, made the first time
    // and shown again after.
    static void executa(core::TDados &dados, ui::Telas &telas = ui::telas());

    QGroupBox *GroupBox1;
    ui::Edit *edtLoc;
    QComboBox *cbCampo;
    QTabBar *TabSet1;
    ui::Grid *DBGrid1;
    // The pages "Produtos" and "Seriais" with the serial grid.
    QTabWidget *PageControl1;
    ui::Grid *DBGridSerial;
    QPushButton *btnLimpar, *btnPesquisa;
    QPushButton *cxNovo, *cxAlterar, *cxImprimir, *cxAtualizar, *cxHistorico, *cxDuplicar, *cxSair;

    // F8: the copy, opened for edit when it was made.
    void duplica();

protected:
    bool formKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void mostraEstado() override;
    void pesquisa();
    void editor(bool novo);
    // The grid column that shows the list's field, -1 when none (the grid keeps the query's
    // column order, not the list's).
    int colunaDaGrade(const QString &campo) const;

    std::unique_ptr<registry::TfrmProdutos> m_logica;
    std::unique_ptr<ui::DataSource> m_fonteSerial;
    bool m_estoqueFiscal = false;
    core::TDados &m_dados;
};

} // namespace registryui
