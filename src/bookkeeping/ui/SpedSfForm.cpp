// The SPED Fiscal window: the shared controls, the inventory group and the hand-typed 1601 grid
// (Insert adds a row; the institutions' column picks from the payment institutions).
#include "bookkeeping/ui/SpedSfForm.h"

#include "bookkeeping/geracao/SpedSf.h"

#include "core/Dados.h"

#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

namespace bookkeepingui {

namespace {

// The institutions' column: an editable box with "3<code> - <name>" entries; what is kept is
// the code part (the dataset's beforePost cuts the name off).
class ListaDelegate : public QStyledItemDelegate {
public:
    ListaDelegate(const QStringList &lista, QObject *parent) : QStyledItemDelegate(parent), m_lista(lista) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *caixa = new QComboBox(parent);
        // Being editable lets setCurrentText show a stored value that matches no entry, such as a
        // bare code whose entry also carries the name. A fixed list would ignore such text.
        caixa->setEditable(true);
        caixa->addItems(m_lista);
        return caixa;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<QComboBox *>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // Writes the whole text of the box, name included; the shortening to the code happens
        // later, when the row is posted.
        model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
    }

private:
    // A reference to the form's m_lista, not a copy: when eventFilter replaces the list, the next
    // editor opened offers the new entries without a new delegate. The list must therefore outlive
    // this object.
    const QStringList &m_lista;
};

} // namespace

// Builds all widgets first, then runs FormCreate and mostra(), because mostraProprios touches the
// inventory controls, the grid and the clear button. The grid gets no data here; montaGrid
// attaches it when the window is shown.
SpedSfForm::SpedSfForm(bookkeeping::TFrmSpedSf &logica, QWidget *parent)
    : GeracaoSpedForm(logica, parent), m_logica(logica)
{
    setObjectName(QStringLiteral("FrmSpedSf"));
    setWindowTitle(QStringLiteral("SPED Fiscal (EFD ICMS/IPI) – Escrituração Fiscal Digital"));

    ckInventario = new QCheckBox(QStringLiteral("Gerar Sped com inventário"), this);
    dtInventario = new QDateEdit(this);
    dtInventario->setCalendarPopup(true);
    dtInventario->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    cbMotivo = new QComboBox(this);
    cbMotivo->addItems(bookkeeping::TFrmSpedSf::motivos());
    auto *inventario = new QGroupBox(QStringLiteral("Inventário"), this);
    auto *camposInventario = new QFormLayout(inventario);
    camposInventario->addRow(QString(), ckInventario);
    camposInventario->addRow(QStringLiteral("Data Inventário:"), dtInventario);
    camposInventario->addRow(QStringLiteral("Motivo Inventário:"), cbMotivo);

    auto *dados = new QWidget(this);
    auto *colunaDados = new QVBoxLayout(dados);
    colunaDados->addLayout(campos());
    colunaDados->addWidget(inventario);
    colunaDados->addStretch();

    DBGrid1 = new ui::Grid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // Lets eventFilter see the grid's focus and key events before the grid handles them.
    DBGrid1->installEventFilter(this);
    cxApagarDados = new QPushButton(QStringLiteral("Limpar Dados"), this);
    auto *dados1601 = new QWidget(this);
    auto *coluna1601 = new QVBoxLayout(dados1601);
    coluna1601->addWidget(DBGrid1, 1);
    auto *botao1601 = new QHBoxLayout;
    botao1601->addStretch();
    botao1601->addWidget(cxApagarDados);
    coluna1601->addLayout(botao1601);

    abas = new QTabWidget(this);
    abas->addTab(dados, QStringLiteral("Dados SPED"));
    abas->addTab(dados1601, QStringLiteral("Dados 1601"));
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(cxGerar);
    botoes->addWidget(cxSair);
    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(abas, 1);
    raiz->addLayout(botoes);
    resize(620, 460);

    // le() comes first so that what the user has entered reaches m_logica before mostra() redraws
    // the controls from it. As le() has already stored the new state, setChecked finds the box
    // unchanged and does not fire toggled again, unless ckInventarioClick alters the flag.
    connect(ckInventario, &QCheckBox::toggled, this, [this](bool marcado) {
        le();
        m_logica.ckInventarioClick(marcado);
        mostra();
    });
    connect(cxApagarDados, &QPushButton::clicked, this, [this] {
        m_logica.cxApagarDadosClick();
        // m_modelo stays null until montaGrid has run. The reload is needed because the logic
        // clears the data without going through the model.
        if (m_modelo)
            m_modelo->reload();
    });
    m_logica.FormCreate();
    mostra();
}

// Defined here and not in the header because unique_ptr needs the complete ui::DataSource type to
// delete it, and the header only declares that class.
SpedSfForm::~SpedSfForm() = default;

void SpedSfForm::showEvent(QShowEvent *event)
{
    GeracaoSpedForm::showEvent(event);
    // FormShow goes before montaGrid, which reads grid1601Enabled, and the final mostra() brings
    // the controls in line with whatever FormShow changed.
    m_logica.FormShow();
    montaGrid();
    mostra();
}

// Connects the grid to qry1601 once. Show events can come repeatedly, so a filled m_fonte ends the
// call early. With the 1601 grid disabled nothing is created, and a later show can still do it.
void SpedSfForm::montaGrid()
{
    if (!m_logica.grid1601Enabled || m_fonte)
        return;
    m_fonte = std::make_unique<ui::DataSource>(m_logica.qry1601);
    m_modelo = new ui::DatasetModel(*m_fonte, this);
    m_modelo->setReadOnly(false);
    DBGrid1->setDatasetModel(m_modelo);
    DBGrid1->setColumns({{QStringLiteral("COD_PART_IP"), QStringLiteral("Adm. Pagamentos"), 200},
                         {QStringLiteral("COD_PART_IT"), QStringLiteral("Intermediador"), 100},
                         {QStringLiteral("TOT_VS"), QStringLiteral("Total Vendas"), 90, false, false, QStringLiteral("#,##0.00")},
                         {QStringLiteral("TOT_ISS"), QStringLiteral("Total Serviço"), 90, false, false, QStringLiteral("#,##0.00")},
                         {QStringLiteral("TOT_OUTROS"), QStringLiteral("Total Outros"), 90, false, false, QStringLiteral("#,##0.00")}});
    DBGrid1->setReadOnly(false);
    // The index 0 is the position of COD_PART_IP in the list above, so moving that column means
    // changing it here too. The view does not own its delegates, hence the form as parent. m_lista
    // may still be empty now, as it is filled when the grid gains focus.
    DBGrid1->setItemDelegateForColumn(0, new ListaDelegate(m_lista, this));
}

bool SpedSfForm::eventFilter(QObject *objeto, QEvent *evento)
{
    // Fetches the pick list anew at each focus, so it is current before a cell is edited. The
    // event is not consumed and still reaches the grid.
    if (objeto == DBGrid1 && evento->type() == QEvent::FocusIn && m_logica.grid1601Enabled)
        m_lista = m_logica.DBGrid1Enter();
    if (objeto == DBGrid1 && evento->type() == QEvent::KeyPress && m_logica.grid1601Enabled
        && static_cast<QKeyEvent *>(evento)->key() == Qt::Key_Insert) {
        // The new row is posted at once, so it exists in the dataset before the user fills in its
        // cells. Returning true keeps the grid from handling the key as well.
        m_logica.qry1601.append();
        m_logica.qry1601.post();
        return true;
    }
    return GeracaoSpedForm::eventFilter(objeto, evento);
}

// A ticked box without a valid inventory date also shows the period's end. Date and reason can be
// edited only while the box is ticked.
void SpedSfForm::mostraProprios()
{
    ckInventario->setChecked(m_logica.ckInventario);
    // Until the box is ticked the inventory date follows the period's end.
    dtInventario->setDate(m_logica.ckInventario && m_logica.dtInventario.isValid() ? m_logica.dtInventario
                                                                                  : m_logica.dtFim);
    // The reason is kept as a position in motivos(), so the order of that list matters.
    cbMotivo->setCurrentIndex(m_logica.cbMotivo);
    dtInventario->setEnabled(m_logica.ckInventario);
    cbMotivo->setEnabled(m_logica.ckInventario);
    DBGrid1->setEnabled(m_logica.grid1601Enabled);
    cxApagarDados->setEnabled(m_logica.grid1601Enabled);
}

void SpedSfForm::leProprios()
{
    m_logica.ckInventario = ckInventario->isChecked();
    // With the box unticked the control merely shows the period's end; storing that would turn a
    // displayed default into a chosen inventory date.
    if (m_logica.ckInventario)
        m_logica.dtInventario = dtInventario->date();
    m_logica.cbMotivo = cbMotivo->currentIndex();
}

void SpedSfForm::executa(core::TDados &dados, bookkeeping::TDadosSped &sped, ui::Telas &telas)
{
    dados.CriaPastas();
    // The order of these locals matters: the form refers to logica and must be destroyed before
    // it.
    bookkeeping::TFrmSpedSf logica(dados.Conexao, dados.sessao(), sped);
    SpedSfForm form(logica, telas.dono());
    telas.modal(form);
}

} // namespace bookkeepingui
