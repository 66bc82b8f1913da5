// The NF-e list's window ("Nota Fiscal Eletrônica"): period, client and search box, the status
// tabs, the notes with the items of the selected one, the F2-F12 buttons, and the overlay with
// the voiding, month-close and correction-letter pages; each control hands its event to one
// handler of TfrmConsNFe.
#pragma once

#include "fiscal/ConsNFe.h"
#include "fiscal/ui/ListaDocumentosForm.h"
#include "platform/ui/Extensoes.h"

#include <functional>
#include <memory>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTabBar;

namespace core {
class TDados;
}

namespace ui {
class DataSource;
class DatasetModel;
class Edit;
class Grid;
class TabelaComandos;
class Telas;
} // namespace ui

namespace fiscalui {

class CadNFeForm;

class ConsNFeForm : public ListaDocumentosForm {
    Q_OBJECT
public:
    ConsNFeForm(core::TDados &dados, fiscal::TdmNFe &nfe, QWidget *parent = nullptr);
    ~ConsNFeForm() override;

    // Opens the screen embedded in the main window, one instance.
    static ConsNFeForm *executa(core::TDados &dados, ui::Telas &telas);
    // The screen's command: "MnNFe" (menu and the "NFe" button) embedded.
    static void registraComando(ui::TabelaComandos &tabela, core::TDados &dados);
    fiscal::TfrmConsNFe &logica() { return *m_logica; }

    // What other libraries add to the window: each gets the window and its command bar (added
    // after the other command buttons).
    static ui::Extensoes<ConsNFeForm &, QHBoxLayout &> &extensoes();
    core::TDados &dados() { return m_dados; }

    // The editor's controls as the list's status table sets them when it opens a note.
    static void aplicaEstadoEdicao(CadNFeForm &editor, const fiscal::TfrmConsNFe::EstadoEdicao &estado);

    enum Pagina { Lista, Inutilizar, Fechamento, Carta };

    QPushButton *btnFiltrar, *btnBuscaCliente;
    QComboBox *cbCliente;
    QLineEdit *edtReferencia;
    QGroupBox *grpLocalizar;
    QStackedWidget *paginas;
    ui::Grid *grdNFe, *grdItens;
    QLineEdit *edtChave;
    QLabel *lblTotal;
    QPushButton *btnNovo, *btnAlterar, *btnCancelar, *btnInutilizar, *btnRecuperar, *btnImprimir, *btnCCe, *btnEmail,
        *btnRelatorio, *btnWhats, *btnFecharMes, *btnFechar;
    // The month-close page "Finalizar Mês Fiscal".
    QLineEdit *edtEmailContador, *edtArquivo, *edtCaminhoRelatorio;
    QProgressBar *pbFechamento;
    QPushButton *btnGerar, *btnEnviarEmail, *btnSairMes;
    // The correction-letter page.
    QPlainTextEdit *memCorrecao;
    QLabel *lblSequencia;
    ui::Grid *grdCartas;
    QPushButton *btnEnviarCarta, *btnFecharCarta;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *montaFiltros();
    QWidget *montaLista();
    QWidget *montaInutilizacao();
    QWidget *montaFechamento();
    QWidget *montaCarta();
    void montaBotoes(QHBoxLayout *barra);
    void carregaClientes();
    void abreEditor(bool novo);
    void abreInutilizacao();
    void abreFechamento();
    void abreCarta();
    fiscal::TfrmConsNFe::FechamentoMes fechamento() const;
    fiscal::ListaDocumentos &documentos() override { return *m_logica; }
    void mostraEstado() override { aplica(); }
    void aplica();

    std::unique_ptr<fiscal::TfrmConsNFe> m_logica;
    core::TDados &m_dados;
    std::unique_ptr<ui::DataSource> m_fonte, m_fonteItens, m_fonteCartas;
    ui::DatasetModel *m_modelo = nullptr;
    bool m_aplicando = false;
};

} // namespace fiscalui
