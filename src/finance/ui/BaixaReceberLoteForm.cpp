// The batch settlement window.
#include "finance/ui/BaixaReceberLoteForm.h"

#include "finance/BaixaReceberLote.h"

#include "platform/base/Format.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Edits.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/LookupCombo.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace financeui {

namespace {
// Runs the settlement of several receivables as one batch: a grid lists the parcels held in
// m_logica.parcelas, and the panel under it edits the batch record in m_logica.qryLote. executa
// opens the logic for a customer before it builds the window, so the constructor can fill
// everything at once. Leaving one of the five amount fields sends its event through eventFilter to
// the matching exit method of the logic. applyState then brings the logic's values, the Save
// button's state and the requested focus to the screen, while readState goes the other way.
const char *const kSomenteLeitura[] = {"CODIGO", "SALDO", "TOTAL_C_JUROS", "TOTAL_FINAL"};
// Has to agree with the name chain in eventFilter: a field missing here gets no filter, and one
// listed here without a branch there loses focus with no handler run.
const char *const kSaidas[] = {"JUROS_PERC", "JUROS_VALOR", "DESCONTO_PERC", "DESCONTO_VALOR", "TOTAL_RECEBIDO"};
} // namespace

BaixaReceberLoteForm::BaixaReceberLoteForm(finance::TfrmBaixaReceberLote &logica, QWidget *parent)
    : EdicaoForm(QStringLiteral("frmBaixaReceberLote"), finance::TfrmBaixaReceberLote::caption(), parent), m_logica(logica)
{
    m_lote = std::make_unique<ui::DataSource>(m_logica.qryLote);
    m_planos = std::make_unique<ui::DataSource>(m_logica.qryPlano);
    m_contas = std::make_unique<ui::DataSource>(m_logica.qryContas);
    m_formas = std::make_unique<ui::DataSource>(m_logica.qryFPG);

    // Sized and filled only here, so m_logica.parcelas must be loaded before the window is built;
    // a later change to that list does not reach the grid.
    gradeParcelas = new QTableWidget(int(m_logica.parcelas.size()), 6, this);
    gradeParcelas->setObjectName(QStringLiteral("gradeParcelas"));
    gradeParcelas->setHorizontalHeaderLabels({QStringLiteral("Documento"), QStringLiteral("Vencimento"), QStringLiteral("Saldo"),
                                              QStringLiteral("Dias"), QStringLiteral("Juros"), QStringLiteral("Saldo c/ Juros")});
    gradeParcelas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gradeParcelas->verticalHeader()->hide();
    gradeParcelas->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    const auto dinheiro = [](const base::Currency &v) { return base::formatFloat(QStringLiteral(",0.00"), v); };
    for (int i = 0; i < m_logica.parcelas.size(); ++i) {
        const auto &p = m_logica.parcelas[i];
        const QStringList celulas{p.doc, p.vencimento.toString(QStringLiteral("dd/MM/yyyy")), dinheiro(p.restante),
                                  QString::number(p.diasAtraso), dinheiro(p.juros), dinheiro(p.saldoComJuros)};
        for (int c = 0; c < celulas.size(); ++c) {
            auto *item = new QTableWidgetItem(celulas[c]);
            // Columns 2 to 5 hold the amounts and the days late, so they line up on the right;
            // document and due date keep the default alignment.
            if (c >= 2)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            gradeParcelas->setItem(i, c, item);
        }
    }
    gradeParcelas->setMinimumHeight(140);
    raiz->addWidget(gradeParcelas);

    auto *painel = new QGroupBox(QStringLiteral("Recebimento"), this);
    auto *campos = new QFormLayout(painel);
    const auto lookup = [&](const char *campo, const char *rotulo, ui::DataSource &lista) {
        auto *c = new ui::LookupCombo(painel);
        c->setListSource(new ui::DatasetModel(lista, c), QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"));
        liga(campos, *m_lote, campo, rotulo, c);
    };
    // Returns the edit so that a call can adjust what was set here, as the batch number does with
    // its display format.
    const auto valor = [&](const char *campo, const char *rotulo) {
        auto *e = new ui::Edit(painel);
        e->setAlignment(Qt::AlignRight);
        e->setDisplayFormat(QStringLiteral("0.00"));
        liga(campos, *m_lote, campo, rotulo, e);
        return e;
    };
    // The empty format replaces the two decimals set by the helper, which suit amounts and not a
    // batch number.
    valor("CODIGO", "Número do Lote")->setDisplayFormat(QString());
    valor("DATA", "Recebido Em")->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    lookup("FK_PLANO", "Plano de Contas", *m_planos);
    lookup("FK_CONTA", "Conta de Destino", *m_contas);
    lookup("FK_FPG", "Forma de Pagamento", *m_formas);
    valor("SALDO", "Total à Receber");
    valor("JUROS_PERC", " Juros: %");
    valor("JUROS_VALOR", " Juros:");
    valor("TOTAL_C_JUROS", "Saldo com Juros:");
    valor("DESCONTO_PERC", "Desconto: %");
    valor("DESCONTO_VALOR", "Desconto:");
    valor("TOTAL_FINAL", "Saldo:");
    valor("TOTAL_RECEBIDO", "Total  Recebido:");
    // Locks both the field link and the edit. The cast result is used unchecked, so each name in
    // the list must belong to a field already created by valor; a lookup's name would give a null
    // pointer.
    for (const char *c : kSomenteLeitura) {
        m_links.value(QString::fromLatin1(c))->setReadOnly(true);
        qobject_cast<ui::Edit *>(m_controles.value(QString::fromLatin1(c)))->setReadOnly(true);
    }
    // The flag is read once, during construction; applyState does not look at it again.
    for (const char *c : {"JUROS_PERC", "JUROS_VALOR"})
        qobject_cast<ui::Edit *>(m_controles.value(QString::fromLatin1(c)))->setReadOnly(m_logica.jurosSomenteLeitura);
    for (const char *c : kSaidas)
        m_controles.value(QString::fromLatin1(c))->installEventFilter(this);
    raiz->addWidget(painel);
    fechaLayout(640);
    // Comes after the fields are registered, because it finds them through m_controles. Being
    // called from the constructor, it runs this class's version even if a subclass overrides it.
    applyState();
}

BaixaReceberLoteForm::~BaixaReceberLoteForm() = default;

// A false from Abre ends the call before any window appears, so the caller cannot tell it from a
// cancelled one. The logic is declared before the form and therefore outlives it, as the form
// keeps only a reference.
bool BaixaReceberLoteForm::executa(core::TDados &dados, int cliente, ui::Telas &telas)
{
    finance::TfrmBaixaReceberLote logica(dados);
    if (!logica.Abre(cliente))
        return false;
    BaixaReceberLoteForm form(logica, telas.dono());
    return telas.modal(form) == QDialog::Accepted;
}

bool BaixaReceberLoteForm::eventFilter(QObject *obj, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        const QString nome = obj->objectName();
        using L = finance::TfrmBaixaReceberLote;
        // Stays null for a name outside the chain, and then no handler runs. Leaving
        // DESCONTO_PERC, for example, selects DescontoPercExit, which is called on m_logica below.
        void (L::*saida)() = nullptr;
        if (nome == QLatin1String("JUROS_PERC"))
            saida = &L::JurosPercExit;
        else if (nome == QLatin1String("JUROS_VALOR"))
            saida = &L::JurosValorExit;
        else if (nome == QLatin1String("DESCONTO_PERC"))
            saida = &L::DescontoPercExit;
        else if (nome == QLatin1String("DESCONTO_VALOR"))
            saida = &L::DescontoValorExit;
        else if (nome == QLatin1String("TOTAL_RECEBIDO"))
            saida = &L::TotalRecebidoExit;
        if (saida)
            executaHandler([this, saida] { (m_logica.*saida)(); });
    }
    return EdicaoForm::eventFilter(obj, event);
}

void BaixaReceberLoteForm::readState()
{
    gravaControles();
}

void BaixaReceberLoteForm::applyState()
{
    mostraControles();
    btnSalvar->setEnabled(m_logica.btnSalvarHabilitado);
    // An unknown or empty name finds no control and leaves the focus alone. The name is cleared
    // once used, so that the next refresh does not pull the user back to the same field.
    if (QWidget *w = m_controles.value(m_logica.foco)) {
        w->setFocus();
        m_logica.foco.clear();
    }
}

bool BaixaReceberLoteForm::salvar()
{
    return m_logica.btnSalvarClick();
}

bool BaixaReceberLoteForm::sair()
{
    return m_logica.FormKeyEscape();
}

} // namespace financeui
