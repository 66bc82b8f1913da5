// The field files of the dial-up TEF managers' exchange: one "NNN-NNN = value" line per field,
// the field number and its occurrence, ended by field 999-999.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace devices {

class TefArquivo {
public:
    // Sets field `campo` (occurrence `sequencia`); texts are written as they are.
    void gravar(int campo, int sequencia, const QString &valor);
    void gravar(int campo, const QString &valor) { gravar(campo, 0, valor); }
    QString ler(int campo, int sequencia = 0) const;
    bool contem(int campo, int sequencia = 0) const;
    // The highest occurrence of `campo` the file holds (0 when none): a count the file gives
    // for a field's lines is never more than this.
    int ultimaSequencia(int campo) const;

    // Lines in field order, 999-999 last; Windows-1252 with CR LF, as the managers write them.
    QByteArray conteudo() const;
    // Reads what a manager wrote (UTF-8 when valid, else Windows-1252); lines that are not
    // fields are skipped. `completo` says whether the end field 999-999 was there.
    static TefArquivo interpretar(const QByteArray &bytes, bool *completo = nullptr);

private:
    QMap<qint64, QString> m_campos; // campo * 1000 + sequencia
};

} // namespace devices
