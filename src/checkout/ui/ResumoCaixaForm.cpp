// The closing summary's window, and the installation of the cash register's windows behind the
// sale screen's cash keys.
#include "checkout/ui/ResumoCaixaForm.h"

#include "checkout/ResumoCaixa.h"
#include "checkout/ui/AbreCaixaForm.h"
#include "checkout/ui/Suprimento_SangriaForm.h"
#include "terminal/TEF.h"

#include "sale/PDV.h"

#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Visual.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace checkoutui {

namespace {

// The label starts empty; atualiza() fills it with text the logic has already formatted. Both the
// parent and the object name are set here, so a caller only has to place the label in a layout.
QLabel *valor(QWidget *pai, const char *nome)
{
    auto *l = new QLabel(pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QPushButton *botao(QWidget *pai, const QString &texto, const char *nome)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    return b;
}

} // namespace

// Builds the widgets once, wires buttons and keys to the logic, then lets atualiza() decide what
// is visible. The logic is held by reference, so it must outlive the window.
ResumoCaixaForm::ResumoCaixaForm(checkout::TfrmResumoCaixa &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmResumoCaixa"));
    setWindowTitle(m_logica.Caption);
    // Must exist before the grid's model below, which is built on *m_fonte.
    m_fonte = std::make_unique<ui::DataSource>(m_logica.Resumo.qryTabela);
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(ui::faixaTitulo(QStringLiteral("Resumo do Caixa"), this));

    DBGrid1 = new ui::Grid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDatasetModel(new ui::DatasetModel(*m_fonte, this));
    const QString dinheiro = QStringLiteral(",0.00");
    // The order matters: atualiza() hides ENTRADA and SAIDA by their positions, 1 and 2, so a
    // column inserted before them would shift which ones disappear.
    DBGrid1->setColumns({ui::GridColumn(QStringLiteral("HISTORICO"), QStringLiteral("Histórico"), 340),
                         ui::GridColumn(QStringLiteral("ENTRADA"), QStringLiteral("Entrada"), 110, false, true, dinheiro),
                         ui::GridColumn(QStringLiteral("SAIDA"), QStringLiteral("Saída"), 110, false, true, dinheiro)});
    DBGrid1->setReadOnly(true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    raiz->addWidget(DBGrid1, 1);

    pnlTotais = new QWidget(this);
    pnlTotais->setObjectName(QStringLiteral("pnlTotais"));
    auto *totais = new QGridLayout(pnlTotais);
    lblTotalEntrada = valor(pnlTotais, "lblTotalEntrada");
    lblTotalSaida = valor(pnlTotais, "lblTotalSaida");
    lblSaldoTotal = valor(pnlTotais, "lblSaldoTotal");
    lblDinheiro = valor(pnlTotais, "lblDinheiro");
    const std::pair<const char *, QLabel *> linhas[] = {{"Total de Entrada:", lblTotalEntrada},
                                                        {"Total de Saída:", lblTotalSaida},
                                                        {"Saldo Total:", lblSaldoTotal},
                                                        {"Saldo em Dinheiro:", lblDinheiro}};
    int linha = 0;
    // Caption and value share a row because linha advances only after the value is placed, giving
    // rows 0 to 3. The captions go through fromUtf8 since "Saída" is not plain ASCII.
    for (const auto &[rotulo, campo] : linhas) {
        totais->addWidget(new QLabel(QString::fromUtf8(rotulo), pnlTotais), linha, 0);
        totais->addWidget(campo, linha++, 1);
    }
    raiz->addWidget(pnlTotais);

    auto *contado = new QHBoxLayout;
    contado->setContentsMargins(16, 4, 16, 4);
    lblValor = new QLabel(QStringLiteral("Informe o dinheiro em Caixa:"), this);
    lblValor->setObjectName(QStringLiteral("lblValor"));
    edtValor = new QLineEdit(this);
    edtValor->setObjectName(QStringLiteral("edtValor"));
    edtValor->setAlignment(Qt::AlignRight);
    QFont grande = edtValor->font();
    grande.setPointSize(14);
    edtValor->setFont(grande);
    contado->addWidget(lblValor);
    contado->addWidget(edtValor, 1);
    raiz->addLayout(contado);

    btnFinalizar = botao(this, QStringLiteral("F10 | Finalizar"), "btnFinalizar");
    btnImprimir = botao(this, QStringLiteral("F2 | Imprimir"), "btnImprimir");
    btnRecibo = botao(this, QStringLiteral("F2 | Recibo"), "btnRecibo");
    btnSair = botao(this, QStringLiteral("Esc | Sair"), "btnSair");
    auto *botoes = new QHBoxLayout;
    botoes->setContentsMargins(16, 0, 16, 12);
    botoes->addWidget(btnImprimir);
    botoes->addWidget(btnRecibo);
    botoes->addStretch();
    botoes->addWidget(btnFinalizar);
    botoes->addWidget(btnSair);
    raiz->addLayout(botoes);
    setMinimumSize(620, 460);

    // Each action copies the typed text to the logic first. Without that, the atualiza() that
    // follows would overwrite the box: with "150,00" typed and the logic still holding "", the
    // entry would be wiped.
    const auto leValor = [this] { m_logica.edtValor = edtValor->text(); };
    connect(btnFinalizar, &QPushButton::clicked, this, [this, leValor] {
        // Stays false unless btnFinalizarClick() returns true, so an exception thrown on the way
        // leaves the window open.
        bool fecha = false;
        ui::trata([&] {
            leValor();
            fecha = m_logica.btnFinalizarClick();
        });
        // Runs before the window may close, so changes the logic made to totals, caption or
        // buttons show even when finishing was refused.
        atualiza();
        if (fecha)
            accept();
    });
    connect(btnImprimir, &QPushButton::clicked, this, [this, leValor] {
        ui::trata([&] {
            leValor();
            m_logica.btnImprimirClick();
        });
        atualiza();
    });
    connect(btnRecibo, &QPushButton::clicked, this, [this, leValor] {
        ui::trata([&] {
            leValor();
            m_logica.btnReciboClick();
        });
        atualiza();
    });
    connect(btnSair, &QPushButton::clicked, this, [this] { reject(); });
    // click() also fires on a hidden button, so the visibility test is what stops F10 from
    // finishing when the logic does not offer it.
    bindKey(Qt::Key_F10, [this] {
        if (btnFinalizar->isVisible())
            btnFinalizar->click();
    });
    // F2 serves two buttons. Imprimir wins when both are visible, Recibo answers only when
    // Imprimir is hidden, and with neither the key does nothing.
    bindKey(Qt::Key_F2, [this] {
        if (btnImprimir->isVisible())
            btnImprimir->click();
        else if (btnRecibo->isVisible())
            btnRecibo->click();
    });
    bindKey(Qt::Key_Escape, [this] { reject(); });
    atualiza();
}

// Defined here, where DataSource is a complete type, as the unique_ptr in m_fonte needs when it
// deletes its object.
ResumoCaixaForm::~ResumoCaixaForm() = default;

// Copies the logic's state to the widgets, one way only; the typed value travels back through
// leValor. Runs at construction and after each button action, so it must stay repeatable.
void ResumoCaixaForm::atualiza()
{
    setWindowTitle(m_logica.Caption);
    lblTotalEntrada->setText(m_logica.lblTotalEntrada);
    lblTotalSaida->setText(m_logica.lblTotalSaida);
    lblSaldoTotal->setText(m_logica.lblSaldoTotal);
    lblDinheiro->setText(m_logica.lblDinheiro);
    pnlTotais->setVisible(m_logica.totaisVisivel);
    // Hides the amounts but leaves HISTORICO, so the operator still sees which entries exist. This
    // is separate from totaisVisivel, which governs the totals panel.
    DBGrid1->setColumnHidden(1, !m_logica.valoresVisiveis);
    DBGrid1->setColumnHidden(2, !m_logica.valoresVisiveis);
    lblValor->setVisible(m_logica.lblValorVisivel);
    edtValor->setVisible(m_logica.edtValorVisivel);
    // setText() moves the cursor to the end and clears the undo history, so it is skipped when the
    // text already matches.
    if (edtValor->text() != m_logica.edtValor)
        edtValor->setText(m_logica.edtValor);
    btnFinalizar->setVisible(m_logica.btnFinalizarVisivel);
    btnImprimir->setVisible(m_logica.btnImprimirVisivel);
    btnRecibo->setVisible(m_logica.btnReciboVisivel);
    if (m_logica.edtValorVisivel)
        edtValor->setFocus();
}

// Runs one summary from start to finish: fills the logic from p, loads it, then shows the window
// modally. Nothing is written back to p, and the modal result is not passed on.
void ResumoCaixaForm::executa(core::TDados &dados, sale::PassagemResumo &p, QWidget *parent)
{
    checkout::TfrmResumoCaixa logica(dados);
    // These fields are set before FormShow() so that it runs with the user, batch and mode of this
    // request.
    logica.Caption = p.Caption;
    logica.FUsuario = p.FUsuario;
    logica.FLote = p.FLote;
    logica.Tag = p.Tag;
    logica.VwResumo = p.VwResumo;
    bool pronto = false;
    ui::trata([&] {
        logica.FormShow();
        // Reached only if FormShow() did not throw; otherwise pronto stays false and no window is
        // built over a half-loaded summary.
        pronto = true;
    });
    if (!pronto)
        return;
    // Declared after logica, so it is destroyed first and its reference never dangles. Without a
    // parent it attaches to the active window, which may itself be null.
    ResumoCaixaForm janela(logica, parent ? parent : QApplication::activeWindow());
    janela.showModal();
}

// Must run before the sale screen uses these entries. The lambdas capture nothing, so each call
// builds its own logic and window from the dados it receives, and calling instala() again merely
// reassigns the same handlers.
void ResumoCaixaForm::instala()
{
    AbreCaixaForm::instala();
    sale::janelasDaVenda().resumoCaixa = [](core::TDados &dados, sale::PassagemResumo &p) { executa(dados, p); };
    sale::janelasDaVenda().suprimento_Sangria = [](core::TDados &dados, const QString &vTipo) {
        Suprimento_SangriaForm::executa(dados, vTipo);
    };
    sale::janelasDaVenda().administrativoTEF = [](core::TDados &dados) { terminal::FrmTEF(dados).Administrativo(); };
}

} // namespace checkoutui
