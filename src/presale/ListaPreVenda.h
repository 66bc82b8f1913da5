// TFrmListaPreVenda: the logic of the ticket list ("Lista de Pré-Vendas"): the current
// company's tickets by status tab and column search, the lines of the selected one, editing an
// open ticket, printing and deleting.
#pragma once

#include "platform/db/Query.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace core {
class TDados;
}

namespace presale {

class TFrmListaPreVenda {
public:
    explicit TFrmListaPreVenda(core::TDados &dados);

    // The status tabs and the column titles as they read without a choice.
    static QStringList abas();
    static QStringList titulosPadrao();
    // Keys the search box takes for column `idx`: digits (and the point for the amounts) where a
    // number is searched; Backspace, Tab, Enter and Esc always.
    static bool teclaAceita(int idx, QChar c);

    db::Query qryPreVenda, qryItens;
    QString vSql;

    int idx = 0;            // the chosen column, 0 to 7
    int aba = 0;            // the status tab, 0 "Todas" to 4 "Importada"
    QString edtLoc;         // the search text
    bool periodo = false;   // the period frame is shown instead of the search box
    QString dtInicial, dtFinal; // the period boxes, dd/mm/yyyy
    QStringList titulos;    // the column titles as shown ("&gt;&gt;" before the chosen one)
    QString captionLocalizar;

    // What the window opens, installed by the form (or a test).
    std::function<void(int codigo)> abreEdicao;   // the ticket entry with tag 1
    std::function<void(int codigo)> abreImpressao; // the print chooser

    void FormShow();
    void Localiza();
    void DBGrid1TitleClick(int coluna);
    void setAba(int tab);
    void edtLocChange(const QString &texto);
    void setPeriodo(const QString &inicial, const QString &final);
    // The lines of the selected ticket; runs whenever the selection changes.
    void AtualizaItens();
    int codigoAtual();
    QString situacaoAtual();

    // F3: only an open ticket; true when the entry window was opened.
    bool cxAlterarClick();
    void cxImprimirClick();
    // Ctrl+Delete: an open ticket with its lines, after the confirmation; committed. True when deleted.
    bool ExcluiPreVenda();

private:
    // The selected ticket's code when it is open; otherwise `aviso` is shown and 0 returned.
    int abertaSelecionada(const QString &aviso);
    core::TDados &m_dados;
};

} // namespace presale
