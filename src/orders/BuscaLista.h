// TBuscaLista: the period, search column and order of the sales, return and receipt lists: a
// title click chooses the column that searches and orders (a second click on it flips the
// direction), and the typed text becomes that column's condition, always bound.
#pragma once

#include "orders/ListaOS.h"

#include "platform/db/SqlTemplate.h"

#include <QDate>

namespace core {
class TDados;
}

namespace orders {

// The user's rights on screen `tela` under the menu key in use: the flags INCLUIR, EDITAR,
// EXCLUIR ('S' or not) read through TDados::Habilitacoes.
// A button disabled while its command runs, enabled again however the command ends.
struct Desabilitado {
    explicit Desabilitado(bool &habilitado) : b(habilitado) { b = false; }
    ~Desabilitado() { b = true; }
    Desabilitado(const Desabilitado &) = delete;
    Desabilitado &operator=(const Desabilitado &) = delete;
    bool &b;
};

struct Direitos {
    bool incluir = false, editar = false, excluir = false;
};
Direitos direitosDaTela(core::TDados &dados, const QString &tela);

// The company's address lines under its name on the receipt-printer prints of the lists.
QStringList enderecoBobina(const QVariantMap &empresa);

class TBuscaLista {
public:
    using Coluna = TListaOS::Coluna;
    using Filtro = TListaOS::Filtro;

    // `limpaBusca`: a title click empties the search text.
    TBuscaLista(std::vector<Coluna> colunas, bool limpaBusca = true);

    int coluna = 0;
    bool crescente = true;
    QString maskInicio, maskFim; // "dd/mm/yyyy"
    QString edtLoc;
    QStringList titulos;
    QString lblLocalizar;

    const std::vector<Coluna> &colunas() const { return m_colunas; }
    const Coluna &atual() const { return m_colunas[size_t(coluna)]; }
    // From the first day of the current month to today.
    void periodoDoMes();
    // The click on title `i`; false for a column the list does not search by.
    bool clica(int i);
    // The period's dates; an invalid one raises the conversion error.
    QDate inicio() const;
    QDate fim() const;
    // The current column's condition for the typed text (none when it is blank); a text that is
    // no number finds nothing on a number column. `porParte`: the company searches anywhere.
    db::Clause busca(bool porParte) const;
    QString ordem() const;

private:
    std::vector<Coluna> m_colunas;
    bool m_limpaBusca;
};

} // namespace orders
