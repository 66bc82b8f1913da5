// The shared shape of the receivable entry and settlement windows.
#include "finance/ui/EdicaoForm.h"

#include "platform/ui/FieldLink.h"
#include "platform/ui/Visual.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace financeui {

// Builds a window in three steps: the constructor lays the title band, the derived class binds its
// rows with liga, and fechaLayout appends the button bar. liga files each link and control under
// its column name. gravaControles and mostraControles then walk those links to move values between
// controls and fields.
EdicaoForm::EdicaoForm(const QString &nome, const QString &titulo, QWidget *parent) : ui::Form(parent)
{
    setObjectName(nome);
    setWindowTitle(titulo);
    raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(ui::faixaTitulo(titulo, this));
}

ui::FieldLink *EdicaoForm::liga(QFormLayout *campos, ui::DataSource &fonte, const char *campo, const char *rotulo,
                                QWidget *controle)
{
    const QString nome = QString::fromLatin1(campo);
    controle->setObjectName(nome);
    campos->addRow(QString::fromUtf8(rotulo), controle);
    ui::FieldLink *link = ui::bindField(fonte, nome, controle);
    // The column name is the key, so a second control bound to the same column would replace the
    // first in both maps.
    m_links[nome] = link;
    m_controles[nome] = controle;
    return link;
}

// Call it last: the bar goes below whatever raiz already holds, and both buttons are null until
// then.
void EdicaoForm::fechaLayout(int largura)
{
    btnSalvar = new QPushButton(QStringLiteral("F5 | Salvar"), this);
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    btnSair = new QPushButton(QStringLiteral("ESC | Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    auto *botoes = new QHBoxLayout;
    botoes->setContentsMargins(16, 0, 16, 12);
    botoes->addStretch();
    botoes->addWidget(btnSalvar);
    botoes->addWidget(btnSair);
    raiz->addLayout(botoes);
    setMinimumWidth(largura);
    const auto salva = [this] {
        bool fecha = false;
        executaHandler([&] { fecha = salvar(); });
        if (fecha)
            accept();
    };
    const auto deixa = [this] {
        bool fecha = false;
        executaHandler([&] { fecha = sair(); });
        if (fecha)
            reject();
    };
    connect(btnSalvar, &QPushButton::clicked, this, salva);
    connect(btnSair, &QPushButton::clicked, this, deixa);
    // The keys run the same lambdas as the buttons without clicking them, so they do not depend on
    // a button being enabled.
    bindKey(Qt::Key_F5, salva);
    bindKey(Qt::Key_Escape, deixa);
}

void EdicaoForm::gravaControles()
{
    // The map runs in column-name order, not in the order of the rows on screen.
    for (ui::FieldLink *l : m_links)
        l->updateRecord();
}

void EdicaoForm::mostraControles()
{
    for (ui::FieldLink *l : m_links)
        l->showValue();
}

} // namespace financeui
