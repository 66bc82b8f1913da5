// The pre-sale program's main window ("Sistema de Pré-Vendas") over TFrmPrincipalPreVenda:
// the three large buttons, the clock and the footer.
#pragma once

#include "platform/ui/Form.h"

namespace core {
class TDados;
}
namespace presale {
class TFrmPrincipalPreVenda;
}
class QLabel;
class QPushButton;
class QTimer;

namespace presaleui {

class PrincipalPreVendaForm : public ui::Form {
    Q_OBJECT
public:
    PrincipalPreVendaForm(presale::TFrmPrincipalPreVenda &logica, core::TDados &dados, QWidget *parent = nullptr);

    QPushButton *btnNova, *btnConsultar, *btnConfiguracoes;
    QLabel *lblRelogio, *lblIP, *lblServidor;
    QTimer *tmrDataHora;

    void IniciaPreVenda();
    void ConsultaPreVenda();
    void Configuracoes();

protected:
    bool formKeyDown(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    presale::TFrmPrincipalPreVenda &m_logica;
    core::TDados &m_dados;
};

} // namespace presaleui
