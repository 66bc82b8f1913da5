// Reader of the tax-burden table file the IBPT publishes per state: a semicolon-separated text
// whose header names the thirteen columns, one item per line (8-digit NCM codes, service codes
// and the like), every line carrying the file's validity, key, version and source.
#pragma once

#include "platform/base/Currency.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

namespace registry {

struct ItemIBPT {
    QString codigo;
    QString ex;
    QString tipo;
    QString descricao;
    base::Currency nacionalFederal, importadosFederal, estadual, municipal; // percent
};

class LeitorIBPT {
public:
    // A line that could not be read: its text and why; the line is skipped.
    std::function<void(const QString &linha, const QString &erro)> onErro;

    // Reads the file; false when it cannot be read or is not in this layout (no header).
    bool abre(const QString &arquivo);
    // The same from the file's bytes (UTF-8, or the Windows code page the IBPT uses).
    bool le(const QByteArray &conteudo);

    QString versao, chave, fonte;
    QDate vigenciaInicio, vigenciaFim;
    QList<ItemIBPT> itens;

private:
    bool leLinha(const QString &linha);
};

} // namespace registry
