// The clothing-order editor's window over TfrmCadOS_Roupa: the header, the garment lines with
// the generate/colour panel, the pictures page, discount, down payment and totals.
#pragma once

#include "orders/ui/CamposCabecalho.h"

#include "platform/ui/Form.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace orders {
class TfrmCadOS_Roupa;
}
namespace ui {
class DataSource;
class Grid;
} // namespace ui

namespace ordersui {

class CadOSRoupaForm : public ui::Form {
    Q_OBJECT
public:
    explicit CadOSRoupaForm(orders::TfrmCadOS_Roupa &logica, QWidget *parent = nullptr);
    ~CadOSRoupaForm() override;

    QTabWidget *pgPaginas;
    QComboBox *cbCliente, *cbTecido;
    QLineEdit *edtQuantidade;
    ui::Grid *grdItens, *grdImagens;
    QLabel *imgFoto, *lblSituacao;
    QWidget *pnlCores, *pnlGerar, *pnlTotais;
    QPushButton *btnGravar, *btnFinalizar, *btnSair, *btnProdutos, *btnPessoas;

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    void readState() override;
    void applyState() override;
    QWidget *criaCabecalho();
    QWidget *criaLinhas();
    QWidget *criaImagens();
    void sair();
    // A typed cell of the line grid: the line loaded, the value set, the line stored.
    void alteraCelula(int linha, const QString &campo, const QVariant &valor);

    orders::TfrmCadOS_Roupa &m_logica;
    CamposCabecalho m_campos;
    std::unique_ptr<ui::DataSource> m_fonteItens, m_fonteImagens;
    bool m_aplicando = false;
};

} // namespace ordersui
