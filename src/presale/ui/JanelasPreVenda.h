// The pre-sale program's small windows: the settings window (TfrmConfigImpPreVenda,
// "Configuração de Impressão"), the discount dialog (TfrmDescontoPreVenda, "Desconto Pré
// Venda") and the print chooser (TfrmImpressaoPreVenda, "Impressão Pré Venda").
#pragma once

#include "platform/base/Currency.h"
#include "platform/ui/Form.h"

#include <optional>

namespace core {
class TDados;
}
namespace presale {
class TfrmConfigImpPreVenda;
class TfrmDescontoPreVenda;
class TfrmImpressaoPreVenda;
} // namespace presale
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace presaleui {

class ConfigImpPreVendaForm : public ui::Form {
    Q_OBJECT
public:
    explicit ConfigImpPreVendaForm(presale::TfrmConfigImpPreVenda &logica, QWidget *parent = nullptr);
    // Created with the installed printers, shown modally, released.
    static void executa(QWidget *dono = nullptr);

    QButtonGroup *rgTipo;
    QComboBox *cbImpressora;
    QCheckBox *ckPerguntaTipo, *ckPreview, *ckPergunta;
    QPushButton *btnSalvar;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void salva();
    presale::TfrmConfigImpPreVenda &m_logica;
};

class DescontoPreVendaForm : public ui::Form {
    Q_OBJECT
public:
    explicit DescontoPreVendaForm(presale::TfrmDescontoPreVenda &logica, QWidget *parent = nullptr);
    // The discount given over `valor`; nullopt when the dialog was left with Esc.
    static std::optional<base::Currency> executa(const base::Currency &valor, QWidget *dono = nullptr);

    QLabel *lblValor, *lblValorComDesconto;
    QLineEdit *edtDescontoPerc, *edtDescontoValor;
    QPushButton *btnConfirmar;

protected:
    bool formKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *obj, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // A box left: the texts to the logic, its rule run, the result shown.
    void sai(void (presale::TfrmDescontoPreVenda::*regra)());
    void mostra();
    presale::TfrmDescontoPreVenda &m_logica;
};

class ImpressaoPreVendaForm : public ui::Form {
    Q_OBJECT
public:
    explicit ImpressaoPreVendaForm(presale::TfrmImpressaoPreVenda &logica, QWidget *parent = nullptr);
    static void executa(core::TDados &dados, int codigo, QWidget *dono = nullptr);

    QPushButton *btnA4, *btnTermica, *btnSair;

protected:
    bool formKeyDown(QKeyEvent *event) override;

private:
    presale::TfrmImpressaoPreVenda &m_logica;
};

} // namespace presaleui
