// The login window (TfrmAcesso): a centred panel with the user, password and company boxes.
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/Telas.h"

#include <memory>

namespace os {
class ModalScope;
}
namespace core {
class TDados;
class TfrmAcesso;
}
class QFrame;
class QPushButton;

namespace ui {
class DataSource;
class TSWHDBLookupComboBox;
class DatasetModel;
class Edit;
} // namespace ui

namespace coreui {

class AcessoForm : public ui::Form {
    Q_OBJECT
public:
    // Depois: the window is made and shows without the left strip's logo and texts, and without
    // the lists and the letters of the user and company boxes (empty until the lists are read,
    // they draw the same), which typing the password does not need; completa() adds them.
    enum class Enfeites { Agora, Depois };
    explicit AcessoForm(core::TfrmAcesso &logica, QWidget *parent = nullptr, Enfeites enfeites = Enfeites::Agora);
    ~AcessoForm() override;
    void completa();

    ui::TSWHDBLookupComboBox *CbUsuario;
    ui::TSWHDBLookupComboBox *CbEmpresa;
    ui::Edit *edtsenha;
    QPushButton *cxButtonConfirma;
    QPushButton *cxButtonCancelar;

    // The sign-in as the programs run it: shows the window until a login or a cancel; true
    // when a user logged in (TDados::vFechaPrograma is set otherwise).
    static bool executa(core::TDados &dados, ui::Telas &telas = ui::telas());
    // After the logic opened its lists later than the window was made: the boxes take their
    // first company and user, as at a showing.
    void preenche();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Enter in the company box, the last field, confirms as the button's caption says.
    bool formKeyDown(QKeyEvent *event) override;

private:
    void confirma();
    void cancela();
    void centraPainel();
    core::TfrmAcesso &m_logica;
    std::unique_ptr<ui::DataSource> m_fonteUsuarios;
    std::unique_ptr<ui::DataSource> m_fonteEmpresas;
    QWidget *m_area = nullptr;
    QFrame *m_painel = nullptr;
    QWidget *m_esquerdo = nullptr;
    QObject *m_caixas = nullptr; // the boxes' letters and look
    ui::DatasetModel *m_listaUsuarios = nullptr;
    ui::DatasetModel *m_listaEmpresas = nullptr;
    bool m_completo = false;
};

// The login window shown the moment the program starts, before the database is reached (the
// engine's attach, the upgrade and the data modules take longer than the window): the sign-in
// sequence opens its lists and runs it when it gets there. A window shown instead of the login
// (the company form, the first user, a start-up error) takes it down first.
class LoginAntecipado {
public:
    explicit LoginAntecipado(core::TDados &dados);
    ~LoginAntecipado();
    LoginAntecipado(const LoginAntecipado &) = delete;
    LoginAntecipado &operator=(const LoginAntecipado &) = delete;

    bool naTela() const;
    void recolhe();
    // What the user typed or clicked since the last call reaches the window: the start calls it
    // between its steps, so that the window takes input from the moment it shows (the password
    // typed while the database is reached stays in its box; nothing is lost).
    void recebeEntrada();
    // The window's logo and texts that typing does not need: the start adds them once the
    // window takes input.
    void completa();
    // AcessoForm::executa on this window; once it has been taken down, on a new one.
    bool executa(core::TDados &dados);

private:
    std::unique_ptr<core::TfrmAcesso> m_logica;
    std::unique_ptr<AcessoForm> m_form;
    std::unique_ptr<os::ModalScope> m_modal;
};

} // namespace coreui
