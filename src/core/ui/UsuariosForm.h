// The users window (TFrmUsuarios): the list page and the data page over the shared user dataset.
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/Telas.h"

#include <memory>

namespace core {
class TDados;
class TFrmUsuarios;
}
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace ui {
class CheckBox;
class DataSource;
class DatasetModel;
class Edit;
class Grid;
class LookupCombo;
} // namespace ui

namespace coreui {

class UsuariosForm : public ui::Form {
    Q_OBJECT
public:
    explicit UsuariosForm(core::TFrmUsuarios &logica, QWidget *parent = nullptr);
    ~UsuariosForm() override;

    QStackedWidget *paginas;
    ui::Grid *grade;
    QPushButton *cxNovo;
    QPushButton *cxEditar;
    ui::Edit *edtLogin;
    ui::Edit *edtSenha;
    ui::Edit *edtConfirma;
    ui::CheckBox *chkAtivo;
    ui::CheckBox *chkSupervisor;
    ui::LookupCombo *cbVendedor;
    ui::Edit *edtSenhaApp;
    QPushButton *btnExibe;
    QCheckBox *chkCopiar;
    QGroupBox *grupoCopia;
    ui::Grid *gradeCopia;
    QPushButton *cxSalvar;
    QPushButton *cxSair;

    // Shows the screen in the mode of TDados::aUsuario ('Novo' at a first start, 'Principal').
    static void executa(core::TDados &dados, ui::Telas &telas = ui::telas());

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *criaLista();
    QWidget *criaDados();
    void mostra();
    void limpaSenhas();
    void novo();
    void editar();
    void salvar();
    void sair();
    void exibe();
    void encerraPrograma();
    core::TFrmUsuarios &m_logica;
    std::unique_ptr<ui::DataSource> m_fonte;
    std::unique_ptr<ui::DataSource> m_fonteVendedor;
    std::unique_ptr<ui::DataSource> m_fonteCopia;
    bool m_encerrou = false;
};

} // namespace coreui
