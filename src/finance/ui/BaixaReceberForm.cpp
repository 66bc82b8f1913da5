// The receivable settlement window.
#include "finance/ui/BaixaReceberForm.h"

#include "finance/BaixaReceber.h"

#include "platform/base/Format.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Edits.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/LookupCombo.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace financeui {

namespace {
// The pairs whose partner is recomputed when the field is left.
const char *const kPares[] = {"JUROS", "PERC_JUROS", "DESCONTO", "PERC_DESCONTO"};
} // namespace

// Binds the window to the queries of the logic object, which it holds by reference and does not
// own. The data sources have to exist before the panels are built, since montaParcela and the
// lambdas below dereference them.
BaixaReceberForm::BaixaReceberForm(finance::TfrmBaixaReceber &logica, QWidget *parent)
    : EdicaoForm(QStringLiteral("frmBaixaReceber"), finance::TfrmBaixaReceber::caption(), parent), m_logica(logica)
{
    m_parcela = std::make_unique<ui::DataSource>(m_logica.qryReceber);
    m_baixa = std::make_unique<ui::DataSource>(m_logica.qryRecebimento);
    m_planos = std::make_unique<ui::DataSource>(m_logica.qryPlano);
    m_contas = std::make_unique<ui::DataSource>(m_logica.qryContas);
    m_formas = std::make_unique<ui::DataSource>(m_logica.qryFPG);
    raiz->addWidget(montaParcela());

    auto *painel = new QGroupBox(QStringLiteral("Recebimento"), this);
    auto *campos = new QFormLayout(painel);
    // Adds a combo that takes its rows from another query and is bound to a field of the
    // settlement. The model is a child of the combo and is destroyed with it.
    const auto lookup = [&](const char *campo, const char *rotulo, ui::DataSource &lista) {
        auto *c = new ui::LookupCombo(painel);
        c->setListSource(new ui::DatasetModel(lista, c), QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"));
        liga(campos, *m_baixa, campo, rotulo, c);
    };
    // Returns the edit so that the caller can adjust it further, as is done with the mask of DATA.
    const auto valor = [&](const char *campo, const char *rotulo) {
        auto *e = new ui::Edit(painel);
        e->setAlignment(Qt::AlignRight);
        e->setDisplayFormat(QStringLiteral("0.00"));
        liga(campos, *m_baixa, campo, rotulo, e);
        return e;
    };
    // A label for a figure or text the logic works out. It is bound to no field, so it stays blank
    // until applyState fills it.
    const auto rotulo = [&](const char *nome, const QString &texto) {
        auto *l = new QLabel(painel);
        l->setObjectName(QString::fromLatin1(nome));
        campos->addRow(texto, l);
        return l;
    };
    lookup("FKPLANO", "Plano de Contas", *m_planos);
    lookup("FKCONTA", "Conta de Destino", *m_contas);
    lookup("FK_FORMA_PGTO", "Forma de Pagamento", *m_formas);
    valor("NUMERO_CHEQUE", "Número Cheque");
    valor("DATA", "Recebido Em")->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    valor("PERC_JUROS", "% Juros");
    valor("JUROS", "Juros");
    lblSaldoComJuros = rotulo("SALDO_C_JUROS", QStringLiteral("Saldo com Juros"));
    valor("PERC_DESCONTO", "% Desconto");
    valor("DESCONTO", "Desconto");
    lblSaldo = rotulo("TSALDO", QStringLiteral("Saldo"));
    lblAtraso = rotulo("lblAtraso", QString());
    valor("VALOR_RECEBIDO", "Valor Recebido");
    // Has to run after the fields are added: the controls are looked up by field name, and a name
    // not yet registered would give a null pointer.
    for (const char *c : kPares)
        m_controles.value(QString::fromLatin1(c))->installEventFilter(this);
    raiz->addWidget(painel);
    fechaLayout(620);
}

BaixaReceberForm::~BaixaReceberForm() = default;

// When Abre refuses the instalment, no window is shown and the result is false, the same as for a
// window closed without being accepted. The logic is declared before the form so that it outlives
// it.
bool BaixaReceberForm::executa(core::TDados &dados, int codigo, ui::Telas &telas)
{
    finance::TfrmBaixaReceber logica(dados);
    if (!logica.Abre(codigo))
        return false;
    BaixaReceberForm form(logica, telas.dono());
    return telas.modal(form) == QDialog::Accepted;
}

QWidget *BaixaReceberForm::montaParcela()
{
    // The instalment as it stands, read only.
    auto *caixa = new QGroupBox(QStringLiteral("Parcela"), this);
    auto *grade = new QFormLayout(caixa);
    const auto mostra = [&](const char *campo, const char *rotulo) {
        auto *e = new ui::Edit(caixa);
        e->setReadOnly(true);
        e->setDisplayFormat(QStringLiteral("0.00"));
        // JUROS and DESCONTO appear in both panels. The prefix keeps these object names apart from
        // the plain field names that eventFilter compares.
        e->setObjectName(QStringLiteral("CR_") + QString::fromLatin1(campo));
        grade->addRow(QString::fromUtf8(rotulo), e);
        ui::FieldLink *l = ui::bindField(*m_parcela, QString::fromLatin1(campo), e);
        l->setReadOnly(true);
        // Kept by field name so that applyState can refresh the instalment's values along with the
        // rest.
        m_linksParcela[QString::fromLatin1(campo)] = l;
    };
    mostra("RAZAO", "Cliente");
    mostra("DOC", "Documento");
    mostra("DATA", "Emissão");
    mostra("DTVENCIMENTO", "Vencimento");
    mostra("JUROS", "Juros Recebidos");
    mostra("VALOR", "Valor");
    mostra("DESCONTO", "Desconto Concedido");
    mostra("VRECEBIDO", "Valor Recebido");
    mostra("VL_RESTANTE", "Saldo Restante");
    return caixa;
}

void BaixaReceberForm::showEvent(QShowEvent *event)
{
    EdicaoForm::showEvent(event);
    executaHandler([] {});
}

// Leaving one of the four watched fields calls the logic method that recalculates its partner,
// amount or percentage. The event still goes on to the base class, so the edit's own handling of
// losing focus is not cut off.
bool BaixaReceberForm::eventFilter(QObject *obj, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        const QString nome = obj->objectName();
        if (nome == QLatin1String("JUROS"))
            executaHandler([this] { m_logica.JurosExit(); });
        else if (nome == QLatin1String("PERC_JUROS"))
            executaHandler([this] { m_logica.PercJurosExit(); });
        else if (nome == QLatin1String("DESCONTO"))
            executaHandler([this] { m_logica.DescontoExit(); });
        else if (nome == QLatin1String("PERC_DESCONTO"))
            executaHandler([this] { m_logica.PercDescontoExit(); });
    }
    return EdicaoForm::eventFilter(obj, event);
}

void BaixaReceberForm::readState()
{
    gravaControles();
}

// Brings the window in line with the logic: the instalment's links first, then the editable
// controls, then the labels and the save button. The two totals are asked of the logic on each
// call, so they follow the latest change to interest or discount.
void BaixaReceberForm::applyState()
{
    for (ui::FieldLink *l : m_linksParcela)
        l->showValue();
    mostraControles();
    lblSaldoComJuros->setText(base::formatFloat(QStringLiteral("#,##0.00"), m_logica.SALDO_C_JUROS()));
    lblSaldo->setText(base::formatFloat(QStringLiteral("#,##0.00"), m_logica.TSALDO()));
    lblAtraso->setText(m_logica.lblAtraso);
    btnSalvar->setEnabled(m_logica.btnSalvarHabilitado);
    // The logic asks for focus by control name. An empty or unknown name finds no control and
    // moves nothing. The request is cleared once served; otherwise each later refresh would pull
    // the user back to the same field.
    if (QWidget *w = m_controles.value(m_logica.foco)) {
        w->setFocus();
        m_logica.foco.clear();
    }
}

bool BaixaReceberForm::salvar()
{
    return m_logica.btnSalvarClick();
}

// The logic's Escape handling decides, and its answer is passed on unchanged.
bool BaixaReceberForm::sair()
{
    return m_logica.FormKeyEscape();
}

} // namespace financeui
