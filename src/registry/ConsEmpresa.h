// The company list (TfrmConsEmpresa, "Empresa"): the companies with a code above zero, searched
// and ordered by the chosen column, opening the company form to add or change one.
#pragma once

#include "platform/db/Query.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace core {
class TDados;
}

namespace registry {

class TfrmEmpresa;

class TfrmConsEmpresa {
public:
    explicit TfrmConsEmpresa(core::TDados &dados);

    db::Query qryEmpresa;

    // Shows the company form modally; installed by the window (tests answer in its place).
    std::function<void(TfrmEmpresa &)> mostraEmpresa;

    // Screen state the form shows.
    int idx = 0;
    QString edtLoc;
    QString captionLocalizar = QStringLiteral("F5 | Localizar ");
    bool cxNovoVisivel = false;
    bool bbAlterarVisivel = false;
    QString foco;

    static const QStringList &titulosColunas();
    // The widths of the six columns for a screen `largura` wide: 6, 27, 27, 18, 11 and 11 %.
    static QList<int> largurasColunas(int largura);
    // The title of column `c` as it shows now (">>" marks the search column).
    QString titulo(int c) const;

    void FormCreate();
    void FormShow();
    // A click on a column title: it becomes the search and order column; the text stays.
    void DBGrid1TitleClick(int coluna);
    void edtLocChange(const QString &texto);
    bool edtLocKeyPress(QChar c) const;
    void localiza();
    // F2: a new company in the company form. False when the right is missing.
    bool cxNovoClick();
    // F3 / double click: the current company in the company form. False when the right is missing.
    bool bbAlterarClick();

private:
    void mostra(TfrmEmpresa &form);
    void aposForm(const std::function<void()> &abreForm);

    core::TDados &m_dados;
    bool m_novoPermitido = false;
};

} // namespace registry
