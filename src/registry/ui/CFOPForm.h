// The CFOP screen (TfrmCFOP, "CFOP"): the shipped codes listed with their status tabs, edited
// only; and the ICMS help window (TFrmTabela, "Informações ICMS") of the product screen.
#pragma once

#include "registry/ui/CadastroForm.h"
#include "platform/ui/Telas.h"

namespace core {
class TDados;
}
namespace registry {
class TfrmCFOP;
}
class QComboBox;
class QPlainTextEdit;
class QTabBar;

namespace registryui {

class CFOPForm : public CadastroForm {
    Q_OBJECT
public:
    explicit CFOPForm(registry::TfrmCFOP &logica, QWidget *parent = nullptr);

    QTabBar *TabSet1;
    QComboBox *cbOperacao, *cbTipo;

    // The menu command: the screen, modal, released when it closes.
    static void executa(core::TDados &dados, ui::Telas &telas = ui::telas());

private:
    void mostraEscolhas();

    registry::TfrmCFOP &m_cfop;
};

// The ICMS help: one read-only text filling the window, shown without blocking so it can be read
// while the product is edited; Esc closes it.
class TabelaForm : public ui::Form {
    Q_OBJECT
public:
    explicit TabelaForm(QWidget *parent = nullptr);

    QPlainTextEdit *Memo1;

    // The one instance of the run, made on first use and shown again (raised) after.
    static TabelaForm *mostra(QWidget *dono = nullptr);

protected:
    bool formKeyDown(QKeyEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace registryui
