// The stock card window: four read-only grids and the totals; F5 reads them again.
#include "registry/ui/CardexForm.h"

#include "registry/Cardex.h"

#include "platform/base/Error.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Grid.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace registryui {

// Shows the purchase and sales history of one product beside its totals. The static entry builds
// the logic object and the window on the stack, the constructor binds four grids to the logic's
// queries, and the first show runs those queries through atualiza, which F5 calls again. The
// window keeps only a reference to the logic, so the logic must outlive it. Column tables describe
// the grids, and the labels are filled from the logic's totals.
struct ColunaCardex {
    const char *campo;
    const char *titulo;
    int largura;
    bool dinheiro;
};

namespace {

// The last member of an entry marks a money column, which grade turns into the two-decimal display
// format. Titles may hold accents and are decoded as UTF-8, while field names are read as Latin-1
// and so stay plain ASCII.
const QVector<ColunaCardex> kCompras{{"COMPRA", "Compra", 60, false}, {"DTENTRADA", "Dt. Entrada", 80, false},
                                     {"FORNECEDOR", "Fornecedor", 200, false}, {"QTD", "Qtde", 60, false},
                                     {"VL_UNITARIO", "Valor", 80, true},     {"TOTAL", "Total", 80, true}};
const QVector<ColunaCardex> kVendas{{"VENDA", "Venda", 60, false},     {"DATA_EMISSAO", "Dt. Emissão", 80, false},
                                    {"CLIENTE", "Cliente", 200, false}, {"QTD", "Qtde", 60, false},
                                    {"VALOR_ITEM", "Valor", 80, true},  {"TOTAL", "Total", 80, true}};
// The NF-e and NFC-e lists differ only in their first column, so its field and title come in as
// arguments and the other eight columns are shared. The pointers are stored, not the text, so
// callers must pass strings that outlive the vector, such as literals.
QVector<ColunaCardex> documento(const char *codigo, const char *titulo)
{
    return {{codigo, titulo, 60, false},          {"NUMERO", "Número", 60, false},  {"VENDA", "Venda", 60, false},
            {"DATA_EMISSAO", "Dt. Emissão", 80, false}, {"HORA_EMISSAO", "Hrs. Emissão", 70, false},
            {"CLIENTE", "Cliente", 140, false},   {"QTD", "Qtde", 60, false},       {"PRECO", "Valor", 80, true},
            {"TOTAL", "Total", 80, true}};
}

// Adding the content to the box's layout also reparents it, so a grid created with the form as
// parent ends up owned by its box.
QGroupBox *caixa(const QString &titulo, QWidget *conteudo, QWidget *pai)
{
    auto *g = new QGroupBox(titulo, pai);
    (new QVBoxLayout(g))->addWidget(conteudo);
    return g;
}

} // namespace

// Builds the widgets without reading data; the totals stand at zero until showEvent triggers the
// first load.
CardexForm::CardexForm(registry::TFrmCardex &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("FrmCardex"));
    setWindowTitle(QStringLiteral("Histórico de Movimentação"));
    lblTitulo = new QLabel(this);
    lblTitulo->setAlignment(Qt::AlignCenter);
    QFont grande = lblTitulo->font();
    grande.setPointSize(grande.pointSize() * 2);
    grande.setBold(true);
    lblTitulo->setFont(grande);

    grdCompras = grade(logica.qryCompras, kCompras);
    grdVendas = grade(logica.qryVendas, kVendas);
    grdNFe = grade(logica.qryNFe, documento("NFE", "NFe"));
    grdNFCe = grade(logica.qryNFCe, documento("NFCE", "NFCe"));

    auto *saidas = new QWidget(this);
    auto *direita = new QVBoxLayout(saidas);
    direita->addWidget(caixa(QStringLiteral("Vendas"), grdVendas, saidas));
    direita->addWidget(caixa(QStringLiteral("NF-e"), grdNFe, saidas));
    direita->addWidget(caixa(QStringLiteral("NFC-e"), grdNFCe, saidas));

    auto *totais = new QGroupBox(QStringLiteral("Totais Gerais"), this);
    auto *t = new QGridLayout(totais);
    // Holds the addresses of the label members so that the loop can create and assign them. Both
    // arrays must keep the same order and match the loop's bound of five; for i = 2 the caption
    // goes to grid column 4 and the value to column 5.
    QLabel **valores[] = {&lblCompras, &lblVendas, &lblNFe, &lblNFCe, &lblTotalGeral};
    const char *const rotulos[] = {"Compras:", "Vendas:", "NFe:", "NFCe:", "Total Geral Vendas:"};
    for (int i = 0; i < 5; ++i) {
        t->addWidget(new QLabel(QString::fromUtf8(rotulos[i]), totais), 0, i * 2);
        *valores[i] = new QLabel(QStringLiteral("R$ 0,00"), totais);
        t->addWidget(*valores[i], 0, i * 2 + 1);
    }

    auto *meio = new QHBoxLayout;
    meio->addWidget(caixa(QStringLiteral("ENTRADAS"), grdCompras, this), 2);
    meio->addWidget(caixa(QStringLiteral("SAIDAS"), saidas, this), 3);
    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(lblTitulo);
    raiz->addLayout(meio, 1);
    raiz->addWidget(totais);
    raiz->addWidget(new QLabel(QStringLiteral("[ ESC ] Sair | [ F5 ] Atualizar"), this));
    resize(1280, 760);
}

// Defined here because the header only forward-declares ui::DataSource, and unique_ptr needs the
// complete type to delete it.
CardexForm::~CardexForm() = default;

ui::Grid *CardexForm::grade(db::Query &q, const QVector<ColunaCardex> &colunas)
{
    // Sources are held by unique_ptr so that their addresses stay the same when the vector grows,
    // since each model is built on a reference to its source.
    m_fontes.push_back(std::make_unique<ui::DataSource>(q));
    auto *modelo = new ui::DatasetModel(*m_fontes.back(), this);
    auto *g = new ui::Grid(this);
    g->setDatasetModel(modelo);
    QVector<ui::GridColumn> gc;
    for (const ColunaCardex &c : colunas)
        gc.append(ui::GridColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.largura, false, true,
                                 c.dinheiro ? QStringLiteral("#,##0.00") : QString()));
    g->setColumns(gc);
    g->setReadOnly(true);
    return g;
}

void CardexForm::atualiza()
{
    try {
        m_logica.AbrirQuerys();
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
    }
    // Reached after a failed read too, so the labels then show whatever totals the logic holds at
    // that point.
    lblTitulo->setText(m_logica.titulo());
    lblCompras->setText(registry::TFrmCardex::valor(m_logica.totalCompras));
    lblVendas->setText(registry::TFrmCardex::valor(m_logica.totalVendas));
    lblNFe->setText(registry::TFrmCardex::valor(m_logica.totalNFe));
    lblNFCe->setText(registry::TFrmCardex::valor(m_logica.totalNFCe));
    lblTotalGeral->setText(registry::TFrmCardex::valor(m_logica.totalGeralVendas));
}

void CardexForm::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // A window can get more than one show event; the flag keeps the queries from running again on
    // later ones.
    if (!m_mostrado) {
        m_mostrado = true;
        atualiza();
    }
}

bool CardexForm::formKeyDown(QKeyEvent *event)
{
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier && event->key() == Qt::Key_F5) {
        atualiza();
        return true;
    }
    if (mods == Qt::NoModifier && event->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return ui::Form::formKeyDown(event);
}

void CardexForm::executa(core::TDados &dados, int codigo, ui::Telas &telas)
{
    registry::TFrmCardex logica(dados);
    // The product code must be set before the window is shown, because the first show opens the
    // queries. Declaring the logic before the form also means the form is destroyed first.
    logica.iCodProd = codigo;
    CardexForm form(logica, telas.dono());
    telas.modal(form);
}

} // namespace registryui
