// The cash-book entry editor's window ("Lançamento Financeiro"): data-aware controls on the
// shared cash-book dataset, over TfrmCadCaixa.
#pragma once

#include "platform/ui/Form.h"

#include <QMap>

#include <memory>

namespace checkout {
class TfrmCadCaixa;
}
namespace ui {
class DataSource;
class DatasetModel;
class Edit;
class FieldLink;
class LookupCombo;
} // namespace ui
class QLabel;
class QPushButton;
class QWidget;

namespace checkoutui {

class CadCaixaForm : public ui::Form {
    Q_OBJECT
public:
    explicit CadCaixaForm(checkout::TfrmCadCaixa &logica, QWidget *parent = nullptr);
    ~CadCaixaForm() override;

    ui::Edit *DBEdit1, *DBEdit2, *DBEdit3, *DBEdit4, *DBEdit5, *DBEdit6; // código, emissão, histórico, entrada, saida, documento
    ui::LookupCombo *DBLookupComboBox1, *DBLookupComboBox2, *DBLookupComboBox3; // plano, conta, forma de pagamento
    QLabel *lblEmpresa;
    QWidget *pnlEdicao;
    QPushButton *btnSalvar, *btnSair;

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    void aplicaTravas();
    // Leaving "Plano de Contas": its entry locks "Entrada" or "Saida".
    void saiPlano();
    void salva();
    checkout::TfrmCadCaixa &m_logica;
    std::unique_ptr<ui::DataSource> m_linha, m_planos, m_contas, m_formas;
    QMap<QString, ui::FieldLink *> m_links;
    QMap<QString, QWidget *> m_controles;
};

} // namespace checkoutui
