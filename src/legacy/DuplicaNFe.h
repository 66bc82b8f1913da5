// "Duplicar" of the NF-e list: a new open NF-e copied from a stored one, header and items, for
// the NF-e screen to edit and transmit.
#pragma once

#include <QString>
#include <QVariant>

namespace core {
class TDados;
}

namespace legacy {

class TDuplicaNFe {
public:
    explicit TDuplicaNFe(core::TDados &dados);

    // "Duplicar" on the list's selected note (0: none): "Nenhuma nota fiscal selecionada para
    // duplicar." and 0, else the copy's key (Duplica).
    int cxDuplicarClick(int selecionada);
    // The copy of the note `origem` for the current company, as one unit of work: the header
    // under a new key, status '1', today's dates, the next number of the source's series and its
    // numeric code, without key, protocol, XML or the other columns of one sending; then the items.
    // Returns the new key; a failure stores nothing and reaches the caller.
    int Duplica(int origem);
    // The items of `origem`, in key order, as new items of `nova` under new keys, without
    // VL_OPERACAO, TPESO_L and TPESO_B; inside the caller's unit of work.
    void CopiaItensNFe(int origem, int nova);

private:
    QStringList colunasCopiadas(const QString &tabela, const QStringList &fora) const;
    int proximoNumero(const QVariant &serie) const;
    core::TDados &m_dados;
};

} // namespace legacy
