// Key numbering (the column's maximum plus one, or a sequence for the keys that mean nothing
// beyond the row) and the document-number queries of sales.
#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

#include <QString>

#include <functional>

namespace core {

class Numeracao {
public:
    explicit Numeracao(db::Connection &conexao) : m_conexao(conexao) {}

    // `filtra` "N" numbers over the whole table, "S" within the parent row where `where` equals
    // `Valor` (bound, never spliced); any other value raises base::Error.
    int Numerador(const QString &Tabela, const QString &Campo, const QString &filtra, const QString &where,
                  const QString &Valor);
    // Inserts a row whose key comes from Numerador, retried with the next number when another
    // terminal took it first; see db::insertWithNextKey. Returns the key used; the caller commits.
    int InsereNumerado(const QString &Tabela, const QString &Campo, const std::function<void(int chave)> &insere,
                       const QString &filtra, const QString &where, const QString &Valor);
    // CODIGO of the row being inserted := the next number of `tabela`.
    void numera(db::Dataset &ds, const QString &tabela);
    // Posts a row whose key its beforePost takes, again while another terminal committed the key.
    void Posta(db::Dataset &ds);

    int GeraNumeroNFe(int idEmpresa, int idserie);
    bool VerificaCodigoVenda(int codigo);

private:
    db::Connection &m_conexao;
};

} // namespace core
