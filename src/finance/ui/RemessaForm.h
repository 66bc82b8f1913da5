// The remittance windows: the list "Remessa Manutenção" (embedded, MnBoletoRemessa) with its
// function keys, and the editor "REMESSA" with the remittance's titles.
#pragma once

#include "finance/ui/DefaultCBRForm.h"

#include "platform/ui/ListaForm.h"

#include <memory>

class QHBoxLayout;
class QPushButton;

namespace core {
class TDados;
}
namespace finance {
class TdtmCBR;
class TfrmREMESSAcadastro;
class TfrmREMESSAmanutencao;
} // namespace finance
namespace ui {
class Grid;
class Telas;
} // namespace ui

namespace financeui {

class RemessaCadastroForm : public DefaultCleanCBRForm {
    Q_OBJECT
public:
    RemessaCadastroForm(finance::TfrmREMESSAcadastro &logica, finance::TdtmCBR &dtm, QWidget *parent = nullptr);
    ~RemessaCadastroForm() override;

    QPushButton *btnLimpar, *btnExcluir, *btnIncluirTitulos;
    ui::Grid *grdTitulos;

protected:
    bool confirmar() override;
    bool cancelar() override;
    void applyState() override;
    void done(int resultado) override;

private:
    finance::TfrmREMESSAcadastro &m_logica;
    finance::TdtmCBR &m_dtm;
    std::unique_ptr<ui::DataSource> m_fonte;
};

class RemessaForm : public ui::ListaForm {
    Q_OBJECT
public:
    RemessaForm(core::TDados &dados, finance::TdtmCBR &dtm, QWidget *parent = nullptr);
    ~RemessaForm() override;

    // MnBoletoRemessa: the list embedded in the main window.
    static RemessaForm *executa(core::TDados &dados, ui::Telas &telas);

    finance::TfrmREMESSAmanutencao &logica() { return *m_logica; }
    ui::Grid *DBGrid;
    QPushButton *btnNovo, *btnAlterar, *btnDeletar, *btnAtualizar, *btnRemessa, *btnProcessada, *btnImprimir, *btnFechar;
    // The editor the last F2 or F3 opened, while it shows (for the tests).
    RemessaCadastroForm *editor = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void mostraEstado() override;

private:
    void edita(bool novo);
    core::TDados &m_dados;
    finance::TdtmCBR &m_dtm;
    std::unique_ptr<finance::TfrmREMESSAmanutencao> m_logica;
    bool m_mostrado = false;
};

} // namespace financeui
