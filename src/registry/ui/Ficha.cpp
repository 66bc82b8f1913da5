// The people dialogs' field builder over the platform's bound controls.
#include "registry/ui/Ficha.h"

#include "platform/ui/DataSource.h"
#include "platform/ui/Edits.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/LookupCombo.h"

#include <QFormLayout>

namespace registryui {

// Makes one control per call, binds it to the column in `nome` and adds it to the form layout.
// Each binding is kept in m_links, which grava() walks to push what is typed into the dataset and
// mostra() walks to show the field values again. controle() finds the control by its caption.
QWidget *Ficha::campo(QFormLayout *layout, const QString &nome, const QString &rotulo, Tipo tipo, const QStringList &itens,
                      int largura, const QString &mascara)
{
    QWidget *pai = layout->parentWidget();
    QWidget *w = nullptr;
    switch (tipo) {
    case Tipo::Check:
        w = new ui::CheckBox(rotulo, pai);
        break;
    case Tipo::Combo: {
        auto *c = new ui::ComboBox(pai);
        c->addItems(itens);
        w = c;
        break;
    }
    case Tipo::Cidade: {
        auto *c = new ui::LookupCombo(pai);
        // setCidades() has to run before this call: without a list the combo is still bound, but
        // nothing here gives it a source later.
        if (m_cidades) {
            // 5,570 names: each with its state, found by typing a part of it or the IBGE code.
            c->setListSource(m_cidades, QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"));
            c->setListFields({QStringLiteral("DESCRICAO"), QStringLiteral("UF")}, QStringLiteral(" - "));
            c->setSearchable(true);
        }
        w = c;
        break;
    }
    case Tipo::Memo:
        w = new ui::Memo(pai);
        break;
    default: {
        auto *e = new ui::Edit(pai);
        e->setUpperCase(tipo == Tipo::Texto);
        if (largura > 0)
            e->setMaxLength(largura);
        // The date mask wins: a `mascara` passed together with Tipo::Data is ignored.
        if (tipo == Tipo::Data)
            e->setEditMask(QStringLiteral("!99/99/0000;1;_"));
        else if (!mascara.isEmpty())
            e->setEditMask(mascara);
        if (tipo == Tipo::Numero)
            e->setAlignment(Qt::AlignRight);
        w = e;
        break;
    }
    }
    w->setObjectName(nome);
    m_links.append(ui::bindField(m_fonte, nome, w));
    // Keyed by caption, so a repeated caption makes controle() return the later control, while
    // both stay in m_links.
    m_controles.insert(rotulo, w);
    if (tipo == Tipo::Check)
        layout->addRow(QString(), w);
    else
        layout->addRow(rotulo, w);
    return w;
}

void Ficha::grava()
{
    for (ui::FieldLink *l : m_links)
        l->updateRecord();
}

void Ficha::mostra()
{
    for (ui::FieldLink *l : m_links)
        l->showValue();
}

} // namespace registryui
