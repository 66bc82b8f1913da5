// The product history's window.
#include "purchase/ui/HistoricoProdutoForm.h"

#include "purchase/HistoricoProduto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace purchaseui {

// Lets the user choose a product and an optional period and prints that product's history. The
// window borrows its logic by reference: executa creates both, runs FormShow to load the state and
// then shows the window modally. Choices go to the logic through executaHandler, readState copies
// the period in, and applyState fills the pickers and dates from the logic.
HistoricoProdutoForm::HistoricoProdutoForm(purchase::TfrmHistoricoProduto &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmHistoricoProduto"));
    setWindowTitle(QStringLiteral("Histórico de Produtos"));
    auto *v = new QVBoxLayout(this);
    auto *f = new QFormLayout;
    cbCodigo = new QComboBox(this);
    cbReferencia = new QComboBox(this);
    cbDescricao = new QComboBox(this);
    f->addRow(QStringLiteral("Código"), cbCodigo);
    f->addRow(QStringLiteral("Referência"), cbReferencia);
    f->addRow(QStringLiteral("Descrição"), cbDescricao);
    v->addLayout(f);
    // The three pickers stay on one product.
    for (QComboBox *c : {cbCodigo, cbReferencia, cbDescricao})
        connect(c, &QComboBox::activated, this, [this, c](int i) {
            // Each item carries the product's code as its data, so any of the pickers can name the
            // product. The activated signal comes only from the user's choice, so applyState
            // setting the index does not call back here.
            executaHandler([this, c, i] { m_logica.EscolheProduto(c->itemData(i).toInt()); });
        });
    auto *periodo = new QHBoxLayout;
    ckPeriodo = new QCheckBox(QStringLiteral("Informar Periodo de"), this);
    dtInicio = new QDateEdit(this);
    dtFim = new QDateEdit(this);
    for (QDateEdit *d : {dtInicio, dtFim}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    connect(dtInicio, &QDateEdit::editingFinished, this, [this] { executaHandler([this] { m_logica.SaiDataInicio(); }); });
    periodo->addWidget(ckPeriodo);
    periodo->addWidget(dtInicio);
    periodo->addWidget(new QLabel(QStringLiteral("até"), this));
    periodo->addWidget(dtFim);
    periodo->addStretch();
    v->addLayout(periodo);
    auto *barra = new QHBoxLayout;
    auto *imprimir = new QPushButton(QStringLiteral("F4 | Imprimir"), this);
    auto *sair = new QPushButton(QStringLiteral("Esc | Sair"), this);
    connect(imprimir, &QPushButton::clicked, this, [this] {
        // Taking focus from a date box makes it emit editingFinished, so SaiDataInicio runs before
        // printing. F4 needs this, since click() does not move the focus.
        ckPeriodo->setFocus();
        executaHandler([this] { m_logica.Imprimir(); });
    });
    connect(sair, &QPushButton::clicked, this, &QDialog::reject);
    barra->addStretch();
    barra->addWidget(imprimir);
    barra->addWidget(sair);
    v->addLayout(barra);
    bindKey(Qt::Key_F4, [imprimir] { imprimir->click(); });
    bindKey(Qt::Key_Escape, [this] { reject(); });
    resize(560, 230);
}

void HistoricoProdutoForm::readState()
{
    if (!m_mostrado)
        return;
    // While applyState is writing, some controls still hold old values, and reading them would put
    // those back into the logic.
    if (m_mostrando)
        return;
    m_logica.periodo = ckPeriodo->isChecked();
    m_logica.dataInicio = dtInicio->date();
    m_logica.dataFim = dtFim->date();
}

void HistoricoProdutoForm::applyState()
{
    m_mostrado = true;
    m_mostrando = true;
    const auto enche = [this](QComboBox *c, const std::vector<std::pair<int, QString>> &l) {
        // The items are rebuilt only when their number differs from the list's, so the usual
        // refresh just moves the selection.
        if (c->count() != int(l.size())) {
            c->clear();
            for (const auto &[codigo, texto] : l)
                c->addItem(texto, codigo);
        }
        // findData gives -1 for a product not in the list; qMax turns that into 0, the first item.
        c->setCurrentIndex(qMax(0, c->findData(m_logica.produto)));
    };
    enche(cbCodigo, m_logica.codigos);
    enche(cbReferencia, m_logica.referencias);
    enche(cbDescricao, m_logica.descricoes);
    ckPeriodo->setChecked(m_logica.periodo);
    dtInicio->setDate(m_logica.dataInicio);
    dtFim->setDate(m_logica.dataFim);
    m_mostrando = false;
}

void HistoricoProdutoForm::executa(core::TDados &dados, QWidget *pai)
{
    // Declared before the window so that it is destroyed after it, as the window holds a
    // reference.
    purchase::TfrmHistoricoProduto logica(dados);
    HistoricoProdutoForm janela(logica, pai);
    janela.executaHandler([&] { logica.FormShow(); });
    janela.showModal();
}

} // namespace purchaseui
