// The numbers of the manifests: nMDF runs per company and series, never twice in the database
// (a unique index backs it), and a new header is stored with its key and number taken inside the
// inserting transaction, retried when another terminal took them first.
#pragma once

#include "platform/db/Connection.h"

#include <QVariantMap>

namespace transport {

struct ManifestoNumerado {
    int codigo = 0;
    int numero = 0;
};

class NumeracaoMDFe {
public:
    explicit NumeracaoMDFe(db::Connection &conexao) : m_conexao(conexao) {}

    // The highest NUMERO_MDFE of the company and series plus one; the first of a series keeps
    // `atual` when it is a valid number (above zero), else 1.
    int ProximoNumero(int empresa, int serie, int atual = 0);
    // Whether a manifest of the company and series other than `codigo` has that number.
    bool Duplicado(int empresa, int serie, int numero, int codigo = 0);
    // Stores a new MDFE_MASTER row of `colunas` (column names of the program's own, values bound),
    // which must hold FK_EMPRESA and SERIE. Its number as keyed is first checked within its company
    // and series ("Já existe MDFe com esta numeração!"), then renumbered as ProximoNumero; CODIGO
    // and NUMERO_MDFE are taken again when another terminal committed them meanwhile. Commits
    // nothing: the action that owns the unit of work does.
    ManifestoNumerado InsereMDFe(QVariantMap colunas);

private:
    db::Connection &m_conexao;
};

} // namespace transport
