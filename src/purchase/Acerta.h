// TfrmAcerta's logic: the stock corrections of a period and the entry of a new one, in real
// (mode 1, QTD_A moves QTD_ATUAL) or fiscal mode (mode 2, QTD_F moves QTD_FISCAL).
#pragma once

#include "platform/base/Currency.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace core {
class TDados;
class TDMEstoque;
} // namespace core
namespace report {
class Report;
}

namespace purchase {

class TfrmAcerta {
public:
    TfrmAcerta(core::TDados &dados, core::TDMEstoque &estoque);

    int Tag = 1; // 1 real, 2 fiscal
    // --- List page. ---
    QDate dtInicio, dtFim;
    QString edtLoc;
    int idx = 0; // 0 "Data", 1 "Código", 2 "Produto", 3 the quantity
    QString vOrdem = QStringLiteral(" ASC");
    QStringList titulos;
    QString grpLocalizar = QStringLiteral("F5 | Localizar ");
    bool btnNovoVisivel = false;
    int pagina = 0; // 0 the list, 1 the entry
    db::Query qryAcerta;

    // --- Entry page (the correction being entered). ---
    struct Entrada {
        int CODIGO = 0;
        QDate DATA;
        base::Currency quantidade; // QTD_A in mode 1, QTD_F in mode 2
        QString E_S;               // "E" ENTRADA, "S" SAÍDA
        int FKPRODUTO = 0;
    };
    bool entrando = false;
    Entrada entrada;
    double qtd_anterior = 0, qtd_anterior_f = 0; // a correction is never changed: always 0
    // The variant panel: shown for a product with variants in mode 1; the user types each
    // variant's new quantity.
    struct Variante {
        int codigo = 0;
        QString descricao;
        base::Currency qtd;
    };
    bool gradeVisivel = false;
    std::vector<Variante> grade;

    QString Caption() const;
    QString campoQuantidade() const { return Tag == 2 ? QStringLiteral("QTD_F") : QStringLiteral("QTD_A"); }
    void FormCreate();
    void FormShow();
    // The list query, rebuilt from its template on every reading.
    void Localiza();
    void TitleClick(int coluna);
    // Whether a key may be typed in the search box for the chosen column.
    bool AceitaTecla(QChar c) const;

    void bbNovoClick();
    // The product by barcode or code beginning (the code-0 row "<Todos os produtos" takes part).
    void Localiza_prodC(const QString &texto);
    // The product by exact reference (0 when none).
    void LocalizaReferencia(const QString &texto);
    // "Selecione pela Descrição" and "Cód. Int.": the product itself; the variant panel follows.
    void DefineProduto(int codigo);
    void MostraGrade();
    // Current real (mode 1) or fiscal (mode 2) stock of the entry's product.
    base::Currency EstoqueAtual() const;
    base::Currency TotalGrade() const;
    // "F5 | Gravar": false with the message when refused; the correction, its stock move and
    // the variants typed are one unit of work.
    bool CxGravarClick();
    void CxCancelarClick();
    // Ctrl+Delete on the list's current row: its stock effect reversed and the row removed, as one
    // unit of work.
    void Exclui();
    // "F4 | Imprimir".
    void Imprimir();
    void preparaRelatorio(report::Report &relatorio);

private:
    QString sqlLista() const;
    core::TDados &m_dados;
    core::TDMEstoque &m_estoque;
};

} // namespace purchase
