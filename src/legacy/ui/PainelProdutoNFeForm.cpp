// The NF-e screen's product panel: each control hands its event to one handler of the logic and
// shows the logic's state again.
#include "legacy/ui/PainelProdutoNFeForm.h"

#include "legacy/PainelProdutoNFe.h"

#include "core/DMEstoque.h"
#include "fiscal/CadNFe.h"
#include "fiscal/ui/CadNFeForm.h"

#include "platform/base/Currency.h"
#include "platform/base/Error.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormMensagem.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Visual.h"

#include <QHBoxLayout>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace legacyui {

using Foco = legacy::TPainelProdutoNFe::Foco;

namespace {

// The rows by their real stock: the selected row sky blue, no stock grey, negative stock cream
// with grey text, the rest the window's colour; "Verdana" 10.
class CorDoEstoque : public QStyledItemDelegate {
public:
    explicit CorDoEstoque(ui::Grid *grade) : QStyledItemDelegate(grade), m_grade(grade) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->font = QFont(QStringLiteral("Verdana"), 10);
        ui::DatasetModel *m = m_grade->datasetModel();
        // The index belongs to the grid's proxy, whose row order can differ from the dataset's.
        // Without mapping it back, the colour would come from another product's stock.
        const int linha = m_grade->proxy()->mapToSource(index).row();
        const int c = m ? m->columnOf(QStringLiteral("QTD_ATUAL")) : -1;
        const QVariant v = c < 0 ? QVariant() : m->data(m->index(linha, c), Qt::EditRole);
        // The stock is used exactly when the model delivers a Currency, and converted through
        // double otherwise. A missing column or empty value converts to 0 and is coloured as no
        // stock.
        const base::Currency estoque = v.metaType() == QMetaType::fromType<base::Currency>() ? v.value<base::Currency>()
                                                                                            : base::Currency::fromDouble(v.toDouble());
        QColor fundo = option->palette.color(QPalette::Base), texto = Qt::black;
        // Selection is tested first and hides the stock colour: a selected product with negative
        // stock is blue with black text.
        if (option->state & QStyle::State_Selected)
            fundo = QColor(166, 202, 240);
        else if (estoque == base::Currency())
            fundo = QColor(128, 128, 128);
        else if (estoque < base::Currency()) {
            fundo = QColor(255, 251, 240);
            texto = QColor(128, 128, 128);
        }
        option->state &= ~QStyle::State_Selected; // the colours above stand for the selection
        option->backgroundBrush = fundo;
        option->palette.setColor(QPalette::Text, texto);
    }

private:
    ui::Grid *m_grade;
};

QLineEdit *caixa(const QString &nome, const QString &texto, QWidget *pai)
{
    auto *e = new QLineEdit(texto, pai);
    e->setObjectName(nome);
    return e;
}

} // namespace

// The stock module has to exist before the logic, which is given a reference to it. Members are
// initialised in the order the class declares them, not in the order written here, so that
// declaration order must be kept.
PainelProdutoNFeForm::PainelProdutoNFeForm(fiscalui::CadNFeForm &tela, QVBoxLayout &corpo)
    : QGroupBox(QStringLiteral("Dados do produto"), &tela), m_tela(tela), m_estoque(std::make_unique<core::TDMEstoque>(tela.dados())),
      m_logica(std::make_unique<legacy::TPainelProdutoNFe>(tela.dados(), *m_estoque, tela.logica()))
{
    setObjectName(QStringLiteral("GrpBxDadosProduto"));
    // Enter is the panel's own: it confirms the product, the quantity and the price.
    ui::Form::setEnterAsTab(this, false);
    legacy::TPainelProdutoNFe &l = *m_logica;
    // The data core's notice, then the typed text selected for the next try.
    l.produtoNaoEncontrado = [this](const QString &) {
        ui::TFormMensagem::MostrarMensagem(QStringLiteral("PRODUTO NÃO ENCONTRADO"));
        EdtProdutoP->setFocus();
        EdtProdutoP->selectAll();
    };
    l.leCabecalho = [this] { m_tela.leCabecalho(); };
    l.itemIncluido = [this](int) { m_tela.atualiza(); };

    auto *grupoProduto = new QGroupBox(QStringLiteral("F12  Código | Código de Barras | Descrição | Referência"), this);
    EdtProdutoP = caixa(QStringLiteral("EdtProdutoP"), QString(), grupoProduto);
    EdtProdutoP->setMaxLength(legacy::TPainelProdutoNFe::kTamanhoProduto);
    (new QHBoxLayout(grupoProduto))->addWidget(EdtProdutoP);
    auto *grupoQtd = new QGroupBox(QStringLiteral("Quantidade e Preço"), this);
    edtQtdP = caixa(QStringLiteral("edtQtdP"), QStringLiteral("1"), grupoQtd);
    edtPrecoP = caixa(QStringLiteral("edtPrecoP"), QStringLiteral("0,00"), grupoQtd);
    // The user cannot type a price here; it is filled from the logic by mostra. The box still
    // takes the focus and its Enter, which adds the item.
    edtPrecoP->setReadOnly(true);
    lblTotalP = new QLabel(QStringLiteral("0,00"), grupoQtd);
    lblTotalP->setObjectName(QStringLiteral("lblTotalP"));
    lblTotalP->setMinimumWidth(90);
    lblTotalP->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *lq = new QHBoxLayout(grupoQtd);
    lq->addWidget(edtQtdP);
    lq->addWidget(edtPrecoP);
    lq->addWidget(lblTotalP);
    auto *linha = new QHBoxLayout(this);
    linha->addWidget(grupoProduto, 3);
    linha->addWidget(grupoQtd, 2);
    corpo.insertWidget(1, this);

    // The search list on the "Itens" tab, above the note's items.
    m_fonte = std::make_unique<ui::DataSource>(l.qryPesqProd());
    QWidget *abaItens = tela.pgCentro->widget(0);
    DBGridBuscaP = new ui::Grid(abaItens);
    DBGridBuscaP->setObjectName(QStringLiteral("DBGridBuscaP"));
    DBGridBuscaP->setDatasetModel(new ui::DatasetModel(*m_fonte, DBGridBuscaP));
    DBGridBuscaP->setColumns({ui::GridColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"), 70),
                              ui::GridColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 360),
                              ui::GridColumn(QStringLiteral("VIRTUAL_PRECO"), QStringLiteral("Preço"), 90, false, true, QStringLiteral(",0.00")),
                              ui::GridColumn(QStringLiteral("QTD_ATUAL"), QStringLiteral("Estoque"), 80, false, true, QStringLiteral(",0.000")),
                              ui::GridColumn(QStringLiteral("UNIDADE"), QStringLiteral("Und"), 50),
                              ui::GridColumn(QStringLiteral("LOCALIZACAO"), QStringLiteral("Local"), 100),
                              ui::GridColumn(QStringLiteral("QTD_FISCAL"), QStringLiteral("Est. Fiscal"), 80, false, true, QStringLiteral(",0.000"))});
    DBGridBuscaP->setItemDelegate(new CorDoEstoque(DBGridBuscaP));
    DBGridBuscaP->setMinimumHeight(180);
    // Hidden until mostra finds buscaVisivel set by the logic.
    DBGridBuscaP->hide();
    m_grade = DBGridBuscaP;
    ui::Form::setEnterAsTab(DBGridBuscaP, false);
    if (auto *v = qobject_cast<QVBoxLayout *>(abaItens->layout()))
        v->insertWidget(1, DBGridBuscaP);

    // textChanged is also emitted for setText, so m_mostrando keeps the text written by mostra
    // from coming back as if it had been typed.
    connect(EdtProdutoP, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (!m_mostrando)
            executa([this, t] { m_logica->EdtProdutoPChange(t); });
    });
    // textEdited is emitted for the user's edits only, so no guard is needed here. The quantity is
    // just stored; the total is worked out at Enter.
    connect(edtQtdP, &QLineEdit::textEdited, this, [this](const QString &t) { m_logica->campos.qtd = t; });
    connect(DBGridBuscaP, &QAbstractItemView::doubleClicked, this, [this] { executa([this] { m_logica->DBGridBuscaPDblClick(); }); });
    // Leaving the payment means of the note goes on to the product text.
    tela.cbTpPag->installEventFilter(this);
    // Page 0 is the "Itens" tab, the same page the grid was placed on. On another page the logic
    // ignores typing and Enter in the product box.
    connect(tela.pgCentro, &QTabWidget::currentChanged, this, [this](int i) { m_logica->abaItens = i == 0; });
    for (QWidget *w : {static_cast<QWidget *>(EdtProdutoP), static_cast<QWidget *>(edtQtdP), static_cast<QWidget *>(edtPrecoP),
                       static_cast<QWidget *>(DBGridBuscaP)})
        w->installEventFilter(this);
}

PainelProdutoNFeForm::~PainelProdutoNFeForm()
{
    // The list (on the tab page, which may go first) reads the logic's query: it goes before the logic.
    delete m_grade.data();
}

// Runs an action of the logic and then redraws, so that changes to the fields, the list's
// visibility and the focus appear together once the action has finished.
void PainelProdutoNFeForm::executa(const std::function<void()> &acao)
{
    ui::trata(acao);
    mostra();
}

void PainelProdutoNFeForm::mostra()
{
    const legacy::TPainelProdutoNFe &l = *m_logica;
    m_mostrando = true;
    // Writing the text moves the cursor to the end, so it is done only on a difference. Otherwise
    // each keystroke in the middle of the text would throw the cursor to its end. A lower-case
    // letter does differ, since the logic keeps the text in capitals.
    if (EdtProdutoP->text() != l.campos.produto)
        EdtProdutoP->setText(l.campos.produto);
    edtQtdP->setText(l.campos.qtd);
    edtPrecoP->setText(l.campos.preco);
    lblTotalP->setText(l.campos.total);
    EdtProdutoP->setReadOnly(l.produtoSomenteLeitura);
    DBGridBuscaP->setVisible(l.campos.buscaVisivel);
    m_mostrando = false;
    QLineEdit *foco = l.foco == Foco::Quantidade ? edtQtdP : l.foco == Foco::Preco ? edtPrecoP : EdtProdutoP;
    // A hidden panel does not take the focus, and a box that already has it is left alone.
    if (!foco->hasFocus() && isVisible())
        foco->setFocus();
}

bool PainelProdutoNFeForm::teclaProduto(int tecla)
{
    legacy::TPainelProdutoNFe &l = *m_logica;
    if (tecla == Qt::Key_Up || tecla == Qt::Key_Down) {
        if (l.campos.buscaVisivel) {
            executa([&l, tecla] { l.MoveBusca(tecla == Qt::Key_Up ? -1 : 1); });
        } else {
            // The note's own items, one up or down.
            const QModelIndex atual = m_tela.gridItens->currentIndex();
            // With no current item the row is -1: Down gives 0, and Up gives -2, which is raised
            // to 0. The row count check below stops Down at the last item and does nothing on an
            // empty note.
            const int linha = qMax(0, atual.row() + (tecla == Qt::Key_Up ? -1 : 1));
            if (linha < m_tela.gridItens->model()->rowCount())
                m_tela.gridItens->setCurrentIndex(m_tela.gridItens->model()->index(linha, qMax(0, atual.column())));
        }
        return true;
    }
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        executa([&l] { l.ConfirmaProduto(); });
        return true;
    }
    // Other keys are passed on, so the line edit still receives the characters typed.
    return false;
}

bool PainelProdutoNFeForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tela.cbTpPag && event->type() == QEvent::FocusOut) {
        // Once the focus has left for where the keyboard sent it (Tab or Enter as Tab).
        const Qt::FocusReason motivo = static_cast<QFocusEvent *>(event)->reason();
        // The change of focus is still under way during this event, so the move is queued until
        // control returns to the event loop. A mouse click has another reason and keeps the focus
        // where the user clicked.
        if (motivo == Qt::TabFocusReason || motivo == Qt::OtherFocusReason)
            QTimer::singleShot(0, EdtProdutoP, [this] { EdtProdutoP->setFocus(); });
        // The event is only observed; the combo box must still handle its own loss of focus.
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(event)->key();
        const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
        legacy::TPainelProdutoNFe &l = *m_logica;
        if (watched == EdtProdutoP)
            return teclaProduto(tecla);
        if (watched == edtQtdP && enter) {
            executa([&l] {
                // The order matters: the first call sets finalizarQtd, and only then does the
                // second compute the total instead of sending the focus back. The focus then moves
                // to the price box through mostra.
                l.edtQtdPKeyDown();
                l.edtQtdPExit();
            });
            return true;
        }
        if (watched == edtPrecoP && enter) {
            executa([&l] {
                // The first call sets finalizar and fetches the price for the quantity; the second
                // uses both to add the item. Once added, the panel is empty and the focus returns
                // to the product.
                l.edtPrecoPKeyDown();
                l.edtPrecoPExit();
            });
            return true;
        }
        if (watched == DBGridBuscaP && enter) {
            // Enter chooses the row as a double click does: the description goes into the product
            // box, which gets the focus, and a further Enter there confirms it.
            executa([&l] { l.DBGridBuscaPDblClick(); });
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

} // namespace legacyui
