// The activity-log viewer window (TfrmHistorico_usuario, "Histórico de Usuários").
#pragma once

#include "platform/ui/Form.h"

#include <memory>

namespace core {
// Declares a window that keeps a reference to its logic object and owns three data sources over
// that object's queries. The logic must outlive the window. The public controls are plain
// pointers, created in the constructor and owned by their Qt parents.
class TfrmHistorico_usuario;
}
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

namespace ui {
class DataSource;
class Grid;
class LookupCombo;
} // namespace ui

namespace coreui {

class HistoricoUsuarioForm : public ui::Form {
    Q_OBJECT
public:
    explicit HistoricoUsuarioForm(core::TfrmHistorico_usuario &logica, QWidget *parent = nullptr);
    ~HistoricoUsuarioForm() override;

    ui::LookupCombo *cbUsuario;
    ui::LookupCombo *cbEmpresa;
    QComboBox *cbTela;
    QComboBox *cbOperacao;
    QDateEdit *dtInicial;
    QDateEdit *dtFinal;
    QLineEdit *edtRegistro;
    ui::Grid *grade;
    QPlainTextEdit *memoDetalhe;

private:
    void listar();
    void limpar();
    void mostraDetalhe();
    core::TfrmHistorico_usuario &m_logica;
    // One source each for the user lookup, the company lookup and the list.
    std::unique_ptr<ui::DataSource> m_fonteUsuario, m_fonteEmpresa, m_fonteLista;
};

} // namespace coreui
