// The bank-slip settings window.
#include "finance/ui/CBRconfigForm.h"

#include "finance/CBRconfig.h"

#include "core/CamposDataset.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Edits.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/Telas.h"

#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>

namespace financeui {

// Edits the bank-slip settings record in m_logica.qryDefault through two groups of fields, one for
// folders and layout and one for the bank's collection data. Each control is tied to a column by a
// field link, and m_links and m_controles keep both under the column's name. readState sends the
// controls to the record only while it is being edited, and applyState shows the record only while
// the dataset is open. The folder buttons and the first display act through executaHandler, and
// the two closing actions pass straight to the logic.
CBRconfigForm::CBRconfigForm(finance::TfrmCBRconfig &logica, QWidget *parent)
    : DefaultCleanCBRForm(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmCBRconfig"));
    setWindowTitle(finance::TfrmCBRconfig::caption());
    // Runs before the source is made over qryDefault and before any control is bound to it, so the
    // bindings start from the dataset as this call leaves it.
    m_logica.FormCreate();
    m_fonte = std::make_unique<ui::DataSource>(m_logica.qryDefault);
    auto *raiz = new QVBoxLayout(this);
    // Registers a control under its column name and then picks its row: a given layout goes in as
    // the row's content and must already hold the control, a long caption gets a row of its own,
    // and the rest share a row with their caption.
    const auto liga = [this](QFormLayout *grupo, const char *campo, const char *rotulo, QWidget *controle, QLayout *linha = nullptr) {
        const QString nome = QString::fromLatin1(campo);
        controle->setObjectName(nome);
        m_links[nome] = ui::bindField(*m_fonte, nome, controle);
        m_controles[nome] = controle;
        // A layout takes precedence over the caption's length. That length is counted in UTF-8
        // bytes, so an accented letter counts as two; of the captions used here, only the one of
        // INSTRUCAO1 passes 40.
        if (linha)
            grupo->addRow(QString::fromUtf8(rotulo), linha);
        else if (std::strlen(rotulo) > 40) {
            // The long caption of the instruction stands above its field, the field full width.
            grupo->addRow(new QLabel(QString::fromUtf8(rotulo), this));
            grupo->addRow(controle);
        } else
            grupo->addRow(QString::fromUtf8(rotulo), controle);
    };
    const auto edit = [this](int maximo) {
        auto *e = new ui::Edit(this);
        e->setMaxLength(maximo);
        return e;
    };

    auto *diretorios = new QGroupBox(QStringLiteral("Diretórios"), this);
    auto *d = new QFormLayout(diretorios);
    const std::pair<const char *, const char *> pastas[] = {
        {"DIRENVIA", "Remessa"}, {"DIRRECEBE", "Retorno"}, {"DIRRECEBEBKP", "Diretório de backup do recebimento"}};
    for (const auto &[campo, rotulo] : pastas) {
        auto *e = edit(300);
        e->setProperty(kCaixaLivre, true);
        auto *botao = new QPushButton(QStringLiteral("..."), diretorios);
        botao->setObjectName(QStringLiteral("btn") + QString::fromLatin1(campo));
        botao->setFixedWidth(32);
        auto *linha = new QHBoxLayout;
        linha->addWidget(e, 1);
        linha->addWidget(botao);
        liga(d, campo, rotulo, e, linha);
        // The click comes after the loop's locals are gone, so the lambda keeps its own copy of
        // the column name.
        const QString coluna = QString::fromLatin1(campo);
        connect(botao, &QPushButton::clicked, this, [this, coluna] {
            // The chooser starts at the home folder, whatever folder the column already holds.
            const QString pasta = ui::dialogs().chooseFolder(QStringLiteral("Selecione um diretório"), QDir::homePath());
            executaHandler([&] { m_logica.DefinePasta(coluna, pasta); });
        });
    }
    liga(d, "NUMERO_BOLETO", "Numeração Inicial", edit(10));
    auto *layout = new ui::ComboBox(this);
    layout->addItems(finance::TfrmCBRconfig::Layouts());
    liga(d, "CNAB", "Layout", layout);
    raiz->addWidget(diretorios);

    auto *cobranca = new QGroupBox(QStringLiteral("Cobrança"), this);
    auto *c = new QFormLayout(cobranca);
    auto *tipo = new ui::ComboBox(this);
    tipo->addItems(finance::TfrmCBRconfig::Tipos());
    liga(c, "TIPOCOBRANCA", "Tipo", tipo);
    liga(c, "CODBANCO", "Banco", edit(5));
    // Puts a number and its digit in one row. liga makes a row for each call, so the digit is
    // named and bound by hand here and only the number goes through liga, with the layout that
    // holds both. For the account, CONTA takes up to 15 characters and CONTADIG one.
    const auto comDigito = [&](const char *campo, const char *digito, const char *rotulo, int maximo, int maximoDigito) {
        auto *e = edit(maximo);
        auto *dv = edit(maximoDigito);
        dv->setObjectName(QString::fromLatin1(digito));
        dv->setFixedWidth(48);
        auto *linha = new QHBoxLayout;
        linha->addWidget(e, 1);
        linha->addWidget(dv);
        m_links[QString::fromLatin1(digito)] = ui::bindField(*m_fonte, QString::fromLatin1(digito), dv);
        m_controles[QString::fromLatin1(digito)] = dv;
        liga(c, campo, rotulo, e, linha);
    };
    comDigito("AGENCIA", "AGENCIAD", "Agência", 10, 10);
    comDigito("CONTA", "CONTADIG", "Conta", 15, 1);
    const std::tuple<const char *, const char *, int> textos[] = {
        {"CODCEDENTE", "Código Cedente", 20}, {"CONVENIO", "Convenio", 15}, {"ESPECIEDOC", "Espécie", 3},
        {"COBMOEDA", "Moeda", 10}, {"COBACEITE", "Aceite", 10}, {"CARTEIRA", "Carteira", 15},
        {"MODALIDADE", "Modalidade", 15}, {"LOCALPAGTO", "Local de Pagamento", 100},
        {"INSTRUCAO1", "Instrução 1 (Texto de responsabilidade do beneficiário.)  286 Caracteres", 300}};
    for (const auto &[campo, rotulo, maximo] : textos)
        liga(c, campo, rotulo, edit(maximo));
    raiz->addWidget(cobranca);
    fechaLayout(raiz);
    setMinimumWidth(720);
}

CBRconfigForm::~CBRconfigForm() = default;

void CBRconfigForm::executa(core::TDados &dados, ui::Telas &telas)
{
    finance::TfrmCBRconfig logica(dados);
    CBRconfigForm form(logica, telas.dono());
    telas.modal(form);
}

void CBRconfigForm::showEvent(QShowEvent *event)
{
    DefaultCleanCBRForm::showEvent(event);
    executaHandler([this] { m_logica.FormShow(); });
}

// Outside an edit the record must not be written, so the controls' contents are left where they
// are.
void CBRconfigForm::readState()
{
    if (!core::editando(m_logica.qryDefault))
        return;
    for (ui::FieldLink *l : m_links)
        l->updateRecord();
}

// A closed dataset has no record to show; the controls then keep what they display.
void CBRconfigForm::applyState()
{
    if (!m_logica.qryDefault.active())
        return;
    for (ui::FieldLink *l : m_links)
        l->showValue();
}

// The answer is true whenever Confirmar returns; only an exception thrown by it prevents that.
// cancelar follows the same pattern.
bool CBRconfigForm::confirmar()
{
    m_logica.Confirmar();
    return true;
}

bool CBRconfigForm::cancelar()
{
    m_logica.Cancelar();
    return true;
}

} // namespace financeui
