// The people list window (TfrmPessoas, "Contatos"): embedded in the main window, search box,
// role and status tabs, the grid, and the buttons that open the person editor.
#pragma once

#include "registry/ui/ListaCadastroForm.h"
#include "platform/ui/Telas.h"

#include <memory>

namespace core {
class TDados;
}
namespace registry {
class TfrmPessoas;
}
namespace ui {
class DataSource;
class DatasetModel;
class Edit;
class Grid;
} // namespace ui
class QGroupBox;
class QPushButton;
class QTabBar;

namespace registryui {

class PessoasForm : public ListaCadastroForm {
    Q_OBJECT
public:
    explicit PessoasForm(core::TDados &dados, QWidget *parent = nullptr);
    ~PessoasForm() override;

    registry::TfrmPessoas &logica() const { return *m_logica; }

    // The menu command: the one embedded instance, made the first time and shown again after.
    static void executa(core::TDados &dados, ui::Telas &telas = ui::telas());

    QTabBar *TabSet1, *TabSet2;
    QPushButton *cxNovo, *cxAlterar, *cxImprimir, *cxAtualizar, *cxSair;

protected:
    bool formKeyDown(QKeyEvent *event) override;

private:
    void mostraEstado() override;
    void editor(bool novo);

    std::unique_ptr<registry::TfrmPessoas> m_logica;
    core::TDados &m_dados;
};

} // namespace registryui
