// TfrmConsMDFe: the MDF-e desk embedded in the main window over TConsMDFe: the period and search
// box, the status tabs, the grid of manifests, the current key and the buttons Novo to Fechar
// (Relatório F10 and Enviar F11 by their keys only).
#pragma once

#include "platform/ui/Form.h"
#include "transport/ConsMDFe.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>

namespace ui {
class TabelaComandos;
class Telas;
} // namespace ui

namespace transportui {

class TfrmConsMDFe : public ui::Form {
    Q_OBJECT
public:
    TfrmConsMDFe(core::TDados &dados, transport::TDmMDFe &dm, QWidget *parent = nullptr);

    transport::TConsMDFe &Logica() { return m_logica; }

    // The menu item MnMDFe: the screen created once, embedded in the main window.
    static TfrmConsMDFe *executa(core::TDados &dados, ui::Telas &telas);
    static void registraComando(ui::TabelaComandos &tabela, core::TDados &dados);

    void Novo();
    void Alterar();
    void Cancelar();
    void Recuperar();
    void Encerrar();
    void Imprimir();
    void Relatorio();
    void Enviar();
    void Filtrar();

    QDateEdit *dtInicial, *dtFinal;
    QLineEdit *edtLocalizar, *edtChave;
    QLabel *lblLocalizar;
    QTabBar *abas;
    QTableView *grdMDFe;
    QPushButton *btnNovo, *btnAlterar, *btnCancelar, *btnRecuperar, *btnEncerrar, *btnImprimir, *btnFechar,
        *btnFiltrar, *btnRelatorio, *btnEnviar;

protected:
    void readState() override;
    void applyState() override;
    void showEvent(QShowEvent *event) override;

private:
    void mostraLista();
    void posicionaLinha();
    // The entry window on a new manifest (codigo 0) or on stored row `codigo`; the list is read
    // again when it closes.
    void abreCadastro(int codigo);

    core::TDados &m_dados;
    transport::TDmMDFe &m_dm;
    transport::TConsMDFe m_logica;
    QStandardItemModel m_modelo;
    int m_linha = 0;
};

} // namespace transportui
