// The statements of the SPED staging and the small readers its imports share (internal header).
#pragma once

#include "bookkeeping/DadosSped.h"

#include "platform/base/Error.h"
#include "platform/db/Query.h"

#include <QString>
#include <QVariantMap>

namespace bookkeeping::sql {

// A document number without mask: spaces, parentheses, commas, hyphens, full stops and slashes
// removed; letters and digits stay (a CNPJ may carry letters).
QString semMascara(const QString &texto);
// Closes `q`, gives it `sql`, binds `parametros` by name and opens it.
void abre(db::Query &q, const QString &sql, const QVariantMap &parametros);
// CODIGO, DESCRICAO, CODBARRA, UNIDADE, TIPO and NCM of the current row.
ProdutoSped produtoDe(db::Query &q);
// The purchase of the current row (ID, NR_NOTA) has no registered supplier.
base::Error compraSemFornecedor(db::Query &q);
// NR_NOTA of the current purchase row as a whole number; raises naming the purchase otherwise.
int numeroNota(db::Query &q);

extern const QString kApaga1601;
extern const QString kFornecedores;
extern const QString kClientesNFe;
extern const QString kUnidadesCompras;
extern const QString kProdutosFiscal;
extern const QString kProdutosContribuicoes;
extern const QString kCompras;
extern const QString kItensCompra;
extern const QString kNFeEntrada;
extern const QString kNFeSaida;
extern const QString kItensNFe;
extern const QString kNFCe;
extern const QString kItensNFCe;
extern const QString kResumoC190;
extern const QString kInventario;
extern const QString k1601Tef;
extern const QString k1601Padrao;
extern const QString k1601Manual;

} // namespace bookkeeping::sql
