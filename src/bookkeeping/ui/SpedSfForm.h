// The window "SPED Fiscal (EFD ICMS/IPI) – Escrituração Fiscal Digital" over TFrmSpedSf: the
// "Dados SPED" tab with the inventory group, and the "Dados 1601" tab with its grid.
#pragma once

#include "bookkeeping/ui/GeracaoSpedForm.h"

#include "platform/ui/Telas.h"

#include <memory>

namespace bookkeeping {
class TDadosSped;
class TFrmSpedSf;
}
namespace core {
class TDados;
}
namespace ui {
class DataSource;
class DatasetModel;
class Grid;
}
class QTabWidget;

namespace bookkeepingui {

class SpedSfForm : public GeracaoSpedForm {
    Q_OBJECT
public:
    SpedSfForm(bookkeeping::TFrmSpedSf &logica, QWidget *parent = nullptr);
    ~SpedSfForm() override;

    QTabWidget *abas;
    QCheckBox *ckInventario;
    QDateEdit *dtInventario;
    QComboBox *cbMotivo;
    ui::Grid *DBGrid1;
    QPushButton *cxApagarDados;

    // The menu command "Sped Fiscal": modal, over the program's staging module.
    static void executa(core::TDados &dados, bookkeeping::TDadosSped &sped, ui::Telas &telas = ui::telas());

protected:
    void showEvent(QShowEvent *event) override;
    void mostraProprios() override;
    void leProprios() override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void montaGrid();

    bookkeeping::TFrmSpedSf &m_logica;
    std::unique_ptr<ui::DataSource> m_fonte;
    ui::DatasetModel *m_modelo = nullptr;
    QStringList m_lista; // the pick list of the institutions' column
};

} // namespace bookkeepingui
