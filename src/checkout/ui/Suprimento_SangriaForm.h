// The supply and withdrawal window ("SUPRIMENTO" / "SANGRIA") over TFrmSuprimento_Sangria.
#pragma once

#include "platform/ui/Form.h"

#include <memory>

namespace checkout {
class TFrmSuprimento_Sangria;
}
namespace core {
class TDados;
}
namespace ui {
class DataSource;
class DatasetModel;
class Edit;
class LookupCombo;
} // namespace ui
class QComboBox;
class QLabel;
class QPushButton;

namespace checkoutui {

class Suprimento_SangriaForm : public ui::Form {
    Q_OBJECT
public:
    explicit Suprimento_SangriaForm(checkout::TFrmSuprimento_Sangria &logica, QWidget *parent = nullptr);
    ~Suprimento_SangriaForm() override;

    ui::Edit *DBEditEh2;  // "Histórico"
    ui::Edit *DBEditEh1;  // "Valor"
    ui::LookupCombo *DBLookupCombobox1;
    QLabel *lblDestino;
    QComboBox *cbTipo;
    QPushButton *btnGravar;
    QPushButton *btnCancelar;

    // vTipo "1" withdrawal, "2" supply: created, shown modally, released.
    static void executa(core::TDados &dados, const QString &vTipo, QWidget *parent = nullptr);

private:
    void leCampos();
    checkout::TFrmSuprimento_Sangria &m_logica;
    std::unique_ptr<ui::DataSource> m_fonte;
    ui::DatasetModel *m_modelo = nullptr;
};

} // namespace checkoutui
