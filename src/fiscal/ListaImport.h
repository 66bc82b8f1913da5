// TfrmListaImport's logic: the finished quotes (kind 2) or service orders (kind 6) of a period
// with a tick each; "Importar" brings the ticked ones into the NF-e.
#pragma once

#include "fiscal/ListaPedidoImpNFe.h"

#include "platform/db/Query.h"

#include <QDate>

#include <set>
#include <vector>

namespace core {
class TDados;
}

namespace fiscal {

class TfrmImportarNFe;

class TfrmListaImport {
public:
    TfrmListaImport(core::TDados &dados, TfrmImportarNFe &importar, int tipo);

    static QString Caption() { return QStringLiteral("Listar Importação"); }
    int tipo; // 2 quotes, 6 service orders
    QDate dtInicio, dtFim;
    db::Query qryLista; // CODIGO, DATA, CLIENTE, TOTAL
    std::set<int> marcados;
    bool fechar = false;

    // "F5": the list read again, every tick off; an empty list is told.
    void Carrega();
    void Marca(int codigo);
    bool marcado(int codigo) const { return marcados.count(codigo) > 0; }
    // "Importar": the ticked rows in code order; none ticked is told and nothing happens.
    void Importar();

private:
    core::TDados &m_dados;
    TfrmImportarNFe &m_importar;
};

} // namespace fiscal
