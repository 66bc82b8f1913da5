// The header fields of an order's editor bound to the columns of its logic's header: shown
// from it after every handler, read back into it (as the user's changes) before every handler.
#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace orders {
class TEditorOS;
}

namespace ordersui {

class CamposCabecalho {
public:
    enum class Tipo { Texto, Data, Hora, Numero, Inteiro };

    explicit CamposCabecalho(orders::TEditorOS &editor) : m_editor(editor) {}

    // A line edit named after its column; dates and times get their masks.
    QLineEdit *linha(QWidget *pai, const QString &coluna, Tipo tipo = Tipo::Texto, int maximo = 0);
    QPlainTextEdit *memo(QWidget *pai, const QString &coluna);

    void mostra();
    void le();
    void habilita(bool on);

private:
    struct Campo {
        QString coluna;
        Tipo tipo;
        QLineEdit *linha = nullptr;
        QPlainTextEdit *memo = nullptr;
    };
    QString texto(const Campo &c) const;
    static QString textoDe(const QVariant &v, Tipo tipo);
    QVariant valor(const Campo &c) const;

    orders::TEditorOS &m_editor;
    QVector<Campo> m_campos;
};

} // namespace ordersui
