// The fiscal-stock shortage window: the picture, the read-only list of short items, the
// substitute chosen for the current item and "F5  Corrigir Produtos", over
// TfrmEstoque_FI_Insuficiente.
#pragma once

#include "checkout/Estoque_FI_Insuficiente.h"
#include "platform/ui/Form.h"

#include <QAbstractTableModel>

namespace checkout {
class TfrmEstoque_FI_Insuficiente;
}
class QComboBox;
class QPushButton;
class QTableView;

namespace checkoutui {

// The short items: code, item, product, description, quantity, fiscal stock, price, total and
// the substitute chosen.
class ItensCurtosModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Codigo, Item, Produto, Descricao, Qtd, QtdFiscal, Preco, Total, Substituto, ColumnCount };
    static constexpr int KeyRole = Qt::UserRole;     // VENDAS_DETALHE.CODIGO
    static constexpr int RawRole = Qt::UserRole + 1; // numbers as Currency

    explicit ItensCurtosModel(checkout::TfrmEstoque_FI_Insuficiente &logica, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void recarrega();

private:
    checkout::TfrmEstoque_FI_Insuficiente &m_logica;
};

class Estoque_FI_InsuficienteForm : public ui::Form {
    Q_OBJECT
public:
    explicit Estoque_FI_InsuficienteForm(checkout::TfrmEstoque_FI_Insuficiente &logica, QWidget *parent = nullptr);

    // The shortage check's dialog shown with this window.
    static checkout::TfrmEstoque_FI_Insuficiente::Mostra mostra();

    QTableView *grade;
    ItensCurtosModel *modelo;
    QComboBox *cbSubstituto;
    QPushButton *btnCorrigir;

private:
    void mostraSubstitutos();

    checkout::TfrmEstoque_FI_Insuficiente &m_logica;
};

} // namespace checkoutui
