// The Sintegra window (TfrmSintegra, "Sintegra (Sistema Integrado de Informações ...)").
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/Telas.h"

namespace bookkeeping {
class TfrmSintegra;
}
namespace core {
class TDados;
}
namespace ui {
class Edit;
}
namespace ui {
class TabelaComandos;
}
class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace bookkeepingui {

class SintegraForm : public ui::Form {
    Q_OBJECT
public:
    explicit SintegraForm(bookkeeping::TfrmSintegra &logica, QWidget *parent = nullptr);

    // The menu command: modal, released when it closes.
    static void executa(core::TDados &dados, ui::Telas &telas = ui::telas());
    // MnSintegra: modal, under no rights key of its own.
    static void registraComando(ui::TabelaComandos &tabela, core::TDados &dados);

    ui::Edit *Edit2, *Edit3, *MaskEdit1, *MaskEdit2, *MaskEdit3;
    QComboBox *ComboBox1, *ComboBox2, *ComboBox3;
    QCheckBox *CheckBox1;
    QPushButton *Button1;
    QPlainTextEdit *Memo1;

    // "Gerar" as the button runs it.
    void gera();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bookkeeping::TfrmSintegra &m_logica;
    bool m_mostrado = false;
};

} // namespace bookkeepingui
