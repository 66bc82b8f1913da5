// The return list "Retorno Manutenção" (embedded, MnBoletoRetorno): the return files read, their
// titles, and the keys that read, process, archive and print them.
#pragma once

#include "platform/ui/ListaForm.h"

#include <memory>

class QPushButton;
class QTabBar;
class QTabWidget;

namespace core {
class TDados;
}
namespace finance {
class TdtmCBR;
class TfrmRETORNOmanutencao;
} // namespace finance
namespace ui {
class Grid;
class Telas;
} // namespace ui

namespace financeui {

class RetornoForm : public ui::ListaForm {
    Q_OBJECT
public:
    RetornoForm(core::TDados &dados, finance::TdtmCBR &dtm, QWidget *parent = nullptr);
    ~RetornoForm() override;

    // MnBoletoRetorno: the list embedded in the main window.
    static RetornoForm *executa(core::TDados &dados, ui::Telas &telas);

    finance::TfrmRETORNOmanutencao &logica() { return *m_logica; }
    QTabWidget *pgcDados;
    ui::Grid *DBGrid, *grdTitulos;
    QTabBar *tabSituacao;
    QPushButton *btnNovo, *btnProcessar, *btnCancelar, *btnAtualizar, *btnImprimir, *btnFechar;

protected:
    void showEvent(QShowEvent *event) override;
    void mostraEstado() override;

private:
    std::unique_ptr<finance::TfrmRETORNOmanutencao> m_logica;
    qint64 m_retornoDosTitulos = -1;
    bool m_mostrado = false;
};

} // namespace financeui
