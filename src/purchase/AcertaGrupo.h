// TFrmAcertaGrupo's logic: products by group, brand, status and stock sign, each opening a new
// fiscal correction of itself.
#pragma once

#include "platform/db/Query.h"

#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace core {
class TDados;
}

namespace purchase {

class TFrmAcertaGrupo {
public:
    explicit TFrmAcertaGrupo(core::TDados &dados);

    static QString Caption() { return QStringLiteral("Ajusta Estoque - Por Grupo"); }
    std::vector<std::pair<int, QString>> marcas, grupos; // with their first entry of code 0
    int marca = 0, grupo = 0;
    int status = 0;  // 0 "ATIVO", 1 "INATIVO"
    int estoque = 0; // 0 "ATUAL" (above 0), 1 "NEGATIVO", 2 "ZERADO"
    db::Query qryProdutos;
    // Opens the correction screen in mode 2 on a new correction of the product; the window installs it.
    std::function<void(int produto)> abreAcerta;

    void FormShow();
    // "F5 | Pesquisar".
    void Pesquisar();
    // Double click or Enter on the current product.
    void Escolhe();

private:
    core::TDados &m_dados;
};

} // namespace purchase
