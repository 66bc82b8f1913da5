// The stock-correction window: each button and key to one handler of TfrmAcerta.
#include "purchase/ui/AcertaForm.h"

#include "purchase/Acerta.h"
#include "purchase/ui/GradeLeitura.h"

#include "core/Dados.h"

#include "platform/base/Format.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Grid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace purchaseui {

using base::Currency;

// Puts the stock-correction logic of TfrmAcerta on screen as two stacked pages, the list of
// corrections and the entry of one. Buttons, keys and edited fields run its methods through
// executaHandler. State travels both ways: readState copies dates, quantity and type from the
// widgets into the logic, and applyState shows the logic's state, the current page included. Two
// flags guard the reading: m_mostrado blocks it until the widgets have been filled once,
// m_mostrando while they are being filled. executa builds logic, window and product list, then
// shows the window modally.
AcertaForm::AcertaForm(purchase::TfrmAcerta &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmAcerta"));
    paginas = new QStackedWidget(this);
    // The order fixes the page numbers: the list becomes index 0 and the entry index 1, which em,
    // sair and F5 rely on.
    montaLista();
    montaEntrada();
    (new QVBoxLayout(this))->addWidget(paginas);
    // Wraps a handler so that its key works only on the given page and does nothing elsewhere. The
    // function is captured by value, since the key binding outlives this constructor.
    const auto em = [this](int pagina, std::function<void()> f) {
        return [this, pagina, f] {
            if (paginas->currentIndex() == pagina)
                executaHandler(f);
        };
    };
    bindKey(Qt::Key_F2, em(0, [this] {
                if (m_logica.btnNovoVisivel)
                    m_logica.bbNovoClick();
            }));
    bindKey(Qt::Key_F4, em(0, [this] { m_logica.Imprimir(); }));
    // On the entry page F5 clicks the button instead of calling CxGravarClick, so that the focus
    // change before saving happens for the key too.
    bindKey(Qt::Key_F5, [this] {
        if (paginas->currentIndex() == 0)
            executaHandler([this] { m_logica.Localiza(); });
        else
            btnGravar->click();
    });
    bindKey(Qt::Key_F6, [this] { edtLoc->setFocus(); });
    bindKey(Qt::Key_Delete, Qt::ControlModifier, em(0, [this] { m_logica.Exclui(); }));
    bindKey(Qt::Key_Escape, [this] { sair(); });
    resize(900, 560);
}

// Defined here because the header only forward-declares ui::DataSource, and the unique_ptr needs
// the full type to delete it.
AcertaForm::~AcertaForm() = default;

void AcertaForm::montaLista()
{
    auto *pagina = new QWidget(paginas);
    auto *v = new QVBoxLayout(pagina);
    auto *filtro = new QHBoxLayout;
    grpLocalizar = new QGroupBox(pagina);
    edtLoc = new QLineEdit(grpLocalizar);
    edtLoc->setObjectName(QStringLiteral("edtLoc"));
    edtLoc->setMaxLength(35);
    (new QHBoxLayout(grpLocalizar))->addWidget(edtLoc);
    // The whole text is checked, not just the last key, so pasted text is covered. One refused
    // character makes applyState put back the filter the logic holds. textEdited reports only the
    // user's changes, so that write does not come round here again.
    connect(edtLoc, &QLineEdit::textEdited, this, [this](const QString &t) {
        const QString texto = t.toUpper();
        for (QChar c : texto)
            if (!m_logica.AceitaTecla(c)) {
                applyState();
                return;
            }
        executaHandler([this, texto] {
            m_logica.edtLoc = texto;
            m_logica.Localiza();
        });
    });
    auto *limpa = new QPushButton(QStringLiteral("X"), pagina);
    connect(limpa, &QPushButton::clicked, this, [this] {
        executaHandler([this] {
            m_logica.edtLoc.clear();
            m_logica.Localiza();
        });
    });
    dtInicio = new QDateEdit(pagina);
    dtFim = new QDateEdit(pagina);
    for (QDateEdit *d : {dtInicio, dtFim}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    auto *filtrar = new QPushButton(QStringLiteral("Filtrar Período"), pagina);
    connect(filtrar, &QPushButton::clicked, this, [this] { executaHandler([this] { m_logica.Localiza(); }); });
    filtro->addWidget(grpLocalizar, 1);
    filtro->addWidget(limpa);
    filtro->addWidget(dtInicio);
    filtro->addWidget(dtFim);
    filtro->addWidget(filtrar);
    v->addLayout(filtro);
    // The quantity column's name is asked once, when the grid is built, so the logic must be set
    // up before the window. Column positions matter too: TitleClick gets the clicked index, and
    // applyState sets titles by index.
    grdLista = gradeLeitura(pagina, QStringLiteral("grdLista"), m_logica.qryAcerta, m_fonteLista,
                            {ui::GridColumn(QStringLiteral("DATA"), QStringLiteral("Data"), 100),
                             ui::GridColumn(QStringLiteral("FKPRODUTO"), QStringLiteral("Código"), 80),
                             ui::GridColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Produto"), 420),
                             ui::GridColumn(m_logica.campoQuantidade(), QStringLiteral("Estoque Atual"), 120, false, true,
                                            QStringLiteral("#,##0.000"))});
    grdLista->setAlternatingRowColors(true);
    grdLista->setStyleSheet(QStringLiteral("QTableView { alternate-background-color: #EEF2F7; background: #F7F9FB; } "
                                           "QTableView::item:selected { background: grey; color: white; }"));
    connect(grdLista->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { executaHandler([this, c] { m_logica.TitleClick(c); }); });
    v->addWidget(grdLista, 1);
    auto *barra = new QHBoxLayout;
    btnNovo = new QPushButton(QStringLiteral("F2 | Novo"), pagina);
    btnImprimir = new QPushButton(QStringLiteral("F4 | Imprimir"), pagina);
    btnAtualizar = new QPushButton(QStringLiteral("F5 | Atualizar"), pagina);
    connect(btnNovo, &QPushButton::clicked, this, [this] { executaHandler([this] { m_logica.bbNovoClick(); }); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { executaHandler([this] { m_logica.Imprimir(); }); });
    connect(btnAtualizar, &QPushButton::clicked, this, [this] { executaHandler([this] { m_logica.Localiza(); }); });
    for (QPushButton *b : {btnNovo, btnImprimir, btnAtualizar})
        barra->addWidget(b);
    barra->addStretch();
    v->addLayout(barra);
    paginas->addWidget(pagina);
}

void AcertaForm::montaEntrada()
{
    auto *pagina = new QWidget(paginas);
    auto *v = new QVBoxLayout(pagina);
    auto *f = new QFormLayout;
    lblCodigo = new QLabel(pagina);
    lblData = new QLabel(pagina);
    edtQuantidade = new QLineEdit(pagina);
    edtQuantidade->setObjectName(QStringLiteral("edtQuantidade"));
    cbTipo = new QComboBox(pagina);
    // The order is shared with readState and applyState: 0 is no type, 1 is E, 2 is S.
    cbTipo->addItems({QString(), QStringLiteral("ENTRADA"), QStringLiteral("SAÍDA")});
    lblEstoque = new QLabel(pagina);
    edtReferencia = new QLineEdit(pagina);
    cbProduto = new QComboBox(pagina);
    cbProduto->setEditable(false);
    edtBarra = new QLineEdit(pagina);
    edtCodigo = new QLineEdit(pagina);
    f->addRow(QStringLiteral("Cód. Ajust."), lblCodigo);
    f->addRow(QStringLiteral("Data"), lblData);
    f->addRow(QStringLiteral("Quantidade"), edtQuantidade);
    f->addRow(QStringLiteral("Tipo"), cbTipo);
    f->addRow(QStringLiteral("Estoque Atual"), lblEstoque);
    f->addRow(QStringLiteral("Informe Referência"), edtReferencia);
    f->addRow(QStringLiteral("Selecione pela Descrição"), cbProduto);
    f->addRow(QStringLiteral("Código de Barras"), edtBarra);
    f->addRow(QStringLiteral("Cód. Int."), edtCodigo);
    v->addLayout(f);
    connect(edtReferencia, &QLineEdit::textEdited, this, [this](const QString &t) { executaHandler([this, t] { m_logica.LocalizaReferencia(t); }); });
    connect(edtBarra, &QLineEdit::textEdited, this, [this](const QString &t) { executaHandler([this, t] { m_logica.Localiza_prodC(t); }); });
    connect(edtCodigo, &QLineEdit::textEdited, this, [this](const QString &t) { executaHandler([this, t] { m_logica.DefineProduto(t.toInt()); }); });
    // activated is sent for the user's choice only, so applyState can move the selection without
    // running DefineProduto. The item data is the product code stored by executa.
    connect(cbProduto, &QComboBox::activated, this, [this](int i) {
        executaHandler([this, i] { m_logica.DefineProduto(cbProduto->itemData(i).toInt()); });
    });
    pnlGrade = new QGroupBox(pagina);
    auto *vg = new QVBoxLayout(pnlGrade);
    auto *tabela = new QTableWidget(0, 2, pnlGrade);
    tabela->setObjectName(QStringLiteral("grdGrade"));
    tabela->setHorizontalHeaderLabels({QStringLiteral("Descrição"), QStringLiteral("Quantidade")});
    // cellChanged also comes from writes in code, so m_mostrando keeps applyState's own filling
    // from being read back. Column 1 is the quantity; text that does not parse leaves the stored
    // quantity, and so the total, as it was. The label is written directly because applyState
    // would replace the cells of the table.
    connect(tabela, &QTableWidget::cellChanged, this, [this, tabela](int linha, int coluna) {
        if (m_mostrando || coluna != 1 || linha >= int(m_logica.grade.size()))
            return;
        Currency q;
        if (Currency::tryParse(tabela->item(linha, 1)->text(), q))
            m_logica.grade[size_t(linha)].qtd = q;
        lblTotalGrade->setText(QStringLiteral("Total: ") + base::formatFloat(QStringLiteral("#,##0.000"), m_logica.TotalGrade()));
    });
    lblTotalGrade = new QLabel(pnlGrade);
    vg->addWidget(tabela);
    vg->addWidget(lblTotalGrade);
    v->addWidget(pnlGrade, 1);
    grdGrade = nullptr;
    auto *barra = new QHBoxLayout;
    btnGravar = new QPushButton(QStringLiteral("F5 | Gravar"), pagina);
    btnCancelar = new QPushButton(QStringLiteral("| Cancelar"), pagina);
    connect(btnGravar, &QPushButton::clicked, this, [this] {
        lblEstoque->setFocus(); // a pending edit is taken
        executaHandler([this] { m_logica.CxGravarClick(); });
    });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { executaHandler([this] { m_logica.CxCancelarClick(); }); });
    barra->addStretch();
    barra->addWidget(btnGravar);
    barra->addWidget(btnCancelar);
    v->addLayout(barra);
    paginas->addWidget(pagina);
    v->addStretch();
}

// On the list, leaves the window; on the entry page, asks first and then cancels the entry through
// the logic, without closing the window here.
void AcertaForm::sair()
{
    if (paginas->currentIndex() == 0) {
        reject();
        return;
    }
    if (ui::dialogs().question(QStringLiteral("Tem Certeza de que deseja sair da tela?"), QStringLiteral("Confirmação")))
        executaHandler([this] { m_logica.CxCancelarClick(); });
}

// Product and variant quantities are not read here: the signals of their widgets pass them to the
// logic as they change.
void AcertaForm::readState()
{
    if (!m_mostrado)
        return;
    if (m_mostrando)
        return;
    m_logica.dtInicio = dtInicio->date();
    m_logica.dtFim = dtFim->date();
    if (m_logica.entrando) {
        Currency q;
        // A blank box counts as 0. Text that does not parse, a negative number or one above the
        // limit leaves the earlier quantity: after 5, typing -3 keeps 5.
        if (Currency::tryParse(edtQuantidade->text().trimmed().isEmpty() ? QStringLiteral("0") : edtQuantidade->text(), q) &&
            !q.isNegative() && q <= Currency(9999999))
            m_logica.entrada.quantidade = q;
        // No selection is index -1, which is bounded to 0 and gives an empty type.
        static const char *const tipos[] = {"", "E", "S"};
        m_logica.entrada.E_S = QString::fromLatin1(tipos[qBound(0, cbTipo->currentIndex(), 2)]);
    }
}

void AcertaForm::applyState()
{
    m_mostrado = true;
    // Held until the end, so that signals sent by the writes below do not feed half-filled widgets
    // back into the logic.
    m_mostrando = true;
    setWindowTitle(m_logica.Caption());
    paginas->setCurrentIndex(m_logica.pagina);
    dtInicio->setDate(m_logica.dtInicio);
    dtFim->setDate(m_logica.dtFim);
    // Written only when different, because setText moves the cursor to the end and would disturb
    // someone typing in the middle.
    if (edtLoc->text() != m_logica.edtLoc)
        edtLoc->setText(m_logica.edtLoc);
    grpLocalizar->setTitle(m_logica.grpLocalizar);
    btnNovo->setVisible(m_logica.btnNovoVisivel);
    // The model can be absent, and titles and columns may differ in number, so the loop stops at
    // the shorter of the two.
    if (grdLista->model())
        for (int i = 0; i < m_logica.titulos.size() && i < grdLista->model()->columnCount(); ++i)
            grdLista->model()->setHeaderData(i, Qt::Horizontal, m_logica.titulos[i]);
    lblCodigo->setText(QString::number(m_logica.entrada.CODIGO));
    lblData->setText(base::formatDateTime(QStringLiteral("dd/mm/yyyy"), m_logica.entrada.DATA));
    if (m_logica.entrando) {
        edtQuantidade->setText(base::formatFloat(QStringLiteral("0.###"), m_logica.entrada.quantidade));
        cbTipo->setCurrentIndex(m_logica.entrada.E_S == u"E" ? 1 : m_logica.entrada.E_S == u"S" ? 2 : 0);
        lblEstoque->setText(base::formatFloat(QStringLiteral("#,##0.000"), m_logica.EstoqueAtual()));
        edtCodigo->setText(QString::number(m_logica.entrada.FKPRODUTO));
        // Product 0 selects the blank first item; a code not in the list gives -1, which clears
        // the selection.
        const int i = cbProduto->findData(m_logica.entrada.FKPRODUTO);
        cbProduto->setCurrentIndex(i);
    }
    pnlGrade->setVisible(m_logica.gradeVisivel);
    // montaEntrada keeps the table in a local variable, so it is found as the one QTableWidget in
    // the panel. setItem takes ownership and deletes the item it replaces, so new cells can be
    // built at each call.
    if (auto *tabela = pnlGrade->findChild<QTableWidget *>()) {
        tabela->setRowCount(int(m_logica.grade.size()));
        for (int r = 0; r < int(m_logica.grade.size()); ++r) {
            auto *d = new QTableWidgetItem(m_logica.grade[size_t(r)].descricao);
            d->setFlags(d->flags() & ~Qt::ItemIsEditable);
            tabela->setItem(r, 0, d);
            tabela->setItem(r, 1, new QTableWidgetItem(base::formatFloat(QStringLiteral("0.###"), m_logica.grade[size_t(r)].qtd)));
        }
    }
    lblTotalGrade->setText(QStringLiteral("Total: ") + base::formatFloat(QStringLiteral("#,##0.000"), m_logica.TotalGrade()));
    m_mostrando = false;
}

// The logic is declared before the window and so destroyed after it, as the window holds a
// reference to it. Tag is set before FormCreate, and both come before the window, whose
// constructor already asks the logic for the list's query and quantity column.
void AcertaForm::executa(core::TDados &dados, core::TDMEstoque &estoque, int modo, QWidget *pai, int produto)
{
    purchase::TfrmAcerta logica(dados, estoque);
    logica.Tag = modo;
    logica.FormCreate();
    AcertaForm janela(logica, pai);
    // The product drop-down: every product by description.
    janela.cbProduto->addItem(QString(), 0);
    db::Query q(dados.Conexao);
    q.setReadOnly(true);
    q.setSql(QStringLiteral("select CODIGO, DESCRICAO from PRODUTO order by DESCRICAO"));
    q.open();
    // Fields are read by their place in the select: 0 is CODIGO, 1 is DESCRICAO. The code becomes
    // the item data that applyState searches with findData.
    for (q.first(); !q.eof(); q.next())
        janela.cbProduto->addItem(q.field(1).asString(), q.field(0).asInteger());
    // With a product given, the entry is started before the window is shown, and the code goes as
    // text through the same lookup as the barcode box.
    if (produto > 0) {
        logica.bbNovoClick();
        logica.Localiza_prodC(QString::number(produto));
    }
    janela.executaHandler([&] { logica.FormShow(); });
    janela.showModal();
}

} // namespace purchaseui
