// The bound fields of the people dialogs: each control made for its column and caption, bound to
// the dialog's dataset, found again by caption (the logic names the control to focus by it).
#pragma once

#include <QMap>
#include <QString>
#include <QVector>

#include <memory>

class QFormLayout;
class QWidget;

namespace ui {
class DataSource;
class DatasetModel;
class FieldLink;
} // namespace ui

namespace registryui {

class Ficha {
public:
    enum class Tipo { Texto, Livre, Numero, Data, Check, Combo, Cidade, Memo };

    explicit Ficha(ui::DataSource &fonte) : m_fonte(fonte) {}

    // Adds the control of `campo` under `rotulo` to `layout`; `itens` fill a drop-down, `mascara`
    // is an edit mask, `largura` the characters it takes.
    QWidget *campo(QFormLayout *layout, const QString &campo, const QString &rotulo, Tipo tipo = Tipo::Texto,
                   const QStringList &itens = {}, int largura = 0, const QString &mascara = {});
    // The cities drop-down reads this list.
    void setCidades(ui::DatasetModel *cidades) { m_cidades = cidades; }

    QWidget *controle(const QString &rotulo) const { return m_controles.value(rotulo); }
    // Writes what is being typed into the fields, then shows the fields' values again.
    void grava();
    void mostra();

private:
    ui::DataSource &m_fonte;
    ui::DatasetModel *m_cidades = nullptr;
    QMap<QString, QWidget *> m_controles;
    QVector<ui::FieldLink *> m_links;
};

} // namespace registryui
