// The login window (TfrmAcesso): a centred panel with the user, password and company boxes.
#pragma once

#include "platform/ui/Form.h"

#include <memory>

class TfrmAcesso;
class TSWHDBLookupComboBox;
class QFrame;
class QPushButton;

namespace ui {
class DataSource;
class DatasetModel;
class Edit;
} // namespace ui

class AcessoForm : public ui::Form {
    Q_OBJECT
public:
    explicit AcessoForm(TfrmAcesso &logica, QWidget *parent = nullptr);
    ~AcessoForm() override;

    TSWHDBLookupComboBox *CbUsuario;
    TSWHDBLookupComboBox *CbEmpresa;
    ui::Edit *edtsenha;
    QPushButton *cxButtonConfirma;
    QPushButton *cxButtonCancelar;

    // The sign-in as the programs run it: shows the window until a login or a cancel; true
    // when a user logged in (TDados::vFechaPrograma is set otherwise).
    static bool executa(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void confirma();
    void cancela();
    void centraPainel();
    TfrmAcesso &m_logica;
    std::unique_ptr<ui::DataSource> m_fonteUsuarios;
    std::unique_ptr<ui::DataSource> m_fonteEmpresas;
    QWidget *m_area = nullptr;
    QFrame *m_painel = nullptr;
};
