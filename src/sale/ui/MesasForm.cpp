// The table register's window on the registration pattern's form, with "F2 | Gerar" in place of
// a new row, and the transfer dialog.
#include "sale/ui/MesasForm.h"

#include "sale/Mesas.h"
#include "sale/TransfComanda.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace saleui {

using registryui::CampoEditor;

namespace {
// Only the captions that differ from the defaults of Botoes are set. imprimir is emptied as well
// as hidden, since the constructor below hides btnImp.
registryui::Botoes botoesMesas()
{
    registryui::Botoes b;
    b.novo = QStringLiteral("F2 | Gerar");
    b.imprimir.clear();
    b.gravar = QStringLiteral("F5 | Gravar");
    b.cancelar = QStringLiteral("Esc | Cancelar");
    return b;
}
} // namespace

// The base constructor runs first with the two fields and the captions, so bbNovo and btnImp
// already exist when the body rewires them. m_mesas refers to the same logic object as the base,
// kept under its own type so that Gerar can be called.
MesasForm::MesasForm(sale::TfrmMesas &logica, QWidget *parent)
    : CadastroForm(logica,
                   {{QStringLiteral("CODIGO"), QStringLiteral("Código"), CampoEditor::Tipo::Texto, 0, false, true},
                    {QStringLiteral("VIRTUAL_MESA"), QStringLiteral("Nome"), CampoEditor::Tipo::Texto, 30, false, true}},
                   botoesMesas(), parent),
      m_mesas(logica)
{
    setObjectName(QStringLiteral("frmMesas"));
    // "Gerar" makes tables instead of opening an empty row.
    disconnect(bbNovo, &QPushButton::clicked, nullptr, nullptr);
    // This must come after the disconnect, which drops all receivers of the signal and would take
    // this one with them.
    connect(bbNovo, &QPushButton::clicked, this, [this] { gerar(); });
    btnImp->hide(); // the register prints nothing
}

// Reached from the button and from F2 on the list page.
void MesasForm::gerar()
{
    // The list is read again by the logic; its grid follows the dataset.
    m_mesas.Gerar();
}

bool MesasForm::formKeyDown(QKeyEvent *event)
{
    // The keypad flag is masked out, so a key from the numeric pad still counts as unmodified.
    // With Shift, Ctrl or Alt held the key goes on to the base form.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier && m_mesas.pagina == registry::Cadastro::Lista) {
        if (event->key() == Qt::Key_F2) {
            gerar();
            return true;
        }
        // F4 is reported as handled without doing anything, so on the list page the base form does
        // not see it.
        if (event->key() == Qt::Key_F4)
            return true;
    }
    return CadastroForm::formKeyDown(event);
}

// The logic is declared before the form and so is destroyed after it, because the form holds a
// reference to it.
void MesasForm::executa(core::TDados &dados, ui::Telas &telas)
{
    sale::TfrmMesas logica(dados);
    logica.FormCreate();
    MesasForm form(logica, telas.dono());
    telas.modal(form);
}

TransfComandaForm::TransfComandaForm(sale::TfrmTransfComanda &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmTransfComanda"));
    setWindowTitle(QStringLiteral("Transferir Mesa / Comanda"));
    auto *raiz = new QVBoxLayout(this);
    auto *campos = new QGridLayout;
    const auto campo = [this](const char *nome) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        // The pattern also matches an empty text, so Transferir can receive an empty origin or
        // destination.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
        QFont f = e->font();
        f.setPointSize(16);
        e->setFont(f);
        return e;
    };
    edtOrigem = campo("edtOrigem");
    edtDestino = campo("edtDestino");
    campos->addWidget(new QLabel(QStringLiteral("Mesa/Comanda de Origem"), this), 0, 0);
    campos->addWidget(new QLabel(QStringLiteral("Mesa/Comanda de Destino"), this), 0, 1);
    campos->addWidget(edtOrigem, 1, 0);
    campos->addWidget(edtDestino, 1, 1);
    raiz->addLayout(campos);
    auto *botoes = new QHBoxLayout;
    btnTransferir = new QPushButton(QStringLiteral("F5 | Transferir"), this);
    btnTransferir->setObjectName(QStringLiteral("btnTransferir"));
    btnCancelar = new QPushButton(QStringLiteral("Esc | Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    botoes->addStretch();
    botoes->addWidget(btnTransferir);
    botoes->addWidget(btnCancelar);
    raiz->addLayout(botoes);
    connect(btnTransferir, &QPushButton::clicked, this, [this] { transferir(); });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    bindKey(Qt::Key_F5, [this] { transferir(); });
    bindKey(Qt::Key_Escape, [this] { reject(); });
}

// When Transferir returns false the dialog stays open with both numbers as typed.
void TransfComandaForm::transferir()
{
    m_logica.edtOrigem = edtOrigem->text();
    m_logica.edtDestino = edtDestino->text();
    if (m_logica.Transferir())
        accept();
}

} // namespace saleui
