// The NFC-e screen's grouping page.
#include "fiscal/ui/NFCeAgruparPagina.h"

#include "platform/base/Format.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Grid.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fiscalui {

using fiscal::TNFCeAgrupar;
using namespace Qt::StringLiterals;

// Lets the user gather several documents by type and number, shows them with their total and
// transmits them together. The page is a plain widget, so it runs its logic through the m_executa
// function it is given and copies its own fields with le(). After each action mostra() brings the
// total up to date. The owner is told of a transmission through aoGravar and of the exit through
// aoSair, and calls abrir() each time the page is to start afresh.
NFCeAgruparPagina::NFCeAgruparPagina(core::TDados &dados, fiscal::TdmNFe &nfe, fiscal::TfrmNFCe &nfce,
                                     std::function<void(const std::function<void()> &)> executa, QWidget *parent)
    : QWidget(parent), m_logica(dados, nfe, nfce), m_executa(std::move(executa))
{
    setObjectName(u"pgAgrupar"_s);
    m_fonte = std::make_unique<ui::DataSource>(m_logica.qryDocumentos);
    m_modelo = new ui::DatasetModel(*m_fonte, this);

    auto *grupo = new QGroupBox(u"Importar Documentos"_s, this);
    auto *linha = new QHBoxLayout;
    cbTipo = new QComboBox(grupo);
    cbTipo->setObjectName(u"cbTipo"_s);
    cbTipo->addItems({TNFCeAgrupar::tipoOrcamento(), TNFCeAgrupar::tipoPedido()});
    edtNumero = new QLineEdit(grupo);
    edtNumero->setObjectName(u"edtNumero"_s);
    btnAdicionar = new QPushButton(u"Adicionar"_s, grupo);
    btnAdicionar->setObjectName(u"btnAdicionar"_s);
    linha->addWidget(new QLabel(u"Tipo"_s, grupo));
    linha->addWidget(cbTipo);
    linha->addWidget(new QLabel(u"Numero"_s, grupo));
    linha->addWidget(edtNumero);
    linha->addWidget(btnAdicionar);
    linha->addStretch();

    grdDocumentos = new ui::Grid(grupo);
    grdDocumentos->setObjectName(u"grdDocumentos"_s);
    grdDocumentos->setDatasetModel(m_modelo);
    grdDocumentos->setReadOnly(true);
    grdDocumentos->setColumns({ui::GridColumn(u"TIPO"_s, u"Tipo"_s, 140, false, true),
                               ui::GridColumn(u"NUMERO"_s, u"Número"_s, 100, false, true),
                               ui::GridColumn(u"TOTAL"_s, u"Total"_s, 110, false, true, u",0.00"_s)});
    // With the filter installed, the page sees the grid's keys before the grid does, which lets
    // Delete remove a document.
    grdDocumentos->installEventFilter(this);
    lblTotal = new QLabel(grupo);
    lblTotal->setObjectName(u"lblTotalDocumentos"_s);
    lblTotal->setStyleSheet(u"QLabel { font-weight: bold; font-size: 12pt; }"_s);
    btnTransmitir = new QPushButton(u"Transmitir"_s, grupo);
    btnTransmitir->setObjectName(u"btnTransmitirAgrupada"_s);
    btnSair = new QPushButton(u"Sair"_s, grupo);
    btnSair->setObjectName(u"btnSairAgrupar"_s);
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(lblTotal);
    rodape->addStretch();
    rodape->addWidget(btnTransmitir);
    rodape->addWidget(btnSair);

    auto *v = new QVBoxLayout(grupo);
    v->addLayout(linha);
    v->addWidget(grdDocumentos, 1);
    v->addLayout(rodape);
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(grupo);

    connect(btnAdicionar, &QPushButton::clicked, this, [this] {
        // Copying the fields and adding the document form one action: le() must come first, as
        // Adicionar takes no arguments. The total is redrawn after it, so it counts the new
        // document.
        m_executa([this] {
            le();
            m_logica.Adicionar();
        });
        mostra();
    });
    // Enter in the number field acts as the button, so several numbers can be typed one after
    // another without the mouse.
    connect(edtNumero, &QLineEdit::returnPressed, btnAdicionar, &QPushButton::click);
    connect(btnTransmitir, &QPushButton::clicked, this, [this] {
        // Off during the transmission, so that a second click cannot send the same group again
        // while the first is running.
        btnTransmitir->setEnabled(false);
        m_executa([this] {
            m_logica.Transmitir();
            // Called inside the same action and after Transmitir, so an exception there skips the
            // notice. The callback is optional, and calling an empty std::function would throw.
            if (aoGravar)
                aoGravar();
        });
        btnTransmitir->setEnabled(true);
        mostra();
    });
    connect(btnSair, &QPushButton::clicked, this, [this] {
        if (aoSair)
            aoSair();
    });
    mostra();
}

NFCeAgruparPagina::~NFCeAgruparPagina() = default;

void NFCeAgruparPagina::abrir()
{
    // The logic is reset first, so that mostra() below reads the total of the newly opened state
    // and not of the previous group.
    m_executa([this] { m_logica.Abrir(); });
    // Index 0 is the type from tipoOrcamento(), the first one added in the constructor.
    cbTipo->setCurrentIndex(0);
    edtNumero->clear();
    mostra();
    edtNumero->setFocus();
}

void NFCeAgruparPagina::le()
{
    // The combo box was filled with the logic's own type names, so its text can be handed back
    // without translating an index.
    m_logica.Tipo = cbTipo->currentText();
    m_logica.Numero = edtNumero->text();
}

void NFCeAgruparPagina::mostra()
{
    lblTotal->setText(u"TOTAL  |  "_s + base::formatFloat(u",0.00"_s, m_logica.Total()));
}

bool NFCeAgruparPagina::eventFilter(QObject *watched, QEvent *event)
{
    // The order of the tests matters: the cast to QKeyEvent is valid only once the type is known
    // to be KeyPress.
    if (watched == grdDocumentos && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        m_executa([this] { m_logica.Excluir(); });
        mostra();
        // Returning true ends the event here, so the grid does not handle Delete as well; other
        // events go on to the base class.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace fiscalui
