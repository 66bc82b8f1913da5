// What the import tests share: an issued NF-e with its customer and lines as the NF-e screens
// store them, and the hand-written NF-e and CT-e files of tests/transport/dados, copied into the
// test's folder with the changes a case needs.
#pragma once

#include "platform/db/Connection.h"

#include <QList>
#include <QPair>
#include <QString>

namespace transporttest {

// A customer (PESSOA) and an issued NF-e of company `empresa` for it, with one line per
// (product, quantity, price); `situacao` "2" is authorised. The product rows are made when
// missing, of unit `unidade`. Returns the NF-e's key.
struct NotaEmitida {
    int codigo = 0;
    int numero = 0;
    int empresa = 1;
    QString situacao = QStringLiteral("2");
    int cliente = 0;
    QString cnpjCliente;
    QString cepCliente = QStringLiteral("01310100");
    QString total = QStringLiteral("0");
    QString pesoL = QStringLiteral("0");
    int transportador = 1;
    QString unidade = QStringLiteral("UN");
    struct Item {
        int produto;
        QString qtd, preco;
    };
    QList<Item> itens;
};
QString emiteNota(db::Connection &conexao, const NotaEmitida &n);

// The fixture file `nome` of tests/transport/dados written into `pasta` as `destino`, each
// (from, to) replaced; its path.
QString arquivoDeDados(const QString &nome, const QString &pasta, const QString &destino,
                       const QList<QPair<QString, QString>> &trocas = {});

} // namespace transporttest
