// The CFOP screen over the registration-screen window: no new, print or delete; the direction and
// scope chosen by name and stored as their one-letter codes.
#include "registry/ui/CFOPForm.h"

#include "registry/CFOP.h"

#include "platform/base/Error.h"
#include "platform/dialogs/Dialogs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace registryui {

namespace {
// Adapts the general registration window to CFOP codes and adds a separate ICMS help window.
// CFOPForm hides the new and print buttons, puts status tabs under the grid and adds two combo
// boxes to the editor page. Tabs and combo boxes pass each choice straight to the logic, and
// mostraEscolhas reads the current row back when the editor page opens. TabelaForm stands apart:
// one reusable window that Esc hides.
Botoes botoesCFOP()
{
    Botoes b;
    b.novo.clear();
    b.imprimir.clear();
    b.gravar = QStringLiteral("F5 | Salvar");
    b.cancelar = QStringLiteral("ESC | Sair");
    return b;
}
} // namespace

CFOPForm::CFOPForm(registry::TfrmCFOP &logica, QWidget *parent)
    : CadastroForm(logica,
                   {{QStringLiteral("CODIGO"), QStringLiteral("Código"), CampoEditor::Tipo::Texto, 0, false, true},
                    {QStringLiteral("DESCRICAO"), QStringLiteral("Nome"), CampoEditor::Tipo::Texto, 150},
                    {QStringLiteral("MOV_ES"), QStringLiteral("Movimenta Estoque"), CampoEditor::Tipo::Check},
                    {QStringLiteral("ATIVO"), QStringLiteral("Ativo"), CampoEditor::Tipo::Check}},
                   botoesCFOP(), parent),
      m_cfop(logica)
{
    bbNovo->hide();
    btnImp->hide();

    TabSet1 = new QTabBar(this);
    TabSet1->setObjectName(QStringLiteral("TabSet1"));
    for (const char *aba : {"Todos", "Ativos", "Inativos"})
        TabSet1->addTab(QString::fromLatin1(aba));
    TabSet1->setShape(QTabBar::RoundedSouth);
    TabSet1->setCurrentIndex(logica.situacao);
    // Under the grid, above the buttons.
    static_cast<QVBoxLayout *>(PageControl1->widget(0)->layout())->insertWidget(2, TabSet1);
    connect(TabSet1, &QTabBar::currentChanged, this, [this](int i) {
        m_cfop.situacao = i;
        try {
            // localiza takes no argument and is called after situacao is set. Its error is shown
            // here because an exception must not escape into Qt's signal delivery.
            m_cfop.localiza();
        } catch (const base::Error &e) {
            ui::dialogs().error(e.message());
        }
    });

    // Relies on the layout CadastroForm builds: the first item on page 1 must be a QFormLayout, as
    // the cast is not checked.
    auto *form = static_cast<QFormLayout *>(PageControl1->widget(1)->layout()->itemAt(0)->layout());
    cbOperacao = new QComboBox(PageControl1->widget(1));
    cbOperacao->setObjectName(QStringLiteral("cbOperacao"));
    cbOperacao->addItems(registry::TfrmCFOP::operacoes());
    cbTipo = new QComboBox(PageControl1->widget(1));
    cbTipo->setObjectName(QStringLiteral("cbTipo"));
    cbTipo->addItems(registry::TfrmCFOP::tipos());
    // Rows count from 0, so Operação becomes the third row and Tipo follows directly below it,
    // each pushing the later rows down.
    form->insertRow(2, QStringLiteral("Operação"), cbOperacao);
    form->insertRow(3, QStringLiteral("Tipo"), cbTipo);
    // activated fires only for a user's choice, so the selections made by mostraEscolhas are not
    // written back to the row.
    connect(cbOperacao, &QComboBox::activated, this, [this] { m_cfop.escolheOperacao(cbOperacao->currentText()); });
    connect(cbTipo, &QComboBox::activated, this, [this] { m_cfop.escolheTipo(cbTipo->currentText()); });
    // The choices show the row being edited each time the editor page comes up.
    connect(PageControl1, &QStackedWidget::currentChanged, this, [this](int pagina) {
        if (pagina == 1)
            mostraEscolhas();
    });
}

void CFOPForm::mostraEscolhas()
{
    // A text not in the list gives -1, which leaves the combo box with nothing selected.
    cbOperacao->setCurrentIndex(cbOperacao->findText(m_cfop.operacaoEscolhida()));
    cbTipo->setCurrentIndex(cbTipo->findText(m_cfop.tipoEscolhido()));
}

void CFOPForm::executa(core::TDados &dados, ui::Telas &telas)
{
    registry::TfrmCFOP logica(dados);
    // Runs before the window is built, because the constructor already reads the logic's state.
    logica.FormCreate();
    CFOPForm form(logica, telas.dono());
    telas.modal(form);
}

TabelaForm::TabelaForm(QWidget *parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("FrmTabela"));
    setWindowTitle(QStringLiteral("Informações ICMS"));
    setWindowFlags(Qt::Window | Qt::WindowCloseButtonHint);
    Memo1 = new QPlainTextEdit(registry::textoInformacoesICMS(), this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    (new QVBoxLayout(this))->addWidget(Memo1);
    resize(760, 560);
}

TabelaForm *TabelaForm::mostra(QWidget *dono)
{
    // QPointer turns null when the window is destroyed, for instance along with its owner, and the
    // next call then makes a new one. While the window exists, dono is ignored.
    static QPointer<TabelaForm> tela;
    if (!tela)
        tela = new TabelaForm(dono);
    tela->show();
    tela->raise();
    tela->activateWindow();
    return tela;
}

bool TabelaForm::formKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Only hidden, so mostra can bring the same window back.
        hide();
        return true;
    }
    return ui::Form::formKeyDown(event);
}

void TabelaForm::keyPressEvent(QKeyEvent *event)
{
    // Also when the text box has not taken the focus.
    if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        hide();
        return;
    }
    ui::Form::keyPressEvent(event);
}

} // namespace registryui
