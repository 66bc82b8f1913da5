// The clothing-order editor's window: each control hands its event to one handler of
// TfrmCadOS_Roupa.
#include "orders/ui/CadOSRoupaForm.h"

#include "orders/CadOSRoupa.h"
#include "orders/ui/CadastrosOS.h"

#include "core/CamposDataset.h"

#include "platform/base/Error.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Grid.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ordersui {

using orders::TfrmCadOS_Roupa;
using T = CamposCabecalho::Tipo;

namespace {

// The garment lines' cells a user types into, with the length of their column.
struct ColunaEditavel {
    // Dataset field name, compared exactly and case-sensitively with the name the model reports
    // for a column.
    const char *campo;
    int tamanho; // characters; 0 for numbers and the product
};
// Both the model and the delegate consult this table, so a field missing from it, such as TOTAL,
// can't be typed into. Each entry also needs its branch in alteraCelula(), or the typed value
// would be dropped while the line is still stored.
constexpr ColunaEditavel kEditaveis[] = {{"QTD", 0},     {"TAMANHO", 10}, {"NUMERO", 10}, {"NOME", 30},
                                         {"VIRTUAL_PRODUTO", 0}, {"DETALHE", 30}, {"PRECO", 0}};

// The pointer leads into the constant table and stays valid for good. Null means the column is not
// editable, so flags() uses the result as a plain yes or no, while createEditor() also reads the
// length.
const ColunaEditavel *editavel(const QString &campo)
{
    for (const ColunaEditavel &c : kEditaveis)
        if (campo == QLatin1String(c.campo))
            return &c;
    return nullptr;
}

// The line grid's model: a typed cell is not posted to the dataset but handed, once the editor
// has closed, to the editor's logic, which stores the line with its stock move and totals.
class LinhasRoupaModel : public ui::DatasetModel {
public:
    using Alteracao = std::function<void(int linha, const QString &campo, const QVariant &valor)>;
    // Editability is passed as a function, not a value, because the order can become read-only
    // while the window is open. It is asked again each time a view requests the flags.
    LinhasRoupaModel(ui::DataSource &fonte, std::function<bool()> editavelAgora, Alteracao aoAlterar, QObject *parent)
        : ui::DatasetModel(fonte, parent), m_editavelAgora(std::move(editavelAgora)), m_aoAlterar(std::move(aoAlterar))
    {
    }

    // A cell is editable only when the whole grid is open for editing and its field is in
    // kEditaveis. QTD passes in an open order and fails in a locked one; TOTAL fails in both.
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // Starts from the Qt base class flags, bypassing ui::DatasetModel, so the editable bit is
        // decided here alone.
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        if (index.isValid() && m_editavelAgora() && editavel(campoDe(index)))
            f |= Qt::ItemIsEditable;
        return f;
    }

    // Hands the value on without touching the dataset. Row number and field name are copied into
    // the queued call because a QModelIndex may no longer be valid by the time it runs. The model
    // is the call's context object, so the call is dropped if the model is destroyed first.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
            return false;
        // Storing reopens the lines; doing it inside the view's commit would pull the rows
        // from under the editor still open.
        QMetaObject::invokeMethod(
            this, [this, linha = index.row(), campo = campoDe(index), value] { m_aoAlterar(linha, campo, value); },
            Qt::QueuedConnection);
        // True means the value was accepted for handing over, not that it was stored:
        // alteraCelula() can still refuse it later, for instance when a quantity is not a number.
        return true;
    }

private:
    // Identifies a column by its field name, not its position, so the columns given to
    // setColumns() can be reordered without touching the editing code.
    QString campoDe(const QModelIndex &index) const
    {
        return headerData(index.column(), Qt::Horizontal, ui::FieldNameRole).toString();
    }

    // Called on every flags() request, so it has to stay cheap and free of side effects.
    std::function<bool()> m_editavelAgora;
    Alteracao m_aoAlterar;
};

// The editors of the typed cells: the product chosen from the editor's product list, texts no
// longer than their column.
class EditoresLinha : public QStyledItemDelegate {
public:
    // Keeps only a reference to the product query, which must therefore outlive the delegate.
    EditoresLinha(db::Query &produtos, QObject *parent) : QStyledItemDelegate(parent), m_produtos(produtos) {}

    // The product column gets a combo box filled afresh each time a cell is opened, so it shows
    // whatever the query holds at that moment. The other columns get Qt's default editor, with a
    // length limit where the table gives one.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QString campo = index.model()->headerData(index.column(), Qt::Horizontal, ui::FieldNameRole).toString();
        const ColunaEditavel *coluna = editavel(campo);
        if (campo == QLatin1String("VIRTUAL_PRODUTO")) {
            auto *produtos = new QComboBox(parent);
            // Record numbers start at 1, so three products are visited as 1, 2, 3. Walking them
            // moves the query's shared cursor and leaves it on the last record. A closed query
            // gives an empty list.
            for (int i = 1; m_produtos.active() && i <= m_produtos.recordCount(); ++i) {
                m_produtos.setRecNo(i);
                // The description is what the user sees; the product code travels as item data and
                // is what setModelData() later hands over.
                produtos->addItem(campoTexto("DESCRICAO"), m_produtos.fieldByName(QStringLiteral("CODIGO")).asInteger());
            }
            return produtos;
        }
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        // A NOME cell stops accepting characters at 30. QTD and PRECO have length 0 and get no
        // limit here; their content is checked when the cell is stored. Editors that are not line
        // edits are left as they are.
        if (auto *texto = qobject_cast<QLineEdit *>(editor); texto && coluna && coluna->tamanho > 0)
            texto->setMaxLength(coluna->tamanho);
        return editor;
    }

    // The cell shows a description, not a code, so the current product is looked up by its text.
    // If no item matches, the combo opens with nothing selected.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *produtos = qobject_cast<QComboBox *>(editor))
            produtos->setCurrentIndex(produtos->findText(index.data(Qt::DisplayRole).toString()));
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *produtos = qobject_cast<QComboBox *>(editor)) {
            // With nothing selected the cell is left alone, so opening and closing the combo
            // without a match does not overwrite the product. Otherwise the code is passed, not
            // the text, because alteraCelula() converts the value to an integer.
            if (produtos->currentIndex() >= 0)
                model->setData(index, produtos->currentData(), Qt::EditRole);
        } else {
            QStyledItemDelegate::setModelData(editor, model, index);
        }
    }

private:
    QString campoTexto(const char *campo) const { return m_produtos.fieldByName(QLatin1String(campo)).asString(); }

    db::Query &m_produtos;
};

// Turns typed text into a currency value or throws with the given message. The throw leaves
// alteraCelula() before GravaLinha() is reached, so a refused number never gets stored. The
// message is decoded as UTF-8 because of its accents.
base::Currency numeroDigitado(const QVariant &valor, const char *recusa)
{
    base::Currency numero;
    if (!base::Currency::tryParse(valor.toString(), numero))
        throw base::Error(QString::fromUtf8(recusa));
    return numero;
}

} // namespace

// The window keeps references to the logic object and never owns it, so that object must outlive
// the window. The controls are built first, the keys bound next, and applyState() comes last
// because it touches nearly all of them.
CadOSRoupaForm::CadOSRoupaForm(TfrmCadOS_Roupa &logica, QWidget *parent) : ui::Form(parent), m_logica(logica), m_campos(logica)
{
    setObjectName(QStringLiteral("frmCadOS_Roupa"));
    setWindowTitle(TfrmCadOS_Roupa::caption());
    // Both data sources must exist before criaLinhas() and criaImagens() run, since the grid
    // models built there dereference them.
    m_fonteItens = std::make_unique<ui::DataSource>(m_logica.qryItens);
    m_fonteImagens = std::make_unique<ui::DataSource>(m_logica.qryImagens);
    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(criaCabecalho());
    pgPaginas = new QTabWidget(this);
    pgPaginas->setObjectName(QStringLiteral("pgPaginas"));
    pgPaginas->addTab(criaLinhas(), QStringLiteral("Itens"));
    pgPaginas->addTab(criaImagens(), QStringLiteral("Imagens"));
    raiz->addWidget(pgPaginas, 1);

    pnlTotais = new QWidget(this);
    pnlTotais->setObjectName(QStringLiteral("pnlTotais"));
    auto *ft = new QHBoxLayout(pnlTotais);
    // Adds a caption and its field to the totals row and returns the field, so the caller can
    // connect a signal or make it read-only in the same statement.
    const auto par = [&](const QString &rotulo, QLineEdit *e) {
        ft->addWidget(new QLabel(rotulo, pnlTotais));
        ft->addWidget(e);
        return e;
    };
    // editingFinished comes on Enter or when the field loses focus, so the logic runs once per
    // entry and not at each keystroke. The subtotal shares saiPercentual() with the percentage
    // field, while the discount amount has its own handler, saiValor().
    connect(par(QStringLiteral("SubTotal"), m_campos.linha(pnlTotais, QStringLiteral("SUBTOTAL"), T::Numero)), &QLineEdit::editingFinished, this,
            [this] { executaHandler([this] { m_logica.saiPercentual(); }); });
    connect(par(QStringLiteral("Descontos"), m_campos.linha(pnlTotais, QStringLiteral("VL_DESC_SERVICOS"), T::Numero)), &QLineEdit::editingFinished,
            this, [this] { executaHandler([this] { m_logica.saiValor(); }); });
    connect(par(QStringLiteral("%"), m_campos.linha(pnlTotais, QStringLiteral("DESC_PERC_SERVICOS"), T::Numero)), &QLineEdit::editingFinished,
            this, [this] { executaHandler([this] { m_logica.saiPercentual(); }); });
    // Has no handler of its own: what is typed here reaches the order when readState() collects
    // the bound fields.
    par(QStringLiteral("Entrada"), m_campos.linha(pnlTotais, QStringLiteral("TOTAL_PRODUTOS"), T::Numero));
    par(QStringLiteral("Total"), m_campos.linha(pnlTotais, QStringLiteral("TOTAL_GERAL"), T::Numero))->setReadOnly(true);
    raiz->addWidget(pnlTotais);

    auto *botoes = new QHBoxLayout;
    // Connects the action as given, so a button that changes the order must wrap its work in
    // executaHandler() itself. The function of the same name in criaLinhas() does the wrapping for
    // its callers.
    const auto botao = [&](const QString &texto, const char *nome, std::function<void()> acao) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        connect(b, &QPushButton::clicked, this, acao);
        botoes->addWidget(b);
        return b;
    };
    btnGravar = botao(QStringLiteral("F2 | Gravar"), "btnGravar", [this] { executaHandler([this] { m_logica.Gravar(); }); });
    btnFinalizar = botao(QStringLiteral("F3 - Finalizar"), "btnFinalizar", [this] {
        executaHandler([this] {
            m_logica.Finalizar();
            // The window closes only when the logic asks for it through this flag. If Finalizar()
            // throws, accept() is not reached and the order stays on screen.
            if (m_logica.fechar)
                accept();
        });
    });
    btnSair = botao(QStringLiteral("Esc | Sair"), "btnSair", [this] {
        if (ui::dialogs().question(QStringLiteral("Tem Certeza de que deseja sair da tela?"), QStringLiteral("Confirmação")))
            reject();
    });
    btnProdutos = botao(QStringLiteral("F6 | Produtos"), "btnProdutos", [this] {
        executaHandler([this] {
            // The reload has to come after the registration, so that the product combo of the
            // grid, filled from the logic's query, can offer what was just added.
            novoProduto(m_logica.dados());
            m_logica.recarregaProdutos();
        });
    });
    btnPessoas = botao(QStringLiteral("F7 | Pessoas"), "btnPessoas", [this] {
        executaHandler([this] {
            // Same order as for products: register first, then reload, so that the client combo
            // can pick up the new person.
            novaPessoa(m_logica.dados(), this);
            m_logica.recarregaPessoas();
        });
    });
    botoes->addStretch();
    lblSituacao = new QLabel(this);
    lblSituacao->setObjectName(QStringLiteral("lblSituacao"));
    botoes->addWidget(lblSituacao);
    raiz->addLayout(botoes);

    // The key goes through the button, so keyboard and mouse share one path, and a disabled button
    // ignores click().
    bindKey(Qt::Key_F2, [this] { btnGravar->click(); });
    bindKey(Qt::Key_F3, [this] { if (btnFinalizar->isEnabled()) btnFinalizar->click(); });
    // F6, F7 and F8 all generate lines; "Cores" and "Limpar" are reached with the mouse.
    for (int k : {Qt::Key_F6, Qt::Key_F7, Qt::Key_F8})
        bindKey(k, [this] {
            // A key binding does not know about the disabled panel, so the check is made here;
            // without it lines could be generated while the panel is locked.
            if (pnlGerar->isEnabled())
                executaHandler([this] { m_logica.Gerar(edtQuantidade->text()); });
        });
    bindKey(Qt::Key_Escape, [this] { sair(); });
    resize(1000, 700);
    applyState(); // shown before anything is read back
}

// Defined in this file because destroying the std::unique_ptr members needs the complete
// ui::DataSource type, which is included above.
CadOSRoupaForm::~CadOSRoupaForm() = default;

// Answers Esc. While the line grid itself has the focus the key does nothing here, so pressing it
// among the lines does not raise the question. Leaving goes through the button, so a disabled
// btnSair also holds for the keyboard.
void CadOSRoupaForm::sair()
{
    if (grdItens->hasFocus())
        return;
    if (ui::dialogs().question(QStringLiteral("Tem certeza de que deseja sair?"), QStringLiteral("Confirmação")))
        btnSair->click();
}

// Builds the header row by row. Fields made through m_campos are tied to a column by name and are
// read and shown together by le() and mostra(); the two combo boxes are not, so readState() and
// applyState() handle them one by one.
QWidget *CadOSRoupaForm::criaCabecalho()
{
    auto *painel = new QWidget(this);
    painel->setObjectName(QStringLiteral("pnlCabecalho"));
    auto *f = new QFormLayout(painel);
    auto *l1 = new QHBoxLayout;
    auto *numero = m_campos.linha(painel, QStringLiteral("CODIGO"), T::Inteiro);
    numero->setReadOnly(true);
    l1->addWidget(new QLabel(QStringLiteral("Número")));
    l1->addWidget(numero);
    l1->addWidget(new QLabel(QStringLiteral("Tipo de Serviço")));
    l1->addWidget(m_campos.linha(painel, QStringLiteral("TIPO_SERVICO"), T::Texto, 100), 1);
    l1->addWidget(new QLabel(QStringLiteral("Data do Pedido")));
    l1->addWidget(m_campos.linha(painel, QStringLiteral("DATA_INICIO"), T::Data));
    l1->addWidget(new QLabel(QStringLiteral("Data da Entrega")));
    l1->addWidget(m_campos.linha(painel, QStringLiteral("DATA_TERMINO"), T::Data));
    f->addRow(l1);
    cbCliente = new QComboBox(painel);
    cbCliente->setObjectName(QStringLiteral("cbCliente"));
    // Editable, so a name that is not in the list can be typed; readState() keeps that text in
    // textoCliente. The fabric combo below is not editable and accepts listed entries only.
    cbCliente->setEditable(true);
    auto *l2 = new QHBoxLayout;
    l2->addWidget(cbCliente, 1);
    l2->addWidget(new QLabel(QStringLiteral("Fone 1")));
    l2->addWidget(m_campos.linha(painel, QStringLiteral("FONE1"), T::Texto, 14));
    f->addRow(QStringLiteral("Cliente"), l2);
    auto *l3 = new QHBoxLayout;
    cbTecido = new QComboBox(painel);
    cbTecido->setObjectName(QStringLiteral("cbTecido"));
    l3->addWidget(cbTecido);
    l3->addWidget(new QLabel(QStringLiteral("Nome do Time")));
    l3->addWidget(m_campos.linha(painel, QStringLiteral("NOME_TIME"), T::Texto, 50), 1);
    f->addRow(QStringLiteral("Tipo de Tecido"), l3);
    f->addRow(QStringLiteral("Descrição Serviço"), m_campos.linha(painel, QStringLiteral("DESCRICAO"), T::Texto, 60));
    f->addRow(QStringLiteral("Gola e Manga"), m_campos.linha(painel, QStringLiteral("DESCRICAO2"), T::Texto, 60));
    return painel;
}

QWidget *CadOSRoupaForm::criaLinhas()
{
    auto *painel = new QWidget;
    auto *v = new QVBoxLayout(painel);
    pnlGerar = new QWidget(painel);
    pnlGerar->setObjectName(QStringLiteral("pnlGerar"));
    auto *hg = new QHBoxLayout(pnlGerar);
    edtQuantidade = new QLineEdit(QStringLiteral("0"), pnlGerar);
    edtQuantidade->setObjectName(QStringLiteral("edtQuantidade"));
    // Limits typing to whole numbers from 0 to 9999, but the field can still be cleared. Gerar()
    // receives the raw text, so it has to cope with an empty string.
    edtQuantidade->setValidator(new QIntValidator(0, 9999, edtQuantidade));
    edtQuantidade->setMaximumWidth(80);
    hg->addWidget(edtQuantidade);
    // Wraps every action in executaHandler(). The function is captured by copy because the
    // parameter is gone long before the button is clicked.
    const auto botao = [&](const QString &t, const char *nome, std::function<void()> f) {
        auto *b = new QPushButton(t, pnlGerar);
        b->setObjectName(QString::fromLatin1(nome));
        connect(b, &QPushButton::clicked, this, [this, f] { executaHandler(f); });
        hg->addWidget(b);
    };
    botao(QStringLiteral("F6  Gerar"), "btnGerar", [this] { m_logica.Gerar(edtQuantidade->text()); });
    botao(QStringLiteral("F7  Cores"), "btnCores", [this] { m_logica.MostraCores(); });
    botao(QStringLiteral("F8  Limpar"), "btnLimpar", [this] { m_logica.Limpar(); });
    hg->addStretch();
    v->addWidget(pnlGerar);
    pnlCores = new QWidget(painel);
    pnlCores->setObjectName(QStringLiteral("pnlCores"));
    auto *hc = new QHBoxLayout(pnlCores);
    // One button per colour offered by the logic, so a new colour there needs no change here. The
    // name is captured by value, as the loop variable ends before any click.
    for (const QString &cor : TfrmCadOS_Roupa::cores()) {
        auto *b = new QPushButton(cor, pnlCores);
        b->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(TfrmCadOS_Roupa::corDaFonte(cor)));
        connect(b, &QPushButton::clicked, this, [this, cor] { executaHandler([this, cor] { m_logica.EscolheCor(cor); }); });
        hc->addWidget(b);
    }
    v->addWidget(pnlCores);
    grdItens = new ui::Grid(painel);
    grdItens->setObjectName(QStringLiteral("grdItens"));
    // The model asks for gradeSomenteLeitura at each request, so locking the order takes effect
    // without rebuilding the grid. Typed cells come back through alteraCelula().
    grdItens->setDatasetModel(new LinhasRoupaModel(
        *m_fonteItens, [this] { return !m_logica.gradeSomenteLeitura; },
        [this](int linha, const QString &campo, const QVariant &valor) { alteraCelula(linha, campo, valor); }, grdItens));
    // The view does not take ownership of a delegate; the grid passed as parent is what deletes
    // it.
    grdItens->setItemDelegate(new EditoresLinha(m_logica.qryProdutos, grdItens));
    grdItens->setColumns({ui::GridColumn(QStringLiteral("QTD"), QStringLiteral("Qtd."), 60, false, false, QStringLiteral("0")),
                          ui::GridColumn(QStringLiteral("TAMANHO"), QStringLiteral("Tam"), 60),
                          ui::GridColumn(QStringLiteral("NUMERO"), QStringLiteral("Numero"), 70),
                          ui::GridColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 180),
                          ui::GridColumn(QStringLiteral("VIRTUAL_PRODUTO"), QStringLiteral("Descrição"), 220),
                          ui::GridColumn(QStringLiteral("DETALHE"), QStringLiteral("Detalhe"), 140),
                          ui::GridColumn(QStringLiteral("PRECO"), QStringLiteral("Preço"), 90, false, false, QStringLiteral("#,##0.00")),
                          ui::GridColumn(QStringLiteral("TOTAL"), QStringLiteral("Total"), 90, false, true, QStringLiteral("#,##0.00"))});
    // The grid as a whole is opened for editing; which cells really accept it is left to
    // LinhasRoupaModel::flags().
    grdItens->setReadOnly(false);
    // A double-click paints the line with the chosen colour: typing (or F2 of the cell) edits.
    grdItens->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // Lets eventFilter() see Delete before the grid does.
    grdItens->installEventFilter(this);
    connect(grdItens, &QAbstractItemView::doubleClicked, this, [this] { executaHandler([this] { m_logica.PintaLinha(); }); });
    v->addWidget(grdItens, 1);
    return painel;
}

// Builds the image tab: the photo on the left, the list of images with its buttons on the right.
// The list uses the plain dataset model and is read-only, so images change only through the
// buttons or a press on the photo.
QWidget *CadOSRoupaForm::criaImagens()
{
    auto *painel = new QWidget;
    auto *h = new QHBoxLayout(painel);
    imgFoto = new QLabel(painel);
    imgFoto->setObjectName(QStringLiteral("imgFoto"));
    imgFoto->setMinimumSize(320, 240);
    imgFoto->setAlignment(Qt::AlignCenter);
    // A QLabel has no clicked signal, so mouse presses on the photo are caught in eventFilter().
    imgFoto->installEventFilter(this);
    h->addWidget(imgFoto, 1);
    auto *v = new QVBoxLayout;
    grdImagens = new ui::Grid(painel);
    grdImagens->setObjectName(QStringLiteral("grdImagens"));
    grdImagens->setDatasetModel(new ui::DatasetModel(*m_fonteImagens, grdImagens));
    grdImagens->setColumns({ui::GridColumn(QStringLiteral("ITEM"), QStringLiteral("Imagem"), 80)});
    grdImagens->setReadOnly(true);
    // The photo is set only in applyState(), so choosing a row needs a handler round even though
    // the handler itself has nothing to do.
    connect(grdImagens, &QAbstractItemView::clicked, this, [this] { executaHandler([] {}); });
    v->addWidget(grdImagens, 1);
    auto *adicionar = new QPushButton(QStringLiteral("Adicionar Imagem"), painel);
    adicionar->setObjectName(QStringLiteral("btnAdicionarImagem"));
    auto *excluir = new QPushButton(QStringLiteral("Excluir Imagem"), painel);
    excluir->setObjectName(QStringLiteral("btnExcluirImagem"));
    connect(adicionar, &QPushButton::clicked, this, [this] { executaHandler([this] { m_logica.AdicionarImagem(); }); });
    connect(excluir, &QPushButton::clicked, this, [this] { executaHandler([this] { m_logica.ExcluirImagem(); }); });
    v->addWidget(adicionar);
    v->addWidget(excluir);
    h->addLayout(v);
    return painel;
}

// Copies what the controls hold into the logic, the counterpart of applyState(). A key is written
// only when it differs from the stored one, so an untouched combo does not count as a change to
// the order.
void CadOSRoupaForm::readState()
{
    // While applyState() is filling the controls they hold a mix of old and new values. Disabling
    // a panel can take the focus from a field and so fire editingFinished; without this guard the
    // half-filled state would be read back into the order.
    if (m_aplicando)
        return;
    m_campos.le();
    // Invalid when no list entry is selected, in which case FK_CLIENTE keeps its value and only
    // the typed text is passed on. With client 12 both selected and stored, altera() is not
    // called.
    const QVariant cliente = cbCliente->currentData();
    if (cliente.isValid() && cliente.toInt() != m_logica.valor(QStringLiteral("FK_CLIENTE")).toInt())
        m_logica.altera(QStringLiteral("FK_CLIENTE"), cliente.toInt());
    m_logica.textoCliente = cbCliente->currentText();
    const QVariant tecido = cbTecido->currentData();
    if (tecido.isValid() && tecido.toInt() != m_logica.valor(QStringLiteral("FK_TIPO_TECIDO")).toInt())
        m_logica.altera(QStringLiteral("FK_TIPO_TECIDO"), tecido.toInt());
}

// Shows the logic's state in the controls. It is the one place that enables, hides or fills them
// after construction, so a new flag in the logic has to be applied here to have any effect on
// screen.
void CadOSRoupaForm::applyState()
{
    m_aplicando = true;
    // Fills a combo from a dataset, then selects the entry whose code matches. The list is rebuilt
    // only when the counts differ: 40 entries against 41 records triggers a refill, 41 against 41
    // skips the walk. A refill leaves the dataset's cursor at the end.
    const auto enche = [](QComboBox *cb, db::Dataset &ds, const char *texto, const QVariant &atual) {
        if (cb->count() != ds.recordCount() && ds.active()) {
            cb->clear();
            for (ds.first(); !ds.eof(); ds.next())
                cb->addItem(ds.fieldByName(QString::fromLatin1(texto)).asString(), ds.fieldByName(QStringLiteral("CODIGO")).asInteger());
        }
        // An empty key converts to 0; when no record has that code, findData() gives -1 and the
        // combo shows no selection.
        cb->setCurrentIndex(cb->findData(atual.toInt()));
    };
    enche(cbCliente, m_logica.qryClientes, "VIRTUAL_NOME", m_logica.valor(QStringLiteral("FK_CLIENTE")));
    // Selecting index -1 empties the edit line of an editable combo, so a typed name without a
    // matching client has to be put back here or it would vanish.
    if (cbCliente->currentIndex() < 0)
        cbCliente->setEditText(m_logica.textoCliente);
    enche(cbTecido, m_logica.qryTecidos, "DESCRICAO", m_logica.valor(QStringLiteral("FK_TIPO_TECIDO")));
    m_campos.mostra();
    m_campos.habilita(m_logica.paginasHabilitadas);
    // The pages also stay enabled when the grid is read-only, so the lines and images of a locked
    // order can still be browsed. With paginasHabilitadas false and gradeSomenteLeitura true the
    // tabs respond, but flags() refuses to edit any cell.
    pgPaginas->setEnabled(m_logica.paginasHabilitadas || m_logica.gradeSomenteLeitura);
    pnlGerar->setEnabled(m_logica.pnlGerarHabilitado);
    pnlCores->setVisible(m_logica.pnlCoresVisivel);
    pnlTotais->setEnabled(m_logica.pnlTotaisHabilitado);
    btnFinalizar->setEnabled(m_logica.btnFinalizarHabilitado);
    btnSair->setEnabled(m_logica.btnSairHabilitado);
    btnProdutos->setVisible(m_logica.btnProdutosVisivel());
    btnPessoas->setVisible(m_logica.btnPessoasVisivel());
    lblSituacao->setText(m_logica.situacaoTexto());
    const QString foto = m_logica.arquivoImagemAtual();
    // The picture is fitted inside the label with its proportions kept: an 800 by 400 photo in a
    // 320 by 240 label is shown at 320 by 160.
    if (!foto.isEmpty())
        imgFoto->setPixmap(QPixmap(foto).scaled(imgFoto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // Lowered only after the last control is set, so readState() works again once screen and logic
    // agree.
    m_aplicando = false;
}

// Stores one typed cell, called from the model's queued call: position on the line, load it into
// the logic's buffer, replace a single field, then save the whole line. The captures by reference
// rely on executaHandler() running the function before it returns.
void CadOSRoupaForm::alteraCelula(int linha, const QString &campo, const QVariant &valor)
{
    executaHandler([&] {
        // Grid rows count from 0 and record numbers from 1, so row 0 is record 1. This must come
        // before linhaAtual(), which is asked for the line to edit.
        m_logica.qryItens.setRecNo(linha + 1);
        // A refusal ends the handler with nothing changed in the buffer and nothing saved.
        if (!m_logica.editaLinha(m_logica.linhaAtual()))
            return;
        orders::LinhaRoupa &l = m_logica.linha;
        // Used by the text columns only, so spaces around a name or size are not stored. Numbers
        // and the product code are converted from the original value.
        const QString texto = valor.toString().trimmed();
        if (campo == QLatin1String("QTD"))
            l.qtd = numeroDigitado(valor, "Quantidade Inválida!");
        else if (campo == QLatin1String("PRECO"))
            l.preco = numeroDigitado(valor, "Valor Inválido!");
        else if (campo == QLatin1String("VIRTUAL_PRODUTO"))
            m_logica.escolheProduto(valor.toInt());
        else if (campo == QLatin1String("TAMANHO"))
            l.tamanho = texto;
        else if (campo == QLatin1String("NUMERO"))
            l.numero = texto;
        else if (campo == QLatin1String("NOME"))
            l.nome = texto;
        else if (campo == QLatin1String("DETALHE"))
            l.detalhe = texto;
        // Reached once the field is in place, whichever branch ran, so each edited cell saves its
        // line straight away.
        m_logica.GravaLinha();
    });
}

// Sees only events of the two controls it was installed on in this class, plus whatever the base
// class watches, which is why the rest is passed to ui::Form.
bool CadOSRoupaForm::eventFilter(QObject *obj, QEvent *event)
{
    // Delete removes the current line only when the key reaches the grid itself; pressed inside an
    // open text editor, it goes to that editor and erases characters. Returning true keeps the
    // grid from handling the key as well.
    if (obj == grdItens && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        executaHandler([this] { m_logica.ExcluiItem(); });
        return true;
    }
    // Any mouse button counts. The event is not consumed and continues to the base class.
    if (obj == imgFoto && event->type() == QEvent::MouseButtonPress)
        executaHandler([this] { m_logica.TrocarImagem(); });
    return ui::Form::eventFilter(obj, event);
}

} // namespace ordersui
