// The sale screen's window (TFrmPDV, "PDV"): borderless and maximised, a page control with the
// counter, tables and delivery pages and their entry rows, the key labels, the status bar and
// the top bar. It shows the logic's fields and hands every key and edit to the logic.
#pragma once

#include "sale/ui/GradeMesas.h"

#include "platform/ui/Form.h"
#include "platform/ui/Telas.h"

#include <QMap>
#include <QVector>

#include <array>
#include <memory>

namespace core {
class TDados;
class TDMEstoque;
} // namespace core
namespace sale {
class TFrmPDV;
}
namespace ui {
class DataSource;
class Edit;
struct GridColumn;
class Grid;
class Memo;
} // namespace ui
class QLabel;
class QModelIndex;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QWidget;

namespace saleui {

class PDVForm : public ui::Form {
    Q_OBJECT
public:
    explicit PDVForm(sale::TFrmPDV &logica, QWidget *parent = nullptr);
    ~PDVForm() override;

    sale::TFrmPDV &logica() { return m_logica; }

    QTabWidget *PageControl;
    // Per page (counter, tables, delivery): the tab, the entry panel and its fields.
    std::array<QWidget *, 3> abas{}, paineis{};
    std::array<QLineEdit *, 3> edtProduto{}, edtQtd{}, edtPreco{};
    std::array<QLabel *, 3> lblTotal{};
    std::array<ui::Grid *, 3> DBGrid{}, DBGridBusca{};
    QLineEdit *edtOBSR, *edtObsD;
    ui::Edit *edtFone;
    // The delivery page's items and "Observações" pages; the notes' memo.
    QTabWidget *pgcDelivery;
    ui::Memo *DBMemoObs;
    QLabel *DBText1, *lblGeral, *lblGeralD, *lbl_StatusCaixa, *lblOcioso, *lblCliente, *lblEndereco;
    GradeMesas *DBCtrlGrid1;
    ui::Grid *DBGridClie;
    QPushButton *btnOpcoes, *btnFechar, *btnMinimizar, *btnCadProduto;
    std::array<QLabel *, 4> paineisStatus{};
    // The key labels by name ("btnFinaliza" ...).
    QMap<QString, QLabel *> labels;

    // Shows every field of the logic.
    void aplica();
    // The F1 menu (built each time it opens).
    void mostraOpcoes();

    // Gives the panel a window region of a rounded rectangle over its full size, with corners of
    // `raio` pixels.
    static void ArredondaPainel(QWidget *painel, int raio);

    // The sale screen for the back office's commands: created, shown modally, released.
    static void executa(core::TDados &dados, core::TDMEstoque &estoque, ui::Telas &telas = ui::telas());

protected:
    bool formKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *obj, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // A double click on the background chooses its picture.
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QWidget *montaPagina(int i, const QString &caption);
    QWidget *montaLabels();
    void leCampos();
    void aplicaCampos();
    int paginaDe(QObject *obj) const;
    void instalaJanelas();
    void editaProdutoDoItem();
    // A click (or double click) on a table of the tables page.
    void mesaClicada(const QModelIndex &indice, bool duplo);

    sale::TFrmPDV &m_logica;
    std::vector<std::unique_ptr<ui::DataSource>> m_fontes;
    QTimer *m_relogio = nullptr;
    QTimer *m_inatividade = nullptr; // the inactivity lock's tick, while the logic wants it
    bool m_aplicando = false;
    bool m_lancando = false;
    bool m_saindoFone = false;
    bool m_repintar = false;
};

// A read-only list grid of the sale screens over `fonte`: whole rows selected, Enter kept.
ui::Grid *grade(ui::DataSource &fonte, QWidget *pai, const char *nome, const QVector<ui::GridColumn> &colunas);

// TfrmSerial: the serial prompt ("Serial"); the typed serial, or none when left with Esc.
std::optional<QString> pedeSerial(QWidget *dono);

} // namespace saleui
