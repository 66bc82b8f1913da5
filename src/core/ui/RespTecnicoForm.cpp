// Software-house settings window: the CONFIG row's titles and software-house fields, a digits-only
// CNPJ edit; F5 saves, "Esc | Cancelar" discards, Esc asks first.
#include "core/ui/RespTecnicoForm.h"

#include "core/RespTecnico.h"

#include "platform/db/Query.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Edits.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/Visual.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace coreui {

// Edits the single settings row through bound controls, each named after its column. That name
// links the parts: the logic answers a refused save with a column name, and the window finds the
// edit to focus by it. Saving first pushes pending text into the row, then lets the logic check
// and store it. Leaving without saving has the logic undo the edit and the controls read the row
// again.
RespTecnicoForm::RespTecnicoForm(core::TfrmRespTecnico &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmRespTecnico"));
    setWindowTitle(QStringLiteral("Configuração da SoftHouse"));
    // FormShow comes before the data source is built over config(), and the source before the
    // first campo call, which binds to it.
    m_logica.FormShow();
    m_fonte = std::make_unique<ui::DataSource>(m_logica.config());
    auto *f = new QFormLayout;
    f->setContentsMargins(16, 14, 16, 6);
    campo(f, QStringLiteral("Título do Sistema"), "TITULO_SISTEMA", 50);
    campo(f, QStringLiteral("SubTitulo Sistema"), "SUB_TITULO_SISTEMA", 100);
    campo(f, QStringLiteral("Link treinamento"), "LINK_TREINAMENTO", 200);
    campo(f, QStringLiteral("Razão Social"), "EMPRESA", 50);
    // This is the only edit whose keys pass through eventFilter; campo returns the edit to allow
    // such extra set-up.
    campo(f, QStringLiteral("CNPJ"), "CNPJ", 20)->installEventFilter(this);
    campo(f, QStringLiteral("Site"), "SITE", 100);
    campo(f, QStringLiteral("Email Contato"), "EMAIL_SUPORTE", 100);
    campo(f, QStringLiteral("Fone1"), "FONE1", 14);
    campo(f, QStringLiteral("Fone2"), "FONE2", 14);
    campo(f, QStringLiteral("Contato"), "CONTATO", 14);
    chkBloquear = new ui::CheckBox(QStringLiteral("Bloquear Personalização"), this);
    chkBloquear->setObjectName(QStringLiteral("BLOQUEAR_PERSONALIZACAO"));
    ui::bindField(*m_fonte, QStringLiteral("BLOQUEAR_PERSONALIZACAO"), chkBloquear);
    f->addRow(QString(), chkBloquear);

    btnGravar = new QPushButton(QStringLiteral("F5 | Gravar"), this);
    btnCancelar = new QPushButton(QStringLiteral("Esc | Cancelar"), this);
    auto *botoes = new QHBoxLayout;
    botoes->setContentsMargins(16, 6, 16, 14);
    botoes->addStretch();
    botoes->addWidget(btnGravar);
    botoes->addWidget(btnCancelar);
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(ui::faixaTitulo(windowTitle(), this));
    raiz->addLayout(f);
    raiz->addLayout(botoes);
    setMinimumWidth(520);
    connect(btnGravar, &QPushButton::clicked, this, [this] { ui::trata([this] { gravar(); }); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { ui::trata([this] { cancelar(); }); });
    bindKey(Qt::Key_F5, [this] { ui::trata([this] { gravar(); }); });
    bindKey(Qt::Key_Escape, [this] { ui::trata([this] { sair(); }); });
}

// Runs on every way out, so btnCancelarClick is also called after a save and a second time after
// "Esc | Cancelar". It must accept a row with nothing left to undo.
RespTecnicoForm::~RespTecnicoForm()
{
    // A window closed by its frame leaves nothing half-edited on the shared row.
    m_logica.btnCancelarClick();
}

ui::Edit *RespTecnicoForm::campo(QFormLayout *f, const QString &caption, const char *coluna, int tamanho)
{
    auto *e = new ui::Edit(this);
    // The column name becomes the object name, which edit() searches for; renaming the control
    // would break the focus after a refused save.
    e->setObjectName(QString::fromLatin1(coluna));
    e->setMaxLength(tamanho);
    ui::bindField(*m_fonte, e->objectName(), e);
    f->addRow(caption, e);
    return e;
}

// Gives null when no edit has that name, so callers test the result.
ui::Edit *RespTecnicoForm::edit(const QString &coluna) const
{
    return findChild<ui::Edit *>(coluna);
}

bool RespTecnicoForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const int tecla = k->key();
        // These keys pass untouched, so Tab and Enter can still move on and Esc can reach its
        // binding.
        const bool papel = tecla == Qt::Key_Tab || tecla == Qt::Key_Backtab || tecla == Qt::Key_Return || tecla == Qt::Key_Enter ||
                           tecla == Qt::Key_Escape;
        // Only typed characters are filtered: moving the cursor stays free.
        if (!papel && (tecla == Qt::Key_Backspace || (!k->text().isEmpty() && k->text().at(0).isPrint() &&
                                                       !core::TfrmRespTecnico::cnpjAceita(k->text().at(0)))))
            return true;
    }
    return ui::Form::eventFilter(watched, event);
}

void RespTecnicoForm::gravar()
{
    // The focus leaves the field being typed, so its text reaches the row before the checks.
    if (auto *link = edit(QStringLiteral("LINK_TREINAMENTO")))
        link->setFocus();
    // Offscreen or from a click the focus may not move: the bound edits write what they hold now.
    emit m_fonte->aboutToPost();
    // An empty result means the save went through. Otherwise it names the column to correct:
    // "CNPJ" would put the focus on that edit and leave the window open.
    const QString foco = m_logica.btnGravarClick();
    if (foco.isEmpty()) {
        accept();
        return;
    }
    if (auto *e = edit(foco))
        e->setFocus();
}

// The logic restores the row first; only then does notifyRecordChanged make the bound controls
// show it.
void RespTecnicoForm::cancelar()
{
    m_logica.btnCancelarClick();
    m_fonte->notifyRecordChanged();
    reject();
}

void RespTecnicoForm::sair()
{
    // When the logic answers false, the window stays open and the controls keep what was typed.
    if (m_logica.sair()) {
        m_fonte->notifyRecordChanged();
        reject();
    }
}

void RespTecnicoForm::executa(core::TDados &dados, ui::Telas &telas)
{
    // Must outlive the form, whose destructor still calls it.
    core::TfrmRespTecnico logica(dados);
    RespTecnicoForm form(logica, telas.dono());
    telas.modal(form);
}

} // namespace coreui
