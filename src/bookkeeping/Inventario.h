// TFrmInventario: the fiscal inventory. The fiscal stock of every product before a reference
// date, under the product's ICMS classification (CSOSN in the simplified regime, CST otherwise),
// kept in INVENTARIO, corrected by hand and printed with RelInventario.fr3.
#pragma once

#include "core/Sessao.h"

#include "platform/db/Query.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>

namespace report {
class Report;
}

namespace bookkeeping {

class TFrmInventario {
public:
    TFrmInventario(db::Connection &conexao, core::Sessao &sessao);

    QString edtLivro;  // "Livro": the book number printed on the report
    QDate MaskInicio;  // "Data de Referência"
    QString edtLoc;    // "Localizar Produto (Descrição)"
    bool btnGerarHabilitado = true;

    // The grid: INVENTARIO by description; only QTD is edited, and saving a row recomputes its
    // TOTAL and commits.
    db::Query qryInventario;
    // The rows of the last computation, for the progress bar, and its position while writing.
    int totalLinhas = 0;
    std::function<void(int posicao, int maximo)> progresso;

    // The reference date at the last day of the current year, and the list.
    void FormShow();
    void FormActivate();
    // The list narrowed to the descriptions that begin with the typed text.
    void edtLocChange();
    void ListaInventario();
    // "F3 | Gerar Inventário": asks, computes and replaces INVENTARIO in one transaction; a
    // failure leaves the previous inventory whole. Messages through ui::Dialogs.
    void btnGerarClick();
    // "F4 | Imprimir": the template with the company, the rows and the totals per classification.
    void btnImpClick();
    void preparaRelatorio(report::Report &relatorio);
    // The report's variables PARAMETRO, LIVRO and DATA; an invalid QVariant for others.
    QVariant frxReportGetValue(const QString &nome) const;

private:
    bool simples();
    void AbreMovimento(db::Query &movimento);
    void LimpaInventario();
    void GravaInventario(db::Query &movimento);

    db::Connection &m_conexao;
    core::Sessao &m_sessao;
    db::Query m_empresa, m_impressao, m_total;
};

} // namespace bookkeeping
