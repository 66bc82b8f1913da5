// An order-preserving JSON text writer: keys come out in the order they are written, as the
// dashboard reads them (a JSON object of Qt would sort them).
#pragma once

#include <QString>
#include <QVector>

namespace indicators {

class JsonTexto {
public:
    // Containers: `chave` names the member inside an object and is left empty inside an array.
    void abreObjeto(const QString &chave = {});
    void fechaObjeto();
    void abreLista(const QString &chave = {});
    void fechaLista();
    // A bare number, written as given ("1234.50", "0", "12").
    void numero(const QString &chave, const QString &texto);
    // A JSON string: quote, backslash and control characters escaped.
    void texto(const QString &chave, const QString &valor);

    // The whole text, one line. Throws base::Error while a container is still open.
    QString resultado() const;

    static QString aspas(const QString &valor);

private:
    void membro(const QString &chave);
    void fecha(QChar fim, bool objeto);

    QString m_texto;
    // Per open container: whether it is an object, and whether it already has a member.
    struct Nivel {
        bool objeto;
        bool temMembro;
    };
    QVector<Nivel> m_niveis;
};

} // namespace indicators
