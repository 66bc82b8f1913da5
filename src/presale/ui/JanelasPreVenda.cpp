// The settings window, the discount dialog and the print chooser of the pre-sale program.
#include "presale/ui/JanelasPreVenda.h"

#include "presale/ConfigPreVenda.h"
#include "presale/DescontoPreVenda.h"
#include "presale/ImpressaoPreVenda.h"

#include "platform/ui/QtDialogs.h"
#include "platform/ui/Visual.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace presaleui {

// --- Settings window ---

ConfigImpPreVendaForm::ConfigImpPreVendaForm(presale::TfrmConfigImpPreVenda &logica, QWidget *parent)
    : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmConfigImpPreVenda"));
    setWindowTitle(QStringLiteral("Configuração de Impressão"));
    auto *raiz = new QVBoxLayout(this);
    auto *grupo = new QGroupBox(QStringLiteral("Tipo Impressão"), this);
    auto *linhaTipo = new QHBoxLayout(grupo);
    rgTipo = new QButtonGroup(this);
    const QStringList tipos{QStringLiteral("Cupom"), QStringLiteral("A4")};
    for (int i = 0; i < tipos.size(); ++i) {
        auto *r = new QRadioButton(tipos.at(i), grupo);
        // The list position becomes the button id, which is the value stored in tipo: 0 for Cupom
        // and 1 for A4. Reordering the list would change the meaning of saved settings.
        rgTipo->addButton(r, i);
        linhaTipo->addWidget(r);
    }
    raiz->addWidget(grupo);
    raiz->addWidget(new QLabel(QStringLiteral("Impressora"), this));
    cbImpressora = new QComboBox(this);
    // The selected position is exchanged with the logic as impressora, so the items must keep the
    // order of the logic's list.
    cbImpressora->addItems(logica.impressoras);
    raiz->addWidget(cbImpressora);
    ckPerguntaTipo = new QCheckBox(QStringLiteral("Perguntar Tipo de Impressão"), this);
    ckPreview = new QCheckBox(QStringLiteral("Mostrar Preview"), this);
    ckPergunta = new QCheckBox(QStringLiteral("Pergunta se deseja Imprimir"), this);
    for (QCheckBox *c : {ckPerguntaTipo, ckPreview, ckPergunta})
        raiz->addWidget(c);
    btnSalvar = new QPushButton(QStringLiteral("Salvar"), this);
    raiz->addWidget(btnSalvar);
    connect(btnSalvar, &QPushButton::clicked, this, [this] { ui::trata([this] { salva(); }); });
    resize(360, 280);
}

void ConfigImpPreVendaForm::executa(QWidget *dono)
{
    // The printer list is handed over here because the window's constructor already fills the
    // combo box from it.
    presale::TfrmConfigImpPreVenda logica(ui::installedPrinters());
    ConfigImpPreVendaForm janela(logica, dono);
    janela.showModal();
}

void ConfigImpPreVendaForm::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // The settings are read before the widgets are set, so each showing starts from the stored
    // values and not from what was last ticked.
    m_logica.LerIni();
    cbImpressora->setCurrentIndex(m_logica.impressora);
    ckPreview->setChecked(m_logica.preview);
    ckPergunta->setChecked(m_logica.pergunta);
    ckPerguntaTipo->setChecked(m_logica.perguntaTipo);
    // The value of tipo has to be one of the two ids given in the constructor, since button()
    // returns null for an unknown id.
    rgTipo->button(m_logica.tipo)->setChecked(true);
}

// Copies every widget into the logic before saving, the reverse of showEvent. A new setting needs
// a line in both. The window is accepted last, so an exception while saving skips the closing.
void ConfigImpPreVendaForm::salva()
{
    m_logica.impressora = cbImpressora->currentIndex();
    m_logica.preview = ckPreview->isChecked();
    m_logica.pergunta = ckPergunta->isChecked();
    m_logica.perguntaTipo = ckPerguntaTipo->isChecked();
    // checkedId is -1 when no button is checked; that case is stored as 0, Cupom.
    m_logica.tipo = rgTipo->checkedId() < 0 ? 0 : rgTipo->checkedId();
    m_logica.btnSalvarClick();
    accept();
}

// --- Discount dialog ---

DescontoPreVendaForm::DescontoPreVendaForm(presale::TfrmDescontoPreVenda &logica, QWidget *parent)
    : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmDescontoPreVenda"));
    setWindowTitle(QStringLiteral("Desconto Pré Venda"));
    setEnterAsTab(false); // Enter moves as the boxes say, below
    auto *grade = new QGridLayout(this);
    QFont grande = font();
    grande.setPointSize(grande.pointSize() + 6);
    grande.setBold(true);
    grade->addWidget(new QLabel(QStringLiteral("Valor da Pré Venda"), this), 0, 0);
    lblValor = new QLabel(this);
    lblValor->setFont(grande);
    grade->addWidget(lblValor, 1, 0);
    grade->addWidget(new QLabel(QStringLiteral("Valor com Desconto"), this), 0, 1);
    lblValorComDesconto = new QLabel(this);
    lblValorComDesconto->setFont(grande);
    grade->addWidget(lblValorComDesconto, 1, 1);
    grade->addWidget(new QLabel(QStringLiteral("Desconto %"), this), 2, 0);
    grade->addWidget(new QLabel(QStringLiteral("Desconto R$"), this), 2, 1);
    edtDescontoPerc = new QLineEdit(this);
    edtDescontoPerc->setObjectName(QStringLiteral("edtDescontoPerc"));
    edtDescontoValor = new QLineEdit(this);
    edtDescontoValor->setObjectName(QStringLiteral("edtDescontoValor"));
    for (QLineEdit *e : {edtDescontoPerc, edtDescontoValor}) {
        e->setAlignment(Qt::AlignRight);
        e->setFont(grande);
        // The filter gives both boxes their Enter handling and limits the characters that can be
        // typed.
        e->installEventFilter(this);
    }
    grade->addWidget(edtDescontoPerc, 3, 0);
    grade->addWidget(edtDescontoValor, 3, 1);
    btnConfirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    btnConfirmar->setAutoDefault(false); // the focus starts in the percentage box, not on the button
    grade->addWidget(btnConfirmar, 4, 0, 1, 2);
    // Leaving a box with Tab or the mouse runs its rule through this signal; Enter is handled in
    // eventFilter.
    connect(edtDescontoPerc, &QLineEdit::editingFinished, this, [this] { sai(&presale::TfrmDescontoPreVenda::edtDescontoPercExit); });
    connect(edtDescontoValor, &QLineEdit::editingFinished, this, [this] { sai(&presale::TfrmDescontoPreVenda::edtDescontoValorExit); });
    connect(btnConfirmar, &QPushButton::clicked, this, [this] {
        // Only the amount box is copied before confirming; the percentage was handed over when its
        // box was left. If the logic refuses, the dialog stays open with the typed values.
        m_logica.edtDescontoValor = edtDescontoValor->text();
        if (m_logica.btnConfirmarClick())
            accept();
    });
    resize(460, 220);
}

// An empty result means the dialog was not confirmed, which the caller can tell apart from a
// confirmed discount of zero. D is read after the window closes, while the logic object is still
// alive.
std::optional<base::Currency> DescontoPreVendaForm::executa(const base::Currency &valor, QWidget *dono)
{
    presale::TfrmDescontoPreVenda logica(valor);
    DescontoPreVendaForm janela(logica, dono);
    if (janela.showModal() != QDialog::Accepted)
        return std::nullopt;
    return logica.D;
}

void DescontoPreVendaForm::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // FormShow prepares the texts, mostra puts them in the boxes, and only then is the percentage
    // selected, so that the first key typed replaces it.
    m_logica.FormShow();
    mostra();
    edtDescontoPerc->setFocus();
    edtDescontoPerc->selectAll();
}

// Hands both texts to the logic, runs the rule for the box being left and shows the outcome. Both
// are copied because a rule may look at the other box as well as its own, and mostra then
// overwrites both.
void DescontoPreVendaForm::sai(void (presale::TfrmDescontoPreVenda::*regra)())
{
    m_logica.edtDescontoPerc = edtDescontoPerc->text();
    m_logica.edtDescontoValor = edtDescontoValor->text();
    (m_logica.*regra)();
    mostra();
}

// Writing the boxes from code does not raise editingFinished, so this refresh does not start
// another rule.
void DescontoPreVendaForm::mostra()
{
    lblValor->setText(m_logica.lblValor);
    lblValorComDesconto->setText(m_logica.lblValorComDesconto);
    edtDescontoPerc->setText(m_logica.edtDescontoPerc);
    edtDescontoValor->setText(m_logica.edtDescontoValor);
}

bool DescontoPreVendaForm::eventFilter(QObject *obj, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (obj == edtDescontoPerc || obj == edtDescontoValor)) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Leaving the box by Enter derives the other value at once, whether or not the move of
            // the focus reports the box as left (a second run finds the other value set and
            // changes nothing).
            if (obj == edtDescontoPerc) {
                // The rule runs before the focus moves, so the amount box already holds the
                // derived value when it is entered.
                sai(&presale::TfrmDescontoPreVenda::edtDescontoPercExit);
                edtDescontoValor->setFocus();
            } else {
                sai(&presale::TfrmDescontoPreVenda::edtDescontoValorExit);
                btnConfirmar->setFocus();
            }
            // Consumed, so the line edit does not handle Enter a second time.
            return true;
        }
        // Backspace carries text too, but it is a control character, so the isPrint test lets it
        // through.
        const QString t = k->text();
        // Navigation and editing keys without text pass; typed text only as the boxes allow.
        if (!t.isEmpty() && t.at(0).isPrint() && !presale::TfrmDescontoPreVenda::teclaAceita(t.at(0)))
            return true;
    }
    return ui::Form::eventFilter(obj, event);
}

// Only a plain Esc is taken here; other keys go to the base class. The reject makes executa return
// an empty result.
bool DescontoPreVendaForm::formKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Esc applies nothing, whatever was typed.
        m_logica.cancela();
        reject();
        return true;
    }
    return ui::Form::formKeyDown(event);
}

// --- Print chooser ---

ImpressaoPreVendaForm::ImpressaoPreVendaForm(presale::TfrmImpressaoPreVenda &logica, QWidget *parent)
    : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmImpressaoPreVenda"));
    setWindowTitle(QStringLiteral("Impressão Pré Venda"));
    // Leaves a title bar without a close button, so the ways out offered here are SAIR and Esc.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *raiz = new QVBoxLayout(this);
    auto *texto = new QLabel(QStringLiteral("Escolha o tipo de impressão:"), this);
    QFont f = texto->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    texto->setFont(f);
    raiz->addWidget(texto);
    auto *botoes = new QHBoxLayout;
    btnA4 = new QPushButton(QStringLiteral("A4"), this);
    btnTermica = new QPushButton(QStringLiteral("TÉRMICA"), this);
    btnSair = new QPushButton(QStringLiteral("SAIR"), this);
    for (QPushButton *b : {btnA4, btnTermica, btnSair}) {
        b->setMinimumHeight(48);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);
    // Imprimir takes 1 for A4 and 0 for thermal. Neither button closes the window, so the same
    // ticket can be printed again or in the other format.
    connect(btnA4, &QPushButton::clicked, this, [this] { m_logica.Imprimir(1); });
    connect(btnTermica, &QPushButton::clicked, this, [this] { m_logica.Imprimir(0); });
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
}

void ImpressaoPreVendaForm::executa(core::TDados &dados, int codigo, QWidget *dono)
{
    presale::TfrmImpressaoPreVenda logica(dados);
    // Set before the window is shown, because the print buttons use the logic as it stands when
    // they are clicked.
    logica.iCodPreVenda = codigo;
    ImpressaoPreVendaForm janela(logica, dono);
    janela.showModal();
}

// A plain Esc does the same as SAIR.
bool ImpressaoPreVendaForm::formKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        reject();
        return true;
    }
    return ui::Form::formKeyDown(event);
}

} // namespace presaleui
