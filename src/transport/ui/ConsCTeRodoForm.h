// The road CT-e list's window ("CTe"): the status tabs, the period and search box, the list with
// its key and the sum of VALOR_SERVICO, and the F2-F11 buttons over TConsCTeRodo; F2 and F3
// open the entry window TfrmCadCTe. Embedded in the
// main window under the menu item MnCTE.
#pragma once

#include "platform/ui/Form.h"
#include "transport/ConsCTeRodo.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTabWidget;
class QTableWidget;

namespace core {
class TDados;
}
namespace ui {
class TabelaComandos;
class Telas;
} // namespace ui

namespace transportui {

class ConsCTeRodoForm : public ui::Form {
    Q_OBJECT
public:
    ConsCTeRodoForm(core::TDados &dados, transport::TdmCTe &dm, QWidget *parent = nullptr);

    static ConsCTeRodoForm *executa(core::TDados &dados, ui::Telas &telas);
    static void registraComando(ui::TabelaComandos &tabela, core::TDados &dados);

    // The list again, as the filter of the controls says.
    void filtra();
    // The title click on column `coluna`: the same column flips the direction, another sorts ascending.
    void clicaColuna(int coluna);
    int codigoAtual() const;

    // "F2 | Novo" and "F3 | Alterar": the entry window, modal, then the list again.
    void novo();
    void alterar();
    void cancelar();
    // "F5 | Inutilizar" and "F8 | CCe": their tab of the events' panel, alone; its "Enviar" acts.
    void inutilizar();
    void recuperar();
    void imprimir();
    void cce();
    void whats();
    void email();
    void relatorio();

    QTabBar *abas;
    QDateEdit *dtInicial, *dtFinal;
    QLineEdit *edtLocalizar, *edtChave;
    QTableWidget *grade;
    QLabel *lblTotal, *lblLocalizar;
    // The events' panel: "Inutilizar CT-e" (F5) and "Carta de Correção" (F8), one at a time.
    QTabWidget *pnlEventos;
    QLineEdit *edtAno, *edtModelo, *edtSerie, *edtNumInicial, *edtNumFinal, *edtJustificativa;
    QTableWidget *grdCarta;
    QPushButton *btnEnviarInutilizacao, *btnFecharInutilizacao, *btnEnviarCCe, *btnFecharCCe;
    QPushButton *btnNovo, *btnAlterar, *btnCancelar, *btnInutilizar, *btnRecuperar, *btnImprimir, *btnCCe, *btnEmail, *btnRelatorio, *btnWhats, *btnFechar;

private:
    void porAba();
    void montaPainel();
    void mostraAba(int aba);
    void enviaInutilizacao();
    void leCarta();
    void enviaCCe();

    core::TDados &m_dados;
    transport::TdmCTe &m_dm;
    transport::TConsCTeRodo m_logica;
    transport::FiltroCTeRodo m_filtro;
    bool m_editar = false, m_incluir = false;
    int m_cteDaCarta = 0; // the CT-e whose letter the panel shows
};

} // namespace transportui
