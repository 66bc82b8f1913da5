// The label-layout tab: list page, configuration page with the field grid, preview and test print.
#include "core/ui/ConfigEtiquetasPage.h"

#include "core/ConfigEtiquetas.h"

#include "platform/db/Query.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Edits.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/Grid.h"
#include "platform/ui/QtDialogs.h"
#include "platform/ui/Visual.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace coreui {

// The sample labels of the last preview, drawn at their positions and scale factors.
class PreviaEtiquetas : public QWidget {
public:
    // Only a reference to the logic is kept and the samples are read again at each paint, so a new
    // preview needs no more than the update() in atualiza().
    explicit PreviaEtiquetas(core::ConfigEtiquetas &logica, QWidget *parent) : QWidget(parent), m_logica(logica)
    {
        setMinimumSize(360, 200);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        for (const core::AmostraEtiqueta &a : m_logica.previa()) {
            p.setPen(Qt::darkGray);
            p.drawRect(a.painel);
            for (const core::ElementoAmostra &el : a.elementos) {
                // Element positions are relative to their label: a panel at (10, 20) with an
                // element at (5, 8) draws it at (15, 28).
                const QPoint pos = a.painel.topLeft() + el.posicao;
                if (el.barra) {
                    const QRect r(pos, a.barra);
                    p.fillRect(r, QColor(230, 230, 230));
                    p.setPen(Qt::black);
                    for (int x = r.left(); x < r.right(); x += 3)
                        p.drawLine(x, r.top(), x, r.bottom() - 10);
                    p.drawText(r, Qt::AlignBottom | Qt::AlignHCenter, el.texto);
                } else {
                    QFont f = font();
                    // QFont accepts only pixel sizes above zero, so small values are raised: a
                    // size of 0 becomes 6, and the text box below is then 10 pixels high.
                    f.setPixelSize(std::max(6, el.tamanhoFonte));
                    p.setFont(f);
                    p.setPen(Qt::black);
                    p.drawText(QRect(pos, QSize(a.painel.width(), f.pixelSize() + 4)), Qt::AlignLeft | Qt::AlignTop, el.texto);
                }
            }
        }
    }

private:
    core::ConfigEtiquetas &m_logica;
};

namespace {

// "Campo": one of the nine captions.
class CampoDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The box is not editable, so a caption can be picked but not typed.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *c = new QComboBox(parent);
        c->addItems(core::ConfigEtiquetas::captionsCampos());
        return c;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *c = static_cast<QComboBox *>(editor);
        // A stored text that matches no caption gives index -1, which leaves the box with nothing
        // selected.
        c->setCurrentIndex(c->findText(index.data(Qt::EditRole).toString()));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // The caption itself is stored, not its position in the list.
        model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
    }
};

// With editavel true the user may also type a value outside the list, as the port box allows; the
// other boxes accept listed values only.
ui::ComboBox *caixa(const QStringList &itens, bool editavel, QWidget *parent)
{
    auto *c = new ui::ComboBox(parent);
    c->addItems(itens);
    c->setEditable(editavel);
    return c;
}

} // namespace

// Builds the two stacked pages over the logic's two datasets. The data sources come first because
// the grids' models and the bound controls are made from them.
ConfigEtiquetasPage::ConfigEtiquetasPage(core::ConfigEtiquetas &logica, QWidget *parent) : QWidget(parent), m_logica(logica)
{
    m_etiqueta = std::make_unique<ui::DataSource>(logica.etiqueta());
    m_campos = std::make_unique<ui::DataSource>(logica.campos());
    paginas = new QStackedWidget(this);

    auto *lista = new QWidget(paginas);
    auto *vl = new QVBoxLayout(lista);
    gradeEtiquetas = new ui::Grid(lista);
    gradeEtiquetas->setDatasetModel(new ui::DatasetModel(*m_etiqueta, this));
    gradeEtiquetas->setColumns({{QStringLiteral("CODIGO"), QStringLiteral("Código"), 80},
                                {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 400}});
    bbNovo = new QPushButton(QStringLiteral("Novo"), lista);
    bbAlterar = new QPushButton(QStringLiteral("Alterar"), lista);
    auto *bl = new QHBoxLayout;
    bl->addStretch();
    bl->addWidget(bbNovo);
    bl->addWidget(bbAlterar);
    vl->addWidget(gradeEtiquetas, 1);
    vl->addLayout(bl);

    auto *config = new QWidget(paginas);
    auto *hc = new QHBoxLayout(config);
    auto *esquerda = new QVBoxLayout;
    auto *f = new QFormLayout;
    // Binds a control to a column of the label record and adds its row to the form, so the order
    // of the calls below is the order on screen.
    const auto liga = [&](const char *caption, const char *coluna, QWidget *controle) {
        ui::bindField(*m_etiqueta, QString::fromLatin1(coluna), controle);
        f->addRow(QString::fromUtf8(caption), controle);
    };
    // Limits only the number of characters; nothing here checks that they are digits.
    const auto numero = [&](const char *caption, const char *coluna, int tamanho) {
        auto *e = new ui::Edit(config);
        e->setMaxLength(tamanho);
        liga(caption, coluna, e);
    };
    auto *descricao = new ui::Edit(config);
    descricao->setMaxLength(50);
    liga("Descrição", "DESCRICAO", descricao);
    numero("Largura", "LARGURA", 20);
    numero("Altura", "ALTURA", 20);
    numero("Esquerda", "ESQUERDA", 20);
    numero("Topo", "TOPO", 20);
    numero("Colunas", "COLUNAS", 3);
    numero("Barra Altura", "BARRA_ALTURA", 20);
    numero("Barra Largura", "BARRA_LARGURA", 20);
    numero("Barra Fina", "BARRA_FINA", 20);
    liga("Porta", "PORTA", caixa(core::ConfigEtiquetas::portas(ui::installedPrinters()), true, config));
    liga("Modelo", "MODELO", caixa(core::ConfigEtiquetas::modelos(), false, config));
    liga("DPI Impressão", "DPI", caixa(core::ConfigEtiquetas::resolucoes(), false, config));
    liga("BackFeed", "BACKFEED", caixa(core::ConfigEtiquetas::backFeeds(), false, config));
    esquerda->addLayout(f);
    esquerda->addWidget(new QLabel(QStringLiteral("Campos"), config));
    gradeCampos = new ui::Grid(config);
    gradeCampos->setDatasetModel(new ui::DatasetModel(*m_campos, this));
    gradeCampos->setColumns({{QStringLiteral("DESCRICAO"), QStringLiteral("Campo"), 150},
                             {QStringLiteral("COLUNA"), QStringLiteral("Coluna"), 60},
                             {QStringLiteral("LINHA"), QStringLiteral("Linha"), 60},
                             {QStringLiteral("FONTES"), QStringLiteral("T.Fonte"), 60},
                             {QStringLiteral("CARACTERES"), QStringLiteral("Caracteres"), 70}});
    gradeCampos->setReadOnly(false);
    gradeCampos->setItemDelegateForColumn(0, new CampoDelegate(gradeCampos));
    // Lets eventFilter() see the grid's keys before the grid does.
    gradeCampos->installEventFilter(this);
    esquerda->addWidget(gradeCampos, 1);
    BtnGravaEtq = new QPushButton(QStringLiteral("Gravar"), config);
    Button4 = new QPushButton(QStringLiteral("Visualizar"), config);
    btnImprimir = new QPushButton(QStringLiteral("Imprimir"), config);
    auto *bc = new QHBoxLayout;
    bc->addWidget(BtnGravaEtq);
    bc->addWidget(Button4);
    bc->addWidget(btnImprimir);
    esquerda->addLayout(bc);
    previa = new PreviaEtiquetas(logica, config);
    hc->addLayout(esquerda, 1);
    hc->addWidget(previa, 1);

    // The order matters: atualiza() uses the logic's pagina as the stack index, so the list must
    // be page 0 and the configuration page 1.
    paginas->addWidget(lista);
    paginas->addWidget(config);
    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(paginas);

    connect(bbNovo, &QPushButton::clicked, this, [this] { acao([this] { m_logica.bbNovoClick(); }); });
    connect(bbAlterar, &QPushButton::clicked, this, [this] { acao([this] { m_logica.bbAlterarClick(); }); });
    connect(gradeEtiquetas, &QAbstractItemView::doubleClicked, this, [this] { acao([this] { m_logica.bbAlterarClick(); }); });
    // gravaEdicao() comes first so that a value still being typed is in the dataset before the
    // logic saves it; the preview button does the same before drawing.
    connect(BtnGravaEtq, &QPushButton::clicked, this, [this] { acao([this] { gravaEdicao(); m_logica.BtnGravaEtqClick(); }); });
    connect(Button4, &QPushButton::clicked, this, [this] { acao([this] { gravaEdicao(); m_logica.Button4Click(); }); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { acao([this] { m_logica.btnImprimirClick(); }); });
    // On the list page the field rows follow the selected label. The page test keeps a scroll
    // signal from reopening them while they are being edited on the configuration page.
    connect(m_etiqueta.get(), &ui::DataSource::scrolled, this, [this] {
        if (paginas->currentIndex() == core::ConfigEtiquetas::Lista)
            ui::trata([this] { m_logica.abreCampos(); });
    });
}

// Defined here, where ui::DataSource is a complete type, because the unique_ptr members need that
// to delete it.
ConfigEtiquetasPage::~ConfigEtiquetasPage() = default;

// The common path of the buttons, the double click and the row keys: the logic runs inside
// ui::trata, then the window is brought in line with whatever it changed.
void ConfigEtiquetasPage::acao(const std::function<void()> &f)
{
    ui::trata(f);
    atualiza();
}

void ConfigEtiquetasPage::atualiza()
{
    // The logic decides which page shows; the click handlers only call it and never switch pages
    // themselves.
    paginas->setCurrentIndex(m_logica.pagina);
    m_etiqueta->notifyRecordChanged();
    previa->update();
}

// Called inside acao(), so an error raised while the value is written is handled like one from the
// command itself. With no focused control in the page it does nothing.
void ConfigEtiquetasPage::gravaEdicao()
{
    // The focused control writes its value when it loses the focus.
    if (QWidget *w = focusWidget())
        w->clearFocus();
}

bool ConfigEtiquetasPage::eventFilter(QObject *watched, QEvent *event)
{
    // Insert, or Down on the last row, adds a field row (refused after the fifth).
    if (watched == gradeCampos && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // With 3 rows, row 2 is the last (2 >= 2). An empty grid has current row -1, and -1 >= -1
        // also holds, so Down adds the first row there.
        const bool ultima = gradeCampos->currentIndex().row() >= gradeCampos->model()->rowCount() - 1;
        if (k->key() == Qt::Key_Insert || (k->key() == Qt::Key_Down && ultima)) {
            acao([this] {
                // A refused row returns false and the field grid is not notified.
                if (m_logica.adicionaCampo())
                    m_campos->notifyRecordChanged();
            });
            // The key is consumed even when the row was refused, so the grid does not act on it as
            // well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace coreui
