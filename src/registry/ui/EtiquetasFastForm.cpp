// Template label window: F2 search type, F3 search, F4 number of labels, Ctrl+P print, Esc asks and closes.
#include "registry/ui/EtiquetasFastForm.h"

#include "registry/EtiquetasFast.h"

#include "core/Dados.h"
#include "platform/ui/TelasMantidas.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Grid.h"
#include "platform/ui/QtDialogs.h"
#include "platform/ui/Visual.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace registryui {

// Puts a search box, print options and two grids over TfrmEtiquetasFast: typed text goes to
// BuscaProdutos, adiciona adds the chosen result, and the second grid shows the rows of
// cdsProduto. The widgets and the logic each hold a copy of the options, so leControles copies
// them to the logic before a step that needs them and mostraControles copies them back. Closing
// passes through closeEvent, which asks FormCloseQuery, and m_fechando tells reject whether that
// question was already answered.
EtiquetasFastForm::EtiquetasFastForm(registry::TfrmEtiquetasFast &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmEtiquetasFast"));
    setWindowTitle(QStringLiteral("Etiquetas"));
    // Enter has its own meaning here, handled in eventFilter: search box to results, results to
    // add, quantity to the print button.
    setEnterAsTab(false);
    m_busca = std::make_unique<ui::DataSource>(logica.qryProdutos);
    m_etiquetas = std::make_unique<ui::DataSource>(logica.cdsProduto);
    // Filled before the combo below copies it, so the index that leControles stores refers to this
    // same list.
    logica.impressoras = ui::installedPrinters();

    auto *parametros = new QGroupBox(QStringLiteral("Parametros"), this);
    auto *g = new QGridLayout(parametros);
    cbModeloEtq = new QComboBox(parametros);
    cbModeloEtq->addItems(registry::TfrmEtiquetasFast::modelos());
    cbImpressoras = new QComboBox(parametros);
    cbImpressoras->addItems(logica.impressoras);
    edtQtdeEtq = new QSpinBox(parametros);
    // The spin box clamps to this range, so a quantity of 0 set by code shows as 1.
    edtQtdeEtq->setRange(1, 9999);
    auto *tipos = new QGroupBox(QStringLiteral("[F2] - Tipo de Busca"), parametros);
    auto *ht = new QHBoxLayout(tipos);
    rgTipoBusca = new QButtonGroup(this);
    int i = 0;
    // The ids 0, 1 and 2 follow the order of the texts and are the values kept in
    // m_logica.rgTipoBusca, so reordering the texts changes what a stored type means.
    for (const char *t : {"Código de Barras", "Código", "Descrição"}) {
        auto *r = new QRadioButton(QString::fromUtf8(t), tipos);
        rgTipoBusca->addButton(r, i++);
        ht->addWidget(r);
    }
    chkVisualizar = new QCheckBox(QStringLiteral("Visualizar Impressão"), parametros);
    btnLimpar = new QPushButton(QStringLiteral("Limpar"), parametros);
    btnImprimir = new QPushButton(QStringLiteral("Imprimir"), parametros);
    g->addWidget(new QLabel(QStringLiteral("Modelos de Etiquetas"), parametros), 0, 0);
    g->addWidget(cbModeloEtq, 1, 0);
    g->addWidget(new QLabel(QStringLiteral("Impressoras"), parametros), 0, 1);
    g->addWidget(cbImpressoras, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("[F4] - Qtde Etiquetas"), parametros), 0, 2);
    g->addWidget(edtQtdeEtq, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("[CTRL + P] - Imprimir"), parametros), 0, 3);
    g->addWidget(tipos, 2, 0, 1, 2);
    g->addWidget(chkVisualizar, 2, 2);
    g->addWidget(btnLimpar, 2, 3);
    g->addWidget(btnImprimir, 1, 3);

    edtBusca = new QLineEdit(this);
    edtBusca->installEventFilter(this);
    edtQtdeEtq->installEventFilter(this);
    gridBusca = new ui::Grid(this);
    gridBusca->setDatasetModel(new ui::DatasetModel(*m_busca, this));
    gridBusca->setColumns({{QStringLiteral("CODIGO"), QStringLiteral("Cód."), 70},
                           {QStringLiteral("CODBARRA"), QStringLiteral("Cód. Barras"), 130},
                           {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 380},
                           {QStringLiteral("PR_VENDA"), QStringLiteral("Valor"), 90, false, false, QStringLiteral("#,##0.00")}});
    gridBusca->installEventFilter(this);
    auto *lista = new QGroupBox(QStringLiteral("Produtos a Serem Impressos"), this);
    auto *vl = new QVBoxLayout(lista);
    gridEtiquetas = new ui::Grid(lista);
    gridEtiquetas->setDatasetModel(new ui::DatasetModel(*m_etiquetas, this));
    gridEtiquetas->setColumns({{QStringLiteral("CODIGO"), QStringLiteral("Cód."), 70},
                               {QStringLiteral("CODBARRA"), QStringLiteral("Cód. Barras"), 130},
                               {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 330},
                               {QStringLiteral("PR_VENDA"), QStringLiteral("Valor"), 90, false, false, QStringLiteral("#,##0.00")},
                               {QStringLiteral("COLECAO"), QStringLiteral("Coleção"), 100}});
    vl->addWidget(gridEtiquetas);

    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(new QLabel(QStringLiteral("[F3] - Pesquisar"), this));
    raiz->addWidget(parametros);
    raiz->addWidget(edtBusca);
    raiz->addWidget(gridBusca, 1);
    raiz->addWidget(lista, 1);
    raiz->addWidget(new QLabel(QStringLiteral("Sair [ ESC ]"), this));
    resize(820, 640);

    // textEdited fires for typing but not for clear() or setText(), so code that empties the box
    // starts no search by itself.
    connect(edtBusca, &QLineEdit::textEdited, this, [this](const QString &t) {
        const QSignalBlocker b(edtBusca);
        // setText moves the cursor to the end; without putting it back, a letter typed in the
        // middle of the text would make the next one land at the end.
        const int pos = edtBusca->cursorPosition();
        edtBusca->setText(t.toUpper());
        edtBusca->setCursorPosition(pos);
        m_logica.BuscaProdutos(t.toUpper());
    });
    connect(rgTipoBusca, &QButtonGroup::idClicked, this, [this](int id) {
        m_logica.rgTipoBusca = id;
        edtBusca->clear();
        // The clear() above does not reach the textEdited handler, so the empty search is asked
        // for here.
        m_logica.BuscaProdutos({});
        edtBusca->setFocus();
    });
    connect(gridBusca, &QAbstractItemView::doubleClicked, this, [this] { adiciona(); });
    connect(gridEtiquetas, &QAbstractItemView::doubleClicked, this, [this] { ui::trata([this] { m_logica.excluiEtiqueta(); }); });
    connect(btnLimpar, &QPushButton::clicked, this, [this] { ui::trata([this] { m_logica.btnLimparClick(); }); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] {
        // The logic prints from its own fields, which may still hold the options from before the
        // last change on screen.
        leControles();
        ui::trata([this] { m_logica.btnImprimirClick(); });
    });
    bindKey(Qt::Key_F2, [this] {
        // Without this read, mostraControles would put back old options: with 12 typed as the
        // quantity and 1 still in the logic, F2 would reset the box to 1.
        leControles();
        m_logica.proximoTipoBusca();
        mostraControles();
        edtBusca->clear();
        edtBusca->setFocus();
    });
    bindKey(Qt::Key_F3, [this] { edtBusca->setFocus(); });
    bindKey(Qt::Key_F4, [this] { edtQtdeEtq->setFocus(); });
    // Going through the button gives the shortcut the same steps as a click, including the reading
    // of the options.
    bindKey(Qt::Key_P, Qt::ControlModifier, [this] { btnImprimir->click(); });
    bindKey(Qt::Key_Escape, [this] { close(); });
}

// Defined here because the header only forward-declares DataSource, and unique_ptr needs the full
// type to delete it.
EtiquetasFastForm::~EtiquetasFastForm() = default;

void EtiquetasFastForm::leControles()
{
    // An empty combo has index -1, so with no printer installed the logic receives -1 for
    // cbImpressoras.
    m_logica.cbModeloEtq = cbModeloEtq->currentIndex();
    m_logica.cbImpressoras = cbImpressoras->currentIndex();
    // checkedId is -1 while no button is checked; that becomes 0, the first search type.
    m_logica.rgTipoBusca = std::max(0, rgTipoBusca->checkedId());
    m_logica.chkVisualizar = chkVisualizar->isChecked();
    m_logica.edtQtdeEtq = edtQtdeEtq->value();
}

void EtiquetasFastForm::mostraControles()
{
    cbModeloEtq->setCurrentIndex(m_logica.cbModeloEtq);
    cbImpressoras->setCurrentIndex(m_logica.cbImpressoras);
    // An id without a button gives null, and the current selection then stays as it is.
    if (QAbstractButton *b = rgTipoBusca->button(m_logica.rgTipoBusca))
        b->setChecked(true);
    chkVisualizar->setChecked(m_logica.chkVisualizar);
    edtQtdeEtq->setValue(m_logica.edtQtdeEtq);
}

// Adds the current search result with the options on screen, then shows the quantity the logic
// holds afterwards, so the box and the logic agree for the next product.
void EtiquetasFastForm::adiciona()
{
    leControles();
    ui::trata([this] { m_logica.adicionaProduto(); });
    edtQtdeEtq->setValue(m_logica.edtQtdeEtq);
}

void EtiquetasFastForm::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // FormShow runs before the controls are filled, so they show the values it leaves in the
    // logic. This happens at each show, which matters for a window that is kept and shown again.
    ui::trata([this] { m_logica.FormShow(); });
    mostraControles();
}

void EtiquetasFastForm::closeEvent(QCloseEvent *event)
{
    leControles();
    // Stays false unless FormCloseQuery returns true, so a question that fails to complete leaves
    // the window open.
    bool fecha = false;
    ui::trata([&] { fecha = m_logica.FormCloseQuery(); });
    if (fecha) {
        // Set before the base reject, so that a reject() arriving during the closing goes to the
        // base and not back into close().
        m_fechando = true;
        event->accept();
        ui::Form::reject();
    } else {
        event->ignore();
    }
}

// Before the close question is answered, a reject() becomes close() and so reaches closeEvent;
// after a yes it ends the window directly.
void EtiquetasFastForm::reject()
{
    if (m_fechando)
        ui::Form::reject();
    else
        close();
}

bool EtiquetasFastForm::eventFilter(QObject *watched, QEvent *event)
{
    // The selection waits for the event loop because a mouse click that gives the focus goes on to
    // place the cursor, which would undo a selection made at once.
    if (watched == edtBusca && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, edtBusca, &QLineEdit::selectAll); // entering the box selects its text
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (watched == edtBusca) {
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                gridBusca->setFocus();
                return true;
            }
            // The arrows move the result list while the focus stays in the search box, so the user
            // can go on typing. The key is consumed even when the query is closed, but the dataset
            // is then left alone.
            if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
                ui::trata([&] {
                    if (m_logica.qryProdutos.active())
                        k->key() == Qt::Key_Up ? m_logica.qryProdutos.prior() : m_logica.qryProdutos.next();
                });
                return true;
            }
            // Only printable characters are tested against the search type. Backspace carries a
            // control character as its text and the cursor keys carry none, so editing keys pass.
            if (!k->text().isEmpty() && k->text().at(0).isPrint() && !m_logica.aceitaTecla(k->text().at(0)))
                return true;
        } else if (watched == gridBusca && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            // Together with Enter in the search box this makes two presses: the first enters the
            // results, the second adds the current row.
            adiciona();
            return true;
        } else if (watched == edtQtdeEtq && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            btnImprimir->setFocus();
            return true;
        }
    }
    return ui::Form::eventFilter(watched, event);
}

void EtiquetasFastForm::executa(core::TDados &dados, ui::Telas &telas)
{
    // A window stored by mantem is shown again with its own logic; the pair below is built only
    // when there is none.
    if (EtiquetasFastForm *mantida = ui::mantida<EtiquetasFastForm>()) {
        telas.modal(*mantida);
        return;
    }
    registry::TfrmEtiquetasFast logica(dados);
    // Declared after the logic, so it is destroyed first and its reference to the logic stays
    // valid to the end.
    EtiquetasFastForm form(logica, telas.dono());
    telas.modal(form);
}

void EtiquetasFastForm::mantem(core::TDados &dados, ui::TelasMantidas &mantidas)
{
    // The form holds a reference to this object, so it lives on the heap: moving the unique_ptr
    // hands over ownership without changing the address, and the two are handed over as a pair.
    auto logica = std::make_unique<registry::TfrmEtiquetasFast>(dados);
    auto form = std::make_unique<EtiquetasFastForm>(*logica);
    mantidas.mantem(std::move(logica), std::move(form));
}

} // namespace registryui
