// The sale-closing window, "Forma de Pagamento", over TfrmFechaVenda: the payment page (customer,
// price table, discount and surcharge, payment grid, CPF, observations, bill split) and the
// finish page (F3 to F6). Registered as the sale screen's closing by instala().
#pragma once

#include "platform/ui/Form.h"

#include <QAbstractTableModel>

namespace checkout {
class TfrmFechaVenda;
}
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTableView;

namespace checkoutui {

// The payment grid: one row per payment row of the sale; "Valor" is the only editable column.
class PagamentosModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Tecla, Forma, Valor, Atalho, ColumnCount };
    static constexpr int KeyRole = Qt::UserRole;     // VENDAS_FPG.CODIGO
    static constexpr int RawRole = Qt::UserRole + 1; // the value as Currency

    explicit PagamentosModel(checkout::TfrmFechaVenda &logica, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    // The rows read again from the logic.
    void recarrega();

signals:
    void valorGravado();

private:
    checkout::TfrmFechaVenda &m_logica;
    qsizetype m_linhas = 0; // the rows the view knows
};

class FechaVendaForm : public ui::Form {
    Q_OBJECT
public:
    explicit FechaVendaForm(checkout::TfrmFechaVenda &logica, QWidget *parent = nullptr);
    ~FechaVendaForm() override;

    // Makes this window the sale screen's closing and the shortage dialog's window.
    static void instala();

    QStackedWidget *paginas;
    QLabel *lblTitulo;
    QWidget *pnlCliente, *pnlTabela, *pnlDesconto, *pnlAcrescimo, *pnlRateio, *pnlPagamento, *pnlEndereco;
    QLineEdit *edtNome;
    QListWidget *lstClientes;
    QComboBox *cbTabela;
    QLabel *lblSubtotal;
    QLineEdit *edtPercentual, *edtDesconto, *edtPercAcrescimo, *edtAcrescimo;
    QTableView *grade;
    PagamentosModel *modelo;
    QLabel *lblTotal, *lblRestante, *lblTroco, *lblPorPessoa;
    QLineEdit *edtCPF;
    QPlainTextEdit *edtObservacoes;
    QSpinBox *spnDividir;
    QPushButton *btnConcluir, *btnCancelar;
    QCheckBox *chkEndereco, *chkEntrega;
    QPushButton *btnF3, *btnF4, *btnF5, *btnF6;
    QProgressBar *progresso;

    // Shows the logic's state.
    void atualiza();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void montaPagamento(QWidget *pagina);
    void montaFinaliza(QWidget *pagina);
    void ligaTeclas();
    void executa(const std::function<void()> &acao);
    void aplicaFoco();
    void tentaFechar();

    checkout::TfrmFechaVenda &m_logica;
    bool m_atualizando = false;
};

} // namespace checkoutui
