// The fiscal-stock shortage window.
#include "checkout/ui/Estoque_FI_InsuficienteForm.h"

#include "checkout/Estoque_FI_Insuficiente.h"

#include "platform/base/Format.h"
#include "platform/ui/Visual.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace checkoutui {

using base::Currency;
using Itens = checkout::TfrmEstoque_FI_Insuficiente;

// Shows the sale items that are short of fiscal stock and lets the user pick a substitute for
// each. ItensCurtosModel is a read-only view straight onto the logic's itens, with no copy of its
// own, and the form writes the combo's choice into the same list. Selecting a row refills the
// combo through mostraSubstitutos; a choice updates escolhido and repaints one cell. The
// correction itself is done by the logic, whose fechar flag then closes the window.
ItensCurtosModel::ItensCurtosModel(Itens &logica, QObject *parent) : QAbstractTableModel(parent), m_logica(logica) {}

int ItensCurtosModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so a valid parent gets 0. The top level reads the live list.
    return parent.isValid() ? 0 : int(m_logica.itens.size());
}

int ItensCurtosModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ItensCurtosModel::data(const QModelIndex &index, int role) const
{
    // The row is checked against the live list, as an index may be older than the last change to
    // it.
    if (!index.isValid() || index.row() >= m_logica.itens.size())
        return {};
    const Itens::ItemCurto &i = m_logica.itens[index.row()];
    if (role == KeyRole)
        return i.codigo;
    // One place decides between the exact Currency for RawRole and the masked text for display, so
    // callers that calculate don't have to parse formatted text.
    const auto numero = [role](const Currency &v, const char *mascara) {
        return role == RawRole ? QVariant::fromValue(v) : QVariant(base::formatFloat(QString::fromLatin1(mascara), v));
    };
    // Depends on the enum keeping Qtd, QtdFiscal, Preco and Total next to each other.
    if (role == Qt::TextAlignmentRole)
        return index.column() >= Qtd && index.column() <= Total ? int(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    if (role != Qt::DisplayRole && role != RawRole)
        return {};
    switch (index.column()) {
    case Codigo:
        return i.codigo;
    case Item:
        return i.item;
    case Produto:
        return i.idProduto;
    case Descricao:
        return i.descricao;
    case Qtd:
        return numero(i.qtd, "0.000");
    case QtdFiscal:
        return numero(i.qtdFiscal, "0.000");
    case Preco:
        return numero(i.preco, ",0.00");
    case Total:
        return numero(i.total, ",0.00");
    case Substituto:
        // The item stores just the chosen code, so the description is looked up among its
        // substitutes. A code that matches none falls through to the fixed text below.
        for (const Itens::Substituto &s : i.substitutos)
            if (s.codigo == i.escolhido)
                return QStringLiteral("%1 - %2").arg(s.codigo).arg(s.descricao);
        return QStringLiteral("(nenhum com estoque fiscal)");
    }
    return {};
}

QVariant ItensCurtosModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The order must follow the Column enum, since the section number is the index into this
    // array.
    static const char *const nomes[] = {"Código", "Item", "Produto", "Descrição", "Qtd", "Estoque Fiscal", "Preço", "Total", "Substituto"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(nomes[section]) : QVariant();
}

void ItensCurtosModel::recarrega()
{
    // The rows live in the logic, so nothing is loaded here; the reset makes the views read them
    // again, and drops the selection.
    beginResetModel();
    endResetModel();
}

Estoque_FI_InsuficienteForm::Estoque_FI_InsuficienteForm(Itens &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmEstoque_FI_Insuficiente"));
    setWindowTitle(Itens::caption());
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(ui::faixaTitulo(Itens::caption(), this));
    auto *corpo = new QHBoxLayout;
    corpo->setContentsMargins(12, 12, 12, 12);
    auto *figura = new QLabel(this);
    figura->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(64, 64));
    figura->setAlignment(Qt::AlignTop);
    corpo->addWidget(figura);
    auto *direita = new QVBoxLayout;
    grade = new QTableView(this);
    grade->setObjectName(QStringLiteral("DBGrid1"));
    modelo = new ItensCurtosModel(m_logica, this);
    grade->setModel(modelo);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->verticalHeader()->hide();
    grade->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must follow the general mode above, which would otherwise overwrite it, and setModel, which
    // creates the sections.
    grade->horizontalHeader()->setSectionResizeMode(ItensCurtosModel::Descricao, QHeaderView::Stretch);
    direita->addWidget(grade);
    direita->addWidget(new QLabel(QStringLiteral("Produto com estoque fiscal para o item:"), this));
    cbSubstituto = new QComboBox(this);
    cbSubstituto->setObjectName(QStringLiteral("cbSubstituto"));
    direita->addWidget(cbSubstituto);
    corpo->addLayout(direita, 1);
    raiz->addLayout(corpo, 1);
    auto *botoes = new QHBoxLayout;
    botoes->setContentsMargins(12, 0, 12, 12);
    botoes->addStretch();
    btnCorrigir = new QPushButton(QStringLiteral("F5  Corrigir Produtos"), this);
    btnCorrigir->setObjectName(QStringLiteral("btnCorrigir"));
    btnCorrigir->setMinimumHeight(40);
    botoes->addWidget(btnCorrigir);
    raiz->addLayout(botoes);
    setMinimumSize(1000, 360);

    // The first row is selected before the signal is connected, so the combo is filled by the
    // explicit call that follows.
    if (modelo->rowCount() > 0)
        grade->selectRow(0);
    mostraSubstitutos();
    connect(grade->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { mostraSubstitutos(); });
    // activated fires for the user's choice alone; filling the combo in mostraSubstitutos
    // therefore never overwrites escolhido.
    connect(cbSubstituto, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        const int linha = grade->currentIndex().row();
        if (linha < 0 || linha >= m_logica.itens.size())
            return;
        m_logica.itens[linha].escolhido = cbSubstituto->itemData(i).toInt();
        emit modelo->dataChanged(modelo->index(linha, ItensCurtosModel::Substituto), modelo->index(linha, ItensCurtosModel::Substituto));
    });
    connect(btnCorrigir, &QPushButton::clicked, this, [this] {
        // While disabled, the button ignores a second click or F5. Afterwards the logic decides
        // whether it may be used again.
        btnCorrigir->setEnabled(false);
        ui::trata([this] { m_logica.btnCorrigirClick(); });
        btnCorrigir->setEnabled(m_logica.btnCorrigirHabilitado);
        if (m_logica.fechar)
            accept();
    });
    bindKey(Qt::Key_F5, [this] { btnCorrigir->click(); });
    bindKey(Qt::Key_Escape, [this] { reject(); });
}

void Estoque_FI_InsuficienteForm::mostraSubstitutos()
{
    cbSubstituto->clear();
    // With no current row, the first one is used; the check below covers an empty list.
    const int linha = grade->currentIndex().isValid() ? grade->currentIndex().row() : 0;
    if (linha < 0 || linha >= m_logica.itens.size())
        return;
    const Itens::ItemCurto &item = m_logica.itens[linha];
    // Description and quantity are passed in one arg call, so a percent sign followed by a digit
    // in a description can't be taken for the place of the quantity.
    for (const Itens::Substituto &s : item.substitutos)
        cbSubstituto->addItem(QStringLiteral("%1 - %2 (estoque fiscal %3)").arg(s.codigo).arg(s.descricao,
                                                                                               base::formatFloat(QStringLiteral("0.000"), s.qtdFiscal)),
                              s.codigo);
    // findData gives -1 when the chosen code isn't in the list, which leaves the combo without a
    // selection.
    cbSubstituto->setCurrentIndex(cbSubstituto->findData(item.escolhido));
}

// Returns a callable that the logic's owner can store; each call builds its own window and blocks
// until it closes.
Itens::Mostra Estoque_FI_InsuficienteForm::mostra()
{
    return [](Itens &logica) {
        Estoque_FI_InsuficienteForm janela(logica);
        janela.showModal();
    };
}

} // namespace checkoutui
