// The software-house settings window (TfrmRespTecnico, "Configuração da SoftHouse").
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/Telas.h"

#include <memory>

namespace core {
class TDados;
class TfrmRespTecnico;
}
namespace ui {
class CheckBox;
class DataSource;
class Edit;
}
class QFormLayout;
class QPushButton;

namespace coreui {

class RespTecnicoForm : public ui::Form {
    Q_OBJECT
public:
    explicit RespTecnicoForm(core::TfrmRespTecnico &logica, QWidget *parent = nullptr);
    // Declared here and defined elsewhere because ui::DataSource is only forward-declared in this
    // header, and the unique_ptr below needs the complete type to delete it.
    ~RespTecnicoForm() override;

    // The edits are named after their columns ("CNPJ", "TITULO_SISTEMA", ...).
    ui::Edit *edit(const QString &coluna) const;
    ui::CheckBox *chkBloquear;
    QPushButton *btnGravar;
    QPushButton *btnCancelar;

    // The default argument is evaluated at each call, so a caller can pass another ui::Telas
    // instead of the one ui::telas() returns at that moment.
    static void executa(core::TDados &dados, ui::Telas &telas = ui::telas());

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ui::Edit *campo(QFormLayout *f, const QString &caption, const char *coluna, int tamanho);
    void gravar();
    void cancelar();
    void sair();
    // Held by reference and not owned, so the logic object must outlive the form.
    core::TfrmRespTecnico &m_logica;
    std::unique_ptr<ui::DataSource> m_fonte;
};

} // namespace coreui
