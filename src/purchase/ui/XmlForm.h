// The supplier-note import window ("Importar XML") over TFrmXml, and the product search dialog
// ("Pesquisa de Produtos") over TfrmPesquisaProduto.
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/Telas.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace core {
class TDados;
}
namespace purchase {
class TFrmXml;
class TfrmPesquisaProduto;
}
namespace ui {
class DataSource;
class Grid;
}

namespace purchaseui {

class XmlForm : public ui::Form {
    Q_OBJECT
public:
    explicit XmlForm(purchase::TFrmXml &logica, QWidget *parent = nullptr);
    ~XmlForm() override;

    // Opens the screen modally on its own logic, as its callers do: `jaLeuXml` when the note is
    // already in the component (the caller loaded it); `carrega` runs on the logic before the
    // window shows (the caller loads its note there).
    static void executa(core::TDados &dados, bool jaLeuXml = false,
                        const std::function<void(purchase::TFrmXml &)> &carrega = {}, ui::Telas &telas = ui::telas());

    ui::Grid *grdItens;
    QLabel *lblNota, *lblAguarde;
    // The header's entry CFOP, one of the active entry CFOPs (its code as the item's data).
    QComboBox *cbCfop;
    QPushButton *cxImportar, *btnMais, *btnLoc, *btnCadastrar, *btnCadastrarTodos, *btnDesvincular, *btnDesvincularTodos,
        *btnGrupo, *cxFinalizar;

protected:
    void readState() override;
    void applyState() override;
    bool formKeyDown(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPushButton *botao(const QString &texto, const std::function<void()> &acao);
    void larguras();

    purchase::TFrmXml &m_logica;
    std::unique_ptr<ui::DataSource> m_itens;
};

class PesquisaProdutoForm : public ui::Form {
    Q_OBJECT
public:
    explicit PesquisaProdutoForm(purchase::TfrmPesquisaProduto &logica, QWidget *parent = nullptr);
    ~PesquisaProdutoForm() override;

    QLabel *lblBusca;
    QLineEdit *edtBusca;
    ui::Grid *grdProdutos;

protected:
    bool formKeyDown(QKeyEvent *event) override;
    void applyState() override;

private:
    void vincular();

    purchase::TfrmPesquisaProduto &m_logica;
    std::unique_ptr<ui::DataSource> m_fonte;
};

} // namespace purchaseui
