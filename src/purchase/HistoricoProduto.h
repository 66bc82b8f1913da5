// TfrmHistoricoProduto's logic: the movements of one product or of all, read under the one stock
// rule, printed with their running totals through RelHistoricoProduto.fr3.
#pragma once

#include "platform/db/Query.h"

#include <QDate>
#include <QString>

#include <utility>
#include <vector>

namespace core {
class TDados;
}
namespace report {
class Report;
}

namespace purchase {

class TfrmHistoricoProduto {
public:
    explicit TfrmHistoricoProduto(core::TDados &dados);

    // The three pickers, each with its first entry of code 0, kept on one product.
    std::vector<std::pair<int, QString>> codigos, referencias, descricoes;
    int produto = 0;
    bool periodo = false; // "Informar Periodo de"
    QDate dataInicio, dataFim;

    db::Query qryHistorico;

    void FormShow();
    // Choosing in any picker chooses the product of all three.
    void EscolheProduto(int codigo) { produto = codigo; }
    // Leaving the start date: the end becomes the last day of the start's month.
    void SaiDataInicio();
    // Reads the history rows: the chosen product or 0 to 1000000; the period or all dates.
    void Localiza();
    // "F4 | Imprimir": the rows read, the template loaded with them and the company, previewed.
    void Imprimir();
    void preparaRelatorio(report::Report &relatorio);

private:
    core::TDados &m_dados;
};

} // namespace purchase
