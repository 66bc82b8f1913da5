// The rights editor's logic (TfrmPermissoes): one user's rights per screen, tabs per top-level
// menu, a click toggles one right, the header boxes set a right on every shown row.
#pragma once

#include <QString>
#include <QStringList>

namespace core {

class TDados;

class TfrmPermissoes {
public:
    explicit TfrmPermissoes(TDados &dados);
    TfrmPermissoes(const TfrmPermissoes &) = delete;
    TfrmPermissoes &operator=(const TfrmPermissoes &) = delete;

    // The four right columns of TDados::qryPermissoes, in grid order after "Tela".
    static const QStringList &colunasDireitos();

    // Tab captions: "Todos", then one per top-level screen without its "Mn" prefix.
    QStringList abas;
    int abaAtual = 0;

    // Show: users reopened, tabs built, "Todos" selected, rights of the current user.
    void FormShow();
    // The left grid moved to another user.
    void usuarioMudou();
    // Tab k (0 "Todos") shows the screens whose PAI is k - 1.
    void abaMudou(int k);
    // A click on a cell of the rights grid (column 0 "Tela", 1..4 the rights) of a shown row.
    void cliqueNaCelula(int linha, int coluna);
    // A header box: the right of column `coluna` (1..4) on every shown row.
    void marcaTodos(int coluna, bool marcado);
    // "Aplicar e Reiniciar": true when the program must end now.
    bool cxButton1Click();
    void FormClose();
    // The data module the screen works on (its window activation and lists use it).
    TDados &dados() const { return m_dados; }

private:
    TDados &m_dados;
};

} // namespace core
