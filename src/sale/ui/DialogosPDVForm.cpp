// The small dialogs' windows and the import screen's window over their logic.
#include "sale/ui/DialogosPDVForm.h"
#include "sale/ui/DelegateLinha.h"

#include "sale/DialogosPDV.h"
#include "sale/Importar.h"
#include "sale/PDV.h"
#include "sale/ui/PDVForm.h"

#include "platform/base/Error.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Visual.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace saleui {

namespace {

// Literals are read as UTF-8 because the captions carry accents, such as "Orçamento".
QString s(const char *t) { return QString::fromUtf8(t); }

QPushButton *botao(QWidget *pai, const QString &texto, const char *nome)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(s(nome));
    b->setMinimumHeight(36);
    return b;
}

// The mask accepts digits only and keeps the slashes in place, so a field nobody filled reads as
// "//" and not as an empty string. Whoever takes its text() must expect that, and half-typed dates
// too.
QLineEdit *campoData(QWidget *pai, const char *nome)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(s(nome));
    e->setInputMask(QStringLiteral("99/99/9999;_"));
    e->setMaximumWidth(110);
    return e;
}

// The sales list draws a cancelled sale in red.
class CanceladaEmVermelho : public DelegateLinha {
public:
    using DelegateLinha::DelegateLinha;

protected:
    // Looks SITUACAO up for each cell painted; a list without that column keeps the base colours.
    // Only the QPalette::Text role changes, so a selected row, whose text is drawn with
    // HighlightedText, does not turn red.
    void pinta(QStyleOptionViewItem &opcao, int linha) const override
    {
        const int coluna = m_lista.fieldIndex(QStringLiteral("SITUACAO"));
        if (coluna >= 0 && m_lista.value(linha, coluna).toString() == QLatin1String("C"))
            opcao.palette.setColor(QPalette::Text, Qt::red);
    }
};

} // namespace

// Builds the four buttons from one table, and gives each button and its function key the same
// page, taken from paginaDaTecla, so that a click and the key cannot part ways. The lambdas
// capture `pagina` by value because the table and the loop variables are gone when they run. The
// loop's 4 must match both the table and the size of `botoes`.
ImportarPDVForm::ImportarPDVForm(sale::TFrmPDV &pdv, QWidget *parent) : ui::Form(parent), m_pdv(pdv)
{
    setObjectName(QStringLiteral("frmImportarPDV"));
    setWindowTitle(QStringLiteral("Escolha o que importar:"));
    auto *raiz = new QVBoxLayout(this);
    const struct {
        int tecla;
        const char *texto, *nome;
    } itens[] = {{Qt::Key_F2, "F2 - Pedido", "btnPedido"},
                 {Qt::Key_F3, "F3 - Orçamento", "btnOrcamento"},
                 {Qt::Key_F4, "F4 - Ordem de Serviço", "btnOS"},
                 {Qt::Key_F5, "F5 - Pré-Venda", "btnPreVenda"}};
    for (size_t i = 0; i < 4; ++i) {
        const int pagina = sale::TfrmImportarPDV::paginaDaTecla(itens[i].tecla);
        botoes[i] = botao(this, s(itens[i].texto), itens[i].nome);
        botoes[i]->setMinimumWidth(260);
        raiz->addWidget(botoes[i]);
        connect(botoes[i], &QPushButton::clicked, this, [this, pagina] { abre(pagina); });
        bindKey(itens[i].tecla, [this, pagina] { abre(pagina); });
    }
    bindKey(Qt::Key_Escape, [this] { reject(); });
}

// The order matters here. The page is set before the window exists because mostra() uses it as the
// index of the page to fill, and FormShow() runs before mostra(), which copies the logic's dates
// and number into the editors. The logic is declared before the window, so it is destroyed after
// it: the window keeps a reference to it and data sources over its lists.
void ImportarPDVForm::abre(int pagina)
{
    ui::trata([&] {
        sale::TfrmImportar logica(m_pdv);
        logica.pagina = pagina;
        ImportarForm janela(logica, this);
        logica.FormShow();
        janela.mostra();
        janela.showModal();
    });
    // The modal result is not looked at, so the menu also closes when the user left the import
    // screen with Esc.
    accept();
}

// A dialog made for reading codes one after another: Enter removes the item and leaves the dialog
// open with the focus back in the field, and Esc closes it. Enter-as-Tab is switched off because
// Enter is the key that removes.
RemoveProdutoForm::RemoveProdutoForm(sale::TFrmRemoveProduto &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("FrmRemoveProduto"));
    setWindowTitle(QStringLiteral("Remover item da venda"));
    setEnterAsTab(false);
    auto *raiz = new QVBoxLayout(this);
    auto *caixa = new QGroupBox(QStringLiteral(" Passe o Código de Barras "), this);
    auto *lc = new QVBoxLayout(caixa);
    edtCodBarra = new QLineEdit(caixa);
    edtCodBarra->setObjectName(QStringLiteral("edtCodBarra"));
    QFont f = edtCodBarra->font();
    f.setPointSize(16);
    edtCodBarra->setFont(f);
    edtCodBarra->setMinimumWidth(380);
    lc->addWidget(edtCodBarra);
    raiz->addWidget(caixa);
    // textEdited fires for the user's typing and not for setText(), so rewriting the text here
    // does not call this lambda again. setText() sends the cursor to the end, so its position is
    // saved first and put back; otherwise a letter typed in the middle of the code would throw the
    // cursor to the end.
    connect(edtCodBarra, &QLineEdit::textEdited, this, [this](const QString &t) {
        const int pos = edtCodBarra->cursorPosition();
        edtCodBarra->setText(t.toUpper());
        edtCodBarra->setCursorPosition(pos);
    });
    // The field is reloaded from the logic after RemoveItem(), so the logic decides what remains
    // in it, be it the same code or an empty text.
    const auto remove = [this] {
        m_logica.edtCodBarra = edtCodBarra->text();
        ui::trata([this] { m_logica.RemoveItem(); });
        edtCodBarra->setText(m_logica.edtCodBarra);
        edtCodBarra->setFocus();
    };
    // Qt reports the main Enter as Key_Return and the numeric keypad's as Key_Enter with
    // KeypadModifier, so both need a binding.
    bindKey(Qt::Key_Return, remove);
    bindKey(Qt::Key_Enter, Qt::KeypadModifier, remove);
    bindKey(Qt::Key_Escape, [this] { reject(); });
}

// Both the buttons and their keys end in fecha(), which tells the logic how the dialog ended; a
// new way out must go through it too. The product and price shown come from the logic as it was
// constructed.
DesconhecidoForm::DesconhecidoForm(sale::Tfrmdesconhecido &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmdesconhecido"));
    setWindowTitle(QStringLiteral("Alterar Preço do Produto"));
    setEnterAsTab(false);
    auto *raiz = new QVBoxLayout(this);
    lblProduto = new QLabel(logica.lblProduto, this);
    lblProduto->setObjectName(QStringLiteral("lblProduto"));
    QFont forte = lblProduto->font();
    forte.setPointSize(13);
    forte.setBold(true);
    lblProduto->setFont(forte);
    raiz->addWidget(lblProduto);
    raiz->addWidget(new QLabel(QStringLiteral("Preço"), this));
    edtPreco = new QLineEdit(logica.edtPreco, this);
    edtPreco->setObjectName(QStringLiteral("edtPreco"));
    QFont f = edtPreco->font();
    f.setPointSize(16);
    edtPreco->setFont(f);
    edtPreco->setAlignment(Qt::AlignRight);
    raiz->addWidget(edtPreco);
    auto *botoes = new QHBoxLayout;
    btnConcluir = botao(this, QStringLiteral("[F10] Concluir"), "btnConcluir");
    btnSair = botao(this, QStringLiteral("[Esc] Sair"), "btnSair");
    botoes->addStretch();
    botoes->addWidget(btnConcluir);
    botoes->addWidget(btnSair);
    raiz->addLayout(botoes);
    connect(btnConcluir, &QPushButton::clicked, this, [this] { fecha(true); });
    connect(btnSair, &QPushButton::clicked, this, [this] { fecha(false); });
    bindKey(Qt::Key_F10, [this] { fecha(true); });
    bindKey(Qt::Key_Escape, [this] { fecha(false); });
    bindKey(Qt::Key_F3, [this] { edtPreco->setFocus(); });
    // Enter in the price moves to "Concluir"; on the buttons it presses them; elsewhere nothing.
    const auto enter = [this] {
        if (edtPreco->hasFocus())
            btnConcluir->setFocus();
        else if (auto *b = qobject_cast<QPushButton *>(focusWidget()))
            b->click();
    };
    bindKey(Qt::Key_Return, enter);
    bindKey(Qt::Key_Enter, Qt::KeypadModifier, enter);
    // With the suggested price selected, the first digit typed replaces it instead of being added
    // to it.
    edtPreco->selectAll();
    edtPreco->setFocus();
}

// The typed price goes to the logic first, since Concluir() takes no argument and has only the
// logic's own field to work from. The flag is raised before done(), so that a reject() arriving
// while the dialog closes is let through.
void DesconhecidoForm::fecha(bool concluir)
{
    m_logica.edtPreco = edtPreco->text();
    if (concluir)
        m_logica.Concluir();
    else
        m_logica.Sair();
    m_fechando = true;
    done(concluir ? QDialog::Accepted : QDialog::Rejected);
}

// QDialog's close event calls reject() and is ignored if the dialog is still visible afterwards.
// Doing nothing until fecha() has raised the flag therefore makes the title bar's close button
// ineffective, and the dialog cannot vanish without the logic having been told.
void DesconhecidoForm::reject()
{
    if (m_fechando)
        QDialog::reject();
}

// The answer is read from the logic and not from the dialog's result code. The logic is declared
// first so that it outlives the window that refers to it.
std::optional<base::Currency> DesconhecidoForm::pede(const QString &produto, const QString &preco, QWidget *dono)
{
    sale::Tfrmdesconhecido logica(produto, preco);
    DesconhecidoForm janela(logica, dono);
    janela.showModal();
    return logica.resultado();
}

// The data source is created in the initialiser list because the grid built in the body is bound
// to it.
ReimprimirForm::ReimprimirForm(sale::TfrmReimprimir &logica, QWidget *parent)
    : ui::Form(parent), m_logica(logica), m_fonte(std::make_unique<ui::DataSource>(logica.qryNFCe))
{
    setObjectName(QStringLiteral("frmReimprimir"));
    setWindowTitle(QStringLiteral("Reimprimir NFCe"));
    resize(720, 460);
    auto *raiz = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("NFCe Transmitidos ou Contingência"), this);
    QFont forte = titulo->font();
    forte.setPointSize(13);
    forte.setBold(true);
    titulo->setFont(forte);
    raiz->addWidget(titulo);
    auto *filtro = new QHBoxLayout;
    edtDataInicial = campoData(this, "edtDataInicial");
    edtDataFinal = campoData(this, "edtDataFinal");
    btnPesquisar = botao(this, QStringLiteral("F2 |  Pesquisar NFCe"), "btnPesquisar");
    filtro->addWidget(new QLabel(QStringLiteral("Data Inicial"), this));
    filtro->addWidget(edtDataInicial);
    filtro->addWidget(new QLabel(QStringLiteral("Data Final"), this));
    filtro->addWidget(edtDataFinal);
    filtro->addWidget(btnPesquisar);
    filtro->addStretch();
    raiz->addLayout(filtro);
    DBGrid1 = grade(*m_fonte, this, "DBGrid1",
                    {{QStringLiteral("NUMERO"), QStringLiteral("Número"), 90},
                     {QStringLiteral("DATA_EMISSAO"), QStringLiteral("Emissão"), 100},
                     {QStringLiteral("RAZAO"), QStringLiteral("Cliente"), 320},
                     {QStringLiteral("TOTAL"), QStringLiteral("Total"), 110, false, false, QStringLiteral(",0.00")}});
    raiz->addWidget(DBGrid1, 1);
    auto *botoes = new QHBoxLayout;
    btnImprimir = botao(this, QStringLiteral("F3 | Imprimir NFC-e"), "btnImprimir");
    auto *btnSair = botao(this, QStringLiteral("Esc | Sair"), "btnSair");
    botoes->addStretch();
    botoes->addWidget(btnImprimir);
    botoes->addWidget(btnSair);
    raiz->addLayout(botoes);
    // Printing does not copy the date fields, so the logic keeps the dates of the last search, or
    // those of FormShow() if there was none, even when others have been typed since.
    const auto imprime = [this] { ui::trata([this] { m_logica.Imprimir(); }); };
    connect(btnPesquisar, &QPushButton::clicked, this, [this] { pesquisa(); });
    connect(btnImprimir, &QPushButton::clicked, this, imprime);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    bindKey(Qt::Key_F2, [this] { pesquisa(); });
    bindKey(Qt::Key_F3, imprime);
    bindKey(Qt::Key_Escape, [this] { reject(); });
    // FormShow() runs at the end of the constructor, and the two dates are copied only after it. A
    // caller of this window need not run it, unlike the import screen, whose caller does so
    // between construction and mostra().
    m_logica.FormShow();
    edtDataInicial->setText(m_logica.edtDataInicial);
    edtDataFinal->setText(m_logica.edtDataFinal);
}

// Defined here, where ui::DataSource is a complete type: the header only declares it, and the
// unique_ptr member needs the full type to delete it.
ReimprimirForm::~ReimprimirForm() = default;

// The search works on the logic's own date fields, so what was typed is copied there first.
void ReimprimirForm::pesquisa()
{
    m_logica.edtDataInicial = edtDataInicial->text();
    m_logica.edtDataFinal = edtDataFinal->text();
    ui::trata([this] { m_logica.Pesquisar(); });
}

// Builds all five pages up front, each with its own filter, grid and buttons, though one use of
// the window shows a single page. The page number p ties everything together: it indexes the
// logic's lists, the column sets, the data sources and the widget arrays, so a page added or moved
// has to change in all of them.
ImportarForm::ImportarForm(sale::TfrmImportar &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmImportar"));
    setWindowTitle(QStringLiteral("Menu Importação"));
    setEnterAsTab(false);
    resize(860, 520);
    auto *raiz = new QVBoxLayout(this);
    PageControl1 = new QStackedWidget(this); // the tabs are hidden: the caller's page is the only one seen
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    raiz->addWidget(PageControl1);
    // Set p must name fields of logica.listas[p], which differ from list to list: the date is
    // DATA_EMISSAO on pages 0 and 4, DATA on 1 and 3 and DATA_INICIO on 2, where the total is
    // TOTAL_GERAL.
    const QVector<ui::GridColumn> colunas[5] = {
        {{"CODIGO", "Número", 90}, {"VIRTUAL_CLIENTE", "Cliente", 380}, {"DATA_EMISSAO", "Data", 100}, {"TOTAL", "Total", 110, false, false, ",0.00"}},
        {{"CODIGO", "Número", 90}, {"CLIENTE", "Cliente", 380}, {"DATA", "Data", 100}, {"TOTAL", "Total", 110, false, false, ",0.00"}},
        {{"CODIGO", "Número", 90}, {"FK_CLIENTE", "Cliente", 120}, {"DATA_INICIO", "Data", 100}, {"TOTAL_GERAL", "Total", 110, false, false, ",0.00"}},
        {{"CODIGO", "Número", 90}, {"VIRTUAL_VENDEDOR", "Vendedor", 380}, {"DATA", "Data", 100}, {"TOTAL", "Total", 110, false, false, ",0.00"}},
        {{"CODIGO", "Número", 90}, {"VIRTUAL_VENDEDOR", "Vendedor", 380}, {"DATA_EMISSAO", "Data", 100}, {"TOTAL", "Total", 110, false, false, ",0.00"}},
    };
    for (int p = 0; p < 5; ++p) {
        auto *pagina = new QWidget(PageControl1);
        // The date fields, the grid and the buttons bear the same object names on all five pages,
        // so a lookup by name has to start from the numbered page widget.
        pagina->setObjectName(QStringLiteral("pagina%1").arg(p));
        auto *lp = new QVBoxLayout(pagina);
        auto *titulo = new QLabel(sale::TfrmImportar::tituloPagina(p), pagina);
        QFont forte = titulo->font();
        forte.setPointSize(14);
        forte.setBold(true);
        titulo->setFont(forte);
        lp->addWidget(titulo);
        auto *filtro = new QHBoxLayout;
        edtNumero[size_t(p)] = new QLineEdit(pagina);
        edtNumero[size_t(p)]->setObjectName(QStringLiteral("edtNumero%1").arg(p));
        edtNumero[size_t(p)]->setMaximumWidth(120);
        edtInicio[size_t(p)] = campoData(pagina, "edtInicio");
        edtFim[size_t(p)] = campoData(pagina, "edtFim");
        auto *btnPesquisar = botao(pagina, QStringLiteral("F9 |  Pesquisar"), "btnPesquisar");
        connect(btnPesquisar, &QPushButton::clicked, this, [this] { pesquisa(); });
        filtro->addWidget(new QLabel(QStringLiteral("Número"), pagina));
        filtro->addWidget(edtNumero[size_t(p)]);
        filtro->addWidget(new QLabel(QStringLiteral("Período"), pagina));
        filtro->addWidget(edtInicio[size_t(p)]);
        filtro->addWidget(new QLabel(QStringLiteral("até"), pagina));
        filtro->addWidget(edtFim[size_t(p)]);
        filtro->addWidget(btnPesquisar);
        filtro->addStretch();
        lp->addLayout(filtro);
        m_fontes[size_t(p)] = std::make_unique<ui::DataSource>(logica.listas[size_t(p)]);
        grades[size_t(p)] = grade(*m_fontes[size_t(p)], pagina, "DBGrid", colunas[p]);
        // The fixed index 0 relies on Pedido being page 0. The grid is passed as the delegate's
        // parent for two reasons: setItemDelegate() does not take ownership, and DelegateLinha
        // finds the grid through parent() to map a sorted row back to its dataset row.
        if (p == sale::TfrmImportar::Pedido)
            grades[0]->setItemDelegate(new CanceladaEmVermelho(logica.listas[0], grades[0]));
        connect(grades[size_t(p)], &QAbstractItemView::doubleClicked, this, [this, p] { importa(p); });
        lp->addWidget(grades[size_t(p)], 1);
        auto *rodape = new QHBoxLayout;
        rodape->addWidget(new QLabel(sale::TfrmImportar::avisoPagina(p), pagina));
        rodape->addStretch();
        botoesImportar[size_t(p)] = botao(pagina, sale::TfrmImportar::botaoPagina(p), "btnImportar");
        connect(botoesImportar[size_t(p)], &QPushButton::clicked, this, [this, p] { importa(p); });
        rodape->addWidget(botoesImportar[size_t(p)]);
        auto *btnSair = botao(pagina, QStringLiteral("Esc | Sair"), "btnSair");
        connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
        rodape->addWidget(btnSair);
        lp->addLayout(rodape);
        PageControl1->addWidget(pagina);
    }
    const int teclas[] = {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6};
    // The key alone gives the page passed to Importa(): F2 passes 0 and F6 passes 4, whichever
    // page is on show.
    for (int p = 0; p < 5; ++p)
        bindKey(teclas[p], [this, p] { importa(p); });
    bindKey(Qt::Key_F9, [this] { pesquisa(); });
    bindKey(Qt::Key_Escape, [this] { reject(); });
    // Enter imports on the Pedido page only; on the other four it does nothing, and their function
    // key, button or a double click is needed.
    const auto enter = [this] {
        if (m_logica.pagina == sale::TfrmImportar::Pedido)
            importa(sale::TfrmImportar::Pedido);
    };
    bindKey(Qt::Key_Return, enter);
    bindKey(Qt::Key_Enter, Qt::KeypadModifier, enter);
}

ImportarForm::~ImportarForm() = default;

// Fills the editors of the logic's current page alone; the other pages stay blank because they are
// not shown. The focus goes to the grid, so the arrow keys can pick a row at once.
void ImportarForm::mostra()
{
    const size_t p = size_t(m_logica.pagina);
    PageControl1->setCurrentIndex(int(p));
    edtInicio[p]->setText(m_logica.edtDataInicial);
    edtFim[p]->setText(m_logica.edtDataFinal);
    edtNumero[p]->setText(m_logica.edtNumero);
    grades[p]->setFocus();
}

// The reverse of mostra(). The logic has one number and one pair of dates for all five pages, so
// they must be read from the page on show; another page's editors would overwrite them with
// blanks.
void ImportarForm::leCampos()
{
    const size_t p = size_t(m_logica.pagina);
    m_logica.edtNumero = edtNumero[p]->text();
    m_logica.edtDataInicial = edtInicio[p]->text();
    m_logica.edtDataFinal = edtFim[p]->text();
}

void ImportarForm::pesquisa()
{
    leCampos();
    ui::trata([this] { m_logica.Pesquisar(); });
}

// The logic decides through `fechar` whether the window is done; while it is false the screen
// stays open for another try. accept() ends the showModal() call in ImportarPDVForm::abre().
void ImportarForm::importa(int pagina)
{
    leCampos();
    ui::trata([this, pagina] { m_logica.Importa(pagina); });
    if (m_logica.fechar)
        accept();
}

} // namespace saleui
